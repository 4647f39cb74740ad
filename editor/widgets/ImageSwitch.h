#pragma once

#include "editor/lookandfeel/ImageSet.h"
#include "editor/widgets/SwitchBinding.h"

// A bitmap button that stands for one value of a parameter (a model LED, a
// foot switch). It shows its on images while the parameter has its value
// and its off images otherwise; a click selects the value (radio) or
// switches the parameter between 0 and the value (toggle).
class ImageSwitch : public juce::ImageButton, private juce::Button::Listener
{
public:
    enum Mode : int
    {
        Radio = 1,
        Toggle = 2
    };

    // Unbound (writes nothing, follows nothing) when `parameters` is null or
    // the ID empty.
    ImageSwitch (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID, int switchValue,
                 Mode mode, const juce::String& name);
    ~ImageSwitch() override;

    // Stores both sets and shows the one for the parameter's current value.
    // Images the cache no longer needs (a former size) are released first.
    void setImages (const ImageSet& off, const ImageSet& on);

    // Re-applies the set for the last seen value.
    void resizeImages();

    int getCurrent() const noexcept { return current; }
    int getSwitchValue() const noexcept { return switchValue; }
    bool isOn() const noexcept { return current == switchValue; }

    void resized() override;

private:
    void buttonClicked (juce::Button*) override;
    void follow (float value);

    int switchValue;
    Mode mode;
    ImageSet offImages, onImages;
    int current = 0;
    SwitchBinding binding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageSwitch)
};
