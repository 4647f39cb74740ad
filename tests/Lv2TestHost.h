/*
 * Host loads the plug-in bundle into a lilv world and finds the plug-in, and its UridMap supplies
 * the features handed to every instantiation, state call and atom forge. Instance connects each
 * port once, to arrays it owns, so the plug-in reads `controls` at every run and a `set` between
 * runs takes effect at the next one. Events queued with `sendPosition` go into one sequence buffer
 * that each `run` hands over and then clears, so each event reaches exactly one run. Save and
 * restore route port values through `controls`, never through the plug-in.
 */
#pragma once

// The built LV2 bundle hosted through lilv, the LV2 hosting library most
// Linux hosts use: a URID map, the plug-in's description, and instances with
// their ports on buffers of their own, the transport sent as time:Position
// events the way hosts send it.

#include "formats/lv2/Lv2Ports.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace lv2test
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// What a host provides: a URID map and its inverse.
struct UridMap
{
    std::vector<std::string> uris;

    // Linear search; a URID is the index plus one, so 0 stays unmapped. The first URI asked for
    // gets 1, the second 2, and asking for the first again returns 1.
    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = static_cast<UridMap*> (handle)->uris;
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) i + 1;
        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }
    static const char* unmap (LV2_URID_Unmap_Handle handle, LV2_URID urid)
    {
        auto& uris = static_cast<UridMap*> (handle)->uris;
        // Accepts only 1 through the vector's size; 0 or an unknown URID gives nullptr.
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    }
    LV2_URID operator() (const char* uri) { return map (this, uri); }

    // The features point at this object, so a copied UridMap would still hand out the original's
    // map and vector.
    LV2_URID_Map mapFeature { this, map };
    LV2_URID_Unmap unmapFeature { this, unmap };
    LV2_Feature mapping { LV2_URID__map, &mapFeature };
    LV2_Feature unmapping { LV2_URID__unmap, &unmapFeature };
    // The trailing nullptr ends the list, as LV2 feature arrays require.
    const LV2_Feature* features[3] { &mapping, &unmapping, nullptr };
};

class Host
{
public:
    Host()
    {
        world = lilv_world_new();
        // lilv expects a bundle URI to end with a slash.
        const auto bundleUri = juce::URL (juce::File (NEBULON_LV2_BUNDLE)).toString (false) + "/";
        LilvNode* bundle = lilv_new_uri (world, bundleUri.toRawUTF8());
        lilv_world_load_bundle (world, bundle);
        lilv_node_free (bundle);
        LilvNode* uri = lilv_new_uri (world, lv2ports::pluginUri);
        // Stays nullptr when the bundle or URI is not found; the tests assert on it before use.
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);
    }
    // The plug-in belongs to the world, so `plugin` is invalid once this runs.
    ~Host() { lilv_world_free (world); }

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    UridMap urids;
};

// A transport position as hosts send it: frame, speed, bar and beat in it,
// metre and tempo.
struct Position
{
    int64_t frame = 0;
    float speed = 1.0f;
    int64_t bar = 0;
    float barBeat = 0.0f;
    int beatUnit = 4;
    float beatsPerBar = 4.0f;
    float bpm = 120.0f;
};

// Writes a time:Position object as hosts forge it.
inline void forgePosition (LV2_Atom_Forge& forge, UridMap& urids, const Position& position)
{
    // Keys are mapped as they are written, so a first forge may add URIs to the map.
    const auto key = [&] (const char* uri) { lv2_atom_forge_key (&forge, urids (uri)); };
    LV2_Atom_Forge_Frame object;
    // Object id 0; the type tells the plug-in it is a time:Position.
    lv2_atom_forge_object (&forge, &object, 0, urids (LV2_TIME__Position));
    key (LV2_TIME__frame), lv2_atom_forge_long (&forge, position.frame);
    key (LV2_TIME__speed), lv2_atom_forge_float (&forge, position.speed);
    key (LV2_TIME__bar), lv2_atom_forge_long (&forge, position.bar);
    key (LV2_TIME__barBeat), lv2_atom_forge_float (&forge, position.barBeat);
    key (LV2_TIME__beatUnit), lv2_atom_forge_int (&forge, position.beatUnit);
    key (LV2_TIME__beatsPerBar), lv2_atom_forge_float (&forge, position.beatsPerBar);
    key (LV2_TIME__beatsPerMinute), lv2_atom_forge_float (&forge, position.bpm);
    lv2_atom_forge_pop (&forge, &object);
}

// Decaying tones: something for the echoes to repeat.
inline std::vector<float> testSignal (int length)
{
    std::vector<float> signal ((size_t) length, 0.0f);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        // The envelope restarts every 0.5 s through fmod: at t = 0.6 s it is exp(-0.4), about
        // 0.67, so the peak is about 0.27.
        signal[(size_t) i] = (float) (0.4 * std::sin (2.0 * M_PI * 330.0 * t) * std::exp (-4.0 * std::fmod (t, 0.5)));
    }
    return signal;
}

