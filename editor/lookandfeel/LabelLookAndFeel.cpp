/*
 * Sets the label colours once and paints no editor background or outline, so a label being edited
 * shows only the editor's text.
 */
#include "editor/lookandfeel/LabelLookAndFeel.h"

LabelLookAndFeel::LabelLookAndFeel (juce::Colour textColour)
{
    setColour (juce::Label::textColourId, textColour);
    setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (0x00000000));
}

void LabelLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Full label height; the base helper draws nothing while editing.
    drawLabelText (g, label, 1.0f);
}

void LabelLookAndFeel::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&)
{
}

void LabelLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}
