#pragma once

// One LV2 instance of the plug-in: the processor, its ports and its state,
// and the thread that serves the framework as its message thread.

#include "formats/lv2/Lv2Ports.h"
#include "processor/PluginProcessor.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace lv2plugin
{
// One thread serves as the framework's message thread for every instance in
// the process, as a host's GUI thread would; it runs while an instance lives.
class MessageThread final : private juce::Thread
{
public:
    MessageThread() : juce::Thread ("Nebulon LV2 messages")
    {
        startThread();
        started.wait (10000);
    }

    ~MessageThread() override
    {
        juce::MessageManager::getInstance()->stopDispatchLoop();
        stopThread (10000);
    }

    // Runs `function` on the message thread and waits for it.
    template <typename Function>
    void callAndWait (Function&& function)
    {
        juce::WaitableEvent done;
        juce::MessageManager::callAsync ([&] {
            function();
            done.signal();
        });
        done.wait();
    }

private:
    void run() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        started.signal();
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

    juce::WaitableEvent started;
};

struct SharedJuce
{
    juce::ScopedJuceInitialiser_GUI initialiser;
    MessageThread messageThread;
};

inline const LV2_Feature* findFeature (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return *feature;
    return nullptr;
}

// The largest block the host promises, or a generous default; longer runs are
// processed in pieces of this size.
inline int maximumBlockLength (const LV2_Feature* const* features, LV2_URID_Map* map)
{
    constexpr int fallback = 4096;
    const auto* optionsFeature = findFeature (features, LV2_OPTIONS__options);
    if (optionsFeature == nullptr || map == nullptr)
        return fallback;

    const LV2_URID maxLength = map->map (map->handle, LV2_BUF_SIZE__maxBlockLength);
    const LV2_URID intType = map->map (map->handle, LV2_ATOM__Int);
    for (auto* option = static_cast<const LV2_Options_Option*> (optionsFeature->data); option->key != 0; ++option)
        if (option->key == maxLength && option->type == intType && option->value != nullptr)
        {
            const int length = *static_cast<const int32_t*> (option->value);
            return length > 0 && length <= (1 << 20) ? length : fallback;
        }
    return fallback;
}

class Instance
{
public:
    Instance (double sampleRate, const LV2_Feature* const* features)
        : rate (sampleRate)
    {
        if (auto* mapFeature = findFeature (features, LV2_URID__map))
            map = static_cast<LV2_URID_Map*> (mapFeature->data);
        blockLength = maximumBlockLength (features, map);
        if (map != nullptr)
        {
            stateKey = map->map (map->handle, lv2ports::stateKeyUri);
            chunkType = map->map (map->handle, LV2_ATOM__Chunk);
        }

        shared->messageThread.callAndWait ([this] {
            processor = std::make_unique<NebulonAudioProcessor>();
            processor->enableAllBuses();
            processor->setPlayConfigDetails (lv2ports::numAudioInputs, lv2ports::numAudioOutputs, rate, blockLength);
        });
        appliedPortValues.fill (std::numeric_limits<float>::quiet_NaN());
    }

    ~Instance()
    {
        shared->messageThread.callAndWait ([this] { processor.reset(); });
    }

    NebulonAudioProcessor& getProcessor() noexcept { return *processor; }
    SharedJuce& getShared() noexcept { return *shared; }

    void connect (uint32_t port, void* data) noexcept
    {
        if (port < ports.size())
            ports[port] = static_cast<float*> (data);
    }

    // Controls already connected count as the settings to start from, as a
    // VST3 host's values set before playback do: nothing glides into them.
    void activate()
    {
        applyControlPorts();
        processor->prepareToPlay (rate, blockLength);
    }
    void deactivate() { processor->releaseResources(); }

    void run (uint32_t numSamples) noexcept
    {
        applyControlPorts();

        for (int c = 0; c < lv2ports::numAudioOutputs; ++c)
        {
            const float* in = ports[(size_t) c];
            float* out = ports[(size_t) (lv2ports::firstAudioOutput + c)];
            if (out == nullptr)
                return;
            if (in == nullptr)
                std::fill (out, out + numSamples, 0.0f);
            else if (in != out)
                std::memmove (out, in, numSamples * sizeof (float));
        }

        float* outputs[] = { ports[lv2ports::firstAudioOutput], ports[lv2ports::firstAudioOutput + 1] };
        for (uint32_t done = 0; done < numSamples;)
        {
            const int length = (int) std::min<uint32_t> (numSamples - done, (uint32_t) blockLength);
            juce::AudioBuffer<float> buffer (outputs, lv2ports::numAudioOutputs, (int) done, length);
            processor->processBlock (buffer, midi);
            done += (uint32_t) length;
        }
    }

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle)
    {
        if (map == nullptr)
            return LV2_STATE_ERR_NO_FEATURE;
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        return store (handle, stateKey, state.getData(), state.getSize(), chunkType, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    }

    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
    {
        if (map == nullptr)
            return LV2_STATE_ERR_NO_FEATURE;
        size_t size = 0;
        uint32_t type = 0, flags = 0;
        const void* data = retrieve (handle, stateKey, &size, &type, &flags);
        if (data == nullptr || type != chunkType || size > (size_t) std::numeric_limits<int>::max())
            return LV2_STATE_ERR_NO_PROPERTY;
        processor->setStateInformation (data, (int) size);
        adoptPortValues = true;
        return LV2_STATE_SUCCESS;
    }

private:
    // A port's value reaches its parameter when the host moves the control; a
    // restored state stands until then.
    void applyControlPorts() noexcept
    {
        if (adoptPortValues.exchange (false))
            for (size_t i = 0; i < (size_t) numParameters; ++i)
                if (const float* port = ports[(size_t) lv2ports::firstParameter + i])
                    appliedPortValues[i] = *port;

        const auto& list = processor->AudioProcessor::getParameters();
        for (size_t i = 0; i < (size_t) numParameters; ++i)
        {
            const float* port = ports[(size_t) lv2ports::firstParameter + i];
            if (port == nullptr || ! std::isfinite (*port) || *port == appliedPortValues[i])
                continue;
            appliedPortValues[i] = *port;

            if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (list[(int) i]))
            {
                const float normalised = parameter->convertTo0to1 (parameter->getNormalisableRange().snapToLegalValue (*port));
                if (normalised != parameter->getValue())
                {
                    parameter->setValue (normalised);
                    parameter->sendValueChangedMessageToListeners (normalised);
                }
            }
        }
    }

    juce::SharedResourcePointer<SharedJuce> shared;
    const double rate;
    int blockLength = 4096;
    LV2_URID_Map* map = nullptr;
    LV2_URID stateKey = 0, chunkType = 0;
    std::unique_ptr<NebulonAudioProcessor> processor;
    std::array<float*, lv2ports::numPorts> ports {};
    std::array<float, numParameters> appliedPortValues {};
    juce::MidiBuffer midi;
    std::atomic<bool> adoptPortValues { false };
};

} // namespace lv2plugin
