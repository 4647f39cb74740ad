// The preset menu and the Pedal's preset switch, driven by events on the
// open editor: recalls from the menu and the arrows, the name marked once
// a value changes, the user's own presets, and the switch's click and long
// press with the LEDs that answer them.

#include "EditorTestSupport.h"
#include "MessageLoop.h"
#include "TemporaryDataHome.h"
#include "processor/PresetSlots.h"

#include <gtest/gtest.h>

namespace
{
// The items of a menu and its submenus, by text.
void collect (const juce::PopupMenu& menu, std::vector<juce::PopupMenu::Item>& items)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        items.push_back (it.getItem());
        if (auto* sub = it.getItem().subMenu.get())
            collect (*sub, items);
    }
}

std::vector<juce::PopupMenu::Item> itemsOf (PresetMenu& menu)
{
    std::vector<juce::PopupMenu::Item> items;
    collect (menu.buildMenu(), items);
    return items;
}

const juce::PopupMenu::Item* itemNamed (const std::vector<juce::PopupMenu::Item>& items, const juce::String& text)
{
    for (const auto& item : items)
        if (item.text == text)
            return &item;
    return nullptr;
}

juce::Image render (juce::Component& component) { return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f); }

float brightnessAround (const juce::Image& picture, juce::Rectangle<int> area)
{
    float sum = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += picture.getPixelAt (x, y).getPerceivedBrightness();
    return sum / (float) area.getWidth() / (float) area.getHeight();
}
} // namespace

TEST (PresetEditor, TheMenuRecallsFactoryPresetsAndMarksTheNameOnceAValueChanges)
{
    TemporaryDataHome home;
    OpenEditor open;
    auto& menu = open.editor->getPresetMenu();
    EXPECT_TRUE (menu.isVisible());
    EXPECT_EQ (menu.getNameButton().getButtonText(), "No preset");

    // The factory presets, a submenu per model, then the user's (none yet).
    const auto items = itemsOf (menu);
    const auto& factory = PresetLibrary::factory().all();
    const auto* slapback = itemNamed (items, "Slapback");
    ASSERT_NE (slapback, nullptr);
    EXPECT_NE (itemNamed (items, "Analog"), nullptr);
    EXPECT_NE (itemNamed (items, "Multihead Tape"), nullptr);
    EXPECT_NE (itemNamed (items, "(none saved yet)"), nullptr);
    EXPECT_FALSE (itemNamed (items, "Overwrite")->isEnabled);

    menu.handleMenuResult (slapback->itemID);
    const auto& recalled = factory[(size_t) (slapback->itemID - PresetMenu::factoryBase)];
    EXPECT_EQ (open.value ("delayTime"), recalled.value ("delayTime"));
    EXPECT_EQ (menu.getNameButton().getButtonText(), recalled.fullName());

    open.set ("feedback", 71.0f);
    menu.refresh();
    EXPECT_EQ (menu.getNameButton().getButtonText(), recalled.fullName() + " *");
    open.set ("feedback", recalled.value ("feedback"));
    menu.refresh();
    EXPECT_EQ (menu.getNameButton().getButtonText(), recalled.fullName());

    // The arrows step through the library, round its ends.
    clickWithMouse (menu.getNextButton());
    EXPECT_EQ (menu.getNameButton().getButtonText(), factory[1].fullName());
    EXPECT_EQ (open.value ("delayTime"), factory[1].value ("delayTime"));
    clickWithMouse (menu.getPreviousButton());
    clickWithMouse (menu.getPreviousButton());
    EXPECT_EQ (menu.getNameButton().getButtonText(), factory.back().fullName());
    EXPECT_EQ (open.value ("program"), (float) factory.back().model());

    // The current preset is part of the session.
    open.open();
    EXPECT_EQ (open.editor->getPresetMenu().getNameButton().getButtonText(), factory.back().fullName());
}

