#pragma once

#include "editor/widgets/RackTextButton.h"
#include "editor/widgets/SwitchBinding.h"

// A row of text buttons over an integer parameter used as a bit mask, one
// per bit like `RackBinarySwitch`: a button is lit while its bit is set and a
// click flips the bit.
class RackBinaryLabel : public juce::Component, private juce::Button::Listener
{
public:
    // One button per text, from the lowest bit at the left; each button's
    // accessibility title from `buttonTitles` where given.
    RackBinaryLabel (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID,
                     const juce::StringArray& texts, const juce::String& name = {}, const juce::StringArray& buttonTitles = {});
    ~RackBinaryLabel() override;

    // Colours and fonts of every button.
    void setColours (juce::Colour normal, juce::Colour hover);
    void setFont (const juce::Font& normal, const juce::Font& hover, const juce::Font& lit);

    int getNumButtons() const noexcept { return buttons.size(); }
    RackTextButton* getButton (int index) const noexcept { return buttons[index]; }

    void resized() override;

private:
    void buttonClicked (juce::Button*) override;
    void showMask (int mask);

    juce::OwnedArray<RackTextButton> buttons;
    SwitchBinding binding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackBinaryLabel)
};
