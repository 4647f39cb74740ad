#pragma once

#include "processor/EditHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's undo keys: Ctrl+Z undoes the newest edit, Ctrl+Shift+Z and
// Ctrl+Y redo (the command key on a Mac). A key with nothing to undo or
// redo is left to whoever wants it next, the host included.
class UndoKeys : public juce::KeyListener
{
public:
    explicit UndoKeys (EditHistory& editHistory) : history (editHistory) {}

    enum class Action
    {
        none,
        undo,
        redo
    };
    static Action actionOf (const juce::KeyPress& key);

    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

private:
    EditHistory& history;
};
