// The blocks of the tape models' record path: the error-function saturation
// and the modulated record line.

#include "effects/blocks/ErrorFunctionSaturation.h"
#include "effects/blocks/ModulatedRecordLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (ErrorFunctionSaturation, FollowsTheErrorFunctionOddAndBelowOne)
{
    for (const double s : { 0.0, 1e-6, 1e-3, 0.1, 0.3, 0.7, 1.0, 1.5, 2.0, 3.0, 5.0, 40.0, 1e6 })
    {
        SCOPED_TRACE (s);
        const double y = ErrorFunctionSaturation::process (s);
        EXPECT_NEAR (y, std::erf (s), 5e-4);
        EXPECT_EQ (ErrorFunctionSaturation::process (-s), -y);
        // Below one; far out, 1 - 1/q^4 rounds to one itself.
        if (s < 5.0)
            EXPECT_LT (y, 1.0);
        else
            EXPECT_LE (y, 1.0);
    }
    EXPECT_EQ (ErrorFunctionSaturation::process (0.0), 0.0);
}

namespace
{
// Delay in samples at which each impulse of a train comes out of the line: the
// centre of the two interpolated samples it is split into.
std::vector<double> delaysOfImpulses (ModulatedRecordLine& recorder, double depthMs, double phaseOffset, size_t spacing, size_t count)
{
    std::vector<double> out (spacing * count);
    for (size_t n = 0; n < out.size(); ++n)
        out[n] = recorder.process (n % spacing == 0 ? 1.0 : 0.0, depthMs, phaseOffset);

    std::vector<double> delays;
    for (size_t k = 0; k < count; ++k)
    {
        double weight = 0.0, moment = 0.0;
        for (size_t j = 0; j < spacing && k * spacing + j < out.size(); ++j)
        {
            weight += out[k * spacing + j];
            moment += (double) j * out[k * spacing + j];
        }
        delays.push_back (moment / weight);
    }
    return delays;
}
} // namespace

TEST (ModulatedRecordLine, GivesBackItsCentreLessOneSampleAndSwingsAroundIt)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        ModulatedRecordLine recorder;
        recorder.prepare (rate, 5.0);
        EXPECT_EQ (recorder.line.size, (int) (10.0 * rate / 1000.0) + 2);

        // Without depth, written first and read on the advanced index: one
        // sample short of the centre.
        for (const double delay : delaysOfImpulses (recorder, 0.0, 0.0, 1000, 20))
            EXPECT_NEAR (delay, 5.0 * rate / 1000.0 - 1.0, 1e-9);

        // At full depth the read point dips to 5 - 0.67 × 5 = 1.65 ms when wow
        // and flutter are low. It rises past 9 ms where the cycle bump (whose
        // smoothing keeps it below 0.63) meets a crest of the wow, near 17.6 s,
        // and never reads beyond the line.
        recorder.reset();
        const size_t spacing = (size_t) (0.012 * rate); // longer than the line
        const auto swung = delaysOfImpulses (recorder, 5.0, 0.0, spacing, 1600); // 19.2 s
        const double lowest = *std::min_element (swung.begin(), swung.end());
        const double highest = *std::max_element (swung.begin(), swung.end());
        EXPECT_GT (lowest, 1.6 * rate / 1000.0 - 1.0);
        EXPECT_LT (lowest, 1.75 * rate / 1000.0 - 1.0);
        EXPECT_GT (highest, 9.0 * rate / 1000.0 - 1.0);
        EXPECT_LE (highest, (double) (recorder.line.size - 2));
    }
}
