/*
 * Checks which controls the editor shows, groups and wires for each delay model and view, driving
 * an OpenEditor through parameter writes, simulated mouse events and an injected clock. The Knob
 * enum gives the indices that getRackSlider takes. modelControls records, per model, which rate
 * knob it shows and whether it adds a regen knob, and both the rack row test and the pedal group
 * test check against that one table. Parameter writes made off the message thread reach the
 * controls only after the message loop runs, which the last test waits for.
 */
#include "EditorTestSupport.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Order matches the indices getRackSlider takes: delay is 0 and level is 9, so loops from feedback
// to level cover every knob except the delay knob, which lives in control group 0.
enum Knob
{
    delay, feedback, tone, modDepth, modRate, modRateSimple, modRateFlanger, regen, mix, level
};

// Keeps only RackRotarySlider entries, so the time group at the front of a row adds no title and
// the list starts at FEEDBACK.
std::vector<juce::String> titlesOf (const std::vector<juce::Component*>& controls)
{
    std::vector<juce::String> titles;
    for (auto* control : controls)
        if (auto* knob = dynamic_cast<RackRotarySlider*> (control))
            titles.push_back (knob->titleLabel.getText());
    return titles;
}

// One entry per model: which of the three rate knob variants it shows and whether it shows REGEN.
struct ModelControls
{
    int model;
    Knob rate;
    bool regen;
};

// Models 4 and 8 are the only ones with regen and the flanger rate knob; 3 and 11 use the simple
// rate knob.
const ModelControls modelControls[] {
    { 1, modRate, false },       { 2, modRate, false }, { 3, modRateSimple, false }, { 4, modRateFlanger, true },
    { 5, modRate, false },       { 6, modRate, false }, { 7, modRate, false },       { 8, modRateFlanger, true },
    { 9, modRate, false },       { 10, modRate, false }, { 11, modRateSimple, false },
};
} // namespace

TEST (EditorControls, TheRackRowShowsTheKnobsTheModelReads)
{
    OpenEditor open (ViewTheme::Rack);
    auto& editor = *open.editor;

    for (const auto& c : modelControls)
    {
        open.set ("program", (float) c.model);
        // A row is the time group followed by the knobs: 7 entries, or 8 with regen. For example,
        // model 4 gives the group, FEEDBACK, TONE, MOD DEPTH, MOD RATE, REGEN, MIX and LEVEL.
        const auto row = editor.getActiveRackSliders (c.model);
        ASSERT_EQ (row.size(), c.regen ? 8u : 7u) << "model " << c.model;
        EXPECT_EQ (row[0], &editor.getControlGroup (0));

        std::vector<juce::String> expected { "FEEDBACK", "TONE", "MOD DEPTH", "MOD RATE" };
        if (c.regen)
            expected.push_back ("REGEN");
        expected.insert (expected.end(), { "MIX", "LEVEL" });
        EXPECT_EQ (titlesOf (row), expected) << "model " << c.model;
        // Index 4 is the rate knob because the group, FEEDBACK, TONE and MOD DEPTH take indices 0
        // to 3.
        EXPECT_EQ (row[4], &editor.getRackSlider (c.rate)) << "model " << c.model << " shows another rate knob";

        // The knobs of the other models are hidden.
        for (int k = feedback; k <= level; ++k)
        {
            // A knob must be visible exactly when it appears in the active row.
            const auto shown = std::find (row.begin(), row.end(), &editor.getRackSlider (k)) != row.end();
            EXPECT_EQ (editor.getRackSlider (k).isVisible(), shown) << "model " << c.model << ", knob " << k;
        }
    }

    // Program numbers outside 1 to 11 yield an empty row.
    EXPECT_TRUE (editor.getActiveRackSliders (0).empty());
    EXPECT_TRUE (editor.getActiveRackSliders (12).empty());
}

TEST (EditorControls, ModeControlsAppearOnlyForTheirModels)
{
    for (const auto view : bothViews)
    {
        OpenEditor open (view);
        auto& editor = *open.editor;
        for (const auto model : { 1, 7, 10, 11 })
        {
            open.set ("program", (float) model);
            const auto what = std::string (viewName (view)) + ", model " + std::to_string (model);
            for (int i = 0; i < 4; ++i)
            {
                // Each mode control exists four times and every instance is checked; the Nimbus
                // controls belong to model 7 alone.
                EXPECT_EQ (editor.getControl (EditorControl::nimbusModeLed, i)->isVisible(), model == 7) << what;
                EXPECT_EQ (editor.getControl (EditorControl::nimbusModeButton, i)->isVisible(), model == 7) << what;
                // Preset LEDs appear only in the Pedal view and are hidden on models 7 and 10.
                EXPECT_EQ (editor.getControl (EditorControl::presetLed, i)->isVisible(), view == ViewTheme::Pedal && model != 7 && model != 10) << what;
            }
            // The head switch and its label are shown only for model 10.
            EXPECT_EQ (editor.getControl (EditorControl::headSwitch, 0)->isVisible(), model == 10) << what;
            EXPECT_EQ (editor.getControl (EditorControl::headLabel, 0)->isVisible(), model == 10) << what;
        }
    }
}

