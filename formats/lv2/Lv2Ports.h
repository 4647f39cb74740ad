#pragma once

#include "processor/ParameterTable.h"

#include <string_view>

// The LV2 build's identity and port layout, shared by the plug-in and the
// generator of its Turtle description.
namespace lv2ports
{
// Hosts store this address in their sessions: it never changes.
inline constexpr const char* pluginUri = "https://www.example.com/nebulon/lv2";
inline constexpr const char* uiUri = "https://www.example.com/nebulon/lv2#editor";
inline constexpr const char* stateKeyUri = "https://www.example.com/nebulon/lv2#state";

inline constexpr int numAudioInputs = 2;
inline constexpr int numAudioOutputs = 2;
inline constexpr int firstAudioOutput = numAudioInputs;
// The 17 parameters follow the audio ports, in the order the host lists them.
inline constexpr int firstParameter = numAudioInputs + numAudioOutputs;
inline constexpr int numPorts = firstParameter + numParameters;

// LV2's name for the unit a parameter is shown in.
inline const char* unitOf (const char* parameterId)
{
    struct Unit
    {
        const char* id;
        const char* unit;
    };
    static constexpr Unit units[] {
        { "delayTime", "ms" },   { "feedback", "pc" }, { "tone", "pc" },          { "modDepth", "pc" },
        { "modRate", "hz" },     { "modFeedback", "pc" }, { "mix", "pc" },        { "outputLevel", "db" },
        { "modRateSimple", "hz" }, { "modRateFlanger", "hz" },
    };
    for (const auto& entry : units)
        if (std::string_view (entry.id) == parameterId)
            return entry.unit;
    return nullptr;
}
} // namespace lv2ports
