/*
 * Base look-and-feel on the dark scheme, holding one font that buttons, menus and combo boxes all
 * get, plus helpers subclasses call for label text and bitmap knobs. Knob drawing fetches copies
 * from the resized-image cache at the device-pixel width, keyed by name plus width, so each size
 * is rescaled only once and then drawn without resampling the body.
 */
#include "editor/lookandfeel/RackLookAndFeel.h"

#include "editor/ResizedImage.h"
#include "editor/lookandfeel/NumberText.h"

RackLookAndFeel::RackLookAndFeel()
    : juce::LookAndFeel_V4 (juce::LookAndFeel_V4::getDarkColourScheme())
{
}

void RackLookAndFeel::setFont (const juce::Font& newFont)
{
    font = newFont;
}

juce::Font RackLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return font;
}

juce::Font RackLookAndFeel::getPopupMenuFont()
{
    return font;
}

juce::Font RackLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return font;
}

void RackLookAndFeel::drawFittedLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                                      juce::Justification justification)
{
    g.drawFittedText (text, area, justification, 1, 1.0f);
}

void RackLookAndFeel::drawLabelText (juce::Graphics& g, juce::Label& label, float heightRatio)
{
    // The early return leaves the label's text editor as the only thing visible while editing.
    if (label.isBeingEdited())
        return;

    // The look-and-feel's colour, not the label's own: one look-and-feel
    // colours a whole family of labels.
    g.setColour (findColour (juce::Label::textColourId));
    // A heightRatio of 1 makes the font exactly as tall as the label.
    g.setFont (label.getFont().withHeight ((float) label.getHeight() * heightRatio));
    drawFittedLine (g, label.getText(), label.getLocalBounds(), label.getJustificationType());
}

namespace
{

// Requests a copy exactly `diameter` wide with the aspect kept: a 200x300 source at diameter 50
// gives scale 0.25 and 50x75. An invalid source gives an empty image.
juce::Image cachedAtWidth (const juce::Image& source, const juce::String& key, float diameter)
{
    if (! source.isValid())
        return {};
    const auto scale = diameter / (float) source.getWidth();
    const int width = juce::roundToInt (diameter);
    const int height = juce::roundToInt ((float) source.getHeight() * scale);
    return getResizedImage (resizedImageKey (key + shortestNumberText (diameter)), source, width, height);
}

}  // namespace

void RackLookAndFeel::drawKnobImages (juce::Graphics& g, const juce::Image& knob, const juce::Image& overlay,
                                      const juce::String& knobKey, const juce::String& overlayKey, float diameter,
                                      juce::Point<float> topLeft, float angle, juce::Point<float> centre)
{
    // A knob under one pixel wide is skipped before any cache lookup.
    if (diameter < 1.0f)
        return;

    // Drawn 1:1 at whole device pixels: the body is never resampled while
    // painting, only the overlay by its rotation.
    const auto scale = physicalScaleOf (g);
    // Rounding the corner keeps the body on whole pixels.
    const auto corner = topLeft.roundToInt();
    const auto toLogical = juce::AffineTransform::scale (1.0f / scale).translated (corner.toFloat());

    if (const auto body = cachedAtWidth (knob, knobKey, diameter * scale); body.isValid())
    {
        // At scale 1 a plain blit needs no transform.
        if (scale == 1.0f)
            g.drawImageAt (body, corner.x, corner.y);
        else
            g.drawImageTransformed (body, toLogical);
    }

    if (const auto pointer = cachedAtWidth (overlay, overlayKey, diameter * scale); pointer.isValid())
    {
        // Saving the state keeps the high resampling quality from leaking into later drawing.
        juce::Graphics::ScopedSaveState state (g);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (pointer, toLogical.rotated (angle, centre.x, centre.y));
    }
}
