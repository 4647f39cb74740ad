// Properties every registered model must have. A new model is covered as
// soon as it is registered.

#include "ModelTestSupport.h"

#include "effects/blocks/Lfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>

using namespace modeltest;

namespace
{
Settings moderateSettings()
{
    return { { ParamIndex::active, 1.0f },      { ParamIndex::delayTimeJump, 100.0f }, { ParamIndex::feedback, 0.5f },
             { ParamIndex::tone, 0.5f },        { ParamIndex::modDepth, 0.5f },        { ParamIndex::modFeedback, 0.5f },
             { ParamIndex::mix, 0.75f },        { ParamIndex::outputLevel, 0.0f },     { ParamIndex::trails, 1.0f },
             { ParamIndex::modRate, 2.0f },     { ParamIndex::lfoPhase, 0.0f } };
}

class AllModels : public testing::TestWithParam<int>
{
protected:
    std::unique_ptr<AudioEffect> make() const { return createEffectModel (GetParam()); }
};
} // namespace

TEST_P (AllModels, NoiseThenSilenceStaysFiniteBoundedAndDecaysAtEveryRateAndBlockSize)
{
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const size_t noiseLength = (size_t) (0.5 * rate), tenth = (size_t) (0.1 * rate);
        auto input = noise (noiseLength, 1.0);
        input.resize (noiseLength + (size_t) (3.0 * rate), 0.0);

        std::vector<double> reference;
        for (const int blockSize : { 512, 64, 7, 1 })
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, blocks of " << blockSize);
            auto model = make();
            load (*model, rate, blockSize, moderateSettings());
            const auto out = run (*model, input, blockSize);

            ASSERT_TRUE (allFinite (out));
            const double loudest = peak (out, 0, out.size());
            EXPECT_LT (loudest, 4.0);
            EXPECT_GT (peak (out, noiseLength, noiseLength + tenth), 0.01) << "echoes follow the noise";
            EXPECT_LT (peak (out, out.size() - tenth, out.size()), 1e-4 * loudest) << "and die away";

            // Every stage runs per sample, so the block size changes nothing.
            if (reference.empty())
                reference = out;
            else
                EXPECT_EQ (out, reference);
        }
    }
}

TEST_P (AllModels, SecondChannelReadsItsModulationAQuarterCycleAhead)
{
    const double rate = 48000.0;
    const auto input = noise (2 * 48000, 0.5, 11);

    auto first = make(), second = make(), shifted = make();
    for (auto* model : { first.get(), second.get(), shifted.get() })
    {
        load (*model, rate, 512, moderateSettings());
        model->setParam (ParamIndex::modDepth, 1.0f);
    }
    second->setParam (ParamIndex::channel, 1.0f);
    shifted->setParam (ParamIndex::lfoPhaseOffset, 0.25f);

    const auto a = run (*first, input, 512);
    const auto b = run (*second, input, 512);
    EXPECT_EQ (b, run (*shifted, input, 512));
    EXPECT_NE (a, b);
}

TEST_P (AllModels, FullFeedbackWithContinuousFullScaleInputStaysBounded)
{
    // 1 kHz repeats in phase every 100 ms, so at full feedback each pass adds
    // to the last: without a bound the level would grow without end.
    const double rate = 22050.0;
    const auto input = sine ((size_t) (10 * rate), 1000.0, 1.0, rate);

    auto model = make();
    auto settings = moderateSettings();
    settings.push_back ({ ParamIndex::feedback, 1.0f });
    settings.push_back ({ ParamIndex::mix, 1.0f });
    settings.push_back ({ ParamIndex::modDepth, 0.0f });
    load (*model, rate, 512, settings);

    const auto out = run (*model, input, 512);
    ASSERT_TRUE (allFinite (out));
    EXPECT_LT (peak (out, 0, out.size()), 16.0); // +24 dBFS
}

