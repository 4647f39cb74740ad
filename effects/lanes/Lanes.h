#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

// The sample types the signal path is written against: `double`, one lane
// (a mono channel), and `LanePair`, two lanes processed side by side (the
// two channels of a stereo pair, one per lane). Each lane of a LanePair
// computes exactly what the same code computes on a double: the vector
// operations are the scalar ones per lane (SSE2 on every x86-64 machine),
// nothing is contracted into fused multiply-adds (the build turns that off),
// and where the scalar code branches on a value the lane code selects.
//
// The helpers below have an overload for each sample type, so code written
// with them compiles to the plain scalar code for double.
using LanePair = double __attribute__ ((vector_size (16)));
using LanePairMask = long __attribute__ ((vector_size (16))); // what comparing LanePairs gives

template <typename V>
struct Lanes;

template <>
struct Lanes<double>
{
    static constexpr int count = 1;
    using Mask = bool;
};

template <>
struct Lanes<LanePair>
{
    static constexpr int count = 2;
    using Mask = LanePairMask;
};

template <typename V>
inline constexpr int laneCount = Lanes<V>::count;

template <typename V>
using LaneMask = typename Lanes<V>::Mask;

// --- building and taking apart -------------------------------------------
template <typename V>
inline V splat (double x) noexcept
{
    if constexpr (laneCount<V> == 1)
        return x;
    else
        return V { x, x };
}

// The value of one lane, and a reference to it.
inline double laneOf (double v, int) noexcept { return v; }
inline double laneOf (LanePair v, int lane) noexcept { return v[lane]; }
inline double& laneRef (double& v, int) noexcept { return v; }
inline double& laneRef (LanePair& v, int lane) noexcept { return v[lane]; }
inline bool laneOf (bool m, int) noexcept { return m; }
inline bool laneOf (LanePairMask m, int lane) noexcept { return m[lane] != 0; }

// A mask that is set in one lane only.
template <typename V>
inline LaneMask<V> onlyLane (int lane) noexcept
{
    if constexpr (laneCount<V> == 1)
        return lane == 0;
    else
        return LanePairMask { lane == 0 ? -1 : 0, lane == 1 ? -1 : 0 };
}

template <typename V>
inline LaneMask<V> everyLane() noexcept
{
    if constexpr (laneCount<V> == 1)
        return true;
    else
        return LanePairMask { -1, -1 };
}

// Masks combined per lane. (Spelt as the instructions: GCC 12 takes the
// operators on comparison results apart lane by lane.)
inline bool bothMasks (bool a, bool b) noexcept { return a && b; }
inline LanePairMask bothMasks (LanePairMask a, LanePairMask b) noexcept
{
    return (LanePairMask) _mm_and_pd ((__m128d) a, (__m128d) b);
}
inline bool eitherMask (bool a, bool b) noexcept { return a || b; }
inline LanePairMask eitherMask (LanePairMask a, LanePairMask b) noexcept
{
    return (LanePairMask) _mm_or_pd ((__m128d) a, (__m128d) b);
}

inline bool anyLane (bool m) noexcept { return m; }
inline bool anyLane (LanePairMask m) noexcept { return _mm_movemask_pd ((__m128d) m) != 0; }
inline bool allLanes (bool m) noexcept { return m; }
inline bool allLanes (LanePairMask m) noexcept { return _mm_movemask_pd ((__m128d) m) == 3; }

// Sample i of every lane from (and to) one buffer per lane; a missing buffer
// reads as silence and takes nothing.
template <typename V>
inline V loadLanes (const double* const* channels, int i) noexcept
{
    if constexpr (laneCount<V> == 2)
        if (channels[0] != nullptr && channels[1] != nullptr)
            return V { channels[0][i], channels[1][i] };

    V v {};
    for (int lane = 0; lane < laneCount<V>; ++lane)
        laneRef (v, lane) = channels[lane] != nullptr ? channels[lane][i] : 0.0;
    return v;
}

template <typename V>
inline void storeLanes (double* const* channels, int i, V v) noexcept
{
    if constexpr (laneCount<V> == 2)
        if (channels[0] != nullptr && channels[1] != nullptr)
        {
            channels[0][i] = v[0];
            channels[1][i] = v[1];
            return;
        }

    for (int lane = 0; lane < laneCount<V>; ++lane)
        if (channels[lane] != nullptr)
            channels[lane][i] = laneOf (v, lane);
}

// One lane of a block, copied out to plain samples and back.
template <typename V>
inline void extractLane (const V* block, int n, int lane, double* out) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = laneOf (block[i], lane);
}

template <typename V>
inline void insertLane (V* block, int n, int lane, const double* in) noexcept
{
    for (int i = 0; i < n; ++i)
        laneRef (block[i], lane) = in[i];
}

// --- arithmetic the scalar code spells with library calls or branches -----
// c ? a : b, per lane.
inline double select (bool c, double a, double b) noexcept { return c ? a : b; }
inline LanePair select (LanePairMask c, LanePair a, LanePair b) noexcept { return c ? a : b; }

// std::min (a, b) and std::max (a, b): b < a ? b : a and a < b ? b : a, which
// decides what comes out for −0 against +0 and for NaN. The vector minimum
// MINPD (x, y) is x < y ? x : y (its second operand for equal values and
// NaN), so std::min (a, b) is MINPD (b, a); likewise std::max (a, b) is
// MAXPD (b, a). Spelt as the instructions: the compiler does not always find
// them in the comparison and select, which take three more instructions
// on a recursion's path.
inline double laneMin (double a, double b) noexcept { return std::min (a, b); }
inline LanePair laneMin (LanePair a, LanePair b) noexcept { return _mm_min_pd (b, a); }
inline double laneMax (double a, double b) noexcept { return std::max (a, b); }
inline LanePair laneMax (LanePair a, LanePair b) noexcept { return _mm_max_pd (b, a); }

// std::clamp (v, lo, hi) for lo <= hi: v < lo ? lo : (hi < v ? hi : v). Per
// lane it is MAXPD (lo, MINPD (hi, v)): the minimum gives hi < v ? hi : v
// (v itself when v is NaN), the maximum then lo > that ? lo : that, which is
// lo exactly when v < lo. Two instructions where the selects take eight.
inline double laneClamp (double v, double lo, double hi) noexcept { return std::clamp (v, lo, hi); }
inline LanePair laneClamp (LanePair v, LanePair lo, LanePair hi) noexcept
{
    return _mm_max_pd (lo, _mm_min_pd (hi, v));
}

inline double laneAbs (double x) noexcept { return std::abs (x); }
inline LanePair laneAbs (LanePair x) noexcept
{
    return (LanePair) ((LanePairMask) x & LanePairMask { 0x7fffffffffffffffL, 0x7fffffffffffffffL });
}

// std::isfinite per lane.
inline bool laneIsFinite (double x) noexcept { return std::isfinite (x); }
inline LanePairMask laneIsFinite (LanePair x) noexcept { return laneAbs (x) <= DBL_MAX; }

// A scalar function applied to each lane: library calls (log10, pow, tanh,
// erf…) and stages whose state is kept per lane as scalars.
template <typename Function>
inline double mapLanes (double x, Function&& f) noexcept
{
    return f (x, 0);
}

template <typename Function>
inline LanePair mapLanes (LanePair x, Function&& f) noexcept
{
    return LanePair { f (x[0], 0), f (x[1], 1) };
}
