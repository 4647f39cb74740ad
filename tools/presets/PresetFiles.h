#pragma once

#include "processor/Presets.h"

#include <juce_core/juce_core.h>

#include <string>

// The host-visible forms of the preset library, written at build time.
namespace PresetFiles
{
// A VST3 preset file: the header with the plug-in's class ID (32 characters),
// the preset's state block as the component state, and the chunk list.
juce::MemoryBlock vstPreset (const Preset& preset, const juce::String& classId);

// "Analog - Slapback.vstpreset": the model's name first, so a flat folder
// sorts by model.
juce::String vstPresetFileName (const Preset& preset);

// The LV2 preset's address: the plug-in's address with a fragment.
std::string lv2PresetUri (const Preset& preset);

// presets.ttl: every preset as port values, and the entries that announce
// them in the bundle's manifest.
std::string lv2PresetsTurtle (const PresetLibrary& library);
std::string lv2ManifestEntries (const PresetLibrary& library, const std::string& presetsFile);
} // namespace PresetFiles
