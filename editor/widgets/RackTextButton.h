#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A button drawn as text only: one line fitted into the button at the
// button's height, in the hover colour and font under the mouse, else in the
// normal colour and in the lit font while lit (else the normal font).
class RackTextButton : public juce::Button
{
public:
    explicit RackTextButton (const juce::String& caption);

    void setColours (juce::Colour normal, juce::Colour hover);
    void setFont (const juce::Font& normal, const juce::Font& hover, const juce::Font& litFont);
    void setJustification (juce::Justification newJustification);

    void setLit (bool shouldBeLit);
    bool isLit() const noexcept { return lit; }

    juce::Colour getNormalColour() const noexcept { return normalColour; }
    juce::Colour getHoverColour() const noexcept { return hoverColour; }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

protected:
    bool lit = false;

private:
    juce::Colour normalColour { 0x00000000 }, hoverColour { 0x00000000 };
    juce::Font normalFont { 14.0f }, hoverFont { 14.0f }, litFont { 14.0f };
    juce::Justification justification { juce::Justification::centred };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackTextButton)
};
