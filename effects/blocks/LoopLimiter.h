#pragma once

#include "effects/lanes/Lanes.h"

#include <algorithm>
#include <cmath>

// Holds a feedback loop whose gain exceeds one (resonant filters lifting part
// of the band above unity near full feedback, or an input piling up at a
// gain of exactly one) at full scale, without colouring it.
//
// It rides the gain of what the loop stores instead of bending the waveform:
// a peak above full scale sets the envelope at once, and the gain is full
// scale over the envelope, so no stored sample ever exceeds full scale. The
// envelope falls back towards full scale with a 250 ms time constant, long
// against a period of any pitch the loop can ring at, so a self-oscillation
// settles as a clean tone at full scale instead of a clipped one whose
// overtones the tone control would lift; what leaves the loop is then bounded
// by the gain of the filters between the line and the output.
//
// While every sample stays at or below full scale and the envelope is at
// rest, a sample passes bit for bit: ordinary material at any feedback below
// runaway is untouched. After a runaway the envelope comes back to rest once
// it is within a billionth of full scale.
//
// The envelope is held per lane (V, see Lanes.h); while every lane passes
// untouched the lanes take the common path together, otherwise each lane
// takes the scalar steps on its own.
template <typename V>
struct BasicLoopLimiter
{
    static constexpr double fullScale = 1.0;
    static constexpr double releaseMs = 250.0;
    static constexpr double restTolerance = 1.0e-9;

    double release = std::exp (-1000.0 / (releaseMs * 48000.0)); // per sample
    V envelope = splat<V> (fullScale);                            // never below full scale

    void prepare (double sampleRate) noexcept
    {
        release = std::exp (-1000.0 / (releaseMs * sampleRate));
        reset();
    }

    void reset() noexcept { envelope = splat<V> (fullScale); }

    // True while any lane holds its loop down.
    bool engaged() const noexcept { return anyLane (envelope > fullScale); }

    V process (V x) noexcept
    {
        // At rest and within full scale (so also finite) in every lane.
        if (allLanes (bothMasks (envelope == fullScale, laneAbs (x) <= fullScale)))
            return x;

        return mapLanes (x, [this] (double lane, int index) { return limit (lane, laneRef (envelope, index)); });
    }

private:
    double limit (double x, double& held) const noexcept
    {
        const double magnitude = std::abs (x);

        // Not a number or infinite: the loop would stay poisoned for good, so
        // it restarts from silence and the envelope keeps its value.
        if (! std::isfinite (magnitude))
            return 0.0;

        if (held == fullScale && magnitude <= fullScale)
            return x;

        held = std::max (magnitude, fullScale + (held - fullScale) * release);

        if (magnitude <= fullScale && held - fullScale <= restTolerance * fullScale)
        {
            held = fullScale;
            return x;
        }

        return x * (fullScale / held);
    }
};

using LoopLimiter = BasicLoopLimiter<double>;
