/*
 * Maps command-key presses to undo or redo on the edit history. It returns the history's result,
 * so a key with nothing to do is not consumed.
 */
#include "editor/UndoKeys.h"

UndoKeys::Action UndoKeys::actionOf (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Any Alt combination is left alone.
    if (! mods.isCommandDown() || mods.isAltDown())
        return Action::none;

    // Lowercasing lets the key code match whether it arrives as 'Z' or 'z'.
    const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());
    if (letter == 'z')
        return mods.isShiftDown() ? Action::redo : Action::undo;
    // Command+Shift+Y does nothing.
    if (letter == 'y' && ! mods.isShiftDown())
        return Action::redo;
    return Action::none;
}

bool UndoKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    switch (actionOf (key))
    {
        case Action::undo: return history.undo();
        case Action::redo: return history.redo();
        case Action::none: break;
    }
    return false;
}
