#include "ModelTestSupport.h"

#include "effects/models/EchoSpaceDelay.h"

#include <gtest/gtest.h>

using namespace modeltest;

namespace
{
constexpr double wetTrim = 0.31915378551007617; // −9.92 dB
constexpr double loudestRecordGain = 3.19921875; // the gain law at a level of 1
} // namespace

TEST (EchoSpaceDelay, RecordGainFollowsTheLogarithmOfTheLevelDownToTheFloorOfSilence)
{
    EXPECT_EQ (EchoSpaceDelay::silenceLevel, std::ldexp (1.0, -31));

    struct Case
    {
        double level;
        double expected;
        double tolerance;
    };
    const Case cases[] {
        { 1.0, loudestRecordGain, 0.0 },
        { 0.1, loudestRecordGain - 0.190994645103998, 1e-12 }, // about 3.01
        { 0.001, loudestRecordGain - 3.0 * 0.190994645103998, 1e-12 },
        { EchoSpaceDelay::silenceLevel, 1.42, 0.005 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (EchoSpaceDelay::recordGain (c.level), c.expected, c.tolerance) << "level " << c.level;

    // A follower that underflowed to zero still gives a finite gain, quieter
    // than that of silence.
    const double underflowed = EchoSpaceDelay::recordGain (0.0);
    EXPECT_TRUE (std::isfinite (underflowed));
    EXPECT_LT (underflowed, EchoSpaceDelay::recordGain (EchoSpaceDelay::silenceLevel));
}

TEST (EchoSpaceDelay, RecordClipperAmplifiesQuietSignalsSixteenfoldAndHoldsLoudOnesWithinFullScale)
{
    for (const double r : { 1e-9, -1e-9, 1e-5, -3e-5 })
        EXPECT_NEAR (EchoSpaceDelay::recordClip (r) / (16.0 * r), 1.0, 1e-6) << r;

    for (const double r : { 0.07, -0.07, 0.3, -0.5, 1.0, -4.0, 1.0e6, -1.0e6 })
    {
        const double c = EchoSpaceDelay::recordClip (r);
        EXPECT_LE (std::abs (c), 1.0) << r;
        EXPECT_GT (std::abs (c), 0.05) << r << ": a loud signal is not clipped away";
    }
}

TEST (EchoSpaceDelay, SilenceRecordsExactZerosAtEveryFeedbackAndAfterAReset)
{
    // A silent record sample has no logarithm: the follower hears the floor
    // instead, so the gain stays finite and silence stays exactly silent.
    for (const float feedback : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (testing::Message() << "feedback " << feedback);
        EchoSpaceDelay model;
        load (model, 48000.0, 512, wetOnlySettings (100.0f, feedback, 0.5f, 0.5f));

        auto out = run (model, std::vector<double> (96000, 0.0), 512);
        EXPECT_EQ (peak (out, 0, out.size()), 0.0);
        ASSERT_TRUE (allFinite (out));

        run (model, noise (4800, 0.5), 512);
        model.resetResources();
        out = run (model, std::vector<double> (48000, 0.0), 512);
        EXPECT_EQ (peak (out, 0, out.size()), 0.0);
        ASSERT_TRUE (allFinite (out));
    }
}

TEST (EchoSpaceDelay, QuietestRecordingsAreMadeAtTheGainOfTheSilenceFloor)
{
    // After silence the level follower rests at the floor. An impulse twice as
    // high passes the input gate four times as strong (the gate opens with the
    // level), so where the floor sets the record gain its echo is exactly four
    // times as high. Above the floor the gain follows the level and the louder
    // impulse is recorded hotter still.
    struct Case
    {
        double height;
        bool atTheFloor;
    };
    const Case cases[] { { 1e-6, true }, { 1e-7, true }, { 0.01, false } };

    const double rate = 48000.0;
    const size_t n0 = 48000, delay = 4800, window = 96;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "impulse " << c.height);
        double echoPeak[2] {};
        for (int k = 0; k < 2; ++k)
        {
            EchoSpaceDelay model;
            load (model, rate, 512, wetOnlySettings (100.0f, 0.0f, 0.5f));
            const auto out = run (model, impulses (n0 + delay + window, { n0 }, (k + 1) * c.height), 512);
            EXPECT_EQ (peak (out, n0 + 1, n0 + delay - window), 0.0) << "nothing comes back early";
            echoPeak[k] = peak (out, n0 + delay - window, out.size());
        }

        ASSERT_GT (echoPeak[0], 0.0);
        const double ratio = echoPeak[1] / echoPeak[0];
        if (c.atTheFloor)
            EXPECT_NEAR (ratio, 4.0, 4e-3);
        else
            EXPECT_GT (ratio, 4.08);
    }
}

