#pragma once

// One LV2 instance of the plug-in: the processor, its ports, the host's
// transport and the saved state.

#include "formats/lv2/Lv2ControlPorts.h"
#include "formats/lv2/Lv2MessageThread.h"
#include "formats/lv2/Lv2PlayHead.h"
#include "formats/lv2/Lv2Ports.h"
#include "processor/PluginProcessor.h"

#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <memory>
#include <vector>

namespace lv2plugin
{
// The value of the host's option `key` of the atom type `type` (URIs), from
// the options feature; nullptr when the host gives none.
const void* findOption (const LV2_Feature* const* features, LV2_URID_Map* map, const char* key, const char* type);

class Instance
{
public:
    Instance (double sampleRate, const LV2_Feature* const* features);
    ~Instance();

    NebulonAudioProcessor& getProcessor() noexcept { return *processor; }
    SharedJuce& getShared() noexcept { return *shared; }
    ControlPorts& getControlPorts() noexcept { return *controls; }

    void connect (uint32_t port, void* data) noexcept;

    // Controls already connected count as the settings to start from, as a
    // VST3 host's values set before playback do: nothing glides into them.
    void activate();
    void deactivate();
    void run (uint32_t numSamples) noexcept;

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

private:
    // Processes samples [from, to) of the run with the play head as it is,
    // in pieces no longer than the prepared block.
    void processSpan (uint32_t from, uint32_t to) noexcept;

    juce::SharedResourcePointer<SharedJuce> shared;
    const double rate;
    int blockLength = 4096;
    LV2_URID_Map* map = nullptr;
    LV2_URID stateKey = 0, chunkType = 0;
    std::unique_ptr<NebulonAudioProcessor> processor;
    std::unique_ptr<ControlPorts> controls;
    std::unique_ptr<PlayHead> playHead;
    const std::atomic<float>* delayTime = nullptr;

    std::array<const float*, lv2ports::numAudioInputs> inputs {};
    std::array<float*, lv2ports::numAudioOutputs> outputs {};
    const LV2_Atom_Sequence* events = nullptr;
    float* delayTimeInUse = nullptr;

    // The inputs are copied here before any output is written: a host may
    // hand the same buffer as an input and as another channel's output.
    std::vector<float> work;
    juce::MidiBuffer midi;
};
} // namespace lv2plugin
