/*
 * Bitmap counterpart of RackSlideSwitch: the slide switch and its toggle caption share one
 * parameter. Their places come from CaptionLayout, following the proportions of the first
 * position's normal image. setImages refreshes the switch and then lays out again, so the caption
 * follows the new proportions.
 */
#include "editor/widgets/RackSlideSwitchImage.h"

#include "editor/widgets/CaptionLayout.h"

RackSlideSwitchImage::RackSlideSwitchImage (juce::AudioProcessorValueTreeState* parameters,
                                            const juce::String& parameterID, const juce::String& caption,
                                            const juce::String& name)
    : juce::Component (name),
      slideSwitch (parameters, parameterID, 2, name),
      label (parameters, parameterID, 1, LabelSwitch::Toggle, caption, juce::Justification::centred)
{
    addAndMakeVisible (slideSwitch);
    addAndMakeVisible (label);
}

void RackSlideSwitchImage::setImages (const ImageSet& first, const ImageSet& middle, const ImageSet& last)
{
    slideSwitch.setImages (first, middle, last);
    resized();
}

void RackSlideSwitchImage::resized()
{
    const auto& image = slideSwitch.getFirstImage();
    // An invalid or zero-height image falls back to a square; a 60 x 30 image gives an aspect of
    // 2.0.
    const auto aspect = image.isValid() && image.getHeight() > 0 ? (float) image.getWidth() / (float) image.getHeight()
                                                                 : 1.0f;
    const auto layout = CaptionLayout::compute ((float) getWidth(), (float) getHeight(), labelPosition, switchScale,
                                                labelScale, aspect);
    slideSwitch.setBounds (layout.switchBounds);
    label.setBounds (layout.captionBounds);
}
