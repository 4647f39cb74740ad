#pragma once

#include "editor/widgets/RackTextButton.h"
#include "editor/widgets/SwitchBinding.h"

// A text button that stands for one value of a parameter or of a value-tree
// property, or for nothing. It is lit while the bound value equals its value
// (drawn in the lit font); a click selects the value (radio) or switches the
// bound value between 0 and the value (toggle). An unbound one writes
// nothing; its clicks still reach the button's other listeners.
class LabelSwitch : public RackTextButton, private juce::Button::Listener
{
public:
    enum Mode : int
    {
        Radio = 0,
        Toggle = 1
    };

    LabelSwitch (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID, int switchValue,
                 Mode mode, const juce::String& caption, juce::Justification textJustification);
    LabelSwitch (juce::ValueTree* tree, const juce::Identifier& property, int switchValue, Mode mode,
                 const juce::String& caption, juce::Justification textJustification);
    // Bound to nothing.
    LabelSwitch (std::nullptr_t, const juce::String& unusedID, int switchValue, Mode mode, const juce::String& caption,
                 juce::Justification textJustification);
    ~LabelSwitch() override;

    // Also re-reads the lit state from the bound value.
    void setColours (juce::Colour normal, juce::Colour hover);

    int getSwitchValue() const noexcept { return switchValue; }

private:
    void setUp (juce::Justification textJustification);
    void follow (float value);
    void buttonClicked (juce::Button*) override;

    int switchValue;
    Mode mode;
    SwitchBinding binding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelSwitch)
};
