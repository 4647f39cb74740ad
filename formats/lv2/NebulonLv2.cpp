// The plug-in as an LV2 plug-in: the same processor as the VST3 build, its
// 17 parameters as control ports, its saved state through LV2 state.

#include "formats/lv2/Lv2Instance.h"

using lv2plugin::Instance;

namespace
{
Instance* asInstance (LV2_Handle handle) { return static_cast<Instance*> (handle); }

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
{
    // Rates outside 1 kHz to 768 kHz, and NaN (which fails both comparisons), are refused with
    // nullptr.
    if (! (sampleRate >= 1000.0 && sampleRate <= 768000.0))
        return nullptr;
    return new Instance (sampleRate, features);
}

void connectPort (LV2_Handle handle, uint32_t port, void* data) { asInstance (handle)->connect (port, data); }
void activate (LV2_Handle handle) { asInstance (handle)->activate(); }
void run (LV2_Handle handle, uint32_t numSamples) { asInstance (handle)->run (numSamples); }
void deactivate (LV2_Handle handle) { asInstance (handle)->deactivate(); }
// The destructor removes the processor on the shared message thread.
void cleanup (LV2_Handle handle) { delete asInstance (handle); }

// The flags and features passed by the host are not used.
LV2_State_Status saveState (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle stateHandle, uint32_t, const LV2_Feature* const*)
{
    return asInstance (handle)->save (store, stateHandle);
}

LV2_State_Status restoreState (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle stateHandle, uint32_t, const LV2_Feature* const*)
{
    return asInstance (handle)->restore (retrieve, stateHandle);
}

const void* extensionData (const char* uri)
{
    // Static, so the pointer returned to the host stays valid for as long as the library is
    // loaded.
    static const LV2_State_Interface state { saveState, restoreState };
    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return &state;
    return nullptr;
}

const LV2_Descriptor descriptor {
    lv2ports::pluginUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData,
};
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    // The library holds one plug-in, so only index 0 returns a descriptor.
    return index == 0 ? &descriptor : nullptr;
}
