// The paired build of every model (both channels of a stereo pair in one
// pass, one lane each) against its one-channel build run once per channel:
// each lane's output must equal that channel's, bit for bit, whatever the
// input, the block size and the events between blocks. A model without a
// paired build yet is reported as skipped.

#include "ModelTestSupport.h"
#include "ProcessorTestUtils.h"

#include "processor/ModelHandOver.h"
#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>

using namespace modeltest;

namespace
{
constexpr double rate = 48000.0;
// At 48 kHz this runs 23 full blocks of 512 and a last one of 224, and 1714 blocks of 7 and a last
// one of 2, so every size also exercises a short final block.
constexpr size_t length = 12000; // 250 ms

// What happens before a block: the block's index and what is done to each
// model there (the pair and both single channels get the same calls).
struct Event
{
    // The event fires before the block whose range holds this sample. With blocks of 512, an event
    // at 3000 lands before the block starting at 2560; only with blocks of 1 does it land exactly
    // on its sample.
    size_t atSample;
    // The same callable is run on the pair and on each single model, so all three see identical
    // calls at identical points.
    std::function<void (EffectModel&)> apply;
};

// Index and value are captured by value, so the event stays valid after this returns.
Event set (size_t atSample, int index, float value)
{
    return { atSample, [index, value] (EffectModel& m) { m.setParam (index, value); } };
}

Event restart (size_t atSample)
{
    return { atSample, [] (EffectModel& m) { m.restartModulation(); } };
}

// Noise scaled far below the smallest normal double (about 2e-320 at most), so every lane meets
// subnormal values.
std::vector<double> denormalNoise (unsigned seed)
{
    auto x = noise (length, 1.0, seed);
    for (auto& v : x)
        v *= 4.0 * DBL_TRUE_MIN * 1.0e3; // a few thousand times the smallest subnormal
    return x;
}

// Every third sample is +0 and the rest are -0. Since lanes are compared by bit pattern, an output
// that flips the sign of a zero counts as a difference.
std::vector<double> negativeZeros()
{
    auto x = std::vector<double> (length, -0.0);
    for (size_t i = 0; i < length; i += 3)
        x[i] = 0.0;
    return x;
}

// Takes the vector by value, so the caller's copy is untouched. A `to` past the end is clipped to
// the size.
std::vector<double> gapped (std::vector<double> x, size_t from, size_t to)
{
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        x[i] = 0.0;
    return x;
}

// Needs at least 2002 samples. A NaN and two adjacent infinities of opposite sign; their outputs
// must also match bit for bit.
std::vector<double> withNonFinite (std::vector<double> x)
{
    x[100] = std::numeric_limits<double>::quiet_NaN();
    x[2000] = std::numeric_limits<double>::infinity();
    x[2001] = -std::numeric_limits<double>::infinity();
    return x;
}

struct Case
{
    const char* what;
    std::map<std::string, float> raw; // host values other than the defaults
    // Both vectors must be as long as each other, because run sizes every lane by the first
    // channel.
    std::vector<double> left, right;
    std::vector<Event> events;
};

// Built afresh on each call, so each effect starts from unmodified inputs.
std::vector<Case> cases()
{
    // Different seeds per lane, so a lane that read the other's data or state would show a
    // difference.
    const auto a = noise (length, 0.5, 1), b = noise (length, 0.5, 2);
    const auto loud = sine (length, 700.0, 1.0, rate);
    // Host values, which handOverParameters converts; the events below bypass that and call
    // setParam with the model's own values.
    const std::map<std::string, float> moving { { "delayTime", 40.0f }, { "feedback", 70.0f }, { "modDepth", 90.0f },
                                                { "mix", 60.0f }, { "modRate", 3.0f }, { "modRateSimple", 3.0f },
                                                { "modRateFlanger", 2.0f }, { "tone", 30.0f } };
    // Copies the moving values and overrides or adds the given entries, e.g. feedback 70 becomes
    // 100 for the limiter case.
    auto with = [&] (std::map<std::string, float> extra) {
        auto raw = moving;
        for (const auto& [id, value] : extra)
            raw[id] = value;
        return raw;
    };

    // Several cases feed the two lanes different signals (one silent, one gapped), so lane states
    // diverge and any sharing between lanes shows up.
    return {
        { "noise", moving, a, b, {} },
        { "silence, then noise in one channel", moving, std::vector<double> (length, 0.0), gapped (b, 0, 3000), {} },
        { "negative zeros", moving, negativeZeros(), std::vector<double> (length, -0.0), {} },
        { "denormal-range input", moving, denormalNoise (3), denormalNoise (4), {} },
        { "non-finite input", moving, withNonFinite (a), b, {} },
        { "values change mid-run", moving, a, b,
          { set (3000, ParamIndex::delayTime, 75.0f), set (3000, ParamIndex::feedback, 0.9f),
            set (3000, ParamIndex::tone, 0.8f), set (5000, ParamIndex::modDepth, 0.2f),
            set (5000, ParamIndex::modRate, 6.0f), set (6000, ParamIndex::mix, 0.3f),
            set (6000, ParamIndex::outputLevel, -4.0f), set (7000, ParamIndex::modFeedback, 0.9f),
            set (7000, ParamIndex::mode, 2.0f) } },
        { "hand-over of values off their defaults", with ({ { "effectState", 1.0f }, { "outputLevel", 3.0f },
                                                            { "trails", 0.0f }, { "multiheadMode", 5.0f },
                                                            { "nimbusMode", 3.0f }, { "modFeedback", 20.0f } }),
          a, b, {} },
        { "ping-pong", moving, a, b, { set (0, ParamIndex::pingPongOn, 1.0f), set (6000, ParamIndex::delayTime, 120.0f) } },
        { "reverse", moving, a, b, { set (0, ParamIndex::reverseOn, 1.0f), set (8000, ParamIndex::reverseOn, 0.0f) } },
        { "swell", moving, gapped (a, 2000, 5000), b, { set (0, ParamIndex::swellOn, 1.0f), set (0, ParamIndex::swellRise, 30.0f) } },
        { "ducking", moving, a, gapped (b, 4000, 8000),
          { set (0, ParamIndex::duckOn, 1.0f), set (0, ParamIndex::duckThreshold, -30.0f), set (0, ParamIndex::duckRelease, 50.0f) } },
        { "off with and without trails", moving, a, b,
          { set (3000, ParamIndex::active, 0.0f), set (6000, ParamIndex::trails, 0.0f), set (9000, ParamIndex::active, 1.0f) } },
        // The silent lane lands its restart and glides at once, the other fades.
        { "restart with one channel silent", moving, gapped (a, 0, 5000), b,
          { set (2000, ParamIndex::delayTime, 90.0f), set (2000, ParamIndex::feedback, 0.2f), restart (3000) } },
        { "restart while both ring", moving, a, b, { restart (3000), set (3000, ParamIndex::lfoPhase, 0.3f) } },
        { "full feedback into the loop limiter", with ({ { "feedback", 100.0f }, { "modDepth", 0.0f }, { "mix", 100.0f } }),
          loud, b, {} },
    };
}

// Lookup order is the case's map, then the parameter's default, then 0 for an id no definition
// has.
float rawValueIn (const std::map<std::string, float>& raw, const char* id)
{
    if (auto found = raw.find (id); found != raw.end())
        return found->second;
    for (const auto& definition : parameterDefinitions)
        if (std::strcmp (definition.id, id) == 0)
            return definition.defaultValue;
    return 0.0f;
}

// Prepares a model and hands it the values as the processor does.
void handOver (EffectModel& model, int effect, bool secondChannel, const std::map<std::string, float>& raw, int blockSize)
{
    // Prepared with the same block size the run uses, before any value is set.
    model.prepare (rate, blockSize);
    // The paired model gets the first channel's hand-over, like the first single model; the second
    // single model gets the second channel's.
    handOverParameters (effect, secondChannel, [&raw] (const char* id) { return rawValueIn (raw, id); },
                        [&model] (int index, float value) { model.setParam (index, value); });
}

// Runs the channels through the model in blocks, applying the events due
// before each block.
void run (EffectModel& model, std::vector<std::vector<double>*> channels, const std::vector<Event>& events, int blockSize)
{
    // Every channel must be at least this long, since processLanes reads each at the same offsets.
    const size_t total = channels[0]->size();
    for (size_t start = 0; start < total; start += (size_t) blockSize)
    {
        const size_t end = std::min (total, start + (size_t) blockSize);
        // Each event is checked against every block. One at or past the total length never fires.
        for (const auto& event : events)
            if (event.atSample >= start && event.atSample < end)
                event.apply (model);

        // One pointer per lane into the caller's vectors, processed in place, so the inputs are
        // overwritten with the output.
        std::vector<double*> at;
        for (auto* channel : channels)
            at.push_back (channel->data() + start);
        model.processLanes (at.data(), (int) (end - start));
    }
}

// Compares raw bytes. So -0 and +0 differ, NaNs with different payloads differ, and a NaN equals
// an identical NaN. Returns the size when nothing differs, and assumes y is at least as long as x.
size_t firstDifference (const std::vector<double>& x, const std::vector<double>& y)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::memcmp (&x[i], &y[i], sizeof (double)) != 0)
            return i;
    return x.size();
}

