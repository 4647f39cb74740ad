/*
 * Stores colours, fonts, justification and the lit flag, and each setter repaints; paintButton
 * draws the caption from them.
 */
#include "editor/widgets/RackTextButton.h"

RackTextButton::RackTextButton (const juce::String& caption) : juce::Button (caption)
{
    // Gives the button an accessible title equal to its caption.
    setTitle (caption);
}

void RackTextButton::setColours (juce::Colour normal, juce::Colour hover)
{
    normalColour = normal;
    hoverColour = hover;
    repaint();
}

void RackTextButton::setFont (const juce::Font& normal, const juce::Font& hover, const juce::Font& litText)
{
    normalFont = normal;
    hoverFont = hover;
    litFont = litText;
    repaint();
}

void RackTextButton::setJustification (juce::Justification newJustification)
{
    justification = newJustification;
    repaint();
}

void RackTextButton::setLit (bool shouldBeLit)
{
    lit = shouldBeLit;
    repaint();
}

void RackTextButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // Hover wins over lit, so a highlighted lit button draws in the hover font.
    const auto& font = highlighted ? hoverFont : (lit ? litFont : normalFont);
    // The stored font's height is replaced by the button's height. drawFittedText with a minimum
    // scale of 1.0 keeps one line and never squeezes the text narrower.
    g.setFont (font.withHeight ((float) getHeight()));
    g.setColour (highlighted ? hoverColour : normalColour);
    g.drawFittedText (getButtonText(), getLocalBounds(), justification, 1, 1.0f);
}