// One instance with its ports connected to its own buffers; the controls
// start at the values the bundle declares as defaults.
class Instance
{
public:
    explicit Instance (Host& hostToUse) : host (hostToUse)
    {
        instance = lilv_plugin_instantiate (host.plugin, rate, host.urids.features);
        // Leaves `instance` null; the destructor checks for that, and the tests assert on it.
        if (instance == nullptr)
            return;
        for (size_t i = 0; i < controls.size(); ++i)
            controls[i] = storedDefault (parameterDefinitions[i]);
        for (int c = 0; c < 2; ++c)
        {
            lilv_instance_connect_port (instance, (uint32_t) c, inputs[(size_t) c].data());
            lilv_instance_connect_port (instance, (uint32_t) (lv2ports::firstAudioOutput + c), outputs[(size_t) c].data());
        }
        for (int i = 0; i < numParameters; ++i)
            lilv_instance_connect_port (instance, (uint32_t) (lv2ports::firstParameter + i), &controls[(size_t) i]);
        lilv_instance_connect_port (instance, (uint32_t) lv2ports::eventsInput, events.data());
        lilv_instance_connect_port (instance, (uint32_t) lv2ports::delayTimeInUse, &delayTimeInUse);
        // Prepares an empty sequence so the first run sees a valid, event-free atom port.
        clearEvents();
    }
    ~Instance()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    void activate() { lilv_instance_activate (instance); }

    float& control (const char* id) { return controls[(size_t) parameterIndexOf (id)]; }
    void set (const char* id, float value) { control (id) = value; }

    // The next run carries a time:Position event at `frame`.
    void sendPosition (uint32_t frame, const Position& position)
    {
        // The frame is relative to the start of the next run, not to the stream.
        lv2_atom_forge_frame_time (&forge, frame);
        forgePosition (forge, host.urids, position);
    }

    // Runs `length` samples of `input` (both channels) from `start` and
    // appends the output to `rendered`; the events sent are consumed.
    void run (const std::vector<float>& input, int start, std::vector<float> rendered[2], int length = blockSize)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                inputs[(size_t) c][(size_t) i] = start + i < (int) input.size() ? input[(size_t) (start + i)] : 0.0f;
        lilv_instance_run (instance, (uint32_t) length);
        for (int c = 0; c < 2; ++c)
            rendered[c].insert (rendered[c].end(), outputs[(size_t) c].begin(), outputs[(size_t) c].begin() + length);
        // Rewinds the forge, so events sent for this run are not repeated at the next.
        clearEvents();
    }

    LilvState* save()
    {
        // Port values come from `controls` through portValue, not from the plug-in.
        return lilv_state_new_from_instance (host.plugin, instance, &host.urids.mapFeature, nullptr, nullptr, nullptr, nullptr, portValue, this,
                                             LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, host.urids.features);
    }

    // Restores as a host opening a session does: the ports take the state's
    // values, the plug-in the rest.
    void restore (const LilvState* state)
    {
        // setPortValue writes the session's port values into `controls`, so the next run plays
        // them.
        lilv_state_restore (state, instance, setPortValue, this, 0, host.urids.features);
    }

    const LV2_State_Interface* stateInterface() const
    {
        // Null if the plug-in offers no state interface.
        return static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    }

    Host& host;
    LilvInstance* instance = nullptr;
    std::array<float, numParameters> controls {};
    std::array<std::array<float, blockSize>, 2> inputs {}, outputs {};
    // -1 marks that the plug-in has not yet written this port.
    float delayTimeInUse = -1.0f;

private:
    void clearEvents()
    {
        // The forge is rebuilt over the same 4096 bytes each time, so events sent before one run
        // must fit in that space.
        lv2_atom_forge_init (&forge, &host.urids.mapFeature);
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (events.data()), events.size() * sizeof (events[0]));
        // Frame-stamped events: a unit of 0 means times are in audio frames.
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
    }

    static const void* portValue (const char* symbol, void* user, uint32_t* size, uint32_t* type)
    {
        auto* self = static_cast<Instance*> (user);
        const int index = parameterIndexOf (symbol);
        // Ports that are not parameters give nullptr and are left out of the saved state.
        if (index < 0)
            return nullptr;
        *size = sizeof (float);
        *type = self->host.urids (LV2_ATOM__Float);
        return &self->controls[(size_t) index];
    }

    static void setPortValue (const char* symbol, void* user, const void* value, uint32_t size, uint32_t type)
    {
        auto* self = static_cast<Instance*> (user);
        const int index = parameterIndexOf (symbol);
        // Only a float for a known parameter is copied; anything else leaves the control as it
        // was.
        if (index >= 0 && size == sizeof (float) && type == self->host.urids (LV2_ATOM__Float))
            std::memcpy (&self->controls[(size_t) index], value, sizeof (float));
    }

    // uint64_t elements keep the buffer 8-byte aligned, as atoms need.
    std::array<uint64_t, 512> events {};
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame sequenceFrame;
};

inline float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    // Lengths that differ give INFINITY, so no tolerance passes; two empty vectors give 0.
    float largest = a.size() == b.size() ? 0.0f : INFINITY;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));
    return largest;
}
} // namespace lv2test