TEST (EditorControls, TapeHeadsReadLeftToRightInTimeOrderAndNoHeadIsShown)
{
    for (const auto view : bothViews)
    {
        OpenEditor open (view);
        open.set ("program", 10.0f);
        auto& editor = *open.editor;
        auto& heads = *dynamic_cast<RackBinarySwitch*> (editor.getControl (EditorControl::headSwitch, 0));
        auto& names = *dynamic_cast<RackBinaryLabel*> (editor.getControl (EditorControl::headLabel, 0));
        auto& notice = *editor.getControl (EditorControl::headsOffNotice, 0);

        // Out of the box the last head plays alone: "IV", the rightmost, is lit.
        EXPECT_EQ (open.value ("multiheadMode"), 8.0f);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (heads.isButtonOn (i), i == 3) << i;
            EXPECT_EQ (names.getButton (i)->isLit(), i == 3) << i;
            EXPECT_EQ (names.getButton (i)->getButtonText(), juce::StringArray ({ "I", "II", "III", "IV" })[i]);
        }
        EXPECT_EQ (heads.getButton (0)->getTitle(), "Head I, at a quarter of the delay time");
        EXPECT_EQ (names.getButton (3)->getTitle(), "Head IV, at the whole delay time");
        EXPECT_FALSE (notice.isVisible());

        // "I" adds the first head (1), "IV" takes the last away: 1, the
        // first head alone; "I" again leaves no head, and the panel says so.
        clickWithMouse (*heads.getButton (0));
        // 8 plus head I's bit 1 gives 9.
        EXPECT_EQ (open.value ("multiheadMode"), 9.0f);
        // The label buttons toggle heads too: clearing IV's bit 8 from 9 leaves 1.
        clickWithMouse (*names.getButton (3));
        EXPECT_EQ (open.value ("multiheadMode"), 1.0f);
        clickWithMouse (*heads.getButton (0));
        // Clearing the last bit leaves 0, meaning no head, and only that value shows the notice.
        EXPECT_EQ (open.value ("multiheadMode"), 0.0f);
        EXPECT_TRUE (notice.isVisible());
        EXPECT_EQ (dynamic_cast<juce::Label&> (notice).getText(), "NO HEAD ON: NO ECHOES");

        // Only the tape model has heads.
        open.set ("program", 1.0f);
        // Leaving the tape model hides the notice even though multiheadMode stays 0; returning to
        // it brings the notice back.
        EXPECT_FALSE (notice.isVisible());
        open.set ("program", 10.0f);
        EXPECT_TRUE (notice.isVisible());
        // Any head switched on, here III with value 4, hides the notice again.
        open.set ("multiheadMode", 4.0f);
        EXPECT_FALSE (notice.isVisible());
    }
}

TEST (EditorControls, PedalGroupsHoldTheirKnobsFirstOneShownAtRest)
{
    OpenEditor open;
    auto& editor = *open.editor;
    const auto knob = [&editor] (int k) -> juce::Component* { return &editor.getRackSlider (k); };

    for (const auto& c : modelControls)
    {
        open.set ("program", (float) c.model);
        const std::vector<juce::Component*> tones = c.regen ? std::vector<juce::Component*> { knob (tone), knob (regen) }
                                                            : std::vector<juce::Component*> { knob (tone) };
        // Groups 1 to 4 hold their knobs in a fixed order. The rate member follows the model, and
        // the tone group gains regen on models 4 and 8.
        EXPECT_EQ (editor.getControlGroup (1).getComponents(), std::vector<juce::Component*> { knob (feedback) }) << c.model;
        EXPECT_EQ (editor.getControlGroup (2).getComponents(), tones) << c.model;
        EXPECT_EQ (editor.getControlGroup (3).getComponents(), (std::vector<juce::Component*> { knob (modDepth), knob (c.rate) })) << c.model;
        EXPECT_EQ (editor.getControlGroup (4).getComponents(), (std::vector<juce::Component*> { knob (mix), knob (level) })) << c.model;
        for (int g = 1; g < 5; ++g)
        {
            // At rest each group shows only its first member.
            const auto members = editor.getControlGroup (g).getComponents();
            for (size_t i = 0; i < members.size(); ++i)
                EXPECT_EQ (members[i]->isVisible(), i == 0) << "model " << c.model << ", group " << g << ", member " << i;
        }
    }

    // The time group: the active time control, the other one, the sync switch.
    juce::Component* tile = &editor.getSubdivisionTile();
    // Group 0 puts the active time control first: the delay knob when unsynced, the subdivision
    // tile once tempo sync is on.
    EXPECT_EQ (editor.getControlGroup (0).getComponents(), (std::vector<juce::Component*> { knob (delay), tile, &editor.getSyncSwitchPedal() }));
    open.set ("tempoSync", 1.0f);
    EXPECT_EQ (editor.getControlGroup (0).getComponents(), (std::vector<juce::Component*> { tile, knob (delay), &editor.getSyncSwitchPedal() }));
}

