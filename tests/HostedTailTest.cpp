#include "HostedPlugin.h"

#include "processor/Effects.h"
#include "processor/TailLength.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
void setHostParameter (juce::AudioPluginInstance& instance, const char* name, const char* text)
{
    auto* parameter = HostedPlugin::parameterNamed (instance, name);
    ASSERT_NE (parameter, nullptr) << name;
    parameter->setValueNotifyingHost (parameter->getValueForText (text));
}
} // namespace

// A host that suspends a silent plug-in keeps it running for the tail it
// reports. Through the built bundle, for every model: after a full-scale
// burst, the echoes have died away (below -80 dBFS) by the end of the tail,
// at a short and at a long setting; at full feedback the tail is endless.
TEST (HostedTail, TheReportedTailCoversTheEchoesOfEveryModel)
{
    struct Case { const char* name; const char* delayMs; const char* feedback; };
    // Many quick repeats, and few long ones (kept to a few seconds of audio).
    const Case cases[] { { "short", "100", "60" }, { "long", "1500", "20" } };
    constexpr double rate = 22050.0;

    for (int effect = Processor::firstEffect; effect <= Processor::lastEffect; ++effect)
    {
        if (createEffectModel (effect) == nullptr)
            continue;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String ("effect ") + juce::String (effect) + ", " + c.name);
            auto instance = HostedPlugin::load (rate, 512);
            ASSERT_NE (instance, nullptr);
            setHostParameter (*instance, "Program", juce::String (effect).toRawUTF8());
            setHostParameter (*instance, "Delay Time", c.delayMs);
            setHostParameter (*instance, "Feedback", c.feedback);
            setHostParameter (*instance, "Mix", "100");
            instance->setNonRealtime (true);
            instance->prepareToPlay (rate, 512);

            const double tail = instance->getTailLengthSeconds();
            ASSERT_TRUE (std::isfinite (tail));
            EXPECT_NEAR (tail, TailLength::seconds (std::atof (c.delayMs), std::atof (c.feedback)), 1.0 / rate);

            // 50 ms of full-scale noise, then silence to the end of the tail.
            const int burst = (int) (0.05 * rate), total = (int) std::ceil (tail * rate);
            juce::Random random (effect);
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> buffer (2, 512);
            float loudest = 0.0f, atTheEnd = 0.0f;
            for (int start = 0; start < burst + total; start += 512)
            {
                for (int i = 0; i < 512; ++i)
                {
                    const float x = start + i < burst ? (random.nextBool() ? 1.0f : -1.0f) : 0.0f;
                    buffer.setSample (0, i, x);
                    buffer.setSample (1, i, x);
                }
                instance->processBlock (buffer, midi);
                const float peak = buffer.getMagnitude (0, 512);
                loudest = std::max (loudest, peak);
                if (start >= burst + total - (int) (0.1 * rate))
                    atTheEnd = std::max (atTheEnd, peak);
            }
            EXPECT_GT (loudest, 0.1f);
            EXPECT_LT (atTheEnd, 1.0e-4f);
            instance->releaseResources();
        }
    }

    auto instance = HostedPlugin::load (48000.0, 512);
    ASSERT_NE (instance, nullptr);
    setHostParameter (*instance, "Feedback", "100");
    instance->prepareToPlay (48000.0, 512);
    EXPECT_EQ (instance->getTailLengthSeconds(), std::numeric_limits<double>::infinity());
}
