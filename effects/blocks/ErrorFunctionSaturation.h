#pragma once

// Tape saturation shaped like the error function: y = sign(s)·(1 − 1/q⁴) with
// q = 1 + 0.278393·a + 0.230389·a² + 0.000972·a³ + 0.078108·a⁴, a = |s| (a
// rational approximation of erf, off by at most 5e-4). Odd-symmetric, slope
// about 1.11 at zero, approaching ±1 without passing it: whatever the input,
// the output stays within ±1, so a loop that runs through it is bounded.
// Stateless.
struct ErrorFunctionSaturation
{
    static double process (double s) noexcept
    {
        const double a = s < 0.0 ? -s : s;
        const double q = 1.0 + a * (0.278393 + a * (0.230389 + a * (0.000972 + a * 0.078108)));
        const double q2 = q * q;
        const double y = 1.0 - 1.0 / (q2 * q2);
        return s < 0.0 ? -y : y;
    }
};
