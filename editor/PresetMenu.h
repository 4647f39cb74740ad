#pragma once

#include "processor/CurrentPreset.h"
#include "processor/UserPresets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class NebulonAudioProcessor;

// The preset bar of both views: previous and next buttons around the current
// preset's name (with " *" once any value differs from it). A click on the
// name opens the menu: the factory presets in a submenu per model, the
// user's own presets (unusable files listed, greyed, with the reason), the
// four Pedal slots (the lit one ticked, so it shows in views and models
// without the slot LEDs), and "Save As…", "Overwrite", "Rename…", "Delete".
class PresetMenu : public juce::Component, private juce::Timer
{
public:
    // A preset the previous and next buttons step through: the factory
    // presets in library order, then the user's usable ones.
    struct Item
    {
        CurrentPreset::Kind kind;
        juce::String name;
        Preset preset;
    };

    // Menu item IDs: bases plus an index.
    enum ItemId
    {
        saveAsId = 1,
        overwriteId,
        renameId,
        deleteId,
        factoryBase = 1000,
        userBase = 3000,
        slotBase = 5000
    };

    explicit PresetMenu (NebulonAudioProcessor& processor, juce::File userFolder = UserPresets::defaultFolder());
    ~PresetMenu() override;

    std::vector<Item> items() const;
    // Recalls an item (one gesture per changed parameter for the host) and
    // makes it the current preset.
    void recall (const Item& item);
    // Recalls the preset `direction` places after (or before) the current one in items(), round the ends.
    void step (int direction);
    // Lights a Pedal slot and recalls its settings, if it holds any.
    void recallSlot (int slot);
    // Makes settings recalled elsewhere (the Pedal's switch) the current preset.
    void recalled (CurrentPreset::Kind kind, const juce::String& name, const Preset& settings);
    // The settings a store (into a slot or a file) takes: the current values,
    // named after the current preset while they are unmodified.
    Preset settingsToStore() const;

    juce::Result saveAs (const juce::String& name);
    juce::Result overwrite();
    juce::Result rename (const juce::String& to);
    juce::Result remove();

    juce::PopupMenu buildMenu();
    void handleMenuResult (int itemId);

    // The text the name shows, and a refresh of it (a timer does it too).
    juce::String shownText() const;
    void refresh();

    UserPresets& getUserPresets() noexcept { return userPresets; }
    juce::Button& getPreviousButton() noexcept { return previousButton; }
    juce::Button& getNextButton() noexcept { return nextButton; }
    juce::Button& getNameButton() noexcept { return nameButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    void showMenu();
    // Asks for a name in a small window, then calls `use` with it.
    void askForName (const juce::String& title, const juce::String& proposal, std::function<juce::Result (const juce::String&)> use);
    void showProblem (const juce::Result& result);
    CurrentPreset current() const;
    // Makes the settings the current preset when the change to the files was done; passes its result on.
    juce::Result recalledIfDone (const juce::Result& done, CurrentPreset::Kind kind, const juce::String& name, const Preset& settings);

    NebulonAudioProcessor& processor;
    UserPresets userPresets;
    juce::TextButton previousButton { "<" }, nextButton { ">" }, nameButton;
    std::unique_ptr<juce::AlertWindow> dialog;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetMenu)
};
