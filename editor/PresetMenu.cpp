/*
 * Connects the preset bar to the processor's state. The current preset (kind, name, settings) is
 * read and written through a CurrentPreset built over the parameter state on each call to
 * current(), so the menu, the step buttons and the foot switch share one record. Recalls go
 * through PresetRecall and then recalled(), which records the preset and refreshes the name text.
 * File changes go through UserPresets and are recorded only when they succeed. Menu items are IDs
 * made of a base plus an index, and handleMenuResult decodes the same ranges.
 */
#include "editor/PresetMenu.h"

#include "processor/Effects.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetRecall.h"
#include "processor/PresetSlots.h"

namespace
{
const juce::Colour textColour { 0xFFDBDBDB };
const juce::Colour boxColour { 0xD0000000 };

// Slots are numbered from zero in code and from one in the text: slot 0 shows as "Slot 1".
juce::String slotName (int slot) { return "Slot " + juce::String (slot + 1); }

// Only the user's own presets are files that can be overwritten, renamed or deleted.
juce::Result ownPresetOnly (const CurrentPreset& now, const char* change)
{
    // Factory, slot and no-preset kinds all fail with a message that names the change, such as
    // "Only a preset of your own can be renamed."
    if (now.kind() == CurrentPreset::Kind::user)
        return juce::Result::ok();
    return juce::Result::fail (juce::String ("Only a preset of your own can be ") + change + ".");
}
} // namespace

PresetMenu::PresetMenu (NebulonAudioProcessor& p, juce::File userFolder) : processor (p), userPresets (std::move (userFolder))
{
    // Transparent colours let the box drawn by paint() show behind all three buttons.
    for (auto* button : { &previousButton, &nextButton, &nameButton })
    {
        button->setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        button->setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
        button->setColour (juce::TextButton::textColourOffId, textColour);
        button->setColour (juce::TextButton::textColourOnId, textColour);
        button->setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
        addAndMakeVisible (*button);
    }
    previousButton.setTooltip ("Previous preset");
    nextButton.setTooltip ("Next preset");
    nameButton.setTooltip ("Presets: recall, save, rename, delete");
    previousButton.onClick = [this] { step (-1); };
    nextButton.onClick = [this] { step (1); };
    nameButton.onClick = [this] { showMenu(); };
    setName ("PresetMenu");

    // The name is set once before the first 200 ms tick, so it is right from the start; the timer
    // then picks up edits made elsewhere.
    refresh();
    startTimer (200);
}

PresetMenu::~PresetMenu() = default;

CurrentPreset PresetMenu::current() const { return CurrentPreset (processor.getParameters().state); }

std::vector<PresetMenu::Item> PresetMenu::items() const
{
    std::vector<Item> list;
    // User entries without a loaded preset are left out here, so indices into this list differ
    // from indices into entries().
    for (const auto& preset : PresetLibrary::factory().all())
        list.push_back ({ CurrentPreset::Kind::factory, preset.fullName(), preset });
    for (const auto& entry : userPresets.entries())
        if (entry.preset.has_value())
            list.push_back ({ CurrentPreset::Kind::user, entry.name, *entry.preset });
    return list;
}

void PresetMenu::recalled (CurrentPreset::Kind kind, const juce::String& name, const Preset& settings)
{
    current().set (kind, name, settings);
    refresh();
}

void PresetMenu::recall (const Item& item)
{
    PresetRecall::recall (processor, item.preset);
    recalled (item.kind, item.name, item.preset);
}

void PresetMenu::step (int direction)
{
    userPresets.reload();
    const auto list = items();
    if (list.empty())
        return;

    const auto now = current();
    // `at` stays -1 when the current preset is none, a slot, or a name not in the list.
    int at = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].kind == now.kind() && list[i].name == now.name())
            at = (int) i;

    const int count = (int) list.size();
    // With no known position, forward starts at the first item and backward at the last. Otherwise
    // the double modulo wraps both ways: with 5 items, at 0 going -1 gives (-1 % 5 + 5) % 5 = 4,
    // and at 4 going +1 gives 0.
    const int next = at < 0 ? (direction > 0 ? 0 : count - 1) : ((at + direction) % count + count) % count;
    recall (list[(size_t) next]);
}

void PresetMenu::recallSlot (int slot)
{
    PresetSlots slots (processor.getParameters().state);
    // The slot is lit even when it is empty; then nothing is recalled and the current preset stays
    // as it was.
    slots.setActive (slot);
    if (const auto settings = slots.preset (slot))
    {
        PresetRecall::recall (processor, *settings);
        recalled (CurrentPreset::Kind::slot, slotName (slot), *settings);
    }
    refresh();
}

