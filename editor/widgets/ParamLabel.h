#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A label whose in-place editor takes only a short number: at most ten of
// the characters "0123456789.-+", centred, in the label's font at the
// label's height, in the label's editing colours.
class ParamLabel : public juce::Label
{
public:
    using juce::Label::Label;

    static constexpr int maxCharacters = 10;
    static constexpr const char* allowedCharacters = "0123456789.-+";

protected:
    juce::TextEditor* createEditorComponent() override;
};
