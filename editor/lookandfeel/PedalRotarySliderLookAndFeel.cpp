/*
 * Draws a Pedal knob by passing its body and pointer overlay to the shared knob drawing, sized to
 * the slider's width and centred vertically.
 */
#include "editor/lookandfeel/PedalRotarySliderLookAndFeel.h"

PedalRotarySliderLookAndFeel::PedalRotarySliderLookAndFeel (juce::Image knobImage, juce::Image overlayImage)
    : knob (std::move (knobImage)), overlay (std::move (overlayImage))
{
}

void PedalRotarySliderLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int width, int height,
                                                     float position, float startAngle, float endAngle, juce::Slider&)
{
    const auto w = (float) width, h = (float) height;
    // The top sits half the spare height down, e.g. width 40 and height 60 give 10; the pointer
    // angle is start plus position times the sweep.
    drawKnobImages (g, knob, overlay, "PedalRotarySliderKnob", "PedalRotarySliderOverlay", w, { 0.0f, (h - w) / 2 },
                    startAngle + position * (endAngle - startAngle), { w / 2, h / 2 });
}
