#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// The built Nebulon.vst3 bundle, loaded through JUCE's VST3 hosting as a host
// would load it. NEBULON_TEST_VST3_BUNDLE names another bundle to test in its
// place (the package's test points it at the installed one).
struct HostedPlugin
{
    static juce::String bundlePath()
    {
        const auto chosen = juce::SystemStats::getEnvironmentVariable ("NEBULON_TEST_VST3_BUNDLE", {});
        return chosen.isNotEmpty() ? chosen : juce::String (NEBULON_VST3_BUNDLE);
    }

    static std::unique_ptr<juce::PluginDescription> describe()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundlePath());
        if (types.size() != 1)
            return nullptr;
        return std::make_unique<juce::PluginDescription> (*types[0]);
    }

    static std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512)
    {
        juce::AudioPluginFormatManager formats;
        formats.addFormat (new juce::VST3PluginFormat());
        const auto description = describe();
        if (description == nullptr)
            return nullptr;
        juce::String error;
        return formats.createPluginInstance (*description, sampleRate, blockSize, error);
    }

    // Runs `length` samples of `input` (both channels, silence past its end)
    // from `start` through the instance and appends its output to `rendered`.
    static void run (juce::AudioPluginInstance& instance, const std::vector<float>& input, int start, int length, std::vector<float> rendered[2])
    {
        juce::AudioBuffer<float> buffer (2, length);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                buffer.setSample (c, i, start + i < (int) input.size() ? input[(size_t) (start + i)] : 0.0f);
        juce::MidiBuffer midi;
        instance.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            rendered[c].insert (rendered[c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + length);
    }

    // Selects a model by "Program", as a host sets it (0..1).
    static void selectModel (juce::AudioPluginInstance& instance, int effect)
    {
        parameterNamed (instance, "Program")->setValueNotifyingHost ((float) (effect - 1) / 10.0f);
    }

    // Renders a 50 ms burst of noise (from `seed`) and then silence through
    // the instance, prepared for blocks of 512 at 48 kHz, calling
    // `betweenBlocks` before each block with the time in ms; the left channel.
    template <typename Action>
    static std::vector<float> renderBurst (juce::AudioPluginInstance& instance, int numBlocks, int seed, Action betweenBlocks)
    {
        juce::MidiBuffer midi;
        juce::Random random (seed);
        std::vector<float> left;
        for (int block = 0; block < numBlocks; ++block)
        {
            betweenBlocks (block * 512 * 1000.0 / 48000.0);
            juce::AudioBuffer<float> buffer (2, 512);
            for (int i = 0; i < 512; ++i)
            {
                const float x = block * 512 + i < 2400 ? random.nextFloat() - 0.5f : 0.0f;
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            instance.processBlock (buffer, midi);
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
        }
        return left;
    }

    // The largest magnitude of a 48 kHz signal between two times.
    static float peakBetween (const std::vector<float>& signal, double fromMs, double toMs)
    {
        float peak = 0.0f;
        for (size_t i = (size_t) (fromMs * 48.0); i < (size_t) (toMs * 48.0) && i < signal.size(); ++i)
            peak = std::max (peak, std::abs (signal[i]));
        return peak;
    }

    // The hosted parameter with this name (hosts only see names and 0..1 values).
    static juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (100) == name)
                return parameter;
        return nullptr;
    }
};
