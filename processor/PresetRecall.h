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
// as drags. The one place where a recall would become a single undo step.
void recall (NebulonAudioProcessor& processor, const Preset& preset);
} // namespace PresetRecall
