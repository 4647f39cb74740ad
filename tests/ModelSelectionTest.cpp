/*
 * Checks how the processor builds and loads a model for each channel when an effect is chosen or
 * the processor is prepared. Recording models log every value handed to them, and the test
 * compares that log, call by call, with the expected list. It also checks that each prepare and
 * each new choice builds new instances, and that an effect number outside 1 to 11 empties both
 * slots. A last test checks that echoes in the old model are not heard after a switch.
 */
#include "ProcessorTestUtils.h"
#include "RecordingModel.h"

#include "effects/ParamIndex.h"

#include <gtest/gtest.h>

namespace
{
using Calls = std::vector<std::pair<int, float>>;

// Assumes the slot holds a RecordingModel, as it does only when the processor was built with
// createRecordingModel.
RecordingModel& recorder (NebulonAudioProcessor& processor, int channel)
{
    return *dynamic_cast<RecordingModel*> (processor.getModel (channel));
}

// The values a fresh model must receive, in order, for the settings below.
Calls expectedHandOver (int effect, bool secondChannel, bool effectOn)
{
    // Percent settings from the test arrive as fractions (feedback 33 becomes 0.33), while
    // delayTime 777 ms and outputLevel -3 dB pass through unchanged.
    Calls calls { { ParamIndex::active, effectOn ? 1.0f : 0.0f },
                  { ParamIndex::delayTimeJump, 777.0f },
                  { ParamIndex::feedback, 0.33f },
                  { ParamIndex::tone, 0.44f },
                  { ParamIndex::modDepth, 0.55f },
                  { ParamIndex::modFeedback, 0.66f },
                  { ParamIndex::mix, 0.77f },
                  { ParamIndex::outputLevel, -3.0f },
                  { ParamIndex::trails, 0.0f } };

    // Each model follows the rate of its own group, whatever the others hold.
    const float rate = (effect == 3 || effect == 11) ? 3.0f : (effect == 4 || effect == 8) ? 4.0f : 2.0f;
    calls.emplace_back (ParamIndex::modRate, rate);

    // Only effects 7 and 10 receive a mode, taking the mode values 2 and 5 set in the test.
    if (effect == 7)
        calls.emplace_back (ParamIndex::mode, 2.0f);
    if (effect == 10)
        calls.emplace_back (ParamIndex::mode, 5.0f);
    // Only the second channel's model is told its channel; the first gets no channel call.
    if (secondChannel)
        calls.emplace_back (ParamIndex::channel, 1.0f);

    // The phase reset always comes last, after every other value.
    calls.emplace_back (ParamIndex::lfoPhase, 0.0f);
    return calls;
}
} // namespace

TEST (ModelSelection, HandsEveryNewModelTheCurrentValuesInOrder)
{
    for (bool effectOn : { true, false })
    {
        for (int effect = 1; effect <= 11; ++effect)
        {
            SCOPED_TRACE ("effect " + std::to_string (effect) + (effectOn ? " on" : " off"));
            // A new processor for each case keeps earlier selections out of the logs.
            NebulonAudioProcessor processor (createRecordingModel);
            processor.prepareToPlay (44100.0, 128);

            setParameters (processor, { { "effectState", effectOn ? 1.0f : 0.0f }, { "delayTime", 777.0f }, { "feedback", 33.0f },
                                        { "tone", 44.0f }, { "modDepth", 55.0f }, { "modFeedback", 66.0f }, { "mix", 77.0f },
                                        { "outputLevel", -3.0f }, { "trails", 0.0f }, { "modRate", 2.0f }, { "modRateSimple", 3.0f },
                                        { "modRateFlanger", 4.0f }, { "multiheadMode", 5.0f }, { "nimbusMode", 2.0f } });

            auto* before = processor.getModel (0);
            processor.setAndInitEffect (effect);
            // The model must be new, so the log holds only what setAndInitEffect handed over and
            // nothing from prepareToPlay.
            ASSERT_NE (processor.getModel (0), before);

            for (int channel = 0; channel < 2; ++channel)
            {
                auto& model = recorder (processor, channel);
                EXPECT_EQ (model.effect, effect);
                EXPECT_TRUE (model.isPrepared());
                EXPECT_EQ (model.getSampleRate(), 44100.0);
                EXPECT_EQ (model.getBlockSize(), 128);
                EXPECT_EQ (model.getChannel(), channel);

                const auto calls = model.takeCalls();
                const auto expected = expectedHandOver (effect, channel == 1, effectOn);
                // Stopping here on a size mismatch keeps the loop below from indexing past the end
                // of expected.
                ASSERT_EQ (calls.size(), expected.size()) << "channel " << channel;
                for (size_t i = 0; i < calls.size(); ++i)
                {
                    EXPECT_EQ (calls[i].first, expected[i].first) << "call " << i << ", channel " << channel;
                    EXPECT_FLOAT_EQ (calls[i].second, expected[i].second) << "call " << i << ", channel " << channel;
                }
            }
        }
    }
}

