#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A label whose in-place editor takes a short value with its unit: at most
// sixteen characters, centred, in the label's font at the label's height, in
// the label's editing colours. Every character typed is kept, so what is
// read is what was typed (a refused letter would silently turn "1e3" into
// "13"); the owner decides whether the text is a value.
class ParamLabel : public juce::Label
{
public:
    using juce::Label::Label;

    static constexpr int maxCharacters = 16;

protected:
    juce::TextEditor* createEditorComponent() override;
};
