#pragma once

#include <juce_graphics/juce_graphics.h>

// Where a slide switch and its caption sit in their container. In a tall
// container the switch fills the width of a square at the top (caption
// below) or at the bottom (caption above); otherwise the switch takes two
// thirds of the height and the caption the remaining third. The switch is
// scaled by `switchScale` and keeps the artwork's aspect ratio; the caption
// spans the width, `labelScale` of its area high, centred vertically in it.
struct CaptionLayout
{
    juce::Rectangle<int> switchBounds, captionBounds;

    static constexpr int captionAbove = 0;
    static constexpr int captionBelow = 1;

    static CaptionLayout compute (float width, float height, int labelPosition, float switchScale, float labelScale,
                                  float artworkAspect);
};
