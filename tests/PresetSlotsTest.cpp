// The Pedal's four preset slots: what a click and a long press do, where the
// slots are kept (the plug-in's saved state), and what a state saved before
// they existed, or a damaged one, gives.

#include "editor/PresetSwitchLogic.h"
#include "processor/PluginProcessor.h"
#include "processor/PresetRecall.h"
#include "processor/PresetSlots.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using namespace std::chrono_literals;
using Clock = PresetSwitchLogic::Clock;

// Settings told apart by their delay time.
Preset settingsWithDelay (float milliseconds)
{
    // Only the delay time differs from the defaults, so each slot's contents can be told apart by
    // this one value.
    auto preset = Preset::withDefaults();
    preset.setValue ("delayTime", milliseconds);
    return preset;
}

juce::MemoryBlock savedState (NebulonAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

float delayOf (NebulonAudioProcessor& processor) { return processor.getParameters().getRawParameterValue ("delayTime")->load(); }

// The switch as the editor wires it, on a processor, with its own clock.
struct PedalSwitch
{
    // The processor is held by reference, and the slots live in its parameter state tree.
    NebulonAudioProcessor& processor;
    // Counts only calls of the recall callback. set() loads through loadPreset, so it does not
    // count.
    int recalls = 0;
    Clock::time_point now = Clock::time_point {} + 1h;
    // The three callbacks read the slots freshly from the state tree, take the current settings
    // from the processor, and recall a preset while counting the call.
    PresetSwitchLogic logic { { [this] { return PresetSlots (processor.getParameters().state); },
                                [this] { return PresetRecall::currentSettings (processor); },
                                [this] (const Preset& preset) {
                                    ++recalls;
                                    PresetRecall::recall (processor, preset);
                                } } };

    // Presses, advances the clock in 50 ms updates until the length is reached, then releases. A
    // 200 ms hold gets updates at 50, 100, 150 and 200 ms, and a 1200 ms hold gets 24 updates.
    void hold (std::chrono::milliseconds length)
    {
        logic.press (now);
        for (auto held = 0ms; held < length; held += 50ms)
        {
            now += 50ms;
            logic.update (now);
        }
        logic.release (now);
        now += 5s; // past any blinking
    }
    // At 200 ms this stays below the one-second long-press point that the APressIsALongPress test
    // sets.
    void click() { hold (200ms); }
    void longPress() { hold (1200ms); }
    void set (float delay) { processor.loadPreset (settingsWithDelay (delay)); }
    PresetSlots slots() { return PresetSlots (processor.getParameters().state); }
};
} // namespace

TEST (PresetSlots, AClickMovesToTheNextStoredSlotOrTheFirstEmptyOne)
{
    struct Case
    {
        std::vector<int> stored;
        int lit;
        std::vector<int> litAfterEachClick;
    };
    // A click goes forward to the next stored slot, or to the first empty slot if that comes
    // sooner. For stored {1, 3} with 3 lit, it goes to 0 (the first empty slot), then 1, then 3,
    // skipping empty slot 2, then back to 0.
    const Case cases[] {
        { {}, 0, { 0, 0 } },                // nothing stored: a click changes nothing
        { {}, 2, { 2 } },
        { { 0 }, 0, { 1, 0, 1 } },          // the first empty slot is on the way
        { { 0, 1 }, 0, { 1, 2, 0, 1 } },
        { { 0, 2 }, 2, { 0, 1, 2, 0 } },
        { { 1, 3 }, 3, { 0, 1, 3, 0 } },
        { { 0, 1, 2, 3 }, 2, { 3, 0, 1, 2 } },
        { { 2 }, 2, { 0, 2, 0 } },
    };

    for (const auto& test : cases)
    {
        juce::ValueTree state ("Parameters");
        PresetSlots slots (state);
        for (const int slot : test.stored)
        {
            // store writes into the active slot, so slot n holds a delay of 100·(n+1) ms, and slot
            // 2 holds 300 ms.
            slots.setActive (slot);
            slots.store (settingsWithDelay (100.0f * (float) (slot + 1)));
        }
        slots.setActive (test.lit);

        for (const int expected : test.litAfterEachClick)
        {
            // next returns no step when nothing is stored, and the lit slot stays where it was.
            const auto step = slots.next();
            EXPECT_EQ (slots.active(), expected) << "stored " << test.stored.size() << ", lit " << test.lit;
            ASSERT_EQ (step.has_value(), ! test.stored.empty());
            if (! step)
                continue;
            EXPECT_EQ (step->slot, expected);
            const bool holds = std::find (test.stored.begin(), test.stored.end(), expected) != test.stored.end();
            // A step carries settings only when it lands on a stored slot. Landing on an empty
            // slot lights it without recalling anything.
            ASSERT_EQ (step->settings.has_value(), holds);
            if (holds)
            {
                EXPECT_EQ (step->settings->value ("delayTime"), 100.0f * (float) (expected + 1));
            }
        }
    }
}

