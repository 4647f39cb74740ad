#pragma once

#include "effects/lanes/Lanes.h"

// Tape saturation shaped like the error function: y = sign(s)·(1 − 1/q⁴) with
// q = 1 + 0.278393·a + 0.230389·a² + 0.000972·a³ + 0.078108·a⁴, a = |s| (a
// rational approximation of erf, off by at most 5e-4). Odd-symmetric, slope
// about 1.11 at zero, approaching ±1 without passing it: whatever the input,
// the output stays within ±1, so a loop that runs through it is bounded.
// Stateless: process() runs on any lanes (V, see Lanes.h), the sign taken
// per lane as the scalar branch takes it (−0 counts as positive).
struct ErrorFunctionSaturation
{
    template <typename V>
    static V process (V s) noexcept
    {
        const auto negative = s < 0.0;
        const V a = select (negative, -s, s);
        const V q = 1.0 + a * (0.278393 + a * (0.230389 + a * (0.000972 + a * 0.078108)));
        const V q2 = q * q;
        const V y = 1.0 - 1.0 / (q2 * q2);
        return select (negative, -y, y);
    }
};
