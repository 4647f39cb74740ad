#include "editor/widgets/ParamLabel.h"

// Builds the label's in-place editor. It accepts any character up to maxCharacters and uses the
// label's font at the label's full height. The label's explicit colours are copied first, and the
// editing colours then override them. The label takes ownership of the returned editor.
juce::TextEditor* ParamLabel::createEditorComponent()
{
    auto* textEditor = new juce::TextEditor (getName());
    textEditor->applyFontToAllText (getLookAndFeel().getLabelFont (*this).withHeight ((float) getHeight()));
    textEditor->setJustification (juce::Justification::centred);
    textEditor->setIndents (0, 0);
    textEditor->setBorder ({});  // the text fills the label's height
    // With no string of allowed characters, only the length is limited.
    textEditor->setInputRestrictions (maxCharacters);

    copyAllExplicitColoursTo (*textEditor);

    // Editing colours set on the label or on its look-and-feel.
    const auto hasColour = [this] (int id) { return isColourSpecified (id) || getLookAndFeel().isColourSpecified (id); };
    // Each editing colour is applied only where the label or its look-and-feel sets it; otherwise
    // the editor keeps the colours copied above.
    if (hasColour (textWhenEditingColourId))
        textEditor->setColour (juce::TextEditor::textColourId, findColour (textWhenEditingColourId));
    if (hasColour (backgroundWhenEditingColourId))
        textEditor->setColour (juce::TextEditor::backgroundColourId, findColour (backgroundWhenEditingColourId));
    if (hasColour (outlineWhenEditingColourId))
        textEditor->setColour (juce::TextEditor::focusedOutlineColourId, findColour (outlineWhenEditingColourId));

    return textEditor;
}