TEST (PresetSlots, ALongPressStoresIntoTheLitSlotAndAClickRecallsIt)
{
    NebulonAudioProcessor processor;
    PedalSwitch pedal { processor };
    EXPECT_EQ (pedal.slots().active(), 0);
    EXPECT_FALSE (pedal.slots().holdsAny());

    // A click with nothing stored: no recall, no change, the lit LED blinks.
    pedal.set (480.0f);
    // A 100 ms press is a click with nothing stored, which results in no recall and an LED that
    // blinks.
    pedal.logic.press (pedal.now);
    pedal.logic.release (pedal.now + 100ms);
    EXPECT_EQ (pedal.recalls, 0);
    EXPECT_EQ (delayOf (processor), 480.0f);
    // 150 ms after the press the LED is off, and by 350 ms and 2 s it is on again.
    EXPECT_FALSE (pedal.logic.ledOn (0, pedal.now + 150ms));
    EXPECT_TRUE (pedal.logic.ledOn (0, pedal.now + 350ms));
    EXPECT_TRUE (pedal.logic.ledOn (0, pedal.now + 2s));
    pedal.now += 5s;

    // The long press stores the current 480 ms into the lit slot 0.
    pedal.longPress(); // slot 1 holds 480 ms
    EXPECT_TRUE (pedal.slots().holds (0));
    EXPECT_EQ (pedal.recalls, 0);
    pedal.click(); // to slot 2, empty: lit, nothing recalled
    EXPECT_EQ (pedal.slots().active(), 1);
    EXPECT_EQ (pedal.recalls, 0);
    pedal.set (250.0f);
    pedal.longPress(); // slot 2 holds 250 ms

    pedal.set (999.0f);
    // Slot 2 is empty and is the first empty slot, so it lights up while the 999 ms delay keeps
    // playing.
    pedal.click(); // slot 3, the first empty one
    EXPECT_EQ (pedal.slots().active(), 2);
    EXPECT_EQ (delayOf (processor), 999.0f);
    // The click wraps round to stored slot 0 and recalls 480 ms. The next click recalls slot 1 at
    // 250 ms, making two recalls in all.
    pedal.click();
    EXPECT_EQ (pedal.slots().active(), 0);
    EXPECT_EQ (delayOf (processor), 480.0f);
    pedal.click();
    EXPECT_EQ (pedal.slots().active(), 1);
    EXPECT_EQ (delayOf (processor), 250.0f);
    EXPECT_EQ (pedal.recalls, 2);

    // Only the lit slot's LED is on.
    for (int slot = 0; slot < PresetSlots::count; ++slot)
        EXPECT_EQ (pedal.logic.ledOn (slot, pedal.now), slot == 1);
}

TEST (PresetSlots, APressIsALongPressFromOneSecondOnAndStoresWhileStillHeld)
{
    const std::pair<std::chrono::milliseconds, bool> presses[] { { 0ms, false }, { 300ms, false }, { 950ms, false },
                                                                  { 1000ms, true }, { 3000ms, true } };
    for (const auto& [length, stores] : presses)
    {
        NebulonAudioProcessor processor;
        PedalSwitch pedal { processor };
        // Slot 0 now holds 300 ms, and the live settings are then moved to 700 ms.
        pedal.set (300.0f);
        pedal.longPress();
        pedal.set (700.0f);

        const auto start = pedal.now;
        pedal.logic.press (start);
        // A single update at the full length is enough, and a long press stores on that update
        // before any release.
        pedal.logic.update (start + length);
        // Stored at the second, before the release; the LED flickers.
        EXPECT_EQ (pedal.slots().preset (0)->value ("delayTime"), stores ? 700.0f : 300.0f) << length.count();
        EXPECT_EQ (pedal.logic.isSignalling (start + length), stores);
        pedal.logic.release (start + length + 10ms);

        // A click went on to slot 2, the first empty one, recalling nothing;
        // a long press left slot 1 lit.
        EXPECT_EQ (pedal.slots().active(), stores ? 0 : 1) << length.count();
        EXPECT_EQ (pedal.recalls, 0);
        EXPECT_EQ (delayOf (processor), 700.0f);
    }
}

TEST (PresetSlots, ARecallIsOneGesturePerChangedParameterForTheHostAndOneUndoStep)
{
    // Counts gesture begins and ends per parameter index and ignores every other notification.
    struct Gestures : juce::AudioProcessorListener
    {
        std::map<int, int> begins, ends;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } gestures;

    NebulonAudioProcessor processor;
    processor.addListener (&gestures);
    // Three parameters differ from a fresh processor's values, so exactly three indices must each
    // see one begin and one matching end.
    auto preset = settingsWithDelay (640.0f);
    preset.setValue ("feedback", 77.0f);
    preset.setValue ("program", 5.0f);
    PresetRecall::recall (processor, preset);
    processor.removeListener (&gestures);

    EXPECT_EQ (gestures.begins.size(), 3u);
    EXPECT_EQ (gestures.begins, gestures.ends);
    for (const auto& [index, count] : gestures.begins)
        EXPECT_EQ (count, 1) << index;
    EXPECT_EQ (delayOf (processor), 640.0f);
    EXPECT_EQ (processor.getParameters().getRawParameterValue ("program")->load(), 5.0f);

    auto& history = processor.getEditHistory();
    // The whole recall is a single undo step, and undoing it returns all three parameters
    // together, with program back to 1.
    EXPECT_EQ (history.getNumSteps(), 1);
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (delayOf (processor), Preset::withDefaults().value ("delayTime"));
    EXPECT_EQ (processor.getParameters().getRawParameterValue ("program")->load(), 1.0f);
    EXPECT_EQ (processor.getParameters().getRawParameterValue ("feedback")->load(), Preset::withDefaults().value ("feedback"));
}

