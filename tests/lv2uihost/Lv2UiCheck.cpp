// Opens the LV2 build's editor as an LV2 host does: the plug-in instantiated
// through lilv, the UI from the bundle's binary with instance access, the
// host's idle calls. The host moves controls, automates "Delay Time", sends
// tempo changes and restores a state: the editor writes nothing back. A
// click on the editor's bypass switch (real X input through xdotool) is
// written once. Prints one line per step; run under a virtual X server.
//
//   nebulon_lv2_ui_check BUNDLE_FOLDER

#include "formats/lv2/Lv2Ports.h"

#include <lilv/lilv.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <lv2/atom/forge.h>
#include <lv2/time/time.h>

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> uris;

LV2_URID mapUri (LV2_URID_Map_Handle, const char* uri)
{
    for (size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri)
            return (LV2_URID) i + 1;
    uris.emplace_back (uri);
    return (LV2_URID) uris.size();
}
const char* unmapUri (LV2_URID_Unmap_Handle, LV2_URID urid) { return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr; }

LV2_URID_Map mapFeatureData { nullptr, mapUri };
LV2_URID_Unmap unmapFeatureData { nullptr, unmapUri };
LV2_Feature mapFeature { LV2_URID__map, &mapFeatureData };
LV2_Feature unmapFeature { LV2_URID__unmap, &unmapFeatureData };
const LV2_Feature* pluginFeatures[] { &mapFeature, &unmapFeature, nullptr };

int reportedWidth = 0, reportedHeight = 0;
int resizeUi (LV2UI_Feature_Handle, int width, int height)
{
    reportedWidth = width;
    reportedHeight = height;
    return 0;
}

std::map<uint32_t, float> written;
size_t numWrites = 0;
void writePort (LV2UI_Controller, uint32_t port, uint32_t size, uint32_t format, const void* buffer)
{
    ++numWrites;
    if (format == 0 && size == sizeof (float))
        written[port] = *static_cast<const float*> (buffer);
}

// A running instance with its ports on its own buffers.
struct Plugin
{
    Plugin (const LilvPlugin* plugin)
    {
        instance = lilv_plugin_instantiate (plugin, 48000.0, pluginFeatures);
        if (instance == nullptr)
            return;
        for (int i = 0; i < numParameters; ++i)
        {
            controls[(size_t) i] = storedDefault (parameterDefinitions[(size_t) i]);
            lilv_instance_connect_port (instance, (uint32_t) (lv2ports::firstParameter + i), &controls[(size_t) i]);
        }
        for (uint32_t port = 0; port < 4; ++port)
            lilv_instance_connect_port (instance, port, audio[port].data());
        lilv_instance_connect_port (instance, (uint32_t) lv2ports::eventsInput, events.data());
        lilv_instance_connect_port (instance, (uint32_t) lv2ports::delayTimeInUse, &delayTimeInUse);
        lv2_atom_forge_init (&forge, &mapFeatureData);
        clearEvents();
        lilv_instance_activate (instance);
    }
    ~Plugin()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }
    void run()
    {
        lilv_instance_run (instance, 256);
        clearEvents();
    }

    // The next run carries a change of the host's tempo.
    void sendTempo (float bpm)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, mapUri (nullptr, LV2_TIME__Position));
        lv2_atom_forge_key (&forge, mapUri (nullptr, LV2_TIME__speed));
        lv2_atom_forge_float (&forge, 1.0f);
        lv2_atom_forge_key (&forge, mapUri (nullptr, LV2_TIME__beatsPerMinute));
        lv2_atom_forge_float (&forge, bpm);
        lv2_atom_forge_pop (&forge, &object);
    }

    void clearEvents()
    {
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (events.data()), sizeof (events));
        lv2_atom_forge_sequence_head (&forge, &sequence, 0);
    }

    LilvInstance* instance = nullptr;
    std::array<float, numParameters> controls {};
    std::array<std::array<float, 256>, 4> audio {};
    std::array<uint64_t, 128> events {};
    float delayTimeInUse = 0.0f;
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame sequence;
};

// Hosts' toolkits install an X error handler that reports and carries on;
// without one, Xlib ends the process at the first error. Under a bare virtual
// X server (no window manager) the window manager's atoms are missing, which
// the framework's window code meets with harmless errors.
int carryOnAfterXError (void*, void*) { return 0; }

void installXErrorHandler()
{
    if (void* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL))
        if (auto* setHandler = reinterpret_cast<void* (*) (int (*) (void*, void*))> (dlsym (x11, "XSetErrorHandler")))
            setHandler (carryOnAfterXError);
}

