#include "ModelTestSupport.h"

#include "effects/blocks/Biquad.h"
#include "effects/models/MultiheadTapeDelay.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr size_t settle = 48000;       // one second for every glide to arrive
constexpr size_t delaySamples = 19200; // 400 ms

// Wet signal only (no dry path), no modulation, so the tape is a plain delay.
Settings tapeSettings (float mode, float feedback, float tone = 0.5f)
{
    return { { ParamIndex::active, 1.0f },       { ParamIndex::dryOn, 0.0f },       { ParamIndex::delayTimeJump, 400.0f },
             { ParamIndex::feedback, feedback }, { ParamIndex::tone, tone },         { ParamIndex::modDepth, 0.0f },
             { ParamIndex::mix, 1.0f },          { ParamIndex::modRate, 3.0f },      { ParamIndex::mode, mode },
             { ParamIndex::lfoPhase, 0.0f } };
}

std::vector<double> render (const Settings& settings, const std::vector<double>& input)
{
    MultiheadTapeDelay model;
    load (model, rate, blockSize, settings);
    return run (model, input, blockSize);
}

double largestDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    double worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}
} // namespace

TEST (MultiheadTapeDelay, EachHeadOfTheModeEchoesAtItsFractionOfTheDelay)
{
    // Without feedback the tape holds the impulse alone, so the heads' sum is
    // one spike per head and each head's echo is the full head's echo moved
    // to the head's place.
    const auto input = impulses (settle + 2 * delaySamples, { settle }, 0.5);
    const auto fullHead = render (tapeSettings (8.0f, 0.0f), input);

    // The record line gives back all but one sample of what the reads take off.
    size_t onset = settle + 1;
    while (onset < fullHead.size() && fullHead[onset] == 0.0)
        ++onset;
    EXPECT_EQ (onset, settle + delaySamples - 1);
    ASSERT_GT (peak (fullHead, 0, fullHead.size()), 0.05);

    struct Case
    {
        float mode;
        std::vector<double> heads; // fractions of the delay time
    };
    const Case cases[] {
        { 8.0f, { 1.0 } },
        { 1.0f, { 0.25 } },
        { 2.0f, { 0.5 } },
        { 4.0f, { 0.75 } },
        { 15.0f, { 0.25, 0.5, 0.75, 1.0 } },
        { 6.0f, { 0.5, 0.75 } },
        { 0.0f, {} },
        { 8.9f, { 1.0 } }, // fractions of a mode are dropped
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode);
        std::vector<double> expected (input.size(), 0.0);
        for (const double head : c.heads)
        {
            const size_t early = (size_t) ((1.0 - head) * (double) delaySamples);
            for (size_t n = 0; n + early < fullHead.size(); ++n)
                expected[n] += fullHead[n + early];
        }
        EXPECT_LT (largestDifference (render (tapeSettings (c.mode, 0.0f), input), expected), 1e-12);
    }
}

TEST (MultiheadTapeDelay, WithNoHeadTheWetPathIsSilentUnlessTheReversedInputPassesIt)
{
    const auto input = noise (3 * 48000, 0.5);
    for (const bool reverse : { false, true })
    {
        SCOPED_TRACE (reverse ? "reverse" : "forward");
        auto settings = tapeSettings (0.0f, 0.8f);
        settings.push_back ({ ParamIndex::reverseOn, reverse ? 1.0f : 0.0f });
        const auto out = render (settings, input);
        if (reverse)
            EXPECT_GT (peak (out, 48000, out.size()), 0.05);
        else
            EXPECT_EQ (peak (out, 0, out.size()), 0.0);
    }
}

TEST (MultiheadTapeDelay, FeedbackIsSharedOutAmongTheHeadsThatAreOn)
{
    // What the loop adds is the output with feedback less the output without.
    // Its first part is the quarter head hearing its own echo again, at half
    // the delay (less a sample per round); nothing else comes round before
    // the third quarter-head round at three quarters. With four heads on,
    // that part is a quarter of what the quarter head alone feeds back. A
    // tiny impulse keeps the saturation in its straight part.
    const auto input = impulses (settle + delaySamples, { settle }, 1e-4);
    const size_t from = settle + delaySamples / 2 - 2, to = settle + 3 * delaySamples / 4 - 3;

    std::vector<double> added[2];
    const float modes[2] { 1.0f, 15.0f };
    for (int k = 0; k < 2; ++k)
    {
        const auto withFeedback = render (tapeSettings (modes[k], 0.8f), input);
        const auto without = render (tapeSettings (modes[k], 0.0f), input);
        for (size_t n = from; n < to; ++n)
            added[k].push_back (withFeedback[n] - without[n]);
    }

    const double loudest = peak (added[0], 0, added[0].size());
    ASSERT_GT (loudest, 0.0);
    double worst = 0.0;
    for (size_t n = 0; n < added[0].size(); ++n)
        worst = std::max (worst, std::abs (added[1][n] - 0.25 * added[0][n]));
    EXPECT_LT (worst, 1e-6 * loudest);
}

TEST (MultiheadTapeDelay, FullFeedbackHoldsTheRepeatsWithoutRunningAway)
{
    // Loop gain 1.05 into a saturation that stays below one: echoes keep
    // coming at a steady level long after the input stopped.
    auto input = noise (24000, 1.0);
    input.resize (20 * 48000, 0.0);
    const auto out = render (tapeSettings (8.0f, 1.0f), input);

    ASSERT_TRUE (allFinite (out));
    const double late = peak (out, out.size() - 48000, out.size());
    EXPECT_GT (late, 0.1);
    EXPECT_LT (peak (out, 0, out.size()), 2.0);
}

TEST (MultiheadTapeDelay, ToneShelvesTheOutputAtItsCornerAndGain)
{
    // The tone shelf is the last stage of the wet path: each setting's output
    // is the flat setting's output through the shelf.
    const auto input = impulses (settle + delaySamples + 4800, { settle }, 0.5);
    const auto flat = render (tapeSettings (8.0f, 0.0f, 0.5f), input);

    struct Case
    {
        float tone;
        double hz, db;
    };
    for (const Case c : { Case { 0.0f, 1200.0, -12.0 }, Case { 0.49f, 1200.0, -0.24 }, Case { 0.75f, 2200.0, 6.0 }, Case { 1.0f, 2200.0, 12.0 } })
    {
        SCOPED_TRACE (testing::Message() << "tone " << c.tone);
        Biquad shelf (Biquad::highShelf, c.hz, 0.5, c.db);
        shelf.prepare (rate);
        auto expected = flat;
        shelf.process (expected.data(), (int) expected.size());
        EXPECT_LT (largestDifference (render (tapeSettings (8.0f, 0.0f, c.tone), input), expected), 1e-6);
    }
}