TEST (PresetSlots, SlotsSurviveAStateRoundTripAndAnOlderStateBringsEmptySlots)
{
    NebulonAudioProcessor first;
    {
        PedalSwitch pedal { first };
        pedal.set (333.0f);
        pedal.longPress();
        pedal.click();
        pedal.set (1500.0f);
        pedal.longPress();
    }
    const auto saved = savedState (first);

    NebulonAudioProcessor second;
    second.setStateInformation (saved.getData(), (int) saved.getSize());
    PresetSlots slots (second.getParameters().state);
    EXPECT_EQ (slots.active(), 1);
    EXPECT_EQ (slots.preset (0)->value ("delayTime"), 333.0f);
    EXPECT_EQ (slots.preset (1)->value ("delayTime"), 1500.0f);
    EXPECT_FALSE (slots.holds (2));
    // Restoring and then saving again reproduces the very same bytes.
    EXPECT_EQ (savedState (second), saved);

    // Saved by a build from before the slots: the slots it had are gone.
    juce::MemoryBlock older;
    ASSERT_TRUE (juce::File (NEBULON_SOURCE_DIR).getChildFile ("tests/data/state-1.1.1.bin").loadFileAsData (older));
    // An older state brings no slots, so the slots read as empty with slot 0 lit. Saving again
    // reproduces the older bytes exactly.
    second.setStateInformation (older.getData(), (int) older.getSize());
    PresetSlots afterOlder (second.getParameters().state);
    EXPECT_FALSE (afterOlder.holdsAny());
    EXPECT_EQ (afterOlder.active(), 0);
    EXPECT_FALSE (afterOlder.next().has_value());
    EXPECT_EQ (savedState (second), older);
}

TEST (PresetSlots, DamagedSlotsInAStateReadAsSoundSettingsOrAsEmpty)
{
    NebulonAudioProcessor processor;
    auto xml = juce::AudioProcessor::getXmlFromBinary (savedState (processor).getData(), (int) savedState (processor).getSize());
    auto* slots = xml->createNewChildElement (PresetSlots::treeType);
    slots->setAttribute ("active", "nan");
    // Only slots 1 and 3 end up valid. A second entry for slot 1 is ignored, and "9", "-1", "" and
    // "2x" give no slot. Slot 3's 1e9 is clamped to the range end, and slot 1's "inf" reads as the
    // default.
    const std::pair<const char*, const char*> entries[] { { "1", "inf" }, { "1", "200" }, { "9", "300" }, { "-1", "400" },
                                                           { "", "500" }, { "3", "1e9" }, { "2x", "600" } };
    for (const auto& [slot, delay] : entries)
    {
        auto* preset = slots->createNewChildElement (PresetBlock::rootTag);
        preset->setAttribute ("slot", slot);
        auto* param = preset->createNewChildElement ("PARAM");
        param->setAttribute ("id", "delayTime");
        param->setAttribute ("value", delay);
    }
    // A child that is not a preset block is ignored even though it names slot 0.
    slots->createNewChildElement ("somethingElse")->setAttribute ("slot", "0");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    processor.setStateInformation (block.getData(), (int) block.getSize());

    PresetSlots read (processor.getParameters().state);
    // An active value of "nan" reads as slot 0.
    EXPECT_EQ (read.active(), 0);
    EXPECT_FALSE (read.holds (0));
    EXPECT_FALSE (read.holds (2));
    // The first entry for a slot counts; a value that is no number is the default.
    EXPECT_EQ (read.preset (1)->value ("delayTime"), Preset::withDefaults().value ("delayTime"));
    EXPECT_EQ (read.preset (3)->value ("delayTime"), parameterDefinitions[(size_t) parameterIndexOf ("delayTime")].end);

    // read wraps the same state tree, so it sees the pedal's clicks. These go from 0 to stored
    // slot 1, then skip empty slot 2 (0 is the first empty slot) to reach 3, recalling twice.
    PedalSwitch pedal { processor };
    pedal.click();
    EXPECT_EQ (read.active(), 1);
    pedal.click();
    EXPECT_EQ (read.active(), 3);
    EXPECT_EQ (pedal.recalls, 2);
}
