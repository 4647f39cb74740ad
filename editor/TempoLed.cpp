#include "editor/TempoLed.h"

namespace
{
long long millisecondsBetween (TempoLed::Clock::time_point from, TempoLed::Clock::time_point to) noexcept
{
    return (long long) std::chrono::duration_cast<std::chrono::milliseconds> (to - from).count();
}

// x mod period, never negative.
long long wrapped (long long x, long long period) noexcept
{
    const auto r = x % period;
    return r < 0 ? r + period : r;
}
} // namespace

void TempoLed::align (Clock::time_point now) noexcept
{
    flashStart = now;
}

float TempoLed::level (Clock::time_point now, float delayMs) noexcept
{
    const auto period = delayMs >= 1.0f && delayMs < 1.0e6f ? (int) delayMs : 0;

    if (! flashStart.has_value())
        flashStart = now;

    // A new period counts from the last flash of the old one; after a steady
    // light, from now.
    if (period != periodMs)
    {
        if (periodMs >= steadyBelowMs)
        {
            const auto since = millisecondsBetween (*flashStart, now);
            *flashStart += std::chrono::milliseconds (since - wrapped (since, periodMs));
        }
        else if (periodMs > 0)
        {
            flashStart = now;
        }
        periodMs = period;
    }

    if (period < steadyBelowMs)
        return 1.0f;
    return wrapped (millisecondsBetween (*flashStart, now), period) < flashMs ? 1.0f : 0.0f;
}
