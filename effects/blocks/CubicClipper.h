#pragma once

#include "effects/lanes/Lanes.h"

#include <algorithm>

// Cubic soft clipper: the input is driven up, limited to ±1 and bent by
// u − u³/3, then brought back down. With output gain = 1 / drive it is
// linear at unity for small signals, and its output never exceeds
// 2/3 × outputGain in magnitude. Stateless: process() runs on any lanes (V,
// see Lanes.h), the limit per lane as std::clamp takes it (NaN passes).
struct CubicClipper
{
    double drive = 1.0;
    double outputGain = 1.0;

    template <typename V>
    V process (V x) const noexcept
    {
        const V driven = x * drive, low = splat<V> (-1.0), high = splat<V> (1.0);
        const V u = laneClamp (driven, low, high);
        constexpr double oneThird = 1.0 / 3.0; // multiplied, not divided: it runs every sample
        return (u - u * u * u * oneThird) * outputGain;
    }
};
