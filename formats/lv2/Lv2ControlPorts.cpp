#include "formats/lv2/Lv2ControlPorts.h"

#include <cmath>
#include <limits>

namespace lv2plugin
{
namespace
{
constexpr float none = std::numeric_limits<float>::quiet_NaN();
} // namespace

ControlPorts::ControlPorts (NebulonAudioProcessor& processorToDrive)
    : processor (processorToDrive), delayTimeIndex (parameterIndexOf ("delayTime")), tempoSyncIndex (parameterIndexOf ("tempoSync"))
{
    const auto& list = processor.AudioProcessor::getParameters();
    for (size_t i = 0; i < parameters.size(); ++i)
    {
        parameters[i] = dynamic_cast<juce::RangedAudioParameter*> (list[(int) i]);
        lastPortValues[i] = none;
        editorValues[i].store (none);
        unsentValues[i].store (none);
    }
    processor.addListener (this);
}

ControlPorts::~ControlPorts() { processor.removeListener (this); }

void ControlPorts::connect (int parameterIndex, const float* port) noexcept
{
    if (parameterIndex >= 0 && parameterIndex < numParameters)
        ports[(size_t) parameterIndex] = port;
}

// The value as the parameter reports it: on its grid, within its range.
float ControlPorts::reportedValue (int index) const noexcept
{
    const auto* parameter = parameters[(size_t) index];
    return parameter->convertFrom0to1 (parameter->getValue());
}

void ControlPorts::apply (bool hostTempoKnown) noexcept
{
    for (int i = 0; i < numParameters; ++i)
        if (i != delayTimeIndex)
            applyPort (i);

    // Tempo sync, on now that "Tempo Sync" has its port's value, sets the
    // delay time itself; the port's value wins again once sync is off.
    const bool synced = hostTempoKnown && reportedValue (tempoSyncIndex) >= 0.5f;
    if (! synced)
        applyPort (delayTimeIndex);
    else if (const float* port = ports[(size_t) delayTimeIndex])
        lastPortValues[(size_t) delayTimeIndex] = *port;
}

void ControlPorts::applyPort (int index) noexcept
{
    const float* port = ports[(size_t) index];
    auto* parameter = parameters[(size_t) index];
    if (port == nullptr || parameter == nullptr)
        return;

    const float value = *port;
    if (! std::isfinite (value))
        return;

    const float previous = lastPortValues[(size_t) index];
    lastPortValues[(size_t) index] = value;

    // The editor's value stands while the host's control still shows what it
    // showed before; the host echoing it, or moving the control itself,
    // hands the parameter back to the port.
    float edited = editorValues[(size_t) index].load();
    if (! std::isnan (edited))
    {
        if (value != edited && value == previous)
            return;
        editorValues[(size_t) index].compare_exchange_strong (edited, none);
    }

    const float target = parameter->convertFrom0to1 (parameter->convertTo0to1 (value));
    if (target == reportedValue (index))
        return;

    const float normalised = parameter->convertTo0to1 (target);
    parameter->setValue (normalised);
    parameter->sendValueChangedMessageToListeners (normalised);
}

// Every change reaches here, on the thread that made it. The editor's are the
// ones on the message thread: the host's ports, tempo sync and the audio
// thread's own work never change a parameter there.
void ControlPorts::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    if (parameterIndex < 0 || parameterIndex >= numParameters || ! juce::MessageManager::existsAndIsCurrentThread())
        return;

    const float value = parameters[(size_t) parameterIndex]->convertFrom0to1 (newValue);
    editorValues[(size_t) parameterIndex].store (value);
    unsentValues[(size_t) parameterIndex].store (value);
}

float ControlPorts::takeEditorChange (int parameterIndex) noexcept
{
    if (parameterIndex < 0 || parameterIndex >= numParameters)
        return none;
    return unsentValues[(size_t) parameterIndex].exchange (none);
}
} // namespace lv2plugin
