#pragma once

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
struct LoopLimiter
{
    static constexpr double fullScale = 1.0;
    static constexpr double releaseMs = 250.0;
    static constexpr double restTolerance = 1.0e-9;

    double release = std::exp (-1000.0 / (releaseMs * 48000.0)); // per sample
    double envelope = fullScale;                                  // never below full scale

    void prepare (double sampleRate) noexcept
    {
        release = std::exp (-1000.0 / (releaseMs * sampleRate));
        reset();
    }

    void reset() noexcept { envelope = fullScale; }

    double process (double x) noexcept
    {
        const double magnitude = std::abs (x);

        // Not a number or infinite: the loop would stay poisoned for good, so
        // it restarts from silence and the envelope keeps its value.
        if (! std::isfinite (magnitude))
            return 0.0;

        if (envelope == fullScale && magnitude <= fullScale)
            return x;

        envelope = std::max (magnitude, fullScale + (envelope - fullScale) * release);

        if (magnitude <= fullScale && envelope - fullScale <= restTolerance * fullScale)
        {
            envelope = fullScale;
            return x;
        }

        return x * (fullScale / envelope);
    }
};
