#pragma once

#include "effects/lanes/Lanes.h"

// Bucket-brigade clock: a sample-and-hold running at clockHz. At each clock
// tick that falls within a sample, the held value is taken at the tick's
// position by four-point Lagrange interpolation through the last three inputs
// and the current one. With the clock at or above the sample rate every
// sample is a tick at the current input, and the stage is transparent.
//
// Clock, phase and history are held per lane (V, see Lanes.h): each lane
// ticks at its own clock, and where one lane ticks and another does not,
// only the ticking lane takes the new value.
template <typename V>
struct BasicBbdClock
{
    double sampleRate = 48000.0;
    V clockHz = splat<V> (48000.0);
    V h0 {}, h1 {}, h2 {}; // last three inputs, newest first
    V held {};
    V step {};
    V inverseStep = splat<V> (1.0); // ticks come often: the tick position multiplies by it
    V phase {};

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        setClock (clockHz);
        reset();
    }

    void setClock (V newClockHz) noexcept
    {
        clockHz = newClockHz;
        step = laneMin (splat<V> (1.0), clockHz / sampleRate);
        inverseStep = 1.0 / step;
    }

    void reset() noexcept
    {
        h0 = h1 = h2 = V {};
        held = V {};
        phase = V {};
    }

    // The ticks of the lanes in `lanes` fall again where they fell after
    // prepare; what the clock holds stays, so the output does not jump.
    void restart (LaneMask<V> lanes = everyLane<V>()) noexcept { phase = select (lanes, V {}, phase); }

    V process (V x) noexcept
    {
        phase += step;
        const LaneMask<V> tick = phase >= 1.0;
        // One lane takes its ticks as they come. Over more lanes every sample
        // computes a tick and the ticking lanes take it: the lanes tick
        // together or not, and a branch on that is mispredicted as often as
        // a single lane's.
        if (laneCount<V> > 1 || anyLane (tick))
        {
            // Below the sample rate a step is under one, so one subtraction
            // brings the phase under one; the loop covers any other step.
            phase = select (tick, phase - 1.0, phase);
            for (LaneMask<V> above = phase >= 1.0; anyLane (above); above = phase >= 1.0)
                phase = select (above, phase - 1.0, phase);

            // Tick position between h0 (at 0) and x (at 1).
            constexpr double oneSixth = 1.0 / 6.0;
            const V f = 1.0 - phase * inverseStep;
            const V wx = f * (f + 1.0) * (f + 2.0) * oneSixth;
            const V w0 = (f + 2.0) * (f + 1.0) * (f - 1.0) * 0.5;
            const V w1 = (f + 2.0) * f * (f - 1.0) * 0.5;
            const V w2 = (f + 1.0) * f * (f - 1.0) * oneSixth;
            held = select (tick, x * wx - h0 * w0 + h1 * w1 - h2 * w2, held);
        }

        h2 = h1;
        h1 = h0;
        h0 = x;
        return held;
    }
};

using BbdClock = BasicBbdClock<double>;
