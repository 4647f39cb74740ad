/*
 * Tests what every effect shares through AudioEffect: the mix law, output and dry levels, on and
 * off with and without trails, and parameter clamping and scaling. It also covers behaviour before
 * prepare and after release, splitting of long blocks, and parameter changes from other threads.
 * ScaledWetModel's body only multiplies each sample by a fixed factor, so a settled output is a
 * plain sum of dry and scaled wet gains. settledOutput feeds a constant until every glide has
 * settled and returns the last sample.
 */
#include "effects/AudioEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace
{
// The shared head and tail around a body that only scales the gated input,
// so the output shows the dry, wet and bypass gains directly.
class ScaledWetModel : public AudioEffect
{
public:
    // The constants clamp the delay to 5 to 2000 ms, scale feedback by 0.9, and give 5 ms of
    // modulation depth at full.
    explicit ScaledWetModel (double wetScale = 0.25) : AudioEffect (constantsFor()), scale (wetScale) {}

    static ModelConstants constantsFor()
    {
        ModelConstants constants;
        constants.minDelayMs = 5.0;
        constants.maxDelayMs = 2000.0;
        constants.feedbackScale = 0.9;
        constants.maxModDepthMs = 5.0;
        return constants;
    }

    // These expose the base class's smoothed values so tests can see target and current apart.
    double delayTarget() const { return delayMs.target; }
    double delayCurrent() const { return delayMs.current; }
    double feedbackTarget() const { return feedback.target; }
    double depthTarget() const { return modDepthMs.target; }
    double phaseOffset() const { return lfoPhaseOffset; }

protected:
    void prepareModel() override {}
    void resetModel() override {}
    void releaseModel() override {}
    // Scaling is the body's only work, so whatever else shapes the output comes from the shared
    // code around it.
    void processModel (double* samples, int numSamples) override
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] *= scale;
    }

private:
    double scale;
};

// Runs a constant input long enough for every glide and the gate to settle
// and returns the last output sample.
double settledOutput (AudioEffect& model, double input, int blockSize = 512, int numSamples = 48000)
{
    // Only whole blocks run, so numSamples is rounded up to a multiple of blockSize: 48000 in
    // blocks of 512 runs 94 blocks, or 48128 samples.
    std::vector<double> block ((size_t) blockSize);
    double last = 0.0;
    for (int done = 0; done < numSamples; done += blockSize)
    {
        std::fill (block.begin(), block.end(), input);
        model.process (block.data(), blockSize);
        last = block.back();
    }
    return last;
}
} // namespace

TEST (AudioEffectShared, MixLawLevelAndOnOffWithAndWithoutTrails)
{
    const double x = 0.5, wet = 0.25; // the body's wet is a quarter of the gated input

    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> params;
        double expected; // as a multiple of the input
    };
    // At mix 0.75 both paths are at unity. Below that, the wet gain falls: 0.375 gives a quarter.
    // Above it, the dry gain is (1 − mix) × 4, so 0.9 gives 0.4.
    const std::vector<Case> cases {
        { "mix 0.75: dry and wet at unity", { { ParamIndex::mix, 0.75f } }, 1.0 + wet },
        { "mix 1: no dry", { { ParamIndex::mix, 1.0f } }, wet },
        { "mix 0: no wet", { { ParamIndex::mix, 0.0f } }, 1.0 },
        { "mix 0.375: wet at a quarter", { { ParamIndex::mix, 0.375f } }, 1.0 + 0.25 * wet },
        { "mix 0.9: dry at 0.4", { { ParamIndex::mix, 0.9f } }, (1.0f - 0.9f) * 4.0 + wet },
        { "level +6 dB", { { ParamIndex::mix, 0.75f }, { ParamIndex::outputLevel, 6.0f } }, (1.0 + wet) * std::pow (10.0, 6.0 / 20.0) },
        { "off, trails off: untouched input", { { ParamIndex::trails, 0.0f }, { ParamIndex::active, 0.0f } }, 1.0 },
        { "off, trails on: dry only, no new input", { { ParamIndex::trails, 1.0f }, { ParamIndex::active, 0.0f } }, 1.0 },
        { "off then on again", { { ParamIndex::active, 0.0f }, { ParamIndex::active, 1.0f } }, 1.0 + wet },
        { "dry path off", { { ParamIndex::dryOn, 0.0f } }, wet },
    };

    for (const auto& c : cases)
    {
        ScaledWetModel model (wet);
        model.prepare (48000.0, 512);
        for (const auto& [index, value] : c.params)
            model.setParam (index, value);
        EXPECT_NEAR (settledOutput (model, x), c.expected * x, 1.0e-6) << c.what;
    }
}

