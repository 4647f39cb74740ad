#include "ModelTestSupport.h"

#include "effects/blocks/Biquad.h"
#include "effects/blocks/InputGate.h"
#include "effects/models/NimbusDelay.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr size_t settle = 48000;       // one second for every glide to arrive
constexpr size_t delaySamples = 17280; // 360 ms: three quarters and two thirds are whole samples too

// Wet signal only (no dry path), no modulation, so the line is a plain delay.
Settings nimbusSettings (float mode, float feedback, float tone = 0.5f)
{
    return { { ParamIndex::active, 1.0f },       { ParamIndex::dryOn, 0.0f },       { ParamIndex::delayTimeJump, 360.0f },
             { ParamIndex::feedback, feedback }, { ParamIndex::tone, tone },         { ParamIndex::modDepth, 0.0f },
             { ParamIndex::mix, 1.0f },          { ParamIndex::modRate, 3.0f },      { ParamIndex::mode, mode },
             { ParamIndex::lfoPhase, 0.0f } };
}

std::vector<double> render (const Settings& settings, const std::vector<double>& input)
{
    NimbusDelay model;
    load (model, rate, blockSize, settings);
    return run (model, input, blockSize);
}
} // namespace

TEST (NimbusDelay, ModeChoosesWhichTapsAreHeardAndWhichAreFedBack)
{
    // Nothing in the loop but the delay: every repeat is the first echo of
    // tap A moved and scaled. Taps up to 2.2 delay times, each a multiple of
    // the delay, its gain and its rounds; a feedback of F scales what goes
    // round again.
    constexpr double F = 0.625; // exact in single precision, as the model receives it
    struct Tap
    {
        double at, gain;
        int rounds; // times through the line, each a sample short of its tap
    };
    struct Case
    {
        float mode;
        std::vector<Tap> taps;
    };
    const double twoThirds = 2.0 / 3.0;
    const Case cases[] {
        { 0.0f, { { 1.0, 1.0, 1 }, { 2.0, F, 2 } } },
        { 1.0f, { { twoThirds, 1.0, 1 }, { 1.0, 1.0, 1 }, { 1.0 + twoThirds, F, 2 }, { 2.0, F, 2 } } },
        { 2.0f, { { 0.75, 1.0, 1 }, { 1.0, 1.0, 1 }, { 1.75, F, 2 }, { 2.0, F, 2 } } },
        { 3.0f, { { 0.75, 0.5, 1 }, { 1.0, 0.5, 1 }, { 1.5, F / 4, 2 }, { 1.75, F / 2, 2 }, { 2.0, F / 4, 2 } } },
        { 7.0f, { { 1.0, 1.0, 1 }, { 2.0, F, 2 } } }, // not a mode: as 0
        { 2.5f, { { 0.75, 1.0, 1 }, { 1.0, 1.0, 1 }, { 1.75, F, 2 }, { 2.0, F, 2 } } },
    };

    const size_t length = settle + (size_t) (2.2 * delaySamples);
    const auto input = impulses (length, { settle }, 0.5);
    const auto echo = render (nimbusSettings (0.0f, 0.0f), input);
    ASSERT_LT (peak (echo, 0, settle + delaySamples - 1), 1e-300) << "nothing before the first echo";
    const double loudest = peak (echo, 0, echo.size());
    ASSERT_GT (loudest, 0.01);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode);
        std::vector<double> expected (length, 0.0);
        for (const auto& tap : c.taps)
        {
            const long shift = std::lround ((tap.at - 1.0) * (double) delaySamples) - (tap.rounds - 1);
            for (size_t n = 0; n < length; ++n)
            {
                const long from = (long) n - shift;
                if (from >= 0 && from < (long) length)
                    expected[n] += tap.gain * echo[(size_t) from];
            }
        }

        const auto out = render (nimbusSettings (c.mode, (float) F), input);
        double worst = 0.0;
        for (size_t n = 0; n < length; ++n)
            worst = std::max (worst, std::abs (out[n] - expected[n]));
        EXPECT_LT (worst, 1e-9 * loudest);
    }
}

