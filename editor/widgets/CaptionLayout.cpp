/*
 * Lays out a slide switch and its caption in floats, then rounds every edge to pixels.
 */
#include "editor/widgets/CaptionLayout.h"

namespace
{

// Rounds all four edges, so neighbouring areas share their pixel edges.
juce::Rectangle<int> toPixels (float x, float y, float w, float h)
{
    const auto left = juce::roundToInt (x), top = juce::roundToInt (y);
    return { left, top, juce::roundToInt (x + w) - left, juce::roundToInt (y + h) - top };
}

}  // namespace

CaptionLayout CaptionLayout::compute (float W, float H, int labelPosition, float s, float l, float aspect)
{
    // Any position other than captionAbove puts the caption below.
    const bool below = labelPosition != captionAbove;
    // A non-positive aspect falls back to square, keeping the division by it valid.
    const auto a = aspect > 0.0f ? aspect : 1.0f;

    float switchW, switchH, areaTop, areaH, captionAreaTop, captionAreaH;
    if (H > W)
    {
        // E.g. W 60, H 100, scale 1, aspect 2, caption below: a 60x30 switch at 15 in the top
        // square, caption area 45 to 100.
        switchW = s * W;
        switchH = s * W / a;
        areaTop = below ? 0.0f : H - W;
        areaH = W;
        const auto switchTop = areaTop + (areaH - switchH) / 2;
        captionAreaTop = below ? switchTop + switchH : 0.0f;
        captionAreaH = below ? H - captionAreaTop : switchTop;
    }
    else
    {
        // Wide case: switch width is height-derived and may exceed W.
        const auto g = 2 * H / 3;
        switchW = a * s * g;
        switchH = s * g;
        areaTop = below ? 0.0f : H / 3;
        areaH = g;
        captionAreaTop = below ? g : 0.0f;
        captionAreaH = H / 3;
    }

    const auto captionH = l * captionAreaH;
    CaptionLayout layout;
    layout.switchBounds = toPixels ((W - switchW) / 2, areaTop + (areaH - switchH) / 2, switchW, switchH);
    layout.captionBounds = toPixels (0.0f, captionAreaTop + (captionAreaH - captionH) / 2, W, captionH);
    return layout;
}