// The parameter is the effect number, counted from 1, as the display-name lookup by effect - 1
// shows.
class PairedModels : public testing::TestWithParam<int>
{
};
} // namespace

TEST_P (PairedModels, EachLaneEqualsItsChannelRunAloneBitForBit)
{
    const int effect = GetParam();
    // This probe only asks whether a paired build exists. Its model is dropped, and each run below
    // builds its own.
    if (createPairedEffectModel (effect) == nullptr)
        GTEST_SKIP() << effectDisplayNames[(size_t) effect - 1] << " has no paired build yet";

    for (const auto& c : cases())
    {
        // 512 is the usual size. 7 divides neither the length nor the event times. 1 applies every
        // event on its exact sample.
        for (const int blockSize : { 512, 7, 1 })
        {
            SCOPED_TRACE (testing::Message() << c.what << ", blocks of " << blockSize);
            // Fresh models for each case and block size, so no state carries over between runs.
            auto paired = createPairedEffectModel (effect);
            auto first = createEffectModel (effect), second = createEffectModel (effect);
            handOver (*paired, effect, false, c.raw, blockSize);
            handOver (*first, effect, false, c.raw, blockSize);
            handOver (*second, effect, true, c.raw, blockSize);

            // Copies, because run processes in place and the case's inputs are reused for the next
            // block size.
            auto left = c.left, right = c.right, alone0 = c.left, alone1 = c.right;
            run (*paired, { &left, &right }, c.events, blockSize);
            run (*first, { &alone0 }, c.events, blockSize);
            run (*second, { &alone1 }, c.events, blockSize);

            // The reported number is the first sample whose bits differ; ASSERT stops the
            // remaining block sizes for this effect.
            ASSERT_EQ (firstDifference (left, alone0), left.size()) << "left lane";
            ASSERT_EQ (firstDifference (right, alone1), right.size()) << "right lane";
        }
    }
}

