#pragma once

#include "editor/widgets/LabelSwitch.h"
#include "editor/widgets/SlideSwitch.h"

// A two-position slide switch on a parameter with its clickable caption (a
// toggle on the same parameter), laid out by `CaptionLayout`.
class RackSlideSwitch : public juce::Component
{
public:
    RackSlideSwitch (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID,
                     const juce::String& caption, const juce::String& name = {});

    // Gives the switch its position sets and lays the container out again
    // (the artwork's proportions place the caption).
    void setDrawables (const DrawableSet& first, const DrawableSet& middle, const DrawableSet& last);

    void resized() override;

    SlideSwitch slideSwitch;
    LabelSwitch label;

    int labelPosition = 1;     // 1: caption below the switch, 0: above
    float switchScale = 1.0f;
    float labelScale = 0.5f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackSlideSwitch)
};
