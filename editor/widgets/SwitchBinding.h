#pragma once

#include "editor/widgets/ParameterFollower.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// What a switch stands for: one host parameter, one property of a value tree,
// or nothing. It reads the bound value as a whole number, writes whole values
// by the one rule all switches share, and reports changes of the bound value
// to its owner on the message thread.
class SwitchBinding : private juce::AudioProcessorValueTreeState::Listener, private juce::ValueTree::Listener
{
public:
    using Callback = std::function<void (float value)>;

    // Follows `parameterID` of `state`; unbound when `state` is null or the
    // ID empty or unknown.
    SwitchBinding (juce::AudioProcessorValueTreeState* state, const juce::String& parameterID, Callback onChange);
    // Follows `property` of the tree; unbound when `tree` is null or the
    // property name empty.
    SwitchBinding (juce::ValueTree* tree, const juce::Identifier& property, Callback onChange);
    ~SwitchBinding() override;

    bool isParameter() const noexcept { return parameter != nullptr; }
    bool isTree() const noexcept { return tree.isValid() && property.isValid(); }
    bool isBound() const noexcept { return isParameter() || isTree(); }

    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    // The bound value: the parameter rounded to the nearest whole number, the
    // property read as an integer, 0 when unbound.
    int current() const;

    // The first value of the bound range: the parameter's range start
    // truncated, 0 for a tree property or when unbound.
    int rangeStart() const;

    // Writes a whole value. A parameter is written only when the target
    // differs from its current rounded value, through its normalised value,
    // notifying its listeners and the host, as one change gesture. A
    // property is set without undo (its tree notifies only real changes).
    // Unbound: nothing.
    void write (int target);

    // The click rule of radio and toggle switches: a radio switch writes its
    // value; a toggle writes 0 when the bound value is not 0, else its value.
    static int clickTarget (bool toggle, int currentValue, int switchValue) noexcept;

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& changedProperty) override;

    juce::AudioProcessorValueTreeState* state = nullptr;
    juce::String parameterID;
    juce::RangedAudioParameter* parameter = nullptr;
    juce::ValueTree tree;
    juce::Identifier property;
    ParameterFollower follower;

    JUCE_DECLARE_NON_COPYABLE (SwitchBinding)
};
