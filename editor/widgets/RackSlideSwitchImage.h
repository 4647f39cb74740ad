/*
 * Declares a container that holds a bitmap slide switch and its clickable caption on the same
 * parameter, with public layout settings that resized passes to CaptionLayout.
 */
#pragma once

#include "editor/widgets/LabelSwitch.h"
#include "editor/widgets/SlideSwitchImage.h"

// The bitmap form of `RackSlideSwitch`.
class RackSlideSwitchImage : public juce::Component
{
public:
    RackSlideSwitchImage (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID,
                          const juce::String& caption, const juce::String& name = {});

    // Stores the three position sets in the switch, then lays the container out again.
    void setImages (const ImageSet& first, const ImageSet& middle, const ImageSet& last);

    void resized() override;

    SlideSwitchImage slideSwitch;
    LabelSwitch label;

    int labelPosition = 1;
    // Both scales go unchanged into CaptionLayout::compute with the switch and caption boxes.
    float switchScale = 1.0f;
    float labelScale = 0.5f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackSlideSwitchImage)
};
