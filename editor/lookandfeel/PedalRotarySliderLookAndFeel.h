#pragma once

#include "editor/lookandfeel/RackLookAndFeel.h"

// A knob of the Pedal view: a still body bitmap and a pointer overlay turned
// by the value, both as wide as the slider and drawn 1:1 from copies rescaled
// once per width.
class PedalRotarySliderLookAndFeel : public RackLookAndFeel
{
public:
    PedalRotarySliderLookAndFeel (juce::Image knobImage, juce::Image overlayImage);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    juce::Image knob, overlay;
};
