/*
 * Checks the tap tempo maths and the tempo LED against a clock that moves only when the test
 * advances it. TapTempoState is built with a start time. Each tap takes a time point and a note
 * length in beats, and returns either nothing or the delay in milliseconds to write. TempoLed is
 * aligned to a tap time and then asked for its level, 1 or 0, at a given time and delay. Each case
 * builds fresh objects, so no state carries from one case to the next.
 */
#include "editor/TapTempoState.h"
#include "editor/TempoLed.h"
#include "processor/Subdivisions.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
using Clock = TapTempoState::Clock;
using std::chrono::milliseconds;

// A clock that starts at an arbitrary point and moves only when told.
struct TestClock
{
    Clock::time_point now = Clock::time_point (std::chrono::hours (1000));
    // Advances the clock by ms and returns the new time, so consecutive calls give consecutive
    // taps.
    Clock::time_point after (int ms) { return now += milliseconds (ms); }
};

struct TapCase
{
    const char* name;
    std::vector<int> gapsMs;                  // time before each tap after the first
    std::vector<std::optional<float>> writes; // what each of those taps writes
};
} // namespace

TEST (TapTempo, IntervalsAverageOverTheLastFiveAndRestartAfterAPause)
{
    // Traced: five intervals of 400 and then one of 600 average the last five, (4 × 400 + 600) / 5
    // = 440; the limits give (32 + 2000) / 2 = 1016; an ignored 20 ms tap does not move the
    // reference, so the next tap measures 20 + 480 = 500, and likewise 31 + 2001 = 2032 is too
    // long.
    const TapCase cases[] {
        { "steady 500 ms: written from the second tap on", { 500, 500, 500 }, { 500.0f, 500.0f, 500.0f } },
        { "a pause of 2.5 s restarts the sequence", { 500, 2500, 400 }, { 500.0f, std::nullopt, 400.0f } },
        { "taps 20 ms apart: the second is ignored", { 20, 480 }, { std::nullopt, 500.0f } },
        { "six intervals: the oldest falls out of the average",
          { 400, 400, 400, 400, 400, 600 },
          { 400.0f, 400.0f, 400.0f, 400.0f, 400.0f, 440.0f } },
        { "the limits themselves count", { 32, 2000 }, { 32.0f, 1016.0f } },
        { "just outside the limits", { 31, 2001 }, { std::nullopt, std::nullopt } },
    };

    for (const auto& sequence : cases)
    {
        TestClock clock;
        TapTempoState state (clock.now);
        // 3000 ms after construction, past the 2000 ms limit, so this tap only starts a sequence.
        EXPECT_FALSE (state.tap (clock.after (3000), 1.0).has_value()) << sequence.name << ": the first tap starts a sequence";

        for (size_t i = 0; i < sequence.gapsMs.size(); ++i)
        {
            const auto written = state.tap (clock.after (sequence.gapsMs[i]), 1.0);
            EXPECT_EQ (written.has_value(), sequence.writes[i].has_value()) << sequence.name << ", tap " << i + 2;
            // The values are compared only when both sides have one; the presence check above
            // covers the other cases.
            if (written && sequence.writes[i])
            {
                EXPECT_FLOAT_EQ (*written, *sequence.writes[i]) << sequence.name << ", tap " << i + 2;
            }
        }
    }
}

TEST (TapTempo, TheDelayIsTheAverageTimesTheNoteLengthOfTheSubdivision)
{
    struct NoteCase
    {
        int code;
        float delayMs;
    };
    // With taps 600 ms apart, the expected delays put the note lengths at 1, 0.5, 0.75, 1/3 and 2
    // beats for codes 0, 1, 6, 11 and 3; the unknown code 99 is expected to act like 1 beat.
    const NoteCase cases[] { { 0, 600.0f }, { 1, 300.0f }, { 6, 450.0f }, { 11, 200.0f }, { 3, 1200.0f }, { 99, 600.0f } };

    for (const auto& note : cases)
    {
        TestClock clock;
        TapTempoState state (clock.now);
        // The first tap returns nothing and is not checked.
        state.tap (clock.after (3000), subdivisionBeats (note.code));
        const auto written = state.tap (clock.after (600), subdivisionBeats (note.code));
        ASSERT_TRUE (written.has_value());
        EXPECT_FLOAT_EQ (*written, note.delayMs) << "subdivision " << note.code;
    }
}

TEST (TempoLed, IsLitFor50MsOfEveryPeriodFromTheTapOrAlwaysUnder100Ms)
{
    struct LedCase
    {
        float delayMs;
        int sinceTapMs;
        float level;
    };
    // Under 100 ms the LED is lit at any time. At 1000 ms it is lit for the first 0 to 49 ms of
    // each period, so 2030 lies 30 ms into the third period and 2050 falls just after its flash. A
    // delay of exactly 100 ms already flashes: off at 50 and lit again at 120.
    const LedCase cases[] {
        { 80.0f, 0, 1.0f },    { 80.0f, 60, 1.0f },     { 99.0f, 70, 1.0f },
        { 1000.0f, 0, 1.0f },  { 1000.0f, 49, 1.0f },   { 1000.0f, 50, 0.0f },  { 1000.0f, 999, 0.0f },
        { 1000.0f, 1000, 1.0f }, { 1000.0f, 2030, 1.0f }, { 1000.0f, 2050, 0.0f }, { 100.0f, 50, 0.0f },
        { 100.0f, 120, 1.0f },
    };

    for (const auto& led : cases)
    {
        TestClock clock;
        TempoLed state;
        // An arbitrary tap time, so nothing depends on where the clock started.
        const auto tapTime = clock.after (12345);
        state.align (tapTime);
        EXPECT_EQ (state.level (tapTime + milliseconds (led.sinceTapMs), led.delayMs), led.level)
            << led.delayMs << " ms delay, " << led.sinceTapMs << " ms after the tap";
    }
}

TEST (TempoLed, FollowsTheDelayInUseFromItsLastFlashWhenTheDelayChanges)
{
    // Watched as the editor's timer would, but every millisecond: the flashes
    // start one delay apart, whatever set the delay. Tapped at 0 with 500 ms,
    // synced to 375 ms at 1100 ms, typed 80 ms (lit throughout) at 2000 and
    // 1000 ms at 2500 (a flash at the change).
    struct Change
    {
        int atMs;
        float delayMs;
    };
    const Change changes[] { { 0, 500.0f }, { 1100, 375.0f }, { 2000, 80.0f }, { 2500, 1000.0f } };
    // Flashes start at 0, 500 and 1000; from 1100 the next one is due 375 after the last flash, at
    // 1375 and 1750; at 2000 the 80 ms delay lights the LED; the 1000 ms delay at 2500 makes no
    // new rising edge because the LED is already lit, so the next flash starts at 3500.
    const std::vector<int> expectedFlashStarts { 0, 500, 1000, 1375, 1750, 2000, 3500 };

    TestClock clock;
    TempoLed led;
    const auto tapTime = clock.now;
    led.align (tapTime);
    std::vector<int> flashStarts;
    float delay = 0.0f, before = 0.0f;
    for (int t = 0; t <= 4200; ++t)
    {
        for (const auto& change : changes)
            if (change.atMs == t)
                delay = change.delayMs;
        const auto level = led.level (tapTime + milliseconds (t), delay);
        // Only a rising edge from 0 to 1 counts as the start of a flash.
        if (level == 1.0f && before == 0.0f)
            flashStarts.push_back (t);
        before = level;
    }
    EXPECT_EQ (flashStarts, expectedFlashStarts);
}