TEST (EchoSpaceDelay, LoudRepeatsHoldAtOneSteadyLevelAtFullFeedback)
{
    // At full feedback the loop's gain is near one and rises with the level
    // (the gain law), so loud repeats settle where the clipper holds them.
    // The clipper keeps what is recorded within ±1 before the law, so at a
    // flat or darker tone the wet output never exceeds the law's loudest gain
    // times the wet trim; a treble boost of up to +12 dB may lift it fourfold.
    const double rate = 48000.0;
    const size_t second = 48000, length = 16 * second, burst = 12000;

    struct Case
    {
        float tone;
        double ceiling;
    };
    const Case cases[] {
        { 0.0f, loudestRecordGain * wetTrim },
        { 0.5f, loudestRecordGain * wetTrim },
        { 1.0f, 4.0 * loudestRecordGain * wetTrim },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "tone " << c.tone);
        auto input = noise (burst, 0.5);
        input.resize (length, 0.0);

        EchoSpaceDelay model;
        load (model, rate, 512, wetOnlySettings (300.0f, 1.0f, c.tone, 0.5f));
        const auto out = run (model, input, 512);

        ASSERT_TRUE (allFinite (out));
        const double early = rms (out, second, 2 * second);
        const double late = rms (out, length - second, length);
        const double before = rms (out, length - 2 * second, length - second);
        EXPECT_GT (late, early) << "the repeats do not die away";
        EXPECT_NEAR (20.0 * std::log10 (late / before), 0.0, 0.5) << "one steady level";
        EXPECT_LT (peak (out, second, length), c.ceiling);
    }
}

TEST (EchoSpaceDelay, ToneShelfSitsAt1500HzBelowTheMiddleAnd2700HzFromIt)
{
    // The tone shelf is the last stage and outside the loop: with no feedback
    // two tone settings differ at one frequency by their shelves alone, and
    // against the middle (flat) setting that is the shelf itself: half its
    // gain at its corner, nearly all of it far above.
    struct Case
    {
        float tone;
        double hz;
        double expectedDb;
        double toleranceDb;
    };
    const Case cases[] {
        { 0.49f, 1500.0, -0.12, 0.005 }, { 0.49f, 16000.0, -0.24, 0.005 }, { 0.0f, 1500.0, -6.0, 0.02 },
        { 1.0f, 2700.0, 6.0, 0.02 },     { 1.0f, 16000.0, 12.0, 0.2 },   { 1.0f, 100.0, 0.0, 0.05 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (toneDifferenceDb<EchoSpaceDelay> (c.tone, 0.5f, c.hz, 48000.0), c.expectedDb, c.toleranceDb)
            << "tone " << c.tone << " at " << c.hz << " Hz";
}

TEST (EchoSpaceDelay, LowCutRemovesASteadyPlaybackFromWhatIsHeardAndFedBack)
{
    // A constant input is recorded as a constant; the low-cut, when on, sits
    // before both the output and the feedback tap, so once the repeats of the
    // input's onset have died away nothing of it remains.
    const double rate = 48000.0;
    const size_t length = 6 * 48000, tail = 24000;

    for (const bool lowCutOn : { false, true })
    {
        SCOPED_TRACE (testing::Message() << "low-cut " << (lowCutOn ? "on" : "off"));
        EchoSpaceDelay model;
        auto settings = wetOnlySettings (100.0f, 0.5f, 0.5f, 0.5f);
        settings.push_back ({ ParamIndex::lowCutOn, lowCutOn ? 1.0f : 0.0f });
        load (model, rate, 512, settings);

        const auto out = run (model, std::vector<double> (length, 0.1), 512);
        if (lowCutOn)
            EXPECT_LT (peak (out, length - tail, length), 1e-9);
        else
            EXPECT_GT (peak (out, length - tail, length), 0.01);
    }
}

TEST (EchoSpaceDelay, RecordsARunOfSamplesAtOnceExactlyAsSampleBySample)
{
    // The record stage runs over as many samples as the shortest read delay
    // allows. Reads that come closer than a block (short delays, deep
    // modulation, down to the clamp at zero), and blocks longer than the
    // whole tape with reads at its far end, must give what blocks of one
    // sample give, bit for bit.
    struct Case
    {
        const char* what;
        double sampleRate;
        int blockSize;
        float delayMs, depth;
    };
    const Case cases[] {
        { "shortest delay, full depth, reads at the clamp", 48000.0, 512, 5.0f, 1.0f },
        { "a run shorter than the block", 48000.0, 512, 9.0f, 0.7f },
        { "a run of a few samples", 96000.0, 256, 6.0f, 0.9f },
        { "a block longer than the tape", 22050.0, 50000, 2000.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const Settings settings = wetOnlySettings (c.delayMs, 0.8f, 0.6f, c.depth);
        const size_t length = (size_t) c.blockSize * 2 + 30000;
        auto input = noise (length / 2, 0.6);
        input.resize (length, 0.0);

        std::vector<double> outputs[2];
        for (const int blockSize : { 1, c.blockSize })
        {
            EchoSpaceDelay model;
            load (model, c.sampleRate, blockSize, settings);
            outputs[blockSize == 1 ? 0 : 1] = run (model, input, blockSize);
        }
        EXPECT_GT (peak (outputs[0], 0, length), 0.01) << "a signal to compare";
        EXPECT_EQ (outputs[0], outputs[1]);
    }
}