TEST (ModelSelection, EveryPrepareAndReselectionBuildsFreshModelsAndOutOfRangeEmptiesTheSlots)
{
    NebulonAudioProcessor processor (createRecordingModel);
    processor.prepareToPlay (48000.0, 256);
    auto* first = processor.getModel (0);
    ASSERT_NE (first, nullptr);

    processor.prepareToPlay (96000.0, 512);
    auto* second = processor.getModel (0);
    // A second prepare replaces the model rather than re-preparing it, so the new one reports the
    // new rate of 96000.
    EXPECT_NE (second, first);
    EXPECT_EQ (second->getSampleRate(), 96000.0);

    processor.setAndInitEffect (1);
    EXPECT_NE (processor.getModel (0), second);

    // 0, 12 and -3 all lie outside 1 to 11, and each empties both channel slots.
    for (int outside : { 0, 12, -3 })
    {
        processor.setAndInitEffect (outside);
        EXPECT_EQ (processor.getModel (0), nullptr);
        EXPECT_EQ (processor.getModel (1), nullptr);
    }

    // Released models stay in their slots, unprepared, until the next prepare.
    processor.setAndInitEffect (5);
    processor.releaseResources();
    ASSERT_NE (processor.getModel (1), nullptr);
    EXPECT_FALSE (processor.getModel (1)->isPrepared());
}

// With "Trails" on and echoes in the line, a new model (also the same one
// again, or after a prepare) starts from silence.
TEST (ModelSelection, NewModelsStartFromSilence)
{
    struct Case { const char* what; int effect; bool prepareAgain; };
    for (const auto& c : { Case { "same model again", 11, false }, Case { "another model", 1, false }, Case { "prepare", 11, true } })
    {
        SCOPED_TRACE (c.what);
        // The default factory builds real models, so the echoes here are real output.
        NebulonAudioProcessor processor;
        processor.prepareToPlay (48000.0, 480);
        setParameter (processor, "program", 11.0f);
        // 100 ms is 4800 samples at 48000 Hz, so within the 20 silent blocks of 480 samples (9600
        // samples) old echoes would come round at least once.
        setParameter (processor, "delayTime", 100.0f);
        setParameter (processor, "trails", 1.0f);

        juce::MidiBuffer midi;
        juce::AudioBuffer<float> burst (2, 480);
        juce::Random random (1);
        for (int i = 0; i < 480; ++i)
            burst.setSample (0, i, random.nextFloat() - 0.5f), burst.setSample (1, i, random.nextFloat() - 0.5f);
        processor.processBlock (burst, midi);

        if (c.prepareAgain)
            processor.prepareToPlay (48000.0, 480);
        else
            processor.setAndInitEffect (c.effect);

        float loudest = 0.0f;
        for (int block = 0; block < 20; ++block)
        {
            juce::AudioBuffer<float> silence (2, 480);
            silence.clear();
            processor.processBlock (silence, midi);
            loudest = std::max (loudest, silence.getMagnitude (0, 480));
        }
        // Only exact silence passes, so even a faint leftover echo fails.
        EXPECT_EQ (loudest, 0.0f);
    }
}