Preset PresetMenu::settingsToStore() const
{
    auto settings = PresetRecall::currentSettings (processor);
    const auto now = current();
    // While the values match the stored preset, its name is kept; once modified, the name stays
    // whatever currentSettings gave.
    if (! now.isModified (settings))
        if (const auto stored = now.settings())
            settings.name = stored->name;
    return settings;
}

juce::Result PresetMenu::recalledIfDone (const juce::Result& done, CurrentPreset::Kind kind, const juce::String& name, const Preset& settings)
{
    if (done.wasOk())
        recalled (kind, name, settings);
    return done;
}

juce::Result PresetMenu::saveAs (const juce::String& name)
{
    auto settings = PresetRecall::currentSettings (processor);
    settings.name = name;
    return recalledIfDone (userPresets.saveAs (settings), CurrentPreset::Kind::user, name, settings);
}

juce::Result PresetMenu::overwrite()
{
    const auto now = current();
    if (const auto refused = ownPresetOnly (now, "overwritten"); refused.failed())
        return refused;
    auto settings = PresetRecall::currentSettings (processor);
    // The stored settings take the current preset's name, so the file and the record agree.
    settings.name = now.name();
    return recalledIfDone (userPresets.overwrite (settings), CurrentPreset::Kind::user, settings.name, settings);
}

juce::Result PresetMenu::rename (const juce::String& to)
{
    const auto now = current();
    if (const auto refused = ownPresetOnly (now, "renamed"); refused.failed())
        return refused;
    const auto result = userPresets.rename (now.name(), to);
    if (result.wasOk())
    {
        // The record keeps the stored settings under the new name, not the current values, so a "
        // *" mark survives the rename.
        auto settings = *now.settings();
        settings.name = to;
        recalled (CurrentPreset::Kind::user, to, settings);
    }
    return result;
}

juce::Result PresetMenu::remove()
{
    const auto now = current();
    if (const auto refused = ownPresetOnly (now, "deleted"); refused.failed())
        return refused;
    // After a delete the current preset becomes none and the bar shows "No preset"; the values in
    // use are not touched.
    return recalledIfDone (userPresets.remove (now.name()), CurrentPreset::Kind::none, {}, PresetRecall::currentSettings (processor));
}

juce::PopupMenu PresetMenu::buildMenu()
{
    userPresets.reload();
    const auto now = current();
    const auto& factory = PresetLibrary::factory().all();

    juce::PopupMenu menu;
    menu.addSectionHeader ("Factory presets");
    // Each factory preset is placed under the model it reports, with ID factoryBase plus its index
    // in the whole library list, so handleMenuResult can index the list directly.
    for (int model = Processor::firstEffect; model <= Processor::lastEffect; ++model)
    {
        juce::PopupMenu presets;
        bool holdsCurrent = false;
        for (size_t i = 0; i < factory.size(); ++i)
            if (factory[i].model() == model)
            {
                const bool ticked = now.kind() == CurrentPreset::Kind::factory && now.name() == factory[i].fullName();
                holdsCurrent = holdsCurrent || ticked;
                presets.addItem (factoryBase + (int) i, factory[i].name, true, ticked);
            }
        // The last argument ticks the submenu itself when it holds the current preset.
        menu.addSubMenu (effectDisplayNames[(size_t) (model - Processor::firstEffect)], presets, true, nullptr, holdsCurrent);
    }

    menu.addSectionHeader ("Your presets");
    const auto& entries = userPresets.entries();
    if (entries.empty())
        menu.addItem (userBase - 1, "(none saved yet)", false);
    // User IDs use the index in entries(), unusable files included, so they line up with entries()
    // in handleMenuResult.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        if (entry.preset.has_value())
            menu.addItem (userBase + (int) i, entry.name, true, now.kind() == CurrentPreset::Kind::user && now.name() == entry.name);
        else
            menu.addItem (userBase + (int) i, entry.name + " (unusable: " + entry.problem + ")", false);
    }

    menu.addSectionHeader ("Pedal slots");
    PresetSlots slots (processor.getParameters().state);
    for (int slot = 0; slot < PresetSlots::count; ++slot)
    {
        auto text = slotName (slot);
        if (! slots.holds (slot))
            text << " (empty)";
        else if (const auto name = slots.preset (slot)->name; name.isNotEmpty())
            text << ": " << name;
        menu.addItem (slotBase + slot, text, true, slot == slots.active());
    }

    // Overwrite, Rename and Delete are enabled only for a user preset, as in the checks those
    // methods make.
    const bool own = now.kind() == CurrentPreset::Kind::user;
    menu.addSeparator();
    menu.addItem (saveAsId, juce::String::fromUTF8 ("Save As\xe2\x80\xa6"));
    menu.addItem (overwriteId, "Overwrite", own);
    menu.addItem (renameId, juce::String::fromUTF8 ("Rename\xe2\x80\xa6"), own);
    menu.addItem (deleteId, "Delete", own);
    return menu;
}

