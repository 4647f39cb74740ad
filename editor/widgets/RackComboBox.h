#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A drop-down list bound to one parameter: item i (from 0) stands for the
// normalised value i / (items - 1), so the eleven model names on "program"
// select models 1 to 11. Choosing an item writes the parameter as one
// complete change gesture; a parameter change selects the matching item.
class RackComboBox : public juce::ComboBox
{
public:
    RackComboBox (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID,
                  const juce::StringArray& items, const juce::String& name = {});
    RackComboBox (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID,
                  const juce::StringArray& items, const juce::String& name = {});
    ~RackComboBox() override;

private:
    std::unique_ptr<juce::ComboBoxParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackComboBox)
};
