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
    HostedPlugin::selectModel (*instance, effect);
    for (const auto& [name, normalised] : values)
        HostedPlugin::parameterNamed (*instance, name)->setValueNotifyingHost (normalised);
    instance->prepareToPlay (48000.0, 512);
    auto left = HostedPlugin::renderBurst (*instance, 60, 5, [] (double) {});
    instance->releaseResources();
    return left;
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
        EXPECT_GT (HostedPlugin::peakBetween (standard, 400.0, 460.0), 0.02f) << "the selected model echoes at the delay time";
        EXPECT_LT (HostedPlugin::peakBetween (standard, 80.0, 380.0), 1.0e-3f);

        const auto moved = renderWith (c.effect, { { c.ownMode, c.ownValue } });
        EXPECT_GT (HostedPlugin::peakBetween (moved, c.movedEchoMs, c.movedEchoMs + 60.0), 0.02f);

        EXPECT_EQ (renderWith (c.effect, { { c.otherMode, c.otherValue } }), standard) << c.otherMode << " leaves the model alone";
    }
}
