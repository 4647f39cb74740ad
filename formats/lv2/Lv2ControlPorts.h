#pragma once

// Who owns each parameter of an LV2 instance: the host's control ports. At
// every run each parameter is brought to its port's value, so whatever the
// plug-in did before (a restore, a tempo-synced time) the sound follows what
// the host shows. Two exceptions: a value the plug-in's own editor set
// stands until the host echoes it or moves the control itself, and "Delay
// Time" belongs to tempo sync while sync is on and the host reports a tempo.

#include "processor/PluginProcessor.h"

#include <array>
#include <atomic>

namespace lv2plugin
{
class ControlPorts final : private juce::AudioProcessorListener
{
public:
    explicit ControlPorts (NebulonAudioProcessor& processorToDrive);
    ~ControlPorts() override;

    void connect (int parameterIndex, const float* port) noexcept;

    // On the audio thread, before a run is processed. `hostTempoKnown`: the
    // host has reported a tempo, so tempo sync has a time to set.
    void apply (bool hostTempoKnown) noexcept;

    // The value the editor set for a parameter that the host has not been
    // told yet (NaN when there is none); the UI sends it to the host.
    float takeEditorChange (int parameterIndex) noexcept;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void applyPort (int index) noexcept;
    float reportedValue (int index) const noexcept;

    NebulonAudioProcessor& processor;
    std::array<juce::RangedAudioParameter*, numParameters> parameters {};
    std::array<const float*, numParameters> ports {};
    std::array<float, numParameters> lastPortValues {};
    // Set on the message thread when the editor changes a parameter; cleared
    // on the audio thread once the host's control has caught up.
    std::array<std::atomic<float>, numParameters> editorValues;
    std::array<std::atomic<float>, numParameters> unsentValues;
    const int delayTimeIndex, tempoSyncIndex;
};
} // namespace lv2plugin
