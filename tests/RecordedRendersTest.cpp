// Every registered model against a render recorded before its arithmetic was
// made faster: the same input and settings must give the same output within
// 1e-9. Filters summed in another order, oscillators rendered a block at a
// time and the like change rounding only; anything more shows up here.
//
// The recording holds every 16th sample of both channels: a difference that
// enters the feedback loop anywhere spreads to every later sample.
//
// NEBULON_RECORD_RENDERS=<file> writes a new recording instead of comparing
// (for a change that is meant to alter the sound).

#include "tests/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace modeltest;

namespace
{
constexpr size_t length = 24000; // 0.5 s at 48 kHz: noise for 0.3 s, then its echoes
constexpr size_t decimation = 16;
constexpr int blockSize = 256;

const char* const recordingPath = NEBULON_SOURCE_DIR "/tests/data/recorded-renders.bin";

// Short delay and strong feedback so many repeats pass every filter of the
// loop; full modulation depth so the oscillators move the read point; the
// low cut on where a model has one.
Settings busySettings (float channel)
{
    return { { ParamIndex::channel, channel },  { ParamIndex::active, 1.0f },       { ParamIndex::delayTimeJump, 40.0f },
             { ParamIndex::feedback, 0.7f },    { ParamIndex::tone, 0.7f },         { ParamIndex::modDepth, 1.0f },
             { ParamIndex::modFeedback, 0.6f }, { ParamIndex::mix, 0.75f },         { ParamIndex::outputLevel, 0.0f },
             { ParamIndex::trails, 1.0f },      { ParamIndex::modRate, 3.0f },      { ParamIndex::lfoPhase, 0.0f },
             { ParamIndex::lowCutOn, 1.0f },    { ParamIndex::lowCutFreq, 0.3f } };
}

std::vector<double> decimatedRender (int effect, float channel)
{
    auto input = noise (length * 3 / 5, 0.5, 7);
    input.resize (length, 0.0);

    auto model = createEffectModel (effect);
    load (*model, 48000.0, blockSize, busySettings (channel));
    const auto out = run (*model, input, blockSize);

    std::vector<double> kept;
    for (size_t i = 0; i < out.size(); i += decimation)
        kept.push_back (out[i]);
    return kept;
}

// All models in registry order, channel 0 then 1 of each.
std::vector<double> renderAll()
{
    std::vector<double> all;
    for (const int effect : registeredEffects())
        for (const float channel : { 0.0f, 1.0f })
        {
            const auto one = decimatedRender (effect, channel);
            all.insert (all.end(), one.begin(), one.end());
        }
    return all;
}

std::vector<double> readRecording (const std::string& path)
{
    std::ifstream file (path, std::ios::binary);
    std::vector<double> values;
    double v = 0.0;
    while (file.read (reinterpret_cast<char*> (&v), sizeof v))
        values.push_back (v);
    return values;
}
} // namespace

TEST (RecordedRenders, EveryModelRendersAsRecorded)
{
    const auto rendered = renderAll();

    if (const char* target = std::getenv ("NEBULON_RECORD_RENDERS"))
    {
        std::ofstream file (target, std::ios::binary);
        file.write (reinterpret_cast<const char*> (rendered.data()), (std::streamsize) (rendered.size() * sizeof (double)));
        ASSERT_TRUE (file.good()) << "could not write " << target;
        GTEST_SKIP() << "recorded " << rendered.size() << " samples to " << target;
    }

    const auto recorded = readRecording (recordingPath);
    ASSERT_EQ (recorded.size(), rendered.size()) << "the recording holds another set of models or lengths";

    const size_t perChannel = rendered.size() / (registeredEffects().size() * 2);
    for (size_t channel = 0; channel < rendered.size() / perChannel; ++channel)
    {
        const int effect = registeredEffects()[channel / 2];
        SCOPED_TRACE (testing::Message() << "effect " << effect << ", channel " << channel % 2);

        double worst = 0.0, loudest = 0.0;
        for (size_t i = channel * perChannel; i < (channel + 1) * perChannel; ++i)
        {
            worst = std::max (worst, std::abs (rendered[i] - recorded[i]));
            loudest = std::max (loudest, std::abs (recorded[i]));
        }
        EXPECT_GT (loudest, 0.01) << "the recording holds a signal";
        EXPECT_LT (worst, 1e-9);
    }
}
