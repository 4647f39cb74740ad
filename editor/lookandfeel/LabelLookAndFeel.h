#pragma once

#include "editor/lookandfeel/RackLookAndFeel.h"

// Labels drawn as plain text in one colour, with the text's height following
// the label's. A label being edited shows only its editor: white text on a
// transparent background, without an outline.
class LabelLookAndFeel : public RackLookAndFeel
{
public:
    explicit LabelLookAndFeel (juce::Colour textColour);

    void drawLabel (juce::Graphics&, juce::Label&) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
};