TEST (NimbusDelay, ToneSetsTheOutputFiltersAndTheirMakeUpGain)
{
    // The first echo of an impulse is the gated impulse through the input
    // chain and the three output filters, delayed by one sample less than the
    // delay time, at the wet trim times the tone's make-up.
    struct Case
    {
        float tone;
        double lowPassHz, highPassHz, makeup;
    };
    const Case cases[] {
        { 0.0f, 350.0, 100.0, 4.0 },
        { 0.25f, 3217.5, 100.0, 2.8 },
        { 0.5f, 11820.0, 100.0, 1.6 },
        { 0.75f, 11820.0, 397.0, 2.8 },
        { 1.0f, 11820.0, 694.0, 4.0 },
    };

    const size_t length = settle + delaySamples + 9600;
    const auto input = impulses (length, { settle }, 0.5);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "tone " << c.tone);
        InputGate gate;
        gate.prepare (rate);
        Biquad chain[] { Biquad (Biquad::firstOrderHighPass, 68.0),   Biquad (Biquad::firstOrderLowPass, 12877.0),
                         Biquad (Biquad::highShelf, 2887.0, 0.55, -3.2002), Biquad (Biquad::firstOrderHighPass, 500.0),
                         Biquad (Biquad::firstOrderHighPass, c.highPassHz), Biquad (Biquad::firstOrderLowPass, c.lowPassHz),
                         Biquad (Biquad::firstOrderLowPass, 1650.0) };
        for (auto& filter : chain)
            filter.prepare (rate);

        std::vector<double> expected (length, 0.0);
        for (size_t n = 0; n + delaySamples - 1 < length; ++n)
        {
            double v = gate.process (input[n]);
            for (auto& filter : chain)
                v = filter.process (v);
            expected[n + delaySamples - 1] = 0.881048873008014 * c.makeup * v;
        }

        const auto out = render (nimbusSettings (0.0f, 0.0f, c.tone), input);
        double worst = 0.0;
        for (size_t n = 0; n < length; ++n)
            worst = std::max (worst, std::abs (out[n] - expected[n]));
        EXPECT_LT (worst, 1e-9);
        EXPECT_GT (peak (out, 0, length), 0.01);
    }
}

TEST (NimbusDelay, LowFrequenciesAreThinnedOutOfTheRepeatsButNotOutOfTheDryPath)
{
    // The input chain's high-passes ahead of the loop take a 40 Hz tone more
    // than 30 dB down in the echoes, while a 1 kHz tone comes back near its
    // level; with the dry path alone both pass as they came.
    struct Case
    {
        double hz, wetAtLeast, wetBelow;
    };
    for (const Case c : { Case { 40.0, 0.0, 1e-3 }, Case { 1000.0, 0.3, 10.0 } })
    {
        SCOPED_TRACE (testing::Message() << c.hz << " Hz");
        const auto input = sine (3 * 48000, c.hz, 0.5, rate);
        const auto wetOnly = render (nimbusSettings (0.0f, 0.5f), input);
        auto settings = nimbusSettings (0.0f, 0.5f);
        settings.push_back ({ ParamIndex::dryOn, 1.0f });
        settings.push_back ({ ParamIndex::mix, 0.0f });
        const auto dryOnly = render (settings, input);

        const double dry = tonePower (input, 96000, 48000, c.hz, rate);
        const double wet = tonePower (wetOnly, 96000, 48000, c.hz, rate);
        EXPECT_GE (wet, c.wetAtLeast * dry);
        EXPECT_LT (wet, c.wetBelow * dry);
        EXPECT_NEAR (tonePower (dryOnly, 96000, 48000, c.hz, rate), dry, 1e-6 * dry);
    }
}
