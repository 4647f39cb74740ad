#pragma once

#include "editor/lookandfeel/ImageSet.h"
#include "editor/widgets/SwitchBinding.h"

// A row of bitmap buttons over an integer parameter used as a bit mask (the
// tape heads): button i stands for bit i, shows its on images while that bit
// is set, and a click flips the bit. Every combination is allowed.
class RackBinarySwitch : public juce::Component, private juce::Button::Listener
{
public:
    RackBinarySwitch (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID,
                      int numButtons = 4, const juce::String& name = {}, const juce::StringArray& buttonTitles = {});
    ~RackBinarySwitch() override;

    // The off and on sets shared by all buttons; then shows the current mask.
    void setImages (const ImageSet& off, const ImageSet& on);

    // Shows each button's bit of `mask`.
    void setState (int mask);

    int getNumButtons() const noexcept { return buttons.size(); }
    juce::ImageButton* getButton (int index) const noexcept { return buttons[index]; }
    bool isButtonOn (int index) const noexcept;

    void resized() override;

private:
    void buttonClicked (juce::Button*) override;

    juce::OwnedArray<juce::ImageButton> buttons;
    ImageSet offImages, onImages;
    int shownMask = 0;
    SwitchBinding binding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackBinarySwitch)
};
