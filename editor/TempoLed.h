#pragma once

#include <chrono>
#include <optional>

// When the tempo LED is lit: for the first 50 ms of every period of the delay
// time in use, whatever set it (typed, tapped or synced to the host), and all
// the time for delays under 100 ms, where a blink could not be seen. A tap
// starts a period. When the delay time changes, the flash that began last
// stays where it was and the next one comes a new period after it, so the
// LED keeps its beat through a change instead of jumping; after a steady
// light the blinking starts with a flash at the change. Time is handed in,
// so the editor passes its clock and tests pass their own.
class TempoLed
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int flashMs = 50;
    static constexpr int steadyBelowMs = 100;

    // A flash begins at `now`: the moment of a tap.
    void align (Clock::time_point now) noexcept;

    // 1 while lit at `now`, else 0, for a delay of `delayMs` in use.
    float level (Clock::time_point now, float delayMs) noexcept;

private:
    std::optional<Clock::time_point> flashStart;
    int periodMs = 0; // 0 until the first delay is seen
};
