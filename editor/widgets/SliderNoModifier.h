#pragma once

#include "editor/widgets/KnobKeyboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The slider that is dragged inside every knob. Modifier keys go to the
// editor instead of changing the slider's drag mode. The mouse:
// - a drag or the wheel turns it; with Shift held, ten times finer (Shift
//   may be pressed or let go during a drag, which goes on from where it is);
// - a double click, an Alt click, and a Ctrl click let go without moving
//   reset it to its default (a Ctrl drag is a plain drag).
// Focused, it takes the keys of KnobKeyboard and shows a ring while the focus
// came from the keyboard.
class SliderNoModifier : public juce::Slider
{
public:
    explicit SliderNoModifier (juce::Component& editor);

    static constexpr float fineScale = 0.1f;

    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void paint (juce::Graphics&) override;

    bool showsFocusRing() const noexcept { return focusRing; }

    KnobKeyboard keyboard { *this };

private:
    void showFocusRing (bool shouldShow);

    juce::Component& editor;
    juce::Point<float> lastPointer, dragPointer; // where the pointer is, where the drag takes it
    bool resetOnRelease = false;
    bool focusRing = false;
};
