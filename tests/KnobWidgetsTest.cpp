// Knobs: geometry, value text, typed entry with its limits, keyboard control
// and the binding to the parameter.

#include "HeldPointer.h"
#include "WidgetTestSupport.h"

#include "editor/widgets/RackRotarySlider.h"

namespace
{

// An empty fixture that groups the knob tests under WidgetTest's setup.
class Knobs : public WidgetTest
{
};

// The sweep passed to every RotarySlider here runs from 7π/6 to 17π/6, a span of 10π/6, which is
// 300 degrees.
constexpr float startAngle = juce::MathConstants<float>::pi * 7.0f / 6.0f;
constexpr float endAngle = juce::MathConstants<float>::pi * 17.0f / 6.0f;

// Types `text` into the knob's open value entry and presses `key`, which
// the entry takes and closes on.
::testing::AssertionResult typeIntoOpenEntry (RackRotarySlider& knob, const char* text, int key)
{
    // Returns a failure instead of asserting, so callers can wrap the call in ASSERT_TRUE and stop
    // the test with this message.
    auto* field = knob.valueLabel.getCurrentTextEditor();
    if (field == nullptr)
        return ::testing::AssertionFailure() << "no value entry open";
    // Passing false sends no change message, so the text is only read when the key below closes
    // the entry.
    field->setText (text, false);
    // keyPressed reports whether the editor took the key; a refused key is reported apart from an
    // entry that stays open.
    if (! field->keyPressed (juce::KeyPress (key)))
        return ::testing::AssertionFailure() << "the entry did not take the key";
    // The entry may close on a later turn of the message loop, so the loop is pumped until the
    // label stops editing; a false return counts as the entry never closing.
    if (! runMessageLoopUntil ([&] { return ! knob.valueLabel.isBeingEdited(); }))
        return ::testing::AssertionFailure() << "the entry stayed open";
    return ::testing::AssertionSuccess();
}

TEST_F (Knobs, RackKnobLaysOutKnobTitleAndValue)
{
    RackRotarySlider knob (editor, state(), "feedback", "FEEDBACK", "%", 0);
    knob.setBounds (0, 0, 60, 100);
    // At 60 x 100 the knob is a 60 x 60 square at the top. The 10-high title and value rows sit at
    // y 73 and 85, leaving 13 px under the knob and 2 px between the rows.
    EXPECT_EQ (knob.knob.getBounds(), juce::Rectangle<int> (0, 0, 60, 60));
    // The inner slider fills the rotary wrapper exactly.
    EXPECT_EQ (knob.knob.knob.getBounds(), juce::Rectangle<int> (0, 0, 60, 60));
    EXPECT_EQ (knob.titleLabel.getBounds(), juce::Rectangle<int> (0, 73, 60, 10));
    EXPECT_EQ (knob.valueLabel.getBounds(), juce::Rectangle<int> (0, 85, 60, 10));

    // Wider than high: a square knob, the labels stay where they were.
    knob.setBounds (0, 0, 100, 60);
    // At 100 x 60 the square takes the smaller edge, 60, so the knob and title keep the rectangles
    // of the tall case.
    EXPECT_EQ (knob.knob.getBounds(), juce::Rectangle<int> (0, 0, 60, 60));
    EXPECT_EQ (knob.titleLabel.getBounds(), juce::Rectangle<int> (0, 73, 60, 10));
}

TEST_F (Knobs, ValueTextsCarryTheirDecimalsAndSuffix)
{
    struct Case
    {
        const char* id;
        const char* suffix;
        int decimals;
        float value;
        const char* expected;
    };
    // The rows cover whole numbers, two decimals (1.25 Hz), a negative level, and 0.0 dB, which
    // keeps its one decimal instead of printing 0.
    const Case cases[] = {
        { "delayTime", " ms", 0, 500.0f, "500 ms" },
        { "feedback", "%", 0, 73.0f, "73%" },
        { "modRate", " Hz", 2, 1.25f, "1.25 Hz" },
        { "outputLevel", " dB", 1, -3.5f, "-3.5 dB" },
        { "outputLevel", " dB", 1, 0.0f, "0.0 dB" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        set (c.id, c.value);
        RackRotarySlider knob (editor, state(), c.id, "TITLE", c.suffix, c.decimals);
        EXPECT_EQ (knob.valueLabel.getText(), c.expected);  // at construction
        // Moves the parameter away and back, so the second check sees text rewritten by a
        // parameter change rather than text left over from construction; 1 is the away value when
        // the case value is 0, so each move is a real change.
        set (c.id, c.value == 0.0f ? 1.0f : 0.0f);
        set (c.id, c.value);
        EXPECT_EQ (knob.valueLabel.getText(), c.expected);  // following the parameter
    }
}

TEST_F (Knobs, TypedEntryReadsTheValueInTheKnobsUnitClampsAndRewrites)
{
    struct Case
    {
        const char* what;
        const char* id;
        const char* suffix;
        int decimals;
        float initial;
        const char* typed;
        float expected;
        const char* expectedText;
        // How often the host hears of a change: 0 where the text is refused or leaves the value
        // where it was.
        int hostNotifications;
    };
    // Worked rows: 5000 clamps to 2000 and -20 to 32; "0,375 s" reads a decimal comma and seconds
    // and gives 375 ms; 1.234 snaps to 1.23. An exponent, another unit or no number at all leaves
    // both value and text unchanged.
    const Case cases[] = {
        { "above the range", "delayTime", " ms", 0, 400, "5000", 2000, "2000 ms", 1 },
        { "nothing numeric", "feedback", "%", 0, 50, "-", 50, "50%", 0 },
        { "letters only", "mix", "%", 0, 50, "abc", 50, "50%", 0 },
        { "empty", "delayTime", " ms", 0, 400, "", 400, "400 ms", 0 },
        { "an exponent", "delayTime", " ms", 0, 400, "1e3", 400, "400 ms", 0 },
        { "another unit", "delayTime", " ms", 0, 400, "2 Hz", 400, "400 ms", 0 },
        { "with a unit", "delayTime", " ms", 0, 400, "450 ms", 450, "450 ms", 1 },
        { "in seconds, decimal comma", "delayTime", " ms", 0, 400, "0,375 s", 375, "375 ms", 1 },
        { "a percentage", "mix", "%", 0, 50, " 60 % ", 60, "60%", 1 },
        { "a level with its sign", "outputLevel", " dB", 1, 0, "+3dB", 3, "3.0 dB", 1 },
        { "a rate", "modRate", " Hz", 2, 1, "2.5 Hz", 2.5f, "2.50 Hz", 1 },
        { "below the range", "delayTime", " ms", 0, 400, "-20", 32, "32 ms", 1 },
        { "the current value again", "feedback", "%", 0, 50, "50", 50, "50%", 0 },
        { "the current value, other form", "feedback", "%", 0, 50, " 50.0", 50, "50%", 0 },
        { "snapped by the range", "modRate", " Hz", 2, 2.5f, "1.234", 1.23f, "1.23 Hz", 1 },
        { "negative with decimals", "outputLevel", " dB", 1, 0, "-3.5", -3.5f, "-3.5 dB", 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        set (c.id, c.initial);
        RackRotarySlider knob (editor, state(), c.id, "TITLE", c.suffix, c.decimals);
        // Reset after construction, so only notifications caused by the typed text are counted.
        host.count = 0;
        // Synchronous notification runs the label's text handling at once, so parsing and writing
        // are done before the checks, with no editor or message loop.
        knob.valueLabel.setText (c.typed, juce::sendNotificationSync);
        // The tolerance absorbs float rounding in values such as 1.23f.
        EXPECT_NEAR (value (c.id), c.expected, 1e-4f);
        EXPECT_EQ (knob.valueLabel.getText(), c.expectedText);
        // Retyping the current value, even in another form such as " 50.0", must not notify the
        // host.
        EXPECT_EQ (host.count.load(), c.hostNotifications);
    }
}

TEST_F (Knobs, TheValueEditorKeepsWhatIsTypedUpToSixteenCharacters)
{
    RackRotarySlider knob (editor, state(), "delayTime", "DELAY TIME", " ms", 0);
    knob.setBounds (0, 0, 60, 100);
    knob.valueLabel.showEditor();
    auto* field = knob.valueLabel.getCurrentTextEditor();
    ASSERT_NE (field, nullptr);

    struct Case
    {
        const char* typed;
        const char* kept;
    };
    // Only the length is limited; every character is kept, so the parser later sees malformed text
    // whole.
    const Case cases[] = {
        { "12345678901234567890", "1234567890123456" },
        { "12ab3", "12ab3" },  // kept, so it is refused as a whole, not read as 123
        { "1e3", "1e3" },
        { "0,375 s", "0,375 s" },
        { "+1.5-", "+1.5-" },
    };
    for (const auto& c : cases)
    {
        // Cleared before each row, so the 16-character limit does not count text left by the
        // previous row.
        field->setText ({}, false);
        // insertTextAtCaret goes through the editor's input filtering as typing does, unlike
        // setText, so it shows what a user could enter.
        field->insertTextAtCaret (c.typed);
        EXPECT_EQ (field->getText(), c.kept) << c.typed;
    }
    EXPECT_EQ (field->getJustificationType().getFlags(), juce::Justification::centred);
}

TEST_F (Knobs, ReturnConfirmsAndEscapeCancelsTypedEntry)
{
    set ("mix", 50);
    RackRotarySlider knob (editor, state(), "mix", "MIX", "%", 0);
    knob.setBounds (0, 0, 60, 100);

    struct Case
    {
        int key;
        const char* typed;
        float expected;
        const char* expectedText;
    };
    // The rows run in order on one knob: Return writes 75, then Escape drops the typed 10, so the
    // value stays at the 75 from the first row.
    const Case cases[] = {
        { juce::KeyPress::returnKey, "75", 75, "75%" },
        { juce::KeyPress::escapeKey, "10", 75, "75%" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Reopened for each row, because the key in the previous row closed the entry.
        knob.valueLabel.showEditor();
        ASSERT_TRUE (typeIntoOpenEntry (knob, c.typed, c.key));
        EXPECT_EQ (value ("mix"), c.expected);
        EXPECT_EQ (knob.valueLabel.getText(), c.expectedText);
    }
}

TEST_F (Knobs, ArrowAndPageKeysMoveAFocusedKnob)
{
    struct Case
    {
        const char* id;
        float initial;
        int key;
        float expected;
    };
    // Mix moves 1 per arrow press and 10 per page key, and jumps to 0 or 100 on Home and End; up
    // and right raise the value, left and down lower it.
    const Case cases[] = {
        { "mix", 50, juce::KeyPress::upKey, 51 },
        { "mix", 50, juce::KeyPress::leftKey, 49 },
        { "mix", 50, juce::KeyPress::pageUpKey, 60 },
        { "mix", 50, juce::KeyPress::homeKey, 0 },
        { "mix", 50, juce::KeyPress::endKey, 100 },
        { "program", 1, juce::KeyPress::rightKey, 2 },   // one whole model per press
        { "program", 11, juce::KeyPress::upKey, 11 },    // held at the end
        { "program", 4, juce::KeyPress::downKey, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.key));
        set (c.id, c.initial);
        RotarySlider knob (editor, state(), c.id, startAngle, endAngle);
        // The bare knob must accept keyboard focus for key presses to reach it.
        EXPECT_TRUE (knob.knob.getWantsKeyboardFocus());
        // Cleared per row, so each row counts only its own key press.
        host.gestureBegins = 0;
        host.gestureEnds = 0;
        // The key counts as taken even when the value cannot move, as in the press held at the
        // end.
        EXPECT_TRUE (knob.knob.keyPressed (juce::KeyPress (c.key)));
        EXPECT_EQ (value (c.id), c.expected);
        // One complete change gesture per key press, as hosts record automation.
        EXPECT_EQ (host.gestureBegins.load(), 1);
        EXPECT_EQ (host.gestureEnds.load(), 1);
    }

    // The delay time moves by 1 % of its skewed travel, more than 1 ms.
    set ("delayTime", 400);
    RotarySlider delay (editor, state(), "delayTime", startAngle, endAngle);
    delay.knob.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    // The window proves the step is not a 1 ms step, yet still a small one, since 400 + 1 < result
    // < 450.
    EXPECT_GT (value ("delayTime"), 401.0f);
    EXPECT_LT (value ("delayTime"), 450.0f);
}

TEST_F (Knobs, TheModelKnobStepsThroughWholeModelsAndResetsToTheDefault)
{
    set ("program", 5);
    RotarySlider model (editor, state(), "program", startAngle, endAngle);
    model.setBounds (0, 0, 136, 150);
    // At 136 x 150 the knob is a 136 x 136 square at the top.
    EXPECT_EQ (model.knob.getBounds(), juce::Rectangle<int> (0, 0, 136, 136));

    const auto rotary = model.knob.getRotaryParameters();
    EXPECT_FLOAT_EQ (rotary.startAngleRadians, startAngle);
    EXPECT_FLOAT_EQ (rotary.endAngleRadians, endAngle);
    // stopAtEnd keeps a drag from wrapping from the last model round to the first.
    EXPECT_TRUE (rotary.stopAtEnd);
    EXPECT_EQ (model.knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (model.knob.getValue(), 5.0);

    // Writing 7.4 stores 7 in both the parameter and the knob, so the knob rounds to whole models.
    model.knob.setValue (7.4, juce::sendNotificationSync);
    EXPECT_EQ (value ("program"), 7.0f);
    EXPECT_EQ (model.knob.getValue(), 7.0);

    EXPECT_TRUE (model.knob.isDoubleClickReturnEnabled());
    // A double click returns to model 1, not to the starting 5.
    EXPECT_EQ (model.knob.getDoubleClickReturnValue(), 1.0);
    EXPECT_EQ (model.knob.getTextFromValue (3.0), "3");
}

TEST_F (Knobs, ModifierKeysGoToTheEditor)
{
    // A bare component counting modifierKeysChanged calls, passed as the knob's owner, shows that
    // the knob forwards the change to it.
    struct Editor : juce::Component
    {
        int calls = 0;
        void modifierKeysChanged (const juce::ModifierKeys&) override { ++calls; }
    } owner;
    RotarySlider knob (owner, state(), "mix", startAngle, endAngle);
    knob.knob.modifierKeysChanged (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (owner.calls, 1);
}

TEST_F (Knobs, ShiftDragsAndTurnsTheWheelTenTimesFiner)
{
    // Mix runs 0..100 in whole steps: 250 pixels of drag cross it.
    struct Step
    {
        bool shift;
        float dy;
    };
    struct Case
    {
        const char* what;
        std::vector<Step> steps;
        float expected;
    };
    // With 250 px for 100 steps: 50 px plain gives 20 (70); with Shift, 50 px gives 2 (52) and 100
    // px down gives -4 (46); 25 px plain plus 25 px with Shift gives 10 + 1 (61), in either order.
    const Case cases[] {
        { "plain, 50 up", { { false, -50.0f } }, 70.0f },
        { "shift, 50 up", { { true, -50.0f } }, 52.0f },
        { "shift, 100 down", { { true, 100.0f } }, 46.0f },
        { "shift pressed midway", { { false, -25.0f }, { true, -25.0f } }, 61.0f },
        { "shift let go midway", { { true, -25.0f }, { false, -25.0f } }, 61.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        set ("mix", 50);
        RotarySlider knob (editor, state(), "mix", startAngle, endAngle);
        knob.setBounds (0, 0, 60, 60);
        HeldPointer pointer (knob, knob.knob);
        pointer.press();
        for (const auto& step : c.steps)
        {
            // Modifiers are set before each move, so changing them between steps changes the speed
            // in the middle of one drag.
            pointer.modifiers = step.shift ? juce::ModifierKeys::shiftModifier : 0;
            pointer.moveBy (0.0f, step.dy);
        }
        pointer.release();
        EXPECT_EQ (value ("mix"), c.expected);
    }

    // The wheel: one notch moves a rate a tenth as far with Shift.
    const auto wheelTurn = [this] (juce::ModifierKeys mods) {
        // Each turn resets the rate to 5 and builds a fresh knob, so both turns start from the
        // same state.
        set ("modRate", 5.0f);
        RotarySlider knob (editor, state(), "modRate", startAngle, endAngle);
        knob.setBounds (0, 0, 60, 60);
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 50.0f / 256.0f;
        // The same wheel delta for both turns; only the modifiers differ.
        knob.knob.mouseWheelMove (HeldPointer (knob, knob.knob, mods).event ({}), wheel);
        return value ("modRate") - 5.0f;
    };
    const auto coarse = wheelTurn ({});
    const auto fine = wheelTurn (juce::ModifierKeys::shiftModifier);
    // The coarse move must be large enough for the tenfold ratio to be measurable.
    EXPECT_GT (coarse, 0.1f);
    // Slack is a quarter of a tenth: for a coarse move of 0.4, fine must fall within 0.04 ± 0.01.
    EXPECT_NEAR (fine, coarse / 10.0f, coarse / 40.0f);
}

TEST_F (Knobs, DoubleClickAltClickAndCtrlClickWithoutMovingReset)
{
    struct Case
    {
        const char* what;
        juce::ModifierKeys mods;
        float dy;
        bool doubleClick;
        float expected;
    };
    // A plain click keeps 80; a double click, Alt click or Ctrl click returns to the default 50; a
    // Ctrl press that moves 25 px drags instead, 25 × 100 / 250 = 10 up, giving 90.
    const Case cases[] {
        { "plain click", {}, 0.0f, false, 80.0f },
        { "double click", {}, 0.0f, true, 50.0f },
        { "Alt click", juce::ModifierKeys::altModifier, 0.0f, false, 50.0f },
        { "Ctrl click", juce::ModifierKeys::ctrlModifier, 0.0f, false, 50.0f },
        { "Ctrl drag: a plain drag", juce::ModifierKeys::ctrlModifier, -25.0f, false, 90.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        set ("mix", 80);  // the default is 50
        RotarySlider knob (editor, state(), "mix", startAngle, endAngle);
        knob.setBounds (0, 0, 60, 60);
        HeldPointer pointer (knob, knob.knob, c.mods);
        host.gestureBegins = 0;
        host.gestureEnds = 0;
        pointer.press();
        if (c.dy != 0.0f)
            pointer.moveBy (0.0f, c.dy);
        pointer.release();
        if (c.doubleClick)
            knob.knob.mouseDoubleClick (pointer.event ({}));
        EXPECT_EQ (value ("mix"), c.expected);
        // Whichever path ran, each gesture that was opened is closed, so begins and ends match.
        EXPECT_EQ (host.gestureBegins.load(), host.gestureEnds.load()) << "every change gesture is closed";
    }
}

TEST_F (Knobs, OneTabStopPerKnobWhoseReturnKeyOpensTheValueEntry)
{
    set ("delayTime", 400);
    RackRotarySlider knob (editor, state(), "delayTime", "DELAY TIME", " ms", 0);
    knob.setBounds (0, 0, 60, 100);

    std::vector<juce::Component*> stops;
    // Walks the knob's whole component tree and collects each component that takes keyboard focus.
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c) {
        if (c.getWantsKeyboardFocus())
            stops.push_back (&c);
        for (auto* child : c.getChildren())
            collect (*child);
    };
    collect (knob);
    // Only the inner slider is a tab stop; the wrapper and its labels are not.
    EXPECT_EQ (stops, std::vector<juce::Component*> { &knob.knob.knob });

    // Return opens the entry; Escape leaves the value, Return takes the text.
    struct Case
    {
        const char* typed;
        int key;
        float expected;
    };
    // Escape drops even text that would parse; Return keeps 400 for "abc" and writes 375 for
    // "0,375 s".
    const Case cases[] {
        { "1e3", juce::KeyPress::escapeKey, 400 },
        { "0,375 s", juce::KeyPress::escapeKey, 400 },
        { "abc", juce::KeyPress::returnKey, 400 },
        { "0,375 s", juce::KeyPress::returnKey, 375 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Return on the focused slider opens the entry anew for each row and counts as taken.
        EXPECT_TRUE (knob.knob.knob.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        ASSERT_TRUE (typeIntoOpenEntry (knob, c.typed, c.key));
        EXPECT_EQ (value ("delayTime"), c.expected);
    }

    // A knob without an entry (the model knob) leaves Return alone.
    RotarySlider model (editor, state(), "program", startAngle, endAngle);
    // With no entry to open, the key is reported as not taken.
    EXPECT_FALSE (model.knob.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
}

TEST_F (Knobs, KeyboardFocusShowsARingAndAClickDoesNot)
{
    RotarySlider knob (editor, state(), "mix", startAngle, endAngle);
    knob.setBounds (0, 0, 80, 80);
    const juce::Colour red (0xFFB61F24);
    // Baseline count of pixels near the ring colour before any focus.
    const auto plain = countNear (render (knob), red, 8);

    knob.knob.focusGained (juce::Component::focusChangedByTabKey);
    EXPECT_TRUE (knob.knob.showsFocusRing());
    // Focus gained by Tab adds more than 100 such pixels.
    EXPECT_GT (countNear (render (knob), red, 8), plain + 100) << "a ring around the knob";

    knob.knob.focusLost (juce::Component::focusChangedByTabKey);
    EXPECT_EQ (countNear (render (knob), red, 8), plain);

    // Focus gained by a mouse click draws no ring, so the count stays at the baseline.
    knob.knob.focusGained (juce::Component::focusChangedByMouseClick);
    EXPECT_FALSE (knob.knob.showsFocusRing());
    EXPECT_EQ (countNear (render (knob), red, 8), plain);
}

}  // namespace