TEST (AudioEffectShared, OffWithTrailsOffGlidesToTheInputEvenWithTheLevelDown)
{
    ScaledWetModel model;
    model.prepare (44100.0, 64);
    // The −6 dB level must not reach the output while the effect is bypassed with trails off.
    model.setParam (ParamIndex::outputLevel, -6.0f);
    model.setParam (ParamIndex::trails, 0.0f);
    model.setParam (ParamIndex::active, 0.0f);

    // Far below the gate's threshold: the bypass path ignores gate and level.
    EXPECT_NEAR (settledOutput (model, 1.0e-5, 64, 44100), 1.0e-5, 1.0e-10);
    EXPECT_EQ (model.getParam (ParamIndex::active), 0.0f);
}

TEST (AudioEffectShared, ClampsDelayScalesFeedbackAndSquaresDepth)
{
    ScaledWetModel model;

    // 3 ms is below the 5 ms minimum and clamps to 5. delayTimeJump moves the current value at
    // once.
    model.setParam (ParamIndex::delayTimeJump, 3.0f);
    EXPECT_EQ (model.delayCurrent(), 5.0);
    // 2500 ms clamps to the 2000 ms maximum. delayTime moves only the target.
    model.setParam (ParamIndex::delayTime, 2500.0f);
    EXPECT_EQ (model.delayTarget(), 2000.0);
    EXPECT_EQ (model.delayCurrent(), 5.0); // glides, does not jump

    // Feedback is scaled by 0.9, so 0.5 gives 0.45.
    model.setParam (ParamIndex::feedback, 0.5f);
    EXPECT_DOUBLE_EQ (model.feedbackTarget(), 0.45);
    // Depth is squared and then scaled to 5 ms: 0.5² × 5 = 1.25.
    model.setParam (ParamIndex::modDepth, 0.5f);
    EXPECT_DOUBLE_EQ (model.depthTarget(), 1.25);

    // Channel 1 offsets the LFO by a quarter cycle, and channel 0 resets the offset to none.
    model.setParam (ParamIndex::channel, 1.0f);
    EXPECT_EQ (model.getChannel(), 1);
    EXPECT_EQ (model.phaseOffset(), 0.25);
    model.setParam (ParamIndex::channel, 0.0f);
    EXPECT_EQ (model.phaseOffset(), 0.0);
}

TEST (AudioEffectShared, IgnoresNonFiniteValuesAndUnknownIndices)
{
    ScaledWetModel model;
    model.setParam (ParamIndex::delayTimeJump, 400.0f);

    for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
    {
        model.setParam (ParamIndex::delayTimeJump, bad);
        model.setParam (ParamIndex::feedback, bad);
    }
    // Setting index 4, 999 or −1 must change neither the delay nor the feedback.
    model.setParam (4, 1.0f);
    model.setParam (999, 1.0f);
    model.setParam (-1, 1.0f);

    EXPECT_EQ (model.delayCurrent(), 400.0);
    EXPECT_DOUBLE_EQ (model.feedbackTarget(), 0.45);
    // getParam answers −1 for an index it does not know.
    EXPECT_EQ (model.getParam (999), -1.0f);
}

TEST (AudioEffectShared, LeavesAudioUntouchedUntilPreparedAndAfterRelease)
{
    ScaledWetModel model;
    std::vector<double> block (64, 0.3);

    // Before prepare, a block passes through untouched.
    model.process (block.data(), 64);
    EXPECT_EQ (block, std::vector<double> (64, 0.3));

    model.prepare (48000.0, 64);
    model.releaseResources();
    model.process (block.data(), 64);
    // A null buffer and a zero length are both ignored after release.
    model.process (nullptr, 64);
    model.process (block.data(), 0);
    EXPECT_EQ (block, std::vector<double> (64, 0.3));
    EXPECT_FALSE (model.isPrepared());

    // A NaN sample rate leaves the model unprepared.
    model.prepare (std::numeric_limits<double>::quiet_NaN(), 64);
    EXPECT_FALSE (model.isPrepared());
}

