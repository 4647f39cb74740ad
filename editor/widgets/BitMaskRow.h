#pragma once

#include <juce_graphics/juce_graphics.h>

// A row of n buttons over an integer used as a bit mask: button i (0 =
// leftmost) stands for bit n - 1 - i, so the leftmost is the highest bit.
namespace BitMaskRow
{

inline int bitOf (int index, int count) noexcept
{
    return 1 << (count - 1 - index);
}

// The mask after a click on the button for `bit`: the bit flipped.
inline int clicked (int mask, int bit) noexcept
{
    return (mask & bit) != 0 ? mask - bit : mask + bit;
}

// Button i of n in a row `width` wide and `height` high: cells of width / n,
// each button 14/17 of its cell wide and centred in it, full height, edges
// rounded to whole pixels.
juce::Rectangle<int> buttonBounds (int index, int count, float width, float height);

}  // namespace BitMaskRow
