#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

// The editor's tooltips: resting the pointer on a control shows, after the
// usual delay, its name and value and one line on what it does. The text is
// made when the tip appears, so it always shows the current value.
class EditorTooltips : public juce::TooltipWindow
{
public:
    EditorTooltips (juce::Component& editor, juce::AudioProcessorValueTreeState& parameters);

    // `control` and everything inside it show the tip of `parameterID`.
    void add (juce::Component& control, const juce::String& parameterID);
    // A control bound to no parameter: its name and what it does.
    void add (juce::Component& control, const juce::String& name, const juce::String& description);

    // The tip for a component: the nearest registered control at or above it;
    // empty for none.
    juce::String textFor (const juce::Component& component) const;

    // What the control of a parameter does, in one line.
    static juce::String describe (const juce::String& parameterID);

    juce::String getTipFor (juce::Component& component) override;

private:
    struct Tip
    {
        juce::String parameterID, name, description;
    };
    juce::AudioProcessorValueTreeState& parameters;
    std::map<const juce::Component*, Tip> tips;
};