TEST (PresetEditor, PresetsOfTheUsersOwnAreSavedRenamedAndDeletedFromTheMenu)
{
    TemporaryDataHome home;
    OpenEditor open;
    auto& menu = open.editor->getPresetMenu();
    open.set ("delayTime", 612.0f);
    ASSERT_TRUE (menu.saveAs ("My Echo").wasOk());
    EXPECT_EQ (menu.getNameButton().getButtonText(), "My Echo");
    EXPECT_TRUE (home.folder.getChildFile ("Nebulon/Presets/My Echo.json").existsAsFile());
    EXPECT_FALSE (menu.saveAs ("MY ECHO").wasOk());

    // Listed after the factory presets; a damaged file beside it is greyed.
    ASSERT_TRUE (home.folder.getChildFile ("Nebulon/Presets/Broken.json").replaceWithText ("{ \"presets\": [ {"));
    auto items = itemsOf (menu);
    const auto* mine = itemNamed (items, "My Echo");
    ASSERT_NE (mine, nullptr);
    EXPECT_TRUE (mine->isTicked);
    EXPECT_GT (mine->itemID, itemNamed (items, "Slapback")->itemID);
    bool brokenListed = false;
    for (const auto& item : items)
        if (item.text.startsWith ("Broken (unusable"))
            brokenListed = ! item.isEnabled;
    EXPECT_TRUE (brokenListed);

    open.set ("delayTime", 200.0f);
    EXPECT_TRUE (menu.overwrite().wasOk());
    open.set ("delayTime", 900.0f);
    menu.handleMenuResult (mine->itemID);
    EXPECT_EQ (open.value ("delayTime"), 200.0f);

    ASSERT_TRUE (menu.rename ("Your Echo").wasOk());
    EXPECT_EQ (menu.getNameButton().getButtonText(), "Your Echo");
    items = itemsOf (menu);
    EXPECT_EQ (itemNamed (items, "My Echo"), nullptr);
    EXPECT_NE (itemNamed (items, "Your Echo"), nullptr);

    ASSERT_TRUE (menu.remove().wasOk());
    EXPECT_EQ (menu.getNameButton().getButtonText(), "No preset");
    EXPECT_EQ (itemNamed (itemsOf (menu), "Your Echo"), nullptr);
}

TEST (PresetEditor, ThePresetSwitchStoresOnALongPressRecallsOnAClickAndLightsItsLed)
{
    TemporaryDataHome home;
    OpenEditor open;
    auto& editor = *open.editor;
    auto& pedalSwitch = editor.getPresetSwitch();
    ASSERT_TRUE (pedalSwitch.isVisible());
    auto* firstLed = editor.getControl (EditorControl::presetLed, 0);
    auto* secondLed = editor.getControl (EditorControl::presetLed, 1);
    const auto ledArea = [&] (juce::Component* led) { return led->getBounds().reduced (led->getWidth() / 3); };

    // Out of the box the first LED is lit.
    editor.tick();
    auto picture = render (editor);
    EXPECT_GT (brightnessAround (picture, ledArea (firstLed)), brightnessAround (picture, ledArea (secondLed)) + 0.1f);

    // Held for a second on the real clock: stored while still held.
    open.set ("delayTime", 444.0f);
    pressMouse (pedalSwitch);
    runMessageLoopFor (1200);
    EXPECT_TRUE (PresetSlots (open.processor.getParameters().state).holds (0));
    pedalSwitch.mouseUp (mouseEventAt (pedalSwitch));

    clickWithMouse (pedalSwitch); // the empty second slot
    editor.tick();
    picture = render (editor);
    EXPECT_GT (brightnessAround (picture, ledArea (secondLed)), brightnessAround (picture, ledArea (firstLed)) + 0.1f);

    // With Nimbus the LEDs are hidden; the switch works, the menu shows the lit slot.
    open.set ("program", 7.0f);
    open.set ("delayTime", 800.0f);
    runMessageLoopFor (50);
    EXPECT_FALSE (firstLed->isVisible());
    clickWithMouse (pedalSwitch);
    EXPECT_EQ (open.value ("delayTime"), 444.0f);
    EXPECT_EQ (open.value ("program"), 1.0f);
    EXPECT_EQ (editor.getPresetMenu().getNameButton().getButtonText(), "Slot 1");
    const auto items = itemsOf (editor.getPresetMenu());
    EXPECT_TRUE (itemNamed (items, "Slot 1")->isTicked);
    EXPECT_FALSE (itemNamed (items, "Slot 2 (empty)")->isTicked);

    // The menu's slot entries recall the slots too.
    editor.getPresetMenu().handleMenuResult (PresetMenu::slotBase + 1);
    EXPECT_EQ (PresetSlots (open.processor.getParameters().state).active(), 1);
}