TEST (EditorControls, GrabbingTheDelayKnobLeavesTempoSync)
{
    for (const auto view : bothViews)
    {
        OpenEditor open (view);
        open.set ("tempoSync", 1.0f);
        auto& editor = *open.editor;
        auto& delayKnob = editor.getRackSlider (delay);
        // With sync on the tile leads the group, so the later check shows that the knob really
        // moved to the front.
        ASSERT_EQ (editor.getControlGroup (0).getComponents().front(), &editor.getSubdivisionTile());

        // Another knob leaves sync alone; the delay knob switches it off and
        // comes back into the time group.
        pressMouse (editor.getRackSlider (feedback).knob.knob);
        releaseMouse (editor.getRackSlider (feedback).knob.knob);
        // Pressing the feedback knob leaves tempoSync untouched.
        EXPECT_EQ (open.value ("tempoSync"), 1.0f);

        pressMouse (delayKnob.knob.knob);
        releaseMouse (delayKnob.knob.knob);
        // A press and release on the delay knob alone switches sync off.
        EXPECT_EQ (open.value ("tempoSync"), 0.0f);
        EXPECT_EQ (editor.getControlGroup (0).getComponents().front(), &delayKnob);
    }
}

TEST (EditorControls, AHeldDelayKnobStaysPutAndContinuesFromTheSyncedTime)
{
    // The Pedal view's time group unfolded with tempo sync on: the note value
    // first, the delay knob second. The pointer grabs the knob and drags it.
    struct Case
    {
        float dy;  // upwards is negative
        // Strict bounds in milliseconds for the delay time after the drag from 1000. One-pixel
        // drags stay within 40 ms of 1000; 18-pixel drags move further.
        float low, high;
    };
    const Case cases[] {
        { -1.0f, 1000.0f, 1040.0f },
        { 1.0f, 960.0f, 1000.0f },
        { -18.0f, 1050.0f, 1600.0f },
        { 18.0f, 600.0f, 960.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dy);
        OpenEditor open;
        auto& editor = *open.editor;
        open.set ("delayTime", 1000.0f);
        open.set ("tempoSync", 1.0f);
        auto& group = editor.getControlGroup (0);
        auto& delayKnob = editor.getRackSlider (delay);
        group.mouseEnter (mouseEventAt (group));
        // Hovering unfolds the group, and the knob is checked in its unfolded place.
        ASSERT_TRUE (group.isExpanded());
        ASSERT_EQ (group.getComponents()[1], &delayKnob);

        HeldPointer pointer (editor, delayKnob.knob.knob);
        // Switching sync off makes the delay knob the active time control, which group 0 lists
        // first. An unchanged place while the pointer is down shows the layout is held during the
        // drag.
        const auto place = pointer.placeOfTarget();
        pointer.press();
        EXPECT_EQ (open.value ("tempoSync"), 0.0f) << "grabbing the knob leaves sync";
        EXPECT_EQ (pointer.placeOfTarget(), place) << "the held knob does not move";
        pointer.moveBy (0.0f, c.dy);
        EXPECT_EQ (pointer.placeOfTarget(), place);
        // The time continues from the synced 1000 ms instead of jumping to some other value.
        EXPECT_GT (open.value ("delayTime"), c.low);
        EXPECT_LT (open.value ("delayTime"), c.high);
        pointer.release();

        // Let go, the controls stay where the pointer is until the group folds;
        // then the knob is the time control shown at rest.
        EXPECT_EQ (group.getComponents()[1], &delayKnob);
        // The group folds only once the pointer leaves it, and only then does the knob take the
        // front place.
        group.mouseExit (mouseEventAt (group));
        EXPECT_FALSE (group.isExpanded());
        EXPECT_EQ (group.getComponents().front(), &delayKnob);
        EXPECT_TRUE (delayKnob.isVisible());
    }
}

