#pragma once

#include "effects/lanes/Lanes.h"

#include <cmath>

// One-pole smoother. The same state serves as a low-pass (the state itself)
// or a high-pass (input minus the state); the owner picks the output. The
// state is held per lane (V, see Lanes.h); the lanes share the coefficient.
template <typename V>
struct BasicOnePole
{
    double sampleRate = 48000.0;
    double frequency = 1000.0;
    double coefficient = 0.0;
    double retained = 1.0; // 1 − coefficient: the share of the state kept each sample
    V state {};

    explicit BasicOnePole (double frequencyHz = 1000.0) noexcept : frequency (frequencyHz)
    {
        calculateCoefficient();
    }

    void calculateCoefficient() noexcept
    {
        coefficient = 1.0 - std::exp (-2.0 * M_PI * frequency / sampleRate);
        retained = 1.0 - coefficient;
    }

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        calculateCoefficient();
        state = V {};
    }

    void setFrequency (double hz) noexcept
    {
        if (hz != frequency)
        {
            frequency = hz;
            calculateCoefficient();
        }
    }

    void reset() noexcept { state = V {}; }

    // The state moves coefficient of the way to the input. Written as a
    // weighted sum, the next sample waits on one multiplication and one
    // addition rather than on a subtraction as well.
    V lowPass (V x) noexcept
    {
        state = state * retained + x * coefficient;
        return state;
    }

    V highPass (V x) noexcept
    {
        state = state * retained + x * coefficient;
        return x - state;
    }
};

using OnePole = BasicOnePole<double>;
