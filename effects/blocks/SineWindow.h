#pragma once

// count samples of an oscillator's anchor window from its sample `first` on,
// the window starting at phase windowStart and moving by step a sample:
// amplitude · shapeOf (a), written into out or added to it. The step is
// below 1 / (the window's length), so every phase is below 2 and one
// subtraction wraps it; selecting a constant and subtracting it
// unconditionally keeps the loop free of branches, so it runs several
// samples at once.
template <bool add, typename Shape>
inline void fillWindow (double* out, int count, double windowStart, double first, double step, double amplitude,
                        Shape shapeOf) noexcept
{
    for (int j = 0; j < count; ++j)
    {
        double a = windowStart + (first + (double) j) * step;
        a -= a >= 1.0 ? 1.0 : 0.0;
        const double v = amplitude * shapeOf (a);
        out[j] = add ? out[j] + v : v;
    }
}

// The sine's window: fillWindow with sin(2π·a).
//
// Two builds of the one loop: the wide one runs four samples at a time on
// processors with 256-bit vector units and is chosen when the plug-in loads
// if the processor has them. It only uses wider registers (no fused
// multiply-add, which would round differently), so both compute the same
// values, bit for bit.
void renderSineWindow (double* out, int count, double windowStart, double first, double step,
                       double amplitude, bool add) noexcept;

namespace sinewindow
{
bool wideBuildRuns() noexcept;
void plainBuild (double* out, int count, double windowStart, double first, double step, double amplitude, bool add) noexcept;
void wideBuild (double* out, int count, double windowStart, double first, double step, double amplitude, bool add) noexcept;
} // namespace sinewindow