TEST (EditorControls, TapsOnTheTapControlsSetTheDelayAtThePress)
{
    OpenEditor open;
    auto& editor = *open.editor;
    // A fixed base of 100 hours; the test relies only on the differences from it.
    auto now = TapTempoState::Clock::time_point (std::chrono::hours (100));
    // The editor reads time through this lambda, so `after` moves the clock deterministically.
    editor.setClock ([&now] { return now; });
    const auto after = [&now] (int ms) { now += std::chrono::milliseconds (ms); };

    // Only the press counts: taps are timed when the button goes down.
    pressMouse (editor.getTapTempoSwitch());
    after (500);
    // Two presses 500 ms apart on different tap controls give 500 ms, so the switch and the LED
    // feed one tap sequence.
    pressMouse (editor.getTapTempoLed());
    EXPECT_FLOAT_EQ (open.value ("delayTime"), 500.0f);

    // The LED lights at the tap and for 50 ms of every period.
    editor.tick();
    // The first tick after a tap finds both the LED and the switch lit.
    EXPECT_EQ (editor.getTapTempoLed().getLevel(), 1.0f);
    EXPECT_EQ (editor.getTapTempoSwitch().getLevel(), 1.0f);
    after (60);
    editor.tick();
    // At 60 ms the 50 ms flash is over, so the LED is dark.
    EXPECT_EQ (editor.getTapTempoLed().getLevel(), 0.0f);
    after (440);
    editor.tick();
    // At 500 ms a new period begins and the LED lights again.
    EXPECT_EQ (editor.getTapTempoLed().getLevel(), 1.0f);

    // The note value of tempo sync scales the tapped beat: eighths.
    open.set ("subdivision", 1.0f);
    // This press comes 500 ms after the last tap, and eighths halve that beat to 250 ms.
    pressMouse (editor.getTapTempoLabel());
    EXPECT_FLOAT_EQ (open.value ("delayTime"), 250.0f);

    // Under 100 ms the LED stays lit.
    open.set ("delayTime", 80.0f);
    // With an 80 ms period the LED is held lit, checked at 33 ms steps across several periods.
    for (int i = 0; i < 5; ++i)
    {
        after (33);
        editor.tick();
        EXPECT_EQ (editor.getTapTempoLed().getLevel(), 1.0f);
    }
}

TEST (EditorControls, HoveringAGroupOfSeveralKnobsDimsTheRestOfTheWindow)
{
    OpenEditor open;
    auto& editor = *open.editor;
    auto& shade = editor.getShade();
    auto& modulation = editor.getControlGroup (3);
    auto& modDepthKnob = editor.getRackSlider (modDepth).knob.knob;

    // Hovering a knob of the two-knob modulation group unfolds it and shows the shade.
    editor.mouseEnter (mouseEventAt (modDepthKnob));
    EXPECT_TRUE (shade.isVisible());
    // A higher child index is drawn above, so the unfolded group and the settings stay clear of
    // the shade.
    EXPECT_GT (editor.getIndexOfChildComponent (&modulation), editor.getIndexOfChildComponent (&shade)) << "the group lies above the shade";
    EXPECT_GT (editor.getIndexOfChildComponent (&editor.getSettingsComponent()), editor.getIndexOfChildComponent (&shade));

    editor.mouseExit (mouseEventAt (modDepthKnob));
    EXPECT_FALSE (shade.isVisible());

    // The feedback group has one knob: it never unfolds, nothing is dimmed.
    editor.mouseEnter (mouseEventAt (editor.getRackSlider (feedback).knob.knob));
    EXPECT_FALSE (shade.isVisible());
}

TEST (EditorControls, ModelChangesFromAnotherThreadArePostedAndOutliveAClosedEditor)
{
    OpenEditor open (ViewTheme::Rack);
    auto& editor = *open.editor;
    auto& regenKnob = editor.getRackSlider (regen);
    ASSERT_FALSE (regenKnob.isVisible());

    // The program is written from a thread that is not the message thread.
    std::thread audio ([&open] { open.set ("program", 4.0f); });
    audio.join();
    // The write only posts an update to the message thread, so right after join nothing has
    // changed yet.
    EXPECT_FALSE (regenKnob.isVisible()) << "controls change only on the message thread";
    // Model 4 has regen; the loop runs until its knob appears.
    EXPECT_TRUE (runMessageLoopUntil ([&regenKnob] { return regenKnob.isVisible(); }));

    // A change posted just before the editor closes finds no editor.
    std::thread again ([&open] {
        open.set ("program", 1.0f);
        open.set ("tempoSync", 1.0f);
    });
    again.join();
    // The editor is destroyed while the posted updates are still pending; running the loop for 50
    // ms must then find no editor to update.
    open.editor.reset();
    runMessageLoopFor (50);
    EXPECT_EQ (open.processor.getActiveEditor(), nullptr);
}
