#include "effects/blocks/Flanger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// At a fixed tap the flanger is a comb: the sample comes out at once, its tap
// copy `polarity` times 2.28 ms later, and every further copy one tap plus one
// sample after the last (the regeneration feeds the previous tap back), each
// scaled by `polarity` × regen.
TEST (Flanger, StaticTapRecursEveryTapPlusOneSampleWithPolarityAndRegen)
{
    constexpr double rate = 100000.0; // the 2.28 ms centre is 228 whole samples
    constexpr int tap = 228;

    for (const double polarity : { 1.0, -1.0 })
        for (const double regen : { 0.0, 0.5, 0.9 })
        {
            SCOPED_TRACE (testing::Message() << "polarity " << polarity << ", regen " << regen);
            Flanger flanger (polarity, 0.8);
            flanger.prepare (rate);
            flanger.regen = Glide (regen);

            std::vector<double> expected (6 * (tap + 1), 0.0);
            expected[0] = 1.0;
            double copy = polarity;
            for (size_t n = tap; n < expected.size(); n += tap + 1, copy *= polarity * regen)
                expected[n] = copy;

            double worst = 0.0;
            for (size_t n = 0; n < expected.size(); ++n)
            {
                const double y = flanger.process (n == 0 ? 1.0 : 0.0, 0.0, 0.0);
                worst = std::max (worst, std::abs (y - expected[n]));
            }
            EXPECT_LT (worst, 1e-9);
        }
}

TEST (Flanger, TapSweepsTheCentrePlusOrMinusTheDepthAlongATriangle)
{
    // A 1 Hz triangle starting at its lowest point: the tap of an impulse fed
    // at phase a lands at 2.28 + depth × tri(a) ms, from 0 ms up to 4.56 ms.
    constexpr double rate = 48000.0, depthMs = 2.28;

    for (const double phase : { 0.0, 0.125, 0.25, 0.5, 0.75 })
    {
        SCOPED_TRACE (testing::Message() << "phase " << phase);
        Flanger flanger (1.0, 0.8);
        flanger.prepare (rate);
        flanger.regen = Glide (0.0);
        flanger.setParam (ParamIndex::lfoPhase, phase);
        flanger.lfo[0].setRate (1e-9); // held still while the impulse passes

        const double triangle = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        const double tapSamples = (triangle * depthMs + 2.28) * rate / 1000.0;

        std::vector<double> out (300);
        for (size_t n = 0; n < out.size(); ++n)
            out[n] = flanger.process (n == 0 ? 1.0 : 0.0, depthMs, 0.0) - (n == 0 ? 1.0 : 0.0);

        // The impulse is split between the two samples around the tap.
        double weightedPosition = 0.0, total = 0.0;
        for (size_t n = 0; n < out.size(); ++n)
        {
            weightedPosition += (double) n * out[n];
            total += out[n];
        }
        EXPECT_NEAR (total, 1.0, 1e-9);
        EXPECT_NEAR (weightedPosition, tapSamples, 1e-3);
    }
}
