#pragma once

#include "Glide.h"

#include <emmintrin.h>

#include <algorithm>
#include <type_traits>
#include <vector>

// Circular delay line. The owner reads before it writes, so a read of D whole
// samples returns the value written D samples earlier (1 ≤ D ≤ size − 1);
// D = 0 addresses the slot about to be overwritten. Owners that write first
// and then read get the value written D − 1 samples earlier.
//
// Each slot holds a sample of every lane (V, see Lanes.h); the lanes are
// written together, and a read at one delay for all lanes or at a delay per
// lane returns per lane what the scalar line returns. A read at a delay per
// lane whose lanes agree (an unmodulated delay time) costs what a read at
// one delay costs.
template <typename V>
struct BasicDelayLine
{
    int size = 0;
    std::vector<V> buffer;
    int writeIndex = 0;
    double lengthSamples = 0.0;

    // Sizes the line for lengthMs at sampleRate, zeroed. Allocates: call from
    // prepare only.
    void allocate (double lengthMs, double sampleRate)
    {
        lengthSamples = lengthMs * sampleRate / 1000.0;
        if (! (lengthSamples >= 0.0))
            lengthSamples = 0.0;
        size = (int) lengthSamples + 2;
        buffer.assign ((size_t) size, V {});
        writeIndex = 0;
    }

    void release()
    {
        std::vector<V>().swap (buffer);
        size = 0;
        writeIndex = 0;
        lengthSamples = 0.0;
    }

    void reset() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), V {});
        writeIndex = 0;
    }

    // Linear-interpolated read delaySamples behind writeIndex, clamped to
    // [0, size − 1]. An unallocated line reads 0.
    V read (double delaySamples) const noexcept { return readAhead (delaySamples, 0); }

    // A read at a delay of its own in each lane: per lane what read() of
    // that lane's delay returns, with the clamp, the split into whole samples
    // and fraction, and the interpolation done for both lanes at once.
    template <typename W = V, typename = std::enable_if_t<laneCount<W> == 2>>
    V read (V delaySamples) const noexcept
    {
        return readAhead (delaySamples, 0);
    }

    // readAhead (below) at a delay of its own in each lane.
    template <typename W = V, typename = std::enable_if_t<laneCount<W> == 2>>
    V readAhead (V delaySamples, int ahead) const noexcept
    {
        // Both lanes at the same delay (to the bit, so −0 and +0 stay
        // apart): one pair of slots serves both, as the read at one delay.
        const LaneMask<V> bits = (LaneMask<V>) delaySamples;
        if (bits[0] == bits[1])
            return readAhead (delaySamples[0], ahead);

        if (size <= 0)
            return V {};

        const V longest = splat<V> ((double) (size - 1));
        V t = delaySamples;
        t = select (t > longest, longest, select (t >= 0.0, t, V {})); // NaN reads at 0
        const __m128i whole = _mm_cvttpd_epi32 ((__m128d) t);
        const V fraction = t - (V) _mm_cvtepi32_pd (whole);

        const V* b = buffer.data();
        int i0[2], i1[2];
        const int wholes[2] = { _mm_cvtsi128_si32 (whole), _mm_cvtsi128_si32 (_mm_shuffle_epi32 (whole, 1)) };
        for (int lane = 0; lane < 2; ++lane)
        {
            int i = writeIndex + ahead - wholes[lane];
            i += i < 0 ? size : 0;
            i -= i >= size ? size : 0;
            i0[lane] = i;
            i1[lane] = i - 1 < 0 ? i - 1 + size : i - 1;
        }
        const V s0 { b[i0[0]][0], b[i0[1]][1] };
        const V s1 { b[i1[0]][0], b[i1[1]][1] };
        return s0 + (s1 - s0) * fraction;
    }

    // What read (delaySamples) will return once `ahead` more samples are
    // written, for owners that write a run of samples only after reading
    // all of it. The read must not reach those samples: a delay of at most
    // `ahead` whole samples would (see longestRunBefore).
    V readAhead (double delaySamples, int ahead) const noexcept
    {
        if (size <= 0)
            return V {};

        const auto [i0, i1, fraction] = readPoints (delaySamples, ahead);
        const V* b = buffer.data();
        return b[i0] + (b[i1] - b[i0]) * fraction;
    }

    struct ReadPoints
    {
        int i0, i1;
        double fraction;
    };

    // The two slots a read interpolates between and the weight of the older.
    ReadPoints readPoints (double delaySamples, int ahead) const noexcept
    {
        double t = delaySamples;
        if (t > (double) (size - 1))
            t = (double) (size - 1);
        else if (! (t >= 0.0)) // also catches NaN
            t = 0.0;

        const int whole = (int) t;
        const double fraction = t - (double) whole;

        int i0 = writeIndex + ahead - whole;
        i0 += i0 < 0 ? size : 0;
        i0 -= i0 >= size ? size : 0;
        int i1 = i0 - 1;
        if (i1 < 0)
            i1 += size;
        return { i0, i1, fraction };
    }

    // The longest run of samples that may be read with readAhead before any
    // of them is written, given each sample's read delay: the shortest
    // delay's whole samples as the read clamps them (at least 1, which is
    // sample by sample). With delays per lane, the shortest of every lane's.
    template <typename Delay>
    int longestRunBefore (const Delay* delaySamples, int numSamples) const noexcept
    {
        double shortest = (double) (size - 1);
        for (int i = 0; i < numSamples; ++i)
            for (int lane = 0; lane < laneCount<Delay>; ++lane)
                shortest = std::min (shortest, laneOf (delaySamples[i], lane));
        return shortest >= 1.0 ? (int) std::min (shortest, (double) numSamples) : 1;
    }

    // Whole-sample read, clamped like read().
    V readWhole (int delaySamples) const noexcept
    {
        if (size <= 0)
            return V {};

        const int whole = std::min (std::max (delaySamples, 0), size - 1);
        int i = writeIndex - whole;
        if (i < 0)
            i += size;
        return buffer[(size_t) i];
    }

    void write (V value) noexcept
    {
        if (size <= 0)
            return;

        buffer[(size_t) writeIndex] = value;
        if (++writeIndex >= size)
            writeIndex = 0;
    }
};

using DelayLine = BasicDelayLine<double>;

// One sample of the delay-time glide: the time moves 1 / (target in samples)
// of the remaining distance, so long delays glide slowly and short ones
// quickly. Returns, per lane, whether a step was taken (current differed
// from target), which is when clock-driven models follow the new time.
template <typename V>
inline LaneMask<V> glideDelayTime (BasicGlide<V>& delayMs, double sampleRate) noexcept
{
    const LaneMask<V> moving = delayMs.current != delayMs.target;
    if (! anyLane (moving))
        return moving;

    // A target shorter than one sample would overshoot; such a step lands on
    // the target instead.
    V k = 1000.0 / (delayMs.target * sampleRate);
    if constexpr (laneCount<V> == 1)
    {
        if (! (k > 0.0 && k <= 1.0))
            k = 1.0;
        delayMs.current += (delayMs.target - delayMs.current) * k;
    }
    else
    {
        k = select (bothMasks (k > 0.0, k <= 1.0), k, splat<V> (1.0));
        delayMs.current = select (moving, delayMs.current + (delayMs.target - delayMs.current) * k, delayMs.current);
    }
    return moving;
}