void PresetMenu::handleMenuResult (int itemId)
{
    const auto& factory = PresetLibrary::factory().all();
    // Neither list is reloaded here, so the IDs index the lists as they were last loaded.
    const auto& entries = userPresets.entries();

    if (itemId >= factoryBase && itemId < factoryBase + (int) factory.size())
    {
        const auto& preset = factory[(size_t) (itemId - factoryBase)];
        recall ({ CurrentPreset::Kind::factory, preset.fullName(), preset });
    }
    else if (itemId >= userBase && itemId < userBase + (int) entries.size())
    {
        const auto& entry = entries[(size_t) (itemId - userBase)];
        if (entry.preset.has_value())
            recall ({ CurrentPreset::Kind::user, entry.name, *entry.preset });
    }
    else if (itemId >= slotBase && itemId < slotBase + PresetSlots::count)
        recallSlot (itemId - slotBase);
    else if (itemId == saveAsId)
        askForName ("Save the settings as a preset of your own", current().kind() == CurrentPreset::Kind::user ? current().name() : juce::String(),
                    [this] (const juce::String& name) { return saveAs (name); });
    else if (itemId == overwriteId)
        showProblem (overwrite());
    else if (itemId == renameId)
        askForName ("Rename the preset", current().name(), [this] (const juce::String& name) { return rename (name); });
    else if (itemId == deleteId)
        showProblem (remove());
}

void PresetMenu::showMenu()
{
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&nameButton),
                               [safe = juce::Component::SafePointer<PresetMenu> (this)] (int result) {
                                   if (safe != nullptr && result != 0)
                                       safe->handleMenuResult (result);
                               });
}

void PresetMenu::askForName (const juce::String& title, const juce::String& proposal, std::function<juce::Result (const juce::String&)> use)
{
    // Assigning a new dialog destroys any earlier one still held.
    dialog = std::make_unique<juce::AlertWindow> (title, "Name:", juce::MessageBoxIconType::NoIcon, this);
    dialog->addTextEditor ("name", proposal);
    dialog->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    dialog->enterModalState (true, juce::ModalCallbackFunction::create ([safe = juce::Component::SafePointer<PresetMenu> (this), use] (int button) {
                                 // The text is read before the reset, because the reset destroys
                                 // the window and its editor.
                                 if (safe == nullptr || safe->dialog == nullptr)
                                     return;
                                 const auto name = safe->dialog->getTextEditorContents ("name");
                                 safe->dialog.reset();
                                 // Only OK (1) runs `use`; showProblem warns on failure and
                                 // refreshes the name either way.
                                 if (button == 1)
                                     safe->showProblem (use (name));
                             }),
                             false);
}

void PresetMenu::showProblem (const juce::Result& result)
{
    if (result.failed())
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Presets", result.getErrorMessage(), {}, this);
    refresh();
}

juce::String PresetMenu::shownText() const
{
    const auto now = current();
    if (now.kind() == CurrentPreset::Kind::none)
        return "No preset";
    return now.name() + (now.isModified (PresetRecall::currentSettings (processor)) ? " *" : "");
}

void PresetMenu::refresh()
{
    const auto text = shownText();
    // The text is set only when it changes, so the 200 ms timer causes no update otherwise.
    if (nameButton.getButtonText() != text)
        nameButton.setButtonText (text);
}

void PresetMenu::timerCallback() { refresh(); }

void PresetMenu::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (boxColour);
    // The corner radius is 20% of the height.
    g.fillRoundedRectangle (bounds, bounds.getHeight() * 0.2f);
    g.setColour (textColour.withAlpha (0.5f));
    g.drawRoundedRectangle (bounds.reduced (0.5f), bounds.getHeight() * 0.2f, 1.0f);
}

void PresetMenu::resized()
{
    auto area = getLocalBounds();
    // Each arrow button is square, as wide as the bar is high; the name takes the rest.
    const int arrow = area.getHeight();
    previousButton.setBounds (area.removeFromLeft (arrow));
    nextButton.setBounds (area.removeFromRight (arrow));
    nameButton.setBounds (area);
}