// The processor runs a stereo pair through the paired build, a mono layout
// and a custom one-channel factory through one model per channel; both give
// the same samples, also across a change of a value while playing.
TEST_P (PairedModels, TheProcessorsPairedPathSoundsAsItsTwoChannelPath)
{
    const int effect = GetParam();
    if (createPairedEffectModel (effect) == nullptr)
        GTEST_SKIP() << effectDisplayNames[(size_t) effect - 1] << " has no paired build yet";

    // The second processor is given createEffectModel as its factory, so it builds one model per
    // channel.
    NebulonAudioProcessor paired, single (createEffectModel);
    std::vector<juce::AudioBuffer<double>> outputs;
    for (auto* processor : { &paired, &single })
    {
        processor->prepareToPlay (rate, 256);
        setParameter (*processor, "program", (float) effect);
        setParameter (*processor, "modDepth", 80.0f);
        setParameter (*processor, "delayTime", 60.0f);
    }
    // The paired path holds a single two-lane model in slot 0 and nothing in slot 1, while the
    // other path has a one-lane model there.
    ASSERT_EQ (paired.getModel (0)->lanes(), 2);
    ASSERT_EQ (paired.getModel (1), nullptr);
    ASSERT_EQ (single.getModel (1)->lanes(), 1);

    const auto a = noise (24 * 256, 0.5, 5), b = noise (24 * 256, 0.5, 6);
    for (auto* processor : { &paired, &single })
    {
        juce::AudioBuffer<double> out (2, (int) a.size());
        juce::MidiBuffer midi;
        for (int block = 0; block < 24; ++block)
        {
            // The feedback change comes before block 10, at sample 2560, in both processors.
            if (block == 10)
                setParameter (*processor, "feedback", 85.0f);
            juce::AudioBuffer<double> buffer (2, 256);
            for (int i = 0; i < 256; ++i)
            {
                buffer.setSample (0, i, a[(size_t) (block * 256 + i)]);
                buffer.setSample (1, i, b[(size_t) (block * 256 + i)]);
            }
            processor->processBlock (buffer, midi);
            // processBlock writes into the buffer, so each block's output is gathered at offset
            // block × 256.
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, block * 256, buffer, ch, 0, 256);
        }
        outputs.push_back (out);
    }

    // outputs[0] is the paired processor and outputs[1] the per-channel one; both channels must
    // match byte for byte.
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (std::memcmp (outputs[0].getReadPointer (ch), outputs[1].getReadPointer (ch), a.size() * sizeof (double)), 0) << ch;
}

// One instance per registered effect, named by modelName.
INSTANTIATE_TEST_SUITE_P (Registered, PairedModels, testing::ValuesIn (registeredEffects()), modelName);
