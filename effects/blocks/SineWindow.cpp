#include "effects/blocks/SineWindow.h"

#include "effects/blocks/Lfo.h"

namespace
{
template <bool add>
inline void fill (double* out, int count, double windowStart, double first, double step, double amplitude) noexcept
{
    fillWindow<add> (out, count, windowStart, first, step, amplitude, [] (double a) { return Lfo::sinCycles (a); });
}

using Build = void (*) (double*, int, double, double, double, double, bool) noexcept;

Build chooseBuild() noexcept
{
    __builtin_cpu_init(); // this runs while the library loads, before other constructors may have
    return __builtin_cpu_supports ("avx2") ? sinewindow::wideBuild : sinewindow::plainBuild;
}

// The plain build until the library's constructors have run (both give the
// same values), then the one chosen for this processor: decided once, while
// the library loads, so the audio thread never waits on it.
Build chosenBuild = sinewindow::plainBuild;
[[maybe_unused]] const bool buildChosen = (chosenBuild = chooseBuild(), true);
} // namespace

namespace sinewindow
{
bool wideBuildRuns() noexcept { return chosenBuild == wideBuild; }

void plainBuild (double* out, int count, double windowStart, double first, double step, double amplitude, bool add) noexcept
{
    if (add)
        fill<true> (out, count, windowStart, first, step, amplitude);
    else
        fill<false> (out, count, windowStart, first, step, amplitude);
}

__attribute__ ((target ("avx2")))
void wideBuild (double* out, int count, double windowStart, double first, double step, double amplitude, bool add) noexcept
{
    if (add)
        fill<true> (out, count, windowStart, first, step, amplitude);
    else
        fill<false> (out, count, windowStart, first, step, amplitude);
}
} // namespace sinewindow

void renderSineWindow (double* out, int count, double windowStart, double first, double step,
                       double amplitude, bool add) noexcept
{
    chosenBuild (out, count, windowStart, first, step, amplitude, add);
}
