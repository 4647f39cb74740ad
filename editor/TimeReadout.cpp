/*
 * Formats the time group's value line and writes it to the tile and the knob. It shows
 * milliseconds, or the tapped tempo in BPM for tempoShownFor after the last tapped() call.
 */
#include "editor/TimeReadout.h"

#include "editor/SubdivisionTile.h"
#include "editor/widgets/RackRotarySlider.h"

#include <cmath>

TimeReadout::TimeReadout (RackRotarySlider& delayKnob, SubdivisionTile& subdivisionTile) noexcept
    : knob (delayKnob), tile (subdivisionTile)
{
}

juce::String TimeReadout::millisecondsText (float delayMs)
{
    // A non-finite delay reads "0 ms"; 374.6 reads "375 ms".
    return juce::String (std::isfinite (delayMs) ? juce::roundToInt (delayMs) : 0) + " ms";
}

juce::String TimeReadout::tempoText (float beatMs)
{
    // A beat of 500 ms gives 60000 / 500 = 120 BPM. A zero or negative beat reads "0 BPM" instead
    // of being divided by.
    return juce::String (beatMs > 0.0f ? juce::roundToInt (60000.0f / beatMs) : 0) + " BPM";
}

void TimeReadout::tapped (float beatMs, Clock::time_point now) noexcept
{
    tappedBeatMs = beatMs;
    tappedAt = now;
}

std::optional<juce::String> TimeReadout::tempoShownAt (Clock::time_point now) const
{
    // Nothing shows before any tap, for a time earlier than the tap, or from 2000 ms after it on.
    if (! tappedAt.has_value() || now < *tappedAt || now - *tappedAt >= tempoShownFor)
        return std::nullopt;
    return tempoText (tappedBeatMs);
}

juce::String TimeReadout::valueLine (float delayMs, Clock::time_point now) const
{
    return tempoShownAt (now).value_or (millisecondsText (delayMs));
}

void TimeReadout::show (float delayMs, Clock::time_point now)
{
    tile.setValueText (valueLine (delayMs, now));
    // Once the moment is over, the knob is handed an empty text.
    knob.showInsteadOfValue (tempoShownAt (now).value_or (juce::String()));
}
