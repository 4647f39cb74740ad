/*
 * Declares the bitmap slide switch: an ImageButton that listens to its own clicks, holds three
 * image sets and the last bound value, and shows the first, middle or last set through
 * SlidePositions. Each click moves it to the next position, wrapping at the end. The binding
 * connects it to a parameter or to a value-tree property.
 */
#pragma once

#include "editor/lookandfeel/ImageSet.h"
#include "editor/widgets/SlidePositions.h"
#include "editor/widgets/SwitchBinding.h"

// The bitmap form of `SlideSwitch`.
class SlideSwitchImage : public juce::ImageButton, private juce::Button::Listener
{
public:
    SlideSwitchImage (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID, int positions,
                      const juce::String& name);
    SlideSwitchImage (juce::ValueTree* tree, const juce::Identifier& property, int positions,
                      const juce::String& name);
    ~SlideSwitchImage() override;

    // Stores the sets of the first, middle and last positions, then shows the position of the
    // current bound value.
    void setImages (const ImageSet& first, const ImageSet& middle, const ImageSet& last);

    // Shows the position that `state` stands for.
    void setState (int state);

    // The last value passed to setState, whether or not it could be shown.
    int getCurrent() const noexcept { return current; }
    SlidePositions::Look getLook() const noexcept { return look; }

    // The first position's normal image, whose proportions the caption
    // layout follows.
    const juce::Image& getFirstImage() const noexcept { return firstSet.normal; }

    // Reapplies the images, which can only be applied once the button has a nonzero size.
    void resized() override;

private:
    void setUp();
    void applyImages();
    void buttonClicked (juce::Button*) override;

    int positions;
    ImageSet firstSet, middleSet, lastSet;
    // The last bound value, kept so that a resize can show it.
    int current = 0;
    // Stays unchanged until images have been applied once.
    SlidePositions::Look look = SlidePositions::Look::unchanged;
    SwitchBinding binding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlideSwitchImage)
};
