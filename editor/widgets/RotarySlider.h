#pragma once

#include "editor/widgets/SliderNoModifier.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A knob bound to one parameter: a rotary slider sweeping from `startAngle`
// to `endAngle` (radians clockwise from twelve o'clock), dragged horizontally
// or vertically, without a text box. The binding gives it the parameter's
// range, skew, value texts and default (double-click or Alt-click), and keeps
// slider and parameter in step both ways with change gestures around drags
// and keyboard changes.
class RotarySlider : public juce::Component
{
public:
    RotarySlider (juce::Component& editor, juce::AudioProcessorValueTreeState* parameters,
                  const juce::String& parameterID, float startAngle, float endAngle);
    RotarySlider (juce::Component& editor, juce::AudioProcessorValueTreeState& parameters,
                  const juce::String& parameterID, float startAngle, float endAngle);
    ~RotarySlider() override;

    // The knob is a square at the top left, as large as the smaller side.
    void resized() override;

private:
    juce::AudioProcessorValueTreeState* parameters;

public:
    SliderNoModifier knob;

private:
    juce::Component& editor;
    juce::String parameterID;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotarySlider)
};
