#pragma once

#include "editor/lookandfeel/DrawableSet.h"
#include "editor/widgets/SwitchBinding.h"

// A vector-drawn button that stands for one value of a parameter, like
// `ImageSwitch`. Unbound (null parameter state) it writes nothing and its
// owner listens to its clicks; it then shows its on set when its value is 0.
class DrawableSwitch : public juce::DrawableButton, private juce::Button::Listener
{
public:
    enum Mode : int
    {
        Radio = 1,
        Toggle = 2
    };

    DrawableSwitch (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID, int switchValue,
                    Mode mode, const juce::String& name);
    ~DrawableSwitch() override;

    void setDrawables (const DrawableSet& off, const DrawableSet& on);

    int getSwitchValue() const noexcept { return switchValue; }
    bool isOn() const noexcept { return on; }

private:
    void buttonClicked (juce::Button*) override;
    void show (bool showOn);

    int switchValue;
    Mode mode;
    DrawableSet offDrawables, onDrawables;
    bool on = false;
    SwitchBinding binding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawableSwitch)
};