const void* portValue (const char* symbol, void* user, uint32_t* size, uint32_t* type)
{
    auto* plugin = static_cast<Plugin*> (user);
    const int index = parameterIndexOf (symbol);
    if (index < 0)
        return nullptr;
    *size = sizeof (float);
    *type = mapUri (nullptr, "http://lv2plug.in/ns/ext/atom#Float");
    return &plugin->controls[(size_t) index];
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2 && argc != 3)
    {
        std::fprintf (stderr, "usage: nebulon_lv2_ui_check BUNDLE_FOLDER [SCALE]\n");
        return 2;
    }
    const std::string bundle = argv[1];
    // With a scale, the host offers it as its ui:scaleFactor option and only
    // opens, measures and closes the editor.
    float scale = argc == 3 ? (float) std::atof (argv[2]) : 0.0f;
    installXErrorHandler();

    LilvWorld* world = lilv_world_new();
    LilvNode* bundleUri = lilv_new_file_uri (world, nullptr, (bundle + "/").c_str());
    lilv_world_load_bundle (world, bundleUri);
    LilvNode* pluginUri = lilv_new_uri (world, lv2ports::pluginUri);
    const LilvPlugin* description = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri);
    if (description == nullptr)
    {
        std::printf ("plug-in: missing\n");
        return 1;
    }

    void* library = dlopen ((bundle + "/Nebulon.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    auto* uiEntry = library != nullptr ? reinterpret_cast<const LV2UI_Descriptor* (*) (uint32_t)> (dlsym (library, "lv2ui_descriptor")) : nullptr;
    const LV2UI_Descriptor* ui = uiEntry != nullptr ? uiEntry (0) : nullptr;
    std::printf ("ui: %s\n", ui != nullptr && std::strcmp (ui->URI, lv2ports::uiUri) == 0 ? "found" : "missing");
    if (ui == nullptr)
        return 1;

    {
        Plugin plugin (description);
        plugin.run();

        LV2UI_Resize resize { nullptr, resizeUi };
        LV2_Feature instanceAccess { LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (plugin.instance) };
        LV2_Feature resizeFeature { LV2_UI__resize, &resize };
        LV2_Feature idleFeature { LV2_UI__idleInterface, nullptr };
        const LV2_Options_Option options[] {
            { LV2_OPTIONS_INSTANCE, 0, mapUri (nullptr, LV2_UI__scaleFactor), sizeof (float), mapUri (nullptr, LV2_ATOM__Float), &scale },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
        const LV2_Feature* uiFeatures[] { &mapFeature, &instanceAccess, &resizeFeature, &idleFeature,
                                          scale > 0.0f ? &optionsFeature : nullptr, nullptr };

        LV2UI_Widget widget = nullptr;
        LV2UI_Handle handle = ui->instantiate (ui, lv2ports::pluginUri, bundle.c_str(), writePort, nullptr, &widget, uiFeatures);
        std::printf ("opened: %s\n", handle != nullptr && widget != nullptr ? "yes" : "no");
        if (handle == nullptr)
            return 1;
        const auto* idle = static_cast<const LV2UI_Idle_Interface*> (ui->extension_data (LV2_UI__idleInterface));
        idle->idle (handle);
        std::printf ("size: %dx%d\n", reportedWidth, reportedHeight);
        if (scale > 0.0f)
        {
            ui->cleanup (handle);
            std::printf ("closed: yes\n");
            return 0;
        }
        std::printf ("writes while nothing changed: %zu\n", written.size());

        // The host moves controls and automates "Delay Time", tells the UI
        // as hosts do, and runs tempo sync with tempo changes.
        auto hostSets = [&] (const char* id, float value) {
            const int index = parameterIndexOf (id);
            plugin.controls[(size_t) index] = value;
            ui->port_event (handle, (uint32_t) (lv2ports::firstParameter + index), sizeof (float), 0, &plugin.controls[(size_t) index]);
        };
        for (int step = 0; step < 200; ++step)
        {
            hostSets ("delayTime", 100.0f + 3.7f * (float) step);
            if (step % 20 == 0)
                hostSets ("feedback", (float) (step / 4));
            if (step == 100)
                hostSets ("tempoSync", 1.0f);
            if (step > 100 && step % 10 == 0)
                plugin.sendTempo (90.0f + (float) step);
            plugin.run();
            idle->idle (handle);
        }
        std::printf ("writes while the host moved controls: %zu\n", numWrites);

        // Another instance's settings arrive as a saved state.
        {
            Plugin other (description);
            other.controls[0] = 11.0f; // program
            other.controls[3] = 72.0f; // feedback
            other.run();
            LilvState* state = lilv_state_new_from_instance (description, other.instance, &mapFeatureData, nullptr, nullptr, nullptr, nullptr,
                                                             portValue, &other, 0, pluginFeatures);
            lilv_state_restore (state, plugin.instance, nullptr, nullptr, 0, pluginFeatures);
            lilv_state_free (state);
        }
        for (int i = 0; i < 10; ++i)
        {
            plugin.run();
            idle->idle (handle);
        }
        std::printf ("writes after a restore: %zu\n", numWrites);

        // A click on the bypass foot switch of the Pedal view, by the pointer.
        const int effectState = parameterIndexOf ("effectState");
        char command[200];
        std::snprintf (command, sizeof (command), "xdotool mousemove --sync --window %lu 156 539 click 1", (unsigned long) (uintptr_t) widget);
        const bool clicked = std::system (command) == 0;
        for (int i = 0; i < 200 && numWrites == 0; ++i)
        {
            usleep (10000);
            plugin.run();
            idle->idle (handle);
        }
        const auto bypass = written.find ((uint32_t) (lv2ports::firstParameter + effectState));
        std::printf ("a click on bypass%s wrote: effectState %g, %zu writes\n", clicked ? "" : " (xdotool failed)",
                     bypass != written.end() ? bypass->second : -1.0f, numWrites);

        // The host takes the value: the editor has nothing more to say.
        if (bypass != written.end())
            hostSets ("effectState", bypass->second);
        for (int i = 0; i < 10; ++i)
        {
            plugin.run();
            idle->idle (handle);
        }
        std::printf ("writes after the host took it: %zu\n", numWrites);

        ui->cleanup (handle);
        std::printf ("closed: yes\n");
    }

    lilv_node_free (pluginUri);
    lilv_node_free (bundleUri);
    lilv_world_free (world);
    std::printf ("done\n");
    return 0;
}
