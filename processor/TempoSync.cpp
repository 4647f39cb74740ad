#include "processor/PluginProcessor.h"
#include "processor/Subdivisions.h"

#include <cmath>

void NebulonAudioProcessor::hostSync()
{
    if (rawValue ("tempoSync") < 0.5f)
        return;

    auto* hostPlayHead = getPlayHead();
    if (hostPlayHead == nullptr)
        return;

    const auto position = hostPlayHead->getPosition();
    if (! position.hasValue())
        return;

    const auto bpm = position->getBpm();

    // A negative or undefined tempo carries no note length; a tempo of 0 gives
    // an endless note, which the parameter's range turns into its longest time.
    if (! bpm.hasValue() || std::isnan (*bpm) || *bpm < 0.0)
        return;

    const auto milliseconds = (float) (60000.0 / *bpm * subdivisionBeats (subdivisionCode.load()));

    auto* delayTime = parameters.getParameter ("delayTime");
    if (delayTime == nullptr)
        return;

    // The parameter stores the time snapped to its 1 ms grid and clamped to
    // its range. Only a change of that stored value is written: a note length
    // off the grid (346.15 ms at 130 bpm) would otherwise notify the host of
    // an edit at every block.
    const float normalised = delayTime->convertTo0to1 (milliseconds);
    if (delayTime->convertFrom0to1 (normalised) == rawValue ("delayTime"))
        return;

    delayTime->setValueNotifyingHost (normalised);
}
