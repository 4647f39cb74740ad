#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The accessibility title of a switch: the parameter's name, followed for a
// switch that selects one of several values by that value's text
// ("Program 3"). Empty without a parameter.
inline juce::String switchTitle (const juce::RangedAudioParameter* parameter, int switchValue, bool selectsValue)
{
    if (parameter == nullptr)
        return {};
    const auto name = parameter->getName (64);
    if (! selectsValue)
        return name;
    return name + " " + parameter->getText (parameter->convertTo0to1 ((float) switchValue), 64);
}
