#pragma once

// A minimal LV2 host over lilv for the tests: the built LV2 bundle loaded into
// its own world, and instances with their ports connected to buffers of
// their own.

#include "formats/lv2/Lv2Ports.h"

#include <juce_core/juce_core.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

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
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    }

    LV2_URID_Map mapFeature { this, map };
    LV2_URID_Unmap unmapFeature { this, unmap };
    LV2_Feature mapping { LV2_URID__map, &mapFeature };
    LV2_Feature unmapping { LV2_URID__unmap, &unmapFeature };
    const LV2_Feature* features[3] { &mapping, &unmapping, nullptr };
};

class Host
{
public:
    Host()
    {
        world = lilv_world_new();
        const auto bundleUri = juce::URL (juce::File (NEBULON_LV2_BUNDLE)).toString (false) + "/";
        LilvNode* bundle = lilv_new_uri (world, bundleUri.toRawUTF8());
        lilv_world_load_bundle (world, bundle);
        lilv_node_free (bundle);
        LilvNode* uri = lilv_new_uri (world, lv2ports::pluginUri);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);
    }
    ~Host() { lilv_world_free (world); }

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    UridMap urids;
};

// One instance with its ports connected to its own buffers.
class Instance
{
public:
    explicit Instance (Host& hostToUse) : host (hostToUse)
    {
        instance = lilv_plugin_instantiate (host.plugin, rate, host.urids.features);
        if (instance == nullptr)
            return;
        for (size_t i = 0; i < controls.size(); ++i)
            controls[i] = parameterDefinitions[i].defaultValue;
        for (int c = 0; c < 2; ++c)
        {
            lilv_instance_connect_port (instance, (uint32_t) c, inputs[(size_t) c].data());
            lilv_instance_connect_port (instance, (uint32_t) (lv2ports::firstAudioOutput + c), outputs[(size_t) c].data());
        }
        for (int i = 0; i < numParameters; ++i)
            lilv_instance_connect_port (instance, (uint32_t) (lv2ports::firstParameter + i), &controls[(size_t) i]);
    }
    ~Instance()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    void set (const char* id, float value)
    {
        for (size_t i = 0; i < controls.size(); ++i)
            if (std::strcmp (parameterDefinitions[i].id, id) == 0)
                controls[i] = value;
    }

    // Runs one block of `input` (both channels) and appends it to `rendered`.
    void run (const std::vector<float>& input, int start, std::vector<float> rendered[2])
    {
        for (int c = 0; c < 2; ++c)
            std::copy_n (input.begin() + start, blockSize, inputs[(size_t) c].begin());
        lilv_instance_run (instance, blockSize);
        for (int c = 0; c < 2; ++c)
            rendered[c].insert (rendered[c].end(), outputs[(size_t) c].begin(), outputs[(size_t) c].end());
    }

    LilvState* save()
    {
        return lilv_state_new_from_instance (host.plugin, instance, &host.urids.mapFeature, nullptr, nullptr, nullptr, nullptr, portValue, this,
                                             LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, host.urids.features);
    }

    // Restores a state (a saved one or a preset), its port values into the
    // controls, as a host does.
    void restore (const LilvState* state) { lilv_state_restore (state, instance, setPortValue, this, 0, host.urids.features); }

    Host& host;
    LilvInstance* instance = nullptr;
    std::array<float, numParameters> controls {};
    std::array<std::array<float, blockSize>, 2> inputs {}, outputs {};

private:
    static void setPortValue (const char* symbol, void* user, const void* value, uint32_t size, uint32_t type)
    {
        auto* self = static_cast<Instance*> (user);
        if (size != sizeof (float) || type != UridMap::map (&self->host.urids, LV2_ATOM__Float))
            return;
        for (size_t i = 0; i < self->controls.size(); ++i)
            if (std::strcmp (parameterDefinitions[i].id, symbol) == 0)
                std::memcpy (&self->controls[i], value, sizeof (float));
    }

    static const void* portValue (const char* symbol, void* user, uint32_t* size, uint32_t* type)
    {
        auto* self = static_cast<Instance*> (user);
        for (size_t i = 0; i < self->controls.size(); ++i)
            if (std::strcmp (parameterDefinitions[i].id, symbol) == 0)
            {
                *size = sizeof (float);
                *type = UridMap::map (&self->host.urids, LV2_ATOM__Float);
                return &self->controls[i];
            }
        return nullptr;
    }
};


inline float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = a.size() == b.size() ? 0.0f : INFINITY;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));
    return largest;
}

} // namespace lv2test
