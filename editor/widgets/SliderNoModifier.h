#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The slider that is dragged inside every knob. Modifier keys go to the
// editor instead of changing the slider's drag mode. Focused, it moves with
// the keyboard: arrows by 1 % of its travel (at least one step of the
// parameter), Page Up and Page Down by 10 %, Home and End to the ends.
class SliderNoModifier : public juce::Slider
{
public:
    explicit SliderNoModifier (juce::Component& editor);

    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // Called before and after a change made with the keyboard, so the owner
    // can wrap it in a change gesture as a drag is.
    std::function<void()> onKeyboardChangeStart, onKeyboardChangeEnd;

private:
    juce::Component& editor;
};
