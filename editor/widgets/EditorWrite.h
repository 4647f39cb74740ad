#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// An edit made in the editor by a click, a typed value or a tap: the
// parameter set to `value` (in its own units) as one change gesture, so the
// host and the undo history each see one edit.
inline void writeAsEdit (juce::RangedAudioParameter& parameter, float value)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    parameter.endChangeGesture();
}
