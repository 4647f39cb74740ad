#pragma once

#include <juce_graphics/juce_graphics.h>

// A row of n buttons over an integer used as a bit mask: button i (0 =
// leftmost) stands for bit i, so the row reads from the lowest bit on the
// left to the highest on the right (the tape heads in time order).
namespace BitMaskRow
{

inline int bitOf (int index, int) noexcept
{
    return 1 << index;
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
