#pragma once

#include "processor/Presets.h"

class NebulonAudioProcessor;

// Presets as the user recalls and stores them from the editor (the preset
// menu, the Pedal's slots). Message thread.
namespace PresetRecall
{
// The 17 parameters' current values, as a preset without a name.
Preset currentSettings (NebulonAudioProcessor& processor);

// Sets the parameters to a preset's values (NebulonAudioProcessor::loadPreset)
// with one change gesture to the host per parameter that changes, so a
// recall made while the host writes automation is recorded as steps, not
// as drags; the whole recall is one step of the editor's undo history.
void recall (NebulonAudioProcessor& processor, const Preset& preset);
} // namespace PresetRecall
