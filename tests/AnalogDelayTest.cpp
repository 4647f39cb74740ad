/*
 * Checks the analog delay model on its own. A single impulse must come back once, after the set
 * delay time and with its sign kept. Echoes of a noise burst must lose more than half their energy
 * each second at moderate feedback. The trails switch must read back what was set. Each test loads
 * its values through analogSettings and runs audio through the shared run helper.
 */
#include "ModelTestSupport.h"

#include "effects/models/AnalogDelay.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace
{
// Delay is given through delayTimeJump rather than delayTime, and the rate and LFO phase are
// fixed, so every run with the same arguments is the same.
Settings analogSettings (float delayMs, float feedback, float depth, float tone = 0.5f, float mix = 1.0f, float levelDb = 0.0f)
{
    return { { ParamIndex::active, 1.0f },     { ParamIndex::delayTimeJump, delayMs }, { ParamIndex::feedback, feedback },
             { ParamIndex::tone, tone },        { ParamIndex::modDepth, depth },        { ParamIndex::mix, mix },
             { ParamIndex::outputLevel, levelDb }, { ParamIndex::modRate, 2.5f },      { ParamIndex::lfoPhase, 0.0f } };
}

} // namespace

TEST (AnalogDelay, FirstEchoComesAfterTheDelayTimeWithItsPolarityKept)
{
    struct Case
    {
        double rate;
        float delayMs;
    };
    for (const Case c : { Case { 44100.0, 100.0f }, Case { 48000.0, 375.0f }, Case { 96000.0, 250.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.delayMs << " ms");
        const size_t n0 = (size_t) c.rate; // after a second every glide has arrived
        // Delay in whole samples, rounded: 375 ms at 48000 Hz gives 18000.
        const size_t delay = (size_t) std::lround (c.delayMs * c.rate / 1000.0);
        // Window the echo's peak must fall in, truncated: 44 samples at 44100 Hz, 48 at 48000.
        const size_t oneMs = (size_t) (c.rate / 1000.0);

        for (const double height : { 1.0, -1.0 })
        {
            AnalogDelay model;
            load (model, c.rate, 256, analogSettings (c.delayMs, 0.0f, 0.0f));
            // The run lasts 20 ms past the expected echo so the peak search has room.
            const auto out = run (model, impulses (n0 + delay + 20 * oneMs, { n0 }, height), 256);

            // Starting one sample after the impulse keeps the impulse itself out of the silent
            // stretch.
            EXPECT_LT (peak (out, n0 + 1, n0 + delay), 1e-12) << "nothing comes back early";
            const size_t top = peakIndex (out, n0 + 1, out.size());
            EXPECT_GE (top, n0 + delay);
            EXPECT_LT (top, n0 + delay + oneMs);
            // Multiplying by height turns both polarities into one positive check.
            EXPECT_GT (out[top] * height, 0.02) << "the echo keeps the impulse's sign";
        }
    }
}

TEST (AnalogDelay, EchoesDieAwayWithModerateFeedbackAndSilentInput)
{
    const double rate = 48000.0;
    const size_t burst = 14400, second = 48000;
    auto input = noise (burst, 1.0);
    input.resize (burst + 8 * second, 0.0);

    AnalogDelay model;
    load (model, rate, 512, analogSettings (300.0f, 0.5f, 0.5f));
    const auto out = run (model, input, 512);

    // The first second after the burst is the reference. Each of the next seven seconds must hold
    // less than half the energy of the one before.
    double previous = energy (out, burst, burst + second);
    ASSERT_GT (previous, 1.0);
    for (size_t s = 1; s < 8; ++s)
    {
        const double now = energy (out, burst + s * second, burst + (s + 1) * second);
        EXPECT_LT (now, 0.5 * previous) << "second " << s;
        previous = now;
    }
    EXPECT_LT (peak (out, out.size() - second, out.size()), 1e-5);
}

TEST (AnalogDelay, ReportsTrails)
{
    AnalogDelay model;
    for (const float trails : { 1.0f, 0.0f })
    {
        model.setParam (ParamIndex::trails, trails);
        EXPECT_EQ (model.getParam (ParamIndex::trails), trails);
    }
}
