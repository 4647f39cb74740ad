/*
 * Builds a two-position slide switch with a caption that toggles the same parameter, and places
 * both from the artwork's aspect ratio. setDrawables hands the position sets to the switch and
 * then calls resized, because the artwork's proportions drive CaptionLayout. resized reads the
 * current image, falling back to the normal one, before it computes the layout.
 */
#include "editor/widgets/RackSlideSwitch.h"

#include "editor/lookandfeel/ArtworkDrawing.h"
#include "editor/widgets/CaptionLayout.h"

RackSlideSwitch::RackSlideSwitch (juce::AudioProcessorValueTreeState* parameters, const juce::String& parameterID,
                                  const juce::String& caption, const juce::String& name)
    : juce::Component (name),
      slideSwitch (parameters, parameterID, 2, name),
      label (parameters, parameterID, 1, LabelSwitch::Toggle, caption, juce::Justification::centred)
{
    addAndMakeVisible (slideSwitch);
    addAndMakeVisible (label);
}

void RackSlideSwitch::setDrawables (const DrawableSet& first, const DrawableSet& middle, const DrawableSet& last)
{
    slideSwitch.setDrawables (first, middle, last);
    resized();
}

void RackSlideSwitch::resized()
{
    // A square is assumed while there is no artwork or its design area has zero height; a 40 x 20
    // design area gives an aspect of 2.0.
    auto aspect = 1.0f;
    const auto* drawable = slideSwitch.getCurrentImage();
    if (drawable == nullptr)
        drawable = slideSwitch.getNormalImage();
    if (drawable != nullptr)
    {
        const auto area = ArtworkDrawing::designArea (*drawable);
        if (area.getHeight() > 0.0f)
            aspect = area.getWidth() / area.getHeight();
    }

    const auto layout = CaptionLayout::compute ((float) getWidth(), (float) getHeight(), labelPosition, switchScale,
                                                labelScale, aspect);
    slideSwitch.setBounds (layout.switchBounds);
    label.setBounds (layout.captionBounds);
}
