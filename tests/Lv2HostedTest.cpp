// The LV2 build hosted through lilv, the LV2 hosting library most Linux hosts
// use: a control moved mid-stream sounds as the same move does through the
// VST3 build, and a saved state restores into a fresh instance.

#include "HostedPlugin.h"
#include "Lv2TestHost.h"
#include "formats/lv2/Lv2Ports.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

using Lv2Host = lv2test::Host;
using Lv2Instance = lv2test::Instance;
using lv2test::largestDifference;

std::vector<float> testSignal (int length)
{
    std::vector<float> signal ((size_t) length, 0.0f);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        signal[(size_t) i] = (float) (0.4 * std::sin (2.0 * M_PI * 330.0 * t) * std::exp (-4.0 * std::fmod (t, 0.5)));
    }
    return signal;
}

float normalised (const char* id, float value)
{
    for (const auto& definition : parameterDefinitions)
        if (std::strcmp (definition.id, id) == 0)
            return juce::NormalisableRange<float> (definition.start, definition.end, definition.step, definition.skew).convertTo0to1 (value);
    return 0.0f;
}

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

    for (const auto& [id, value] : startSettings)
    {
        lv2.set (id, value);
        const auto* definition = std::find_if (parameterDefinitions.begin(), parameterDefinitions.end(), [id = id] (auto& d) { return std::strcmp (d.id, id) == 0; });
        HostedPlugin::parameterNamed (*vst3, definition->name)->setValueNotifyingHost (normalised (id, value));
    }
    lilv_instance_activate (lv2.instance);
    vst3->prepareToPlay (rate, blockSize);

    const int numBlocks = 120, changeAt = 40;
    const auto input = testSignal (numBlocks * blockSize);
    std::vector<float> fromLv2[2], fromVst3[2];
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int block = 0; block < numBlocks; ++block)
    {
        if (block == changeAt)
            for (const auto& [id, value] : laterSettings)
            {
                lv2.set (id, value);
                const auto* definition = std::find_if (parameterDefinitions.begin(), parameterDefinitions.end(), [id = id] (auto& d) { return std::strcmp (d.id, id) == 0; });
                HostedPlugin::parameterNamed (*vst3, definition->name)->setValueNotifyingHost (normalised (id, value));
            }

        lv2.run (input, block * blockSize, fromLv2);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input.data() + block * blockSize, blockSize);
        vst3->processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            fromVst3[c].insert (fromVst3[c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);
    }
    vst3->releaseResources();

    for (int c = 0; c < 2; ++c)
        EXPECT_LE (largestDifference (fromLv2[c], fromVst3[c]), 1e-6f) << "channel " << c;

    // The move is heard: the output differs from a run without it, from the
    // block of the move on and not before.
    Lv2Instance unmoved (host);
    for (const auto& [id, value] : startSettings)
        unmoved.set (id, value);
    lilv_instance_activate (unmoved.instance);
    std::vector<float> withoutMove[2];
    for (int block = 0; block < numBlocks; ++block)
        unmoved.run (input, block * blockSize, withoutMove);
    EXPECT_EQ (largestDifference (std::vector<float> (fromLv2[0].begin(), fromLv2[0].begin() + changeAt * blockSize),
                                  std::vector<float> (withoutMove[0].begin(), withoutMove[0].begin() + changeAt * blockSize)),
               0.0f);
    EXPECT_GT (largestDifference (fromLv2[0], withoutMove[0]), 0.05f);
}

TEST (Lv2Hosted, ASavedStateRestoresIntoAFreshInstanceAndStandsUntilAControlMoves)
{
    Lv2Host host;
    ASSERT_NE (host.plugin, nullptr);
    // The instance that is saved runs with its controls moved.
    Lv2Instance saved (host);
    for (const auto& [id, value] : startSettings)
        saved.set (id, value);
    lilv_instance_activate (saved.instance);
    const auto input = testSignal (80 * blockSize);
    std::vector<float> ignored[2];
    saved.run (input, 0, ignored);
    LilvState* state = saved.save();
    ASSERT_NE (state, nullptr);

    // A fresh instance with its controls at the defaults takes the saved
    // settings from the state alone (its ports are not touched), restored
    // before it starts, as a host opening a session does.
    Lv2Instance restored (host);
    lilv_state_restore (state, restored.instance, nullptr, nullptr, 0, host.urids.features);
    lilv_state_free (state);
    lilv_instance_activate (restored.instance);

    // The reference starts with the saved settings on its controls.
    Lv2Instance reference (host);
    for (const auto& [id, value] : startSettings)
        reference.set (id, value);
    lilv_instance_activate (reference.instance);

    // Both play silence until any model change has landed, then the signal.
    const std::vector<float> silence (8 * blockSize, 0.0f);
    for (int block = 0; block < 8; ++block)
    {
        restored.run (silence, block * blockSize, ignored);
        reference.run (silence, block * blockSize, ignored);
    }
    std::vector<float> fromRestored[2], fromReference[2];
    for (int block = 0; block < 60; ++block)
    {
        restored.run (input, block * blockSize, fromRestored);
        reference.run (input, block * blockSize, fromReference);
    }
    EXPECT_LE (largestDifference (fromRestored[0], fromReference[0]), 1e-6f);
    EXPECT_LE (largestDifference (fromRestored[1], fromReference[1]), 1e-6f);

    // Moving a control afterwards takes over from the state.
    restored.set ("feedback", 0.0f);
    reference.set ("feedback", 0.0f);
    std::vector<float> movedRestored[2], movedReference[2];
    for (int block = 0; block < 30; ++block)
    {
        restored.run (input, block * blockSize, movedRestored);
        reference.run (input, block * blockSize, movedReference);
    }
    EXPECT_LE (largestDifference (movedRestored[0], movedReference[0]), 1e-6f);
}
