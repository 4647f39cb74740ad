#pragma once

#include "editor/lookandfeel/RackLookAndFeel.h"

#include <memory>
#include <vector>

// A knob of the Rack view: body and pointer overlay at 94 % of the slider's
// width, ringed by a value ring of 20 segments that lights one segment for
// every 5 % of the range.
class RackRotarySliderLookAndFeel : public RackLookAndFeel
{
public:
    static constexpr int numRingFrames = 21;

    // `ring` holds the frames with 0 to 20 segments lit, in that order.
    RackRotarySliderLookAndFeel (juce::Image knobImage, juce::Image overlayImage,
                                 std::vector<std::unique_ptr<juce::Drawable>> ring);

    // The ring frames of the embedded artwork.
    static std::vector<std::unique_ptr<juce::Drawable>> loadRingFrames();

    // The ring frame shown at a slider position of 0..1.
    static int ringFrameFor (float sliderPosProportional) noexcept;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    juce::Image knob, overlay;
    std::vector<std::unique_ptr<juce::Drawable>> ringFrames;
};
