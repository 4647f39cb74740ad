#pragma once

#include "effects/lanes/Lanes.h"

#include <algorithm>
#include <cmath>

// Noise gate at the head of every model: a leaky peak follower scaled so that
// it saturates at 1 for inputs above the threshold; below that the input is
// scaled by twice the smoothed level. The state is held per lane (V, see
// Lanes.h).
template <typename V>
struct BasicInputGate
{
    double sampleRate = 48000.0;
    double timeMs = 50.0;
    double thresholdDb = -60.0;
    double inputCoef = 0.0;
    double decayCoef = 0.0;
    V state {};

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        decayCoef = std::exp (-1.0 / (timeMs * sampleRate / 1000.0));
        inputCoef = (1.0 - decayCoef) / std::pow (10.0, thresholdDb / 20.0);
        state = V {};
    }

    void reset() noexcept { state = V {}; }

    V process (V x) noexcept
    {
        state = laneMin (state * decayCoef + laneAbs (x) * inputCoef, splat<V> (1.0));
        return x * laneMin (2.0 * state, splat<V> (1.0));
    }
};

using InputGate = BasicInputGate<double>;
