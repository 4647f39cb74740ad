#pragma once

#include <juce_graphics/juce_graphics.h>

// The quiet sign of a group that unfolds when the pointer comes over it: a
// small chevron pointing down, centred in the strip below the folded group's
// value line, stroked in the panel's ink at low opacity.
struct UnfoldMark
{
    // Where it sits in a folded group `width` x `height`.
    static juce::Rectangle<float> area (float width, float height) noexcept;

    static void paint (juce::Graphics& g, float width, float height, juce::Colour ink);
};
