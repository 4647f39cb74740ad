#include "processor/PluginProcessor.h"
#include "processor/Subdivisions.h"

#include <cfloat>
#include <cmath>

namespace
{
// Equal within one single-precision epsilon of the larger magnitude, or the
// smallest normal float; non-finite values only compare equal exactly.
bool nearlyEqual (float a, float b) noexcept
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;

    const float difference = std::abs (a - b);
    return difference <= FLT_MIN || difference <= FLT_EPSILON * std::max (std::abs (a), std::abs (b));
}
} // namespace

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

    if (nearlyEqual (milliseconds, rawValue ("delayTime")))
        return;

    if (auto* delayTime = parameters.getParameter ("delayTime"))
        delayTime->setValueNotifyingHost (delayTime->convertTo0to1 (milliseconds));
}
