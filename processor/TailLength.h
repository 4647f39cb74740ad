#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// How long the echoes ring on after the input stops, for hosts that stop
// processing a silent plug-in once its tail has passed.
//
// Each repeat returns at most `loopGainBound` × the "Feedback" setting of the
// one before: the strongest loop of any model (its feedback scale times the
// lift of the filters inside it) stays below that. The tail lasts until the
// repeats of a full-scale input have fallen by `decayDb`, plus the first echo
// and what filters and glides add; a loop that may not decay rings forever.
namespace TailLength
{
inline constexpr double loopGainBound = 1.25;
inline constexpr double decayDb = 90.0;
inline constexpr double ringSeconds = 0.5;

inline double seconds (double delayMs, double feedbackPercent) noexcept
{
    const double gain = loopGainBound * std::max (0.0, feedbackPercent) / 100.0;
    if (! (gain < 1.0))
        return std::numeric_limits<double>::infinity();

    const double repeats = gain > 0.0 ? std::ceil (-decayDb / (20.0 * std::log10 (gain))) : 0.0;
    return (repeats + 1.0) * std::max (0.0, delayMs) / 1000.0 + ringSeconds;
}
} // namespace TailLength