TEST (AudioEffectShared, BlocksLongerThanPreparedRunInPiecesAndNonFiniteInputIsSilenced)
{
    // One is prepared for 16-sample blocks and one for 4096. The 4096-sample block fed to the
    // small one is processed in pieces, and both outputs must match exactly.
    ScaledWetModel small (0.25), large (0.25);
    small.prepare (48000.0, 16);
    large.prepare (48000.0, 4096);

    std::vector<double> a (4096), b (4096);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = b[i] = std::sin ((double) i * 0.01) * 0.5;
    // A NaN in the input must come out as a finite value in both runs.
    a[100] = b[100] = std::numeric_limits<double>::quiet_NaN();

    small.process (a.data(), (int) a.size());
    large.process (b.data(), (int) b.size());

    EXPECT_EQ (a, b);
    EXPECT_TRUE (std::isfinite (a[100]));
}

TEST (AudioEffectShared, ValuesSetBetweenBlocksApplyInTheOrderTheyWereSet)
{
    const double x = 0.5, wet = 0.25;

    struct Case
    {
        const char* what;
        std::vector<std::pair<int, float>> params;
        double expected; // settled output as a multiple of the input
        double delayCurrent, delayTarget; // this body never glides the delay
    };
    // Order decides the result. Mix 0.9 and then a dry level of −6 dB leaves dry at 10^(−6/20) ≈
    // 0.501, while the reverse order leaves mix's 0.4. A jump and then a glide gives current 300
    // and target 100; a glide and then a jump sets both to 300.
    const std::vector<Case> cases {
        { "mix, then the dry level", { { ParamIndex::mix, 0.9f }, { ParamIndex::dryLevel, -6.0f } },
          std::pow (10.0, -6.0 / 20.0) + wet, 250.0, 250.0 },
        { "the dry level, then mix", { { ParamIndex::dryLevel, -6.0f }, { ParamIndex::mix, 0.9f } },
          (1.0f - 0.9f) * 4.0 + wet, 250.0, 250.0 },
        { "a jump, then a glided time", { { ParamIndex::delayTimeJump, 300.0f }, { ParamIndex::delayTime, 100.0f } },
          1.0 + wet, 300.0, 100.0 },
        { "a glided time, then a jump", { { ParamIndex::delayTime, 100.0f }, { ParamIndex::delayTimeJump, 300.0f } },
          1.0 + wet, 300.0, 300.0 },
        { "the same index twice: the later value", { { ParamIndex::outputLevel, 6.0f }, { ParamIndex::mix, 0.75f }, { ParamIndex::outputLevel, -6.0f } },
          (1.0 + wet) * std::pow (10.0, -6.0 / 20.0), 250.0, 250.0 },
    };

    for (const auto& c : cases)
    {
        ScaledWetModel model (wet);
        model.prepare (48000.0, 512);
        settledOutput (model, x); // running: what is set now waits for the next block

        for (const auto& [index, value] : c.params)
            model.setParam (index, value);

        double one = x;
        // One processed sample is enough to apply the queued values, so the delay is checked right
        // after it.
        model.process (&one, 1);
        EXPECT_EQ (model.delayCurrent(), c.delayCurrent) << c.what;
        EXPECT_EQ (model.delayTarget(), c.delayTarget) << c.what;
        EXPECT_NEAR (settledOutput (model, x), c.expected * x, 1.0e-6) << c.what;
    }
}

