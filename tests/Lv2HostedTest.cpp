// The LV2 build hosted through lilv, the LV2 hosting library most Linux hosts
// use: a control moved mid-stream sounds as the same move does through the
// VST3 build.

#include "HostedPlugin.h"
#include "Lv2TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace lv2test;
using Lv2Host = Host;
using Lv2Instance = Instance;

// Converts a plain value to 0..1 through the parameter's range, step and skew, which is the form
// the VST3 parameters take. An id with no definition gives 0.
float normalised (const char* id, float value)
{
    for (const auto& definition : parameterDefinitions)
        if (std::strcmp (definition.id, id) == 0)
            return juce::NormalisableRange<float> (definition.start, definition.end, definition.step, definition.skew).convertTo0to1 (value);
    return 0.0f;
}

// The start settings are applied before activation. The later settings are applied at block
// changeAt, and they move feedback, tone and delayTime.
const std::vector<std::pair<const char*, float>> startSettings { { "delayTime", 250.0f }, { "feedback", 40.0f }, { "mix", 60.0f }, { "program", 11.0f } };
const std::vector<std::pair<const char*, float>> laterSettings { { "feedback", 80.0f }, { "tone", 20.0f }, { "delayTime", 180.0f } };
} // namespace

TEST (Lv2Hosted, ControlsMovedMidStreamSoundAsTheSameMovesThroughTheVst3Build)
{
    Lv2Host host;
    ASSERT_NE (host.plugin, nullptr);
    Lv2Instance lv2 (host);
    ASSERT_NE (lv2.instance, nullptr);

    auto vst3 = HostedPlugin::load (rate, blockSize);
    ASSERT_NE (vst3, nullptr);

    // LV2 sets each control by its symbol, while the VST3 build finds the parameter by its display
    // name. Both receive the same value.
    for (const auto& [id, value] : startSettings)
    {
        lv2.set (id, value);
        const auto* definition = std::find_if (parameterDefinitions.begin(), parameterDefinitions.end(), [id = id] (auto& d) { return std::strcmp (d.id, id) == 0; });
        HostedPlugin::parameterNamed (*vst3, definition->name)->setValueNotifyingHost (normalised (id, value));
    }
    // Activation comes only after the start settings, so both builds start from the same state.
    lv2.activate();
    vst3->prepareToPlay (rate, blockSize);

    // The run is 120 blocks long, and the controls move at the start of block 40.
    const int numBlocks = 120, changeAt = 40;
    const auto input = testSignal (numBlocks * blockSize);
    std::vector<float> fromLv2[2], fromVst3[2];
    for (int block = 0; block < numBlocks; ++block)
    {
        // The changes come before block 40 is processed, so both builds hear them from that
        // block's first sample.
        if (block == changeAt)
            for (const auto& [id, value] : laterSettings)
            {
                lv2.set (id, value);
                const auto* definition = std::find_if (parameterDefinitions.begin(), parameterDefinitions.end(), [id = id] (auto& d) { return std::strcmp (d.id, id) == 0; });
                HostedPlugin::parameterNamed (*vst3, definition->name)->setValueNotifyingHost (normalised (id, value));
            }

        // Both builds read the same slice of input, starting at block × blockSize.
        lv2.run (input, block * blockSize, fromLv2);
        HostedPlugin::run (*vst3, input, block * blockSize, blockSize, fromVst3);
    }
    vst3->releaseResources();

    for (int c = 0; c < 2; ++c)
        EXPECT_LE (largestDifference (fromLv2[c], fromVst3[c]), 1e-6f) << "channel " << c;

    // The move is heard: the output differs from a run without it, from the
    // block of the move on and not before.
    Lv2Instance unmoved (host);
    // This instance gets the same start settings and is never moved, which gives the reference
    // run.
    for (const auto& [id, value] : startSettings)
        unmoved.set (id, value);
    unmoved.activate();
    std::vector<float> withoutMove[2];
    for (int block = 0; block < numBlocks; ++block)
        unmoved.run (input, block * blockSize, withoutMove);
    // The first 40 blocks must match exactly, which shows the move changed nothing before it
    // happened.
    EXPECT_EQ (largestDifference (std::vector<float> (fromLv2[0].begin(), fromLv2[0].begin() + changeAt * blockSize),
                                  std::vector<float> (withoutMove[0].begin(), withoutMove[0].begin() + changeAt * blockSize)),
               0.0f);
    // Over the whole run the move must change channel 0 by more than 0.05 somewhere.
    EXPECT_GT (largestDifference (fromLv2[0], withoutMove[0]), 0.05f);
}
