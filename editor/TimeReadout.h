#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <optional>

class RackRotarySlider;
class SubdivisionTile;

// What the time group reads, whatever sets the delay time. With tempo sync
// on, the tile shows the note value ("1/8 DOTTED", the tile's own) over the
// delay time it gives at the host's tempo ("375 ms", written from here); with
// sync off, the delay knob shows its own value. After a run of taps has measured a beat, the tapped tempo ("120
// BPM") takes the place of the time for a moment, in both. Time is handed in,
// so the editor passes its clock and tests pass their own.
class TimeReadout
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds tempoShownFor { 2000 };

    TimeReadout (RackRotarySlider& delayKnob, SubdivisionTile& tile) noexcept;

    // Whole milliseconds: "375 ms".
    static juce::String millisecondsText (float delayMs);
    // Whole beats per minute of a beat `beatMs` long: "120 BPM" for 500 ms.
    static juce::String tempoText (float beatMs);

    // Taps measured a beat of `beatMs` at `now`: its tempo shows for a moment.
    void tapped (float beatMs, Clock::time_point now) noexcept;

    // The tapped tempo while its moment lasts at `now`.
    std::optional<juce::String> tempoShownAt (Clock::time_point now) const;

    // The time group's value line at `now` with `delayMs` in use: the tapped
    // tempo for a moment after taps, else the time.
    juce::String valueLine (float delayMs, Clock::time_point now) const;

    // Writes the value line into the tile and, while the tapped tempo shows,
    // into the delay knob in place of its value.
    void show (float delayMs, Clock::time_point now);

private:
    RackRotarySlider& knob;
    SubdivisionTile& tile;
    float tappedBeatMs = 0.0f;
    std::optional<Clock::time_point> tappedAt;
};
