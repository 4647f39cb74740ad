/*
 * Reads the processor's parameters into a preset, and recalls a preset into them. Recall first
 * compares each parameter's normalised value with the preset's, so only parameters that will move
 * get a begin and end gesture pair. Those pairs wrap NebulonAudioProcessor::loadPreset, and all of
 * it runs inside one edit-history step.
 */
#include "processor/PresetRecall.h"

#include "processor/PluginProcessor.h"

namespace PresetRecall
{
Preset currentSettings (NebulonAudioProcessor& processor)
{
    auto& parameters = processor.getParameters();
    auto settings = Preset::withDefaults();
    for (size_t i = 0; i < parameterDefinitions.size(); ++i)
        settings.values[i] = parameters.getRawParameterValue (parameterDefinitions[i].id)->load();
    return settings;
}

void recall (NebulonAudioProcessor& processor, const Preset& preset)
{
    auto& parameters = processor.getParameters();
    std::vector<juce::RangedAudioParameter*> changing;
    for (size_t i = 0; i < parameterDefinitions.size(); ++i)
    {
        auto* parameter = parameters.getParameter (parameterDefinitions[i].id);
        // Compared in the 0..1 form the host sees; a parameter already at the preset's value gets
        // no gesture.
        if (parameter->getValue() != parameter->convertTo0to1 (preset.values[i]))
            changing.push_back (parameter);
    }

    // The whole recall is one step of the editor's undo history.
    const EditHistory::ScopedStep step (processor.getEditHistory());
    for (auto* parameter : changing)
        parameter->beginChangeGesture();
    processor.loadPreset (preset);
    for (auto* parameter : changing)
        parameter->endChangeGesture();
}
} // namespace PresetRecall