TEST_P (AllModels, AMinuteAtFullFeedbackSettlesAtALevelAMusicianCanMonitor)
{
    // Half a second of full-scale noise starts the loop, then it runs alone
    // for a minute: a loop that runs away settles at or below about +3 dBFS
    // RMS with the tone and level at their defaults, and peaks stay below
    // +12 dBFS with the tone and the modulation depth at full.
    const double rate = 22050.0;
    const size_t minute = (size_t) (60 * rate), lastSeconds = (size_t) (5 * rate), firstSeconds = (size_t) (10 * rate);
    auto input = noise ((size_t) (0.5 * rate), 1.0, 3);
    input.resize (minute, 0.0);

    struct Case
    {
        const char* what;
        float toneAndDepth;
        bool settledRmsBounded;
    };
    const Case cases[] { { "default tone and depth", 0.5f, true }, { "full tone and depth", 1.0f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto model = make();
        auto settings = moderateSettings();
        settings.insert (settings.end() - 1, { { ParamIndex::delayTimeJump, 400.0f }, { ParamIndex::feedback, 1.0f }, { ParamIndex::mix, 1.0f },
                                               { ParamIndex::tone, c.toneAndDepth }, { ParamIndex::modDepth, c.toneAndDepth } });
        load (*model, rate, 512, settings);

        const auto out = run (*model, input, 512);
        ASSERT_TRUE (allFinite (out));
        const double settledRms = std::sqrt (energy (out, minute - lastSeconds, minute) / (double) lastSeconds);
        if (c.settledRmsBounded)
        {
            EXPECT_LE (20.0 * std::log10 (settledRms), 3.0);
        }
        EXPECT_LE (20.0 * std::log10 (peak (out, firstSeconds, minute)), 12.0);
    }
}

TEST_P (AllModels, ParameterChangesFromTwoThreadsWhileAudioRunsKeepTheOutputFiniteAndBounded)
{
    // Run under ThreadSanitizer, this shows that no model reads on the audio
    // thread what a parameter change writes on another.
    struct Range
    {
        int index;
        float low, high;
    };
    // Each thread moves its own half, and both move the tone and the delay time.
    const std::vector<Range> firstHalf { { ParamIndex::active, 0.0f, 1.0f },  { ParamIndex::feedback, 0.0f, 0.9f },
                                         { ParamIndex::modDepth, 0.0f, 1.0f }, { ParamIndex::modRate, 0.1f, 10.0f },
                                         { ParamIndex::mode, 0.0f, 15.0f },     { ParamIndex::tone, 0.0f, 1.0f },
                                         { ParamIndex::delayTime, 32.0f, 2000.0f } };
    const std::vector<Range> secondHalf { { ParamIndex::modFeedback, 0.0f, 1.0f }, { ParamIndex::mix, 0.0f, 1.0f },
                                          { ParamIndex::outputLevel, -6.0f, 6.0f }, { ParamIndex::trails, 0.0f, 1.0f },
                                          { ParamIndex::lfoPhase, 0.0f, 1.0f },     { ParamIndex::tone, 0.0f, 1.0f },
                                          { ParamIndex::delayTime, 32.0f, 2000.0f } };

    const double rate = 48000.0;
    const int blockSize = 256;
    auto model = make();
    load (*model, rate, blockSize, moderateSettings());
    const auto input = noise ((size_t) (2.0 * rate), 0.25, 5);

    std::atomic<bool> audioRunning { true };
    auto setter = [&] (const std::vector<Range>& ranges, unsigned seed) {
        return std::thread ([&, seed] {
            std::mt19937 rng (seed);
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);
            for (int i = 0; audioRunning.load(); ++i)
            {
                const auto& range = ranges[(size_t) i % ranges.size()];
                const float value = range.low + (range.high - range.low) * unit (rng);
                model->setParam (range.index, range.index == ParamIndex::mode ? std::round (value) : value);
                if (i % 16 == 0)
                    std::this_thread::yield();
            }
        });
    };
    auto first = setter (firstHalf, 1);
    auto second = setter (secondHalf, 2);

    std::vector<double> out;
    std::thread audio ([&] {
        out = run (*model, input, blockSize);
        audioRunning = false;
    });
    audio.join();
    first.join();
    second.join();

    // Bounded, not blown up: with feedback at 0.9, the output at +6 dB and the
    // tone at its brightest, a saturating model's echoes of this noise peak a
    // little above 4 in some interleavings of the two threads; a loop that
    // runs away grows far past any such bound.
    ASSERT_TRUE (allFinite (out));
    EXPECT_LT (peak (out, 0, out.size()), 8.0);
    EXPECT_GT (peak (out, 0, out.size()), 0.01) << "the model kept processing";
}

TEST_P (AllModels, RendersAsWithThePlainOscillatorFormulas)
{
    // The oscillators' fast arithmetic against sin, fmod and pow at every
    // sample, through the whole model, on both channels, full modulation.
    struct PlainFormulas
    {
        explicit PlainFormulas (bool on) { Lfo::plainFormulasForNewOscillators = on; }
        ~PlainFormulas() { Lfo::plainFormulasForNewOscillators = false; }
    };
    auto settings = moderateSettings();
    settings.push_back ({ ParamIndex::modDepth, 1.0f });
    auto input = noise (48000, 0.5);
    input.resize (96000, 0.0);

    for (const float channel : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (testing::Message() << "channel " << channel);
        settings.push_back ({ ParamIndex::channel, channel });
        std::vector<double> outputs[2];
        for (const bool plain : { true, false })
        {
            PlainFormulas formulas (plain);
            auto model = make();
            load (*model, 48000.0, 512, settings);
            outputs[plain ? 0 : 1] = run (*model, input, 512);
        }
        settings.pop_back();

        ASSERT_GT (peak (outputs[0], 48000, 96000), 0.01) << "echoes to compare";
        double worst = 0.0;
        for (size_t i = 0; i < input.size(); ++i)
            worst = std::max (worst, std::abs (outputs[0][i] - outputs[1][i]));
        EXPECT_LT (worst, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P (Registered, AllModels, testing::ValuesIn (registeredEffects()), modelName);
