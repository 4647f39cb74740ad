#include "ModelTestSupport.h"

#include "effects/models/RibbonDriftDelay.h"

#include <gtest/gtest.h>

using namespace modeltest;

TEST (RibbonDriftDelay, ToneShelfMovesItsCornerWithItsGainAndIsFlatAtSevenEighths)
{
    // With no feedback the echo passes the shelf once, after the clipper, so
    // the difference between two tone settings at one frequency is the
    // difference of their shelves there. Against the flat setting (0.875) it
    // is the shelf itself: half its gain at its corner, all of it far above,
    // none far below.
    struct Case
    {
        float tone;
        double hz;
        double expectedDb;
        double toleranceDb;
    };
    const Case cases[] {
        { 0.0f, 600.0, -3.5, 0.02 },  // 600 Hz corner, −7 dB
        { 0.0f, 8000.0, -7.0, 0.06 },
        { 0.0f, 50.0, 0.0, 0.06 },
        { 1.0f, 400.0, 0.5, 0.02 },   // 400 Hz corner, +1 dB
        { 1.0f, 8000.0, 1.0, 0.02 },
        { 1.0f, 50.0, 0.0, 0.02 },
        { 0.5f, 500.0, -1.5, 0.02 },  // halfway: 500 Hz corner, −3 dB
    };

    for (const auto& c : cases)
        EXPECT_NEAR (toneDifferenceDb<RibbonDriftDelay> (c.tone, 0.875f, c.hz, 48000.0), c.expectedDb, c.toleranceDb)
            << "tone " << c.tone << " at " << c.hz << " Hz";
}

TEST (RibbonDriftDelay, FirstEchoArrivesOnTimeWithTheInputsPolarity)
{
    // The playback head and the wet trim both invert; the echo keeps the sign.
    struct Case
    {
        double rate;
        float delayMs;
    };
    for (const Case c : { Case { 44100.0, 120.0f }, Case { 48000.0, 400.0f }, Case { 96000.0, 250.0f } })
    {
        const size_t n0 = (size_t) c.rate;
        const size_t delay = (size_t) std::lround (c.delayMs * c.rate / 1000.0);
        const size_t oneMs = (size_t) (c.rate / 1000.0);

        for (const double height : { 1.0, -1.0 })
        {
            SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.delayMs << " ms, impulse " << height);
            RibbonDriftDelay model;
            load (model, c.rate, 256, wetOnlySettings (c.delayMs, 0.0f, 0.875f));
            const auto out = run (model, impulses (n0 + delay + 20 * oneMs, { n0 }, height), 256);

            EXPECT_LT (peak (out, n0 + 1, n0 + delay), 1e-12) << "nothing comes back early";
            const size_t top = peakIndex (out, n0 + 1, out.size());
            EXPECT_GE (top, n0 + delay);
            EXPECT_LT (top, n0 + delay + oneMs);
            EXPECT_GT (out[top] * height, 0.02) << "the echo keeps the impulse's sign";
        }
    }
}

TEST (RibbonDriftDelay, RepeatsHoldAtTheClipperAtFullFeedbackWhereTheToneLeavesTheLoopAboveOne)
{
    // Before its filters the loop gains about 1.117 at full feedback. Where
    // the tone shelf is flat or lifts, repeats of a loud or a quiet burst grow
    // or settle until the clipper holds them at one steady level; a darker
    // tone or less feedback leaves the loop below one and they die away.
    // The clipper caps the playback at 0.594, so the held repeats stay below
    // that whatever the filters' overshoot.
    const double rate = 48000.0;
    const size_t second = 48000, length = 14 * second, burst = 12000;

    struct Case
    {
        float tone, feedback;
        double amplitude;
        bool held;
    };
    const Case cases[] {
        { 0.875f, 1.0f, 0.5, true },  { 0.875f, 1.0f, 0.01, true }, { 1.0f, 1.0f, 0.5, true },
        { 1.0f, 1.0f, 0.01, true },   { 0.0f, 1.0f, 0.5, false },   { 1.0f, 0.5f, 0.5, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "tone " << c.tone << ", feedback " << c.feedback << ", burst " << c.amplitude);
        auto input = noise (burst, c.amplitude);
        input.resize (length, 0.0);

        RibbonDriftDelay model;
        load (model, rate, 512, wetOnlySettings (300.0f, c.feedback, c.tone, 0.5f));
        const auto out = run (model, input, 512);

        ASSERT_TRUE (allFinite (out));
        const double early = rms (out, second, 2 * second);
        const double late = rms (out, length - second, length);
        const double before = rms (out, length - 2 * second, length - second);
        if (c.held)
        {
            EXPECT_GT (late, 0.1);
            EXPECT_NEAR (20.0 * std::log10 (late / before), 0.0, 0.5) << "one steady level";
            EXPECT_LT (peak (out, second, length), 2.0 / 3.0 * 0.8912509381337456);
        }
        else
        {
            EXPECT_LT (late, 1e-3 * early);
        }
    }
}
