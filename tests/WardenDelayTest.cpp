#include "ModelTestSupport.h"

#include "effects/blocks/Biquad.h"
#include "effects/blocks/InputGate.h"
#include "effects/models/WardenDelay.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr size_t settle = 48000;       // one second for every glide to arrive
constexpr size_t delaySamples = 12000; // 250 ms

Settings wardenSettings (float feedback, float tone)
{
    return { { ParamIndex::active, 1.0f },     { ParamIndex::delayTimeJump, 250.0f }, { ParamIndex::feedback, feedback },
             { ParamIndex::tone, tone },        { ParamIndex::modDepth, 0.0f },        { ParamIndex::mix, 1.0f },
             { ParamIndex::outputLevel, 0.0f }, { ParamIndex::modRate, 4.0f },         { ParamIndex::lfoPhase, 0.0f } };
}

// The first repeat as the wet path shapes it without feedback: gate, the
// 25 Hz high-pass and 3.6 kHz low-pass of the write path, the line, the soft
// clipper (+12 dB in, limited to ±1, u - u³/3, -12 dB out), the 360 Hz
// high-pass, the tone low-pass at the given corner, the 25 Hz output
// high-pass and the wet make-up.
std::vector<double> firstRepeat (const std::vector<double>& input, double toneHz)
{
    InputGate gate;
    gate.prepare (rate);
    Biquad writeHighPass (Biquad::firstOrderHighPass, 25.0), writeLowPass (Biquad::lowPass, 3600.0, 0.5);
    Biquad wetHighPass (Biquad::firstOrderHighPass, 360.0), toneLowPass (Biquad::lowPass, toneHz, 1.7);
    Biquad outputHighPass (Biquad::firstOrderHighPass, 25.0);
    for (auto* f : { &writeHighPass, &writeLowPass, &wetHighPass, &toneLowPass, &outputHighPass })
        f->prepare (rate);

    std::vector<double> written (input.size()), out (input.size());
    for (size_t n = 0; n < input.size(); ++n)
        written[n] = writeLowPass.process (writeHighPass.process (gate.process (input[n])));

    const double drive = std::pow (10.0, 12.0 / 20.0);
    for (size_t n = 0; n < input.size(); ++n)
    {
        const double u = std::clamp ((n >= delaySamples ? written[n - delaySamples] : 0.0) * drive, -1.0, 1.0);
        const double clipped = (u - u * u * u / 3.0) / drive;
        out[n] = 1.0865006738325458 * outputHighPass.process (toneLowPass.process (wetHighPass.process (clipped)));
    }
    return out;
}
} // namespace

TEST (WardenDelay, ClipperPassesQuietSamplesAndHoldsLoudOnesAtAboutASixth)
{
    struct Case
    {
        double in, out, tolerance;
    };
    const Case cases[] {
        { 0.0001, 0.0001, 1e-9 }, { 0.01, 0.01, 1e-5 },  { -0.01, -0.01, 1e-5 }, { 1.0, 0.167, 5e-4 },
        { -1.0, -0.167, 5e-4 },   { 10.0, 0.167, 5e-4 }, { 0.3, 0.167, 5e-4 },   { 0.0, 0.0, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (WardenDelay::clipper.process (c.in), c.out, c.tolerance) << c.in;

    // It rises monotonically into its ceiling.
    double previous = -1.0;
    for (double x = -0.5; x <= 0.5; x += 0.001)
    {
        const double y = WardenDelay::clipper.process (x);
        EXPECT_GE (y, previous) << x;
        EXPECT_LE (std::abs (y), 0.16747) << x;
        previous = y;
    }
}

TEST (WardenDelay, FirstRepeatIsClippedThenFilteredWithTheToneCornerOnItsTaper)
{
    // The tone low-pass runs from 893 Hz at tone 0 through about 1361 Hz at
    // the middle to 1675 Hz at full tone.
    struct Case
    {
        float tone;
        double cornerHz, amplitude;
    };
    const Case cases[] {
        { 0.0f, 893.0, 0.02 }, { 0.5f, 1361.0, 0.02 }, { 1.0f, 1675.0, 0.02 }, { 0.5f, 1361.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "tone " << c.tone << ", amplitude " << c.amplitude);
        auto input = noise (settle, c.amplitude, 5);
        input.insert (input.begin(), settle, 0.0);
        input.resize (input.size() + delaySamples, 0.0);

        WardenDelay model;
        load (model, rate, blockSize, wardenSettings (0.0f, c.tone));
        const auto out = run (model, input, blockSize);
        const auto expected = firstRepeat (input, c.cornerHz);

        double worst = 0.0;
        for (size_t n = settle; n < out.size(); ++n)
            worst = std::max (worst, std::abs (out[n] - expected[n]));
        const double loudest = peak (expected, settle, expected.size());
        ASSERT_GT (loudest, 0.1 * std::min (c.amplitude, 0.167));
        EXPECT_LT (worst, 3e-3 * loudest);
    }
}

TEST (WardenDelay, NearFullFeedbackTheRepeatsBuildUpToASteadyBoundedLevel)
{
    // The resonant tone low-pass lifts the small-signal loop gain above one:
    // a short quiet burst grows into repeats that the clipper holds steady.
    const size_t second = 48000;
    auto input = noise (second / 10, 0.05, 9);
    input.resize (20 * second, 0.0);

    WardenDelay model;
    load (model, rate, blockSize, wardenSettings (1.0f, 0.5f));
    const auto out = run (model, input, blockSize);

    ASSERT_TRUE (allFinite (out));
    const double early = peak (out, second, 2 * second);
    const double late = energy (out, 18 * second, 19 * second), last = energy (out, 19 * second, 20 * second);
    EXPECT_GT (peak (out, 19 * second, 20 * second), 2.0 * early) << "the repeats grew";
    EXPECT_NEAR (last / late, 1.0, 0.2) << "and hold steady";
    EXPECT_LT (peak (out, 0, out.size()), 0.5);
}
