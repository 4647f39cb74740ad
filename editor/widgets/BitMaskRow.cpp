#include "editor/widgets/BitMaskRow.h"

namespace BitMaskRow
{

// With no buttons there are no cells, so an empty rectangle avoids dividing by zero.
juce::Rectangle<int> buttonBounds (int index, int count, float width, float height)
{
    if (count <= 0)
        return {};
    const auto cell = width / (float) count;
    const auto w = (float) (cell * 14.0 / 17.0);
    // E.g. width 170, count 5: cell 34, button 28 wide, button 1 from x 37 to 65.
    const auto x = (cell - w) / 2 + (float) index * cell;
    const auto left = juce::roundToInt (x);
    return { left, 0, juce::roundToInt (x + w) - left, juce::roundToInt (height) };
}

}  // namespace BitMaskRow
