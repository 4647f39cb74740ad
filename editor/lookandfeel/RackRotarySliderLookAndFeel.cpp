/*
 * Draws a Rack knob: body and pointer through the shared knob drawing at 94 % of the width,
 * centred in the slider, then one frame of the value ring picked from the position and scaled to
 * 85 % of that diameter about the same centre. The ring frames come from consecutive embedded
 * resources and are owned here.
 */
#include "editor/lookandfeel/RackRotarySliderLookAndFeel.h"

#include "editor/ArtworkResources.h"
#include "editor/lookandfeel/ArtworkDrawing.h"

namespace
{
constexpr int firstRingResource = 101;
}

RackRotarySliderLookAndFeel::RackRotarySliderLookAndFeel (juce::Image knobImage, juce::Image overlayImage,
                                                          std::vector<std::unique_ptr<juce::Drawable>> ring)
    : knob (std::move (knobImage)), overlay (std::move (overlayImage)), ringFrames (std::move (ring))
{
}

std::vector<std::unique_ptr<juce::Drawable>> RackRotarySliderLookAndFeel::loadRingFrames()
{
    std::vector<std::unique_ptr<juce::Drawable>> frames;
    for (int i = 0; i < numRingFrames; ++i)
        frames.push_back (ArtworkResources::loadDrawable (firstRingResource + i));
    return frames;
}

int RackRotarySliderLookAndFeel::ringFrameFor (float position) noexcept
{
    // Position times 20, truncated: 0.26 gives frame 5; clamping keeps positions at or past 1 on
    // frame 20 and below 0 on frame 0.
    return juce::jlimit (0, numRingFrames - 1, (int) (position * 20.0));
}

void RackRotarySliderLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int width, int height,
                                                    float position, float startAngle, float endAngle, juce::Slider&)
{
    const auto w = (float) width, h = (float) height;
    const auto d = (float) (0.94 * w);
    const juce::Point<float> centre { w / 2, h / 2 };

    drawKnobImages (g, knob, overlay, "RackRotarySliderKnob", "RackRotarySliderOverlay", d,
                    { w / 2 - d / 2, h / 2 - d / 2 }, startAngle + position * (endAngle - startAngle), centre);

    const auto frame = (size_t) ringFrameFor (position);
    // A shorter ring vector or a missing frame leaves the knob without a ring.
    if (frame >= ringFrames.size() || ringFrames[frame] == nullptr)
        return;

    const auto& ring = *ringFrames[frame];
    const auto designWidth = ArtworkDrawing::designArea (ring).getWidth();
    // A design area with no width would make the scale divide by zero.
    if (designWidth <= 0.0f)
        return;
    const auto ringWidth = 0.85f * d;
    // The ring's corner is half its width (0.425 d) from the centre; e.g. width 100 gives d 94 and
    // a ring 79.9 wide.
    ArtworkDrawing::drawScaled (g, ring, { w / 2 - 0.425f * d, h / 2 - 0.425f * d }, ringWidth / designWidth);
}
