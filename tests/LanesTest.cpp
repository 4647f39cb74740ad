// The lane helpers against the scalar code they stand for.

#include "effects/lanes/Lanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <limits>

namespace
{
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}
} // namespace

// laneClamp over two lanes gives in each lane what std::clamp gives, bit for
// bit: signed zeros, values on and beside the limits, infinities, subnormals
// and NaN (which passes), for limits that are signed zeros or equal too.
TEST (Lanes, ClampOfEachLaneIsStdClampBitForBit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const double values[] { 0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 1.0000000000000002, -1.0000000000000002, 3.0, -3.0,
                            DBL_TRUE_MIN, -DBL_TRUE_MIN, inf, -inf, nan, -nan };
    const double limits[][2] { { -1.0, 1.0 }, { -0.0, 0.0 }, { 0.0, 0.0 }, { -0.0, -0.0 }, { 0.5, 0.5 }, { -inf, inf } };

    for (const auto& limit : limits)
        for (const double a : values)
            for (const double b : values)
            {
                const LanePair clamped = laneClamp (LanePair { a, b }, LanePair { limit[0], limit[0] }, LanePair { limit[1], limit[1] });
                EXPECT_TRUE (sameBits (clamped[0], std::clamp (a, limit[0], limit[1])))
                    << a << " in [" << limit[0] << ", " << limit[1] << "]: " << clamped[0];
                EXPECT_TRUE (sameBits (clamped[1], std::clamp (b, limit[0], limit[1])))
                    << b << " in [" << limit[0] << ", " << limit[1] << "]: " << clamped[1];
                EXPECT_TRUE (sameBits (laneClamp (a, limit[0], limit[1]), std::clamp (a, limit[0], limit[1])));
            }
}
