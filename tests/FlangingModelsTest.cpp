// The two models with a flanger on their repeats: "Jet Analog" adds its swept
// tap and regenerates it as it is, "Mod Digital" subtracts it and regenerates
// it inverted. Both sweep around a 2.28 ms centre.

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr double centreMs = 2.28;

Settings flangerSettings (float delayMs, float feedback, float depth, float regen, float modRate = 1.0f)
{
    return { { ParamIndex::active, 1.0f },       { ParamIndex::delayTimeJump, delayMs }, { ParamIndex::feedback, feedback },
             { ParamIndex::tone, 0.5f },         { ParamIndex::modDepth, depth },        { ParamIndex::modFeedback, regen },
             { ParamIndex::mix, 1.0f },          { ParamIndex::outputLevel, 0.0f },      { ParamIndex::trails, 1.0f },
             { ParamIndex::modRate, modRate },   { ParamIndex::lfoPhase, 0.0f } };
}

struct FlangingModel
{
    int effect;
    const char* name;
    bool addsTap; // the tap is added (notches at odd multiples of half the comb's frequency) or subtracted (at its multiples)
};

const FlangingModel flangingModels[] {
    { Processor::jetAnalog, "Jet Analog", true },
    { Processor::modDigital, "Mod Digital", false },
};

// Power of a steady tone after the model, measured once every glide has arrived.
double tonePowerThrough (int effect, double hz, float depth, float modRate)
{
    auto model = createEffectModel (effect);
    load (*model, rate, blockSize, flangerSettings (100.0f, 0.0f, depth, 0.0f, modRate));
    const size_t settle = 2 * (size_t) rate, window = 2 * (size_t) rate;
    const auto out = run (*model, sine (settle + window, hz, 0.25, rate), blockSize);
    return tonePower (out, settle, window, hz, rate);
}
} // namespace

TEST (FlangingModels, DepthZeroIsAStaticCombOnTheCentreDelayWithTheModelsPolarity)
{
    // A comb of delay T puts its notches at (k + 1/2) / T when the tap is added
    // and at k / T when it is subtracted; in between the two copies add up.
    const double combHz = 1000.0 / centreMs; // 438.6 Hz

    for (const auto& m : flangingModels)
    {
        SCOPED_TRACE (m.name);
        const double notchHz = m.addsTap ? 0.5 * combHz : combHz;
        const double peakHz = m.addsTap ? combHz : 0.5 * combHz;
        const double secondNotchHz = m.addsTap ? 1.5 * combHz : 2.0 * combHz;

        const double peakPower = tonePowerThrough (m.effect, peakHz, 0.0f, 1.0f);
        EXPECT_LT (tonePowerThrough (m.effect, notchHz, 0.0f, 1.0f), 1e-4 * peakPower);
        EXPECT_LT (tonePowerThrough (m.effect, secondNotchHz, 0.0f, 1.0f), 1e-3 * peakPower);

        // Swept, the tap leaves the notch most of the time and fills it.
        EXPECT_GT (tonePowerThrough (m.effect, notchHz, 1.0f, 1.0f), 1e-2 * peakPower);
    }
}

TEST (FlangingModels, AtDepthZeroTheSweepRateChangesNothing)
{
    // Compared once the depth has glided from its starting value to zero.
    const size_t settled = 2 * (size_t) rate;
    const auto input = noise (settled + (size_t) rate, 0.3, 5);
    for (const auto& m : flangingModels)
    {
        SCOPED_TRACE (m.name);
        std::vector<double> outputs[2][2];
        for (int d = 0; d < 2; ++d)
            for (int r = 0; r < 2; ++r)
            {
                auto model = createEffectModel (m.effect);
                load (*model, rate, blockSize, flangerSettings (150.0f, 0.5f, d == 0 ? 0.0f : 0.8f, 0.6f, r == 0 ? 0.3f : 4.0f));
                outputs[d][r] = run (*model, input, blockSize);
            }

        double staticDifference = 0.0, sweptDifference = 0.0;
        for (size_t n = settled; n < input.size(); ++n)
        {
            staticDifference = std::max (staticDifference, std::abs (outputs[0][0][n] - outputs[0][1][n]));
            sweptDifference = std::max (sweptDifference, std::abs (outputs[1][0][n] - outputs[1][1][n]));
        }
        EXPECT_LT (staticDifference, 1e-12) << "static comb";
        EXPECT_GT (sweptDifference, 0.05) << "a swept comb follows the rate";
    }
}

TEST (FlangingModels, ModDigitalRegenAndDepthColourTheRepeatsButNeverChangeTheirDecay)
{
    // A 20 ms noise burst into a 400 ms loop at feedback 0.7: every repeat
    // carries half the energy of the one before (0.7²), whatever the flanger
    // does to the sound of each. The sweep at 5 Hz meets every repeat at the
    // same phase, so each is coloured alike.
    const size_t n0 = (size_t) rate, burst = 960, period = 19200;
    auto input = noise (burst, 0.5, 9);
    input.insert (input.begin(), n0, 0.0);
    input.resize (n0 + 9 * period, 0.0);

    struct Case
    {
        float depth, regen;
    };
    const Case cases[] { { 0.0f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.5f, 0.5f } };

    std::vector<double> plain;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "depth " << c.depth << ", regen " << c.regen);
        auto model = createEffectModel (Processor::modDigital);
        load (*model, rate, blockSize, flangerSettings (400.0f, 0.7f, c.depth, c.regen, 5.0f));
        const auto out = run (*model, input, blockSize);

        // Each repeat with its flanger ring-out: from the echo's start to just before the next.
        auto repeatEnergy = [&] (size_t k) { return energy (out, n0 + k * period, n0 + k * period + period - 100); };
        for (size_t k = 1; k < 8; ++k)
            EXPECT_NEAR (repeatEnergy (k + 1) / repeatEnergy (k), 0.49, 0.49 * 0.02) << "repeat " << k;

        // ...while the sound of the repeats does change.
        if (plain.empty())
        {
            plain = out;
            continue;
        }
        double difference = 0.0;
        for (size_t n = n0 + period; n < n0 + 2 * period; ++n)
            difference += (out[n] - plain[n]) * (out[n] - plain[n]);
        EXPECT_GT (difference, 0.05 * repeatEnergy (1));
    }
}
