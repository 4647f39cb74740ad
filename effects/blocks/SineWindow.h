#pragma once

// amplitude · sin(2π·a) for count samples, a = windowStart + (first + j) · step
// taken once below 1 (the caller keeps every a below 2), written into out or
// added to it.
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
