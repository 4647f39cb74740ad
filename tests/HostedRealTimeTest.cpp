#include "AudioThreadWatch.h"
#include "HostedPlugin.h"

#include <gtest/gtest.h>

// The built bundle, driven through the VST3 interface as a host drives it:
// once warmed up, processing a block allocates nothing on the audio thread,
// whatever the layout and block size. (The allocation functions of this test
// program also serve the loaded bundle, so its allocations are counted too.)
TEST (HostedRealTime, ABlockThroughTheVst3InterfaceAllocatesNothing)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    struct Case { juce::AudioChannelSet in, out; int blockSize; };

    for (const auto& c : { Case { stereo, stereo, 512 }, Case { stereo, stereo, 1 }, Case { mono, stereo, 64 }, Case { mono, mono, 333 } })
    {
        SCOPED_TRACE (c.in.getDescription() + " -> " + c.out.getDescription() + ", " + juce::String (c.blockSize));
        auto instance = HostedPlugin::load (48000.0, c.blockSize);
        ASSERT_NE (instance, nullptr);

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        ASSERT_TRUE (instance->setBusesLayout (layout));
        instance->prepareToPlay (48000.0, c.blockSize);

        juce::AudioBuffer<float> buffer (juce::jmax (c.in.size(), c.out.size()), c.blockSize);
        juce::MidiBuffer midi;
        juce::Random random (c.blockSize);
        auto fill = [&] {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < c.blockSize; ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);
        };

        fill();
        instance->processBlock (buffer, midi);

        std::size_t allocations = 0;
        {
            const AudioThreadWatch watch;
            for (int block = 0; block < 50; ++block)
            {
                fill();
                instance->processBlock (buffer, midi);
            }
            allocations = watch.allocations();
        }
        EXPECT_EQ (allocations, 0u);
        instance->releaseResources();
    }
}
