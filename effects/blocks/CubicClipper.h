#pragma once

#include <algorithm>

// Cubic soft clipper: the input is driven up, limited to ±1 and bent by
// u − u³/3, then brought back down. With output gain = 1 / drive it is
// linear at unity for small signals, and its output never exceeds
// 2/3 × outputGain in magnitude.
struct CubicClipper
{
    double drive = 1.0;
    double outputGain = 1.0;

    double process (double x) const noexcept
    {
        const double u = std::clamp (x * drive, -1.0, 1.0);
        constexpr double oneThird = 1.0 / 3.0; // multiplied, not divided: it runs every sample
        return (u - u * u * u * oneThird) * outputGain;
    }
};
