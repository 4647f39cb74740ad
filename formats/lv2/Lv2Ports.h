#pragma once

#include "processor/ParameterTable.h"

#include <string_view>

// The LV2 build's identity and port layout, shared by the plug-in and the
// generator of its Turtle description. Hosts store port indices and symbols
// in their sessions: ports are only ever appended.
namespace lv2ports
{
// Hosts store this address in their sessions: it never changes.
inline constexpr const char* pluginUri = "https://www.example.com/nebulon/lv2";
inline constexpr const char* uiUri = "https://www.example.com/nebulon/lv2#editor";
inline constexpr const char* stateKeyUri = "https://www.example.com/nebulon/lv2#state";

// Raised with every release that adds ports (hosts compare it to decide
// which description of the plug-in is the newer).
inline constexpr int minorVersion = 2;
inline constexpr int microVersion = 0;

inline constexpr int numAudioInputs = 2;
inline constexpr int numAudioOutputs = 2;
inline constexpr int firstAudioOutput = numAudioInputs;
// The 17 parameters follow the audio ports, in the order the host lists them.
inline constexpr int firstParameter = numAudioInputs + numAudioOutputs;
// Appended in version 1.2: the host's transport as time:Position events,
// and the delay time the echoes use (the synced time while tempo sync
// follows a host tempo, otherwise "Delay Time").
inline constexpr int eventsInput = firstParameter + numParameters;
inline constexpr int delayTimeInUse = eventsInput + 1;
inline constexpr int numPorts = delayTimeInUse + 1;

inline constexpr const char* eventsInputSymbol = "events_in";
inline constexpr const char* delayTimeInUseSymbol = "delayTimeInUse";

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