TEST (AudioEffectShared, AValueSetWhileRunningIsAnsweredAtOnceAndHeardFromTheNextBlocksFirstSample)
{
    const double x = 0.5, wet = 0.25;
    ScaledWetModel model (wet);
    model.prepare (48000.0, 64);
    EXPECT_NEAR (settledOutput (model, x, 64), (1.0 + wet) * x, 1.0e-9);

    model.setParam (ParamIndex::dryOn, 0.0f);
    model.setParam (ParamIndex::active, 0.0f);
    // getParam answers the new values at once, before any audio has run.
    EXPECT_EQ (model.getParam (ParamIndex::dryOn), 0.0f);
    EXPECT_EQ (model.getParam (ParamIndex::active), 0.0f);

    std::vector<double> block (64, x);
    model.process (block.data(), 64);
    EXPECT_NEAR (block[0], wet * x, 1.0e-9) << "the dry path is gone from the first sample";
}

TEST (AudioEffectConcurrency, TwoThreadsSetParametersWhileAudioRunsAndTheLastValuesWin)
{
    // Thread A moves the mix, thread B the level and the dry path, and both
    // the delay time; each ends at a known value. The audio thread never
    // waits for them, so no block passes unprocessed.
    const double x = 0.5, wet = 0.25;
    ScaledWetModel model (wet);
    model.prepare (48000.0, 64);

    std::atomic<int> settersDone { 0 };
    std::atomic<int> skippedBlocks { 0 };
    std::atomic<bool> outOfBounds { false };

    // The bound allows at most (1 + 0.25) × 0.5 × 10^(6/20) ≈ 1.247, where 1.9953 is +6 dB as a
    // gain.
    std::thread audio ([&] {
        std::vector<double> block (64);
        // Audio keeps processing until both setters have finished, so it overlaps every one of
        // their writes.
        while (settersDone.load() < 2)
        {
            std::fill (block.begin(), block.end(), x);
            model.process (block.data(), 64);
            // A block equal to its input in every sample counts as a block that went through
            // unprocessed.
            if (std::all_of (block.begin(), block.end(), [&] (double y) { return y == x; }))
                ++skippedBlocks;
            // Dry at most 1, wet at most 1, level at most +6 dB.
            if (std::any_of (block.begin(), block.end(), [&] (double y) { return ! std::isfinite (y) || std::abs (y) > (1.0 + wet) * x * 1.9953; }))
                outOfBounds = true;
        }
    });

    // The setter actions are copied into each thread: the lambdas passed in
    // are temporaries that end before the threads do.
    auto setter = [&] (unsigned seed, auto setRandom, auto setFinal) {
        return std::thread ([&, seed, setRandom, setFinal] {
            std::mt19937 rng (seed);
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);
            // Each setter runs 20000 random rounds, then writes its final values. settersDone
            // counts the setters that have finished.
            for (int i = 0; i < 20000; ++i)
            {
                setRandom (unit (rng));
                // Both threads also write the delay time, anywhere from 5 to 1005 ms.
                model.setParam (ParamIndex::delayTime, 5.0f + 1000.0f * unit (rng));
                if (i % 64 == 0)
                    std::this_thread::yield();
            }
            setFinal();
            model.setParam (ParamIndex::delayTime, 1000.0f);
            ++settersDone;
        });
    };
    // A ends at mix 1, so there is no dry. B ends at +6 dB with the dry path on. The settled
    // output is then 0.25 × 0.5 × 1.9953 ≈ 0.2494.
    auto a = setter (
        1, [&] (float u) { model.setParam (ParamIndex::mix, u); }, [&] { model.setParam (ParamIndex::mix, 1.0f); });
    auto b = setter (
        2,
        [&] (float u) {
            model.setParam (ParamIndex::outputLevel, 12.0f * u - 6.0f);
            model.setParam (ParamIndex::dryOn, u < 0.5f ? 0.0f : 1.0f);
        },
        [&] {
            model.setParam (ParamIndex::outputLevel, 6.0f);
            model.setParam (ParamIndex::dryOn, 1.0f);
        });

    a.join();
    b.join();
    audio.join();

    // Not one block may pass unprocessed while the setters run.
    EXPECT_EQ (skippedBlocks.load(), 0);
    EXPECT_FALSE (outOfBounds.load());
    EXPECT_NEAR (settledOutput (model, x, 64), wet * x * std::pow (10.0, 6.0 / 20.0), 1.0e-6);
    EXPECT_EQ (model.delayTarget(), 1000.0);
    EXPECT_EQ (model.getParam (ParamIndex::dryOn), 1.0f);
}
