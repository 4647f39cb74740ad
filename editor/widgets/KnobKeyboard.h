#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What the keys do to a focused knob: the arrows move it by 1 % of its
// travel (at least one step of its parameter), Page Up and Page Down by
// 10 %, Home and End to the ends, each press one change gesture; Return
// opens the knob's value entry where it has one (Escape there leaves the
// value as it was, Return takes the typed value).
class KnobKeyboard
{
public:
    explicit KnobKeyboard (juce::Slider& knob);

    // True when the key was one of the knob's.
    bool keyPressed (const juce::KeyPress& key);

    // Called before and after a change made with the keyboard, so the owner
    // can wrap it in a change gesture as a drag is.
    std::function<void()> onChangeStart, onChangeEnd;

    // Opens the value entry; none for a knob without one.
    std::function<void()> openValueEntry;

private:
    juce::Slider& slider;
};
