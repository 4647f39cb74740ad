#pragma once

#include <chrono>
#include <optional>

// Tap tempo: the interval between taps, averaged over the last five, sets the
// delay time (the tempo LED's blinking is TempoLed's). Time is handed in, so
// the editor passes its clock and tests pass their own.
class TapTempoState
{
public:
    using Clock = std::chrono::steady_clock;

    explicit TapTempoState (Clock::time_point now) noexcept;

    // Counts a tap at `now`. Returns the new delay time in ms (the average
    // interval times `beats`, the note length of the current subdivision)
    // when the tap completed an interval; nothing when it started a new
    // sequence or came too soon after the last one.
    std::optional<float> tap (Clock::time_point now, double beats) noexcept;

    int getTapCount() const noexcept { return tapCount; }
    float getAverageMs() const noexcept { return averageMs; }

    static constexpr float minIntervalMs = 32.0f;  // shorter intervals are ignored
    static constexpr float maxIntervalMs = 2000.0f; // a longer one restarts the count
    static constexpr int maxIntervals = 5;

private:
    Clock::time_point lastTap;
    int tapCount = 0;
    float intervals[maxIntervals] {};
    float averageMs = 0.0f;
};
