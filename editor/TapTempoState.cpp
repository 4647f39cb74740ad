/*
 * Measures tap intervals in whole milliseconds, keeps the newest five, and turns their average
 * into a delay time.
 */
#include "editor/TapTempoState.h"

TapTempoState::TapTempoState (Clock::time_point now) noexcept : lastTap (now) {}

std::optional<float> TapTempoState::tap (Clock::time_point now, double beats) noexcept
{
    // Integer division truncates, so 499.9 ms counts as 499.
    const auto elapsed = (float) (std::chrono::duration_cast<std::chrono::nanoseconds> (now - lastTap).count() / 1000000);

    if (elapsed > maxIntervalMs)
    {
        tapCount = 0;
        lastTap = now;
        return std::nullopt;
    }

    if (elapsed < minIntervalMs)
        return std::nullopt;

    for (int i = maxIntervals - 1; i > 0; --i)
        intervals[i] = intervals[i - 1];
    intervals[0] = elapsed;

    if (tapCount < maxIntervals)
        ++tapCount;

    float sum = 0.0f;
    for (int i = 0; i < tapCount; ++i)
        sum += intervals[i];
    averageMs = sum / (float) tapCount;
    lastTap = now;

    // Intervals of 500 and 520 ms average 510; at 0.75 beats this returns 382.5 ms.
    return (float) ((double) averageMs * beats);
}
