// The two mode parameters through the built bundle: each reaches only the
// model it belongs to.

#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// A 50 ms noise burst and silence after it, rendered through the hosted
// plug-in with the model and mode values given; returns the left channel.
std::vector<float> renderWith (int effect, const std::vector<std::pair<const char*, float>>& values)
{
    auto instance = HostedPlugin::load();
    if (instance == nullptr)
        return {};
    HostedPlugin::parameterNamed (*instance, "Program")->setValueNotifyingHost ((float) (effect - 1) / 10.0f);
    for (const auto& [name, normalised] : values)
        HostedPlugin::parameterNamed (*instance, name)->setValueNotifyingHost (normalised);
    instance->prepareToPlay (48000.0, 512);

    juce::MidiBuffer midi;
    juce::Random random (5);
    std::vector<float> left;
    for (int block = 0; block < 60; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        for (int i = 0; i < 512; ++i)
        {
            const float x = block * 512 + i < 2400 ? random.nextFloat() - 0.5f : 0.0f;
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        instance->processBlock (buffer, midi);
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
    }
    instance->releaseResources();
    return left;
}

float peakBetween (const std::vector<float>& signal, double fromMs, double toMs)
{
    float peak = 0.0f;
    for (size_t i = (size_t) (fromMs * 48.0); i < (size_t) (toMs * 48.0) && i < signal.size(); ++i)
        peak = std::max (peak, std::abs (signal[i]));
    return peak;
}
} // namespace

TEST (HostedModes, EachModeParameterChangesOnlyItsOwnModel)
{
    // The default delay is 400 ms. Mode (Tape) 1 moves Multihead Tape's echo
    // to its quarter head at 100 ms; Mode (Nimbus) 2 adds Nimbus Delay's tap
    // at three quarters, 300 ms.
    struct Case
    {
        int effect;
        const char* ownMode;
        float ownValue;     // normalised
        double movedEchoMs; // where the changed mode brings an echo the default has not
        const char* otherMode;
        float otherValue;
    };
    const Case cases[] {
        { 10, "Mode (Tape)", 1.0f / 15.0f, 100.0, "Mode (Nimbus)", 1.0f },
        { 7, "Mode (Nimbus)", 2.0f / 3.0f, 300.0, "Mode (Tape)", 2.0f / 15.0f }, // 2 would also be a Nimbus mode
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ownMode);
        const auto standard = renderWith (c.effect, {});
        ASSERT_FALSE (standard.empty());
        EXPECT_GT (peakBetween (standard, 400.0, 460.0), 0.02f) << "the selected model echoes at the delay time";
        EXPECT_LT (peakBetween (standard, 80.0, 380.0), 1.0e-3f);

        const auto moved = renderWith (c.effect, { { c.ownMode, c.ownValue } });
        EXPECT_GT (peakBetween (moved, c.movedEchoMs, c.movedEchoMs + 60.0), 0.02f);

        EXPECT_EQ (renderWith (c.effect, { { c.otherMode, c.otherValue } }), standard) << c.otherMode << " leaves the model alone";
    }
}
