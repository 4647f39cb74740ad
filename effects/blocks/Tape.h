#pragma once

#include "Lfo.h"

#include <climits>
#include <cmath>

// Tape-transport modulation: a slow wow oscillator, a faster flutter
// oscillator and a cycle envelope that restarts at 1 every period and decays
// by 0.99 every 64 samples, smoothed by a one-pole. The defaults are the
// settings every tape-modulated model uses; the flutter rate follows the
// model's modulation rate.
//
// The envelope 0.99^(n/64) moves per sample by one multiplication and is
// recomputed with pow every 256 samples and at each restart, so its rounding
// cannot build up; with the oscillators' plainFormulas set every sample uses
// pow, the arithmetic the fast path is checked against.
struct Tape
{
    static constexpr int anchorInterval = 256; // a power of two

    double sampleRate = 48000.0;
    Lfo lfoA { 0, 0.24, 0.5 };
    double amplitudeA = 0.625;
    Lfo lfoB { 0, 4.0, 0.5 };
    double amplitudeB = 0.045;
    double cycleRateHz = 0.17;
    double cycleAmplitude = 0.5;
    double cycleSmoothHz = 4.7;
    double cycleValue = 0.0;
    int counter = 0;
    int period = 1;
    double cycleCoef = 0.0;
    double cycleRetained = 1.0; // 1 − cycleCoef
    double envelope = 1.0;                           // 0.99^(counter/64)
    double envelopeStep = std::pow (0.99, 1.0 / 64.0); // its change per sample

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        lfoA.prepare (sampleRate);
        lfoB.prepare (sampleRate);

        // At least one sample per cycle, whatever the cycle rate.
        const double samplesPerCycle = sampleRate / cycleRateHz;
        if (! (samplesPerCycle >= 1.0))
            period = 1;
        else if (samplesPerCycle >= (double) INT_MAX)
            period = INT_MAX;
        else
            period = (int) samplesPerCycle;

        counter = 0;
        envelope = 1.0;
        cycleCoef = 1.0 - std::exp (-2.0 * M_PI * cycleSmoothHz / sampleRate);
        cycleRetained = 1.0 - cycleCoef;
        cycleValue = 0.0;
    }

    void reset() noexcept
    {
        lfoA.reset();
        lfoB.reset();
        restartCycle();
    }

    // The oscillators back to their set phases and the cycle to its start, as
    // the transport stands after prepare.
    void restart() noexcept
    {
        lfoA.restart();
        lfoB.restart();
        restartCycle();
    }

    double getLFO (double phaseOffset) const noexcept
    {
        return amplitudeA * lfoA.value (phaseOffset)
             + amplitudeB * lfoB.value (phaseOffset)
             + cycleAmplitude * cycleValue;
    }

    // Once per sample, after getLFO.
    void advance() noexcept
    {
        lfoA.advance();
        lfoB.advance();
        advanceCycle();
    }

    void advanceCycle() noexcept
    {
        if (lfoA.plainFormulas)
        {
            envelope = std::pow (0.99, (double) counter / 64.0);
            cycleValue += (envelope - cycleValue) * cycleCoef;
            counter += 1;
            while (counter >= period)
                counter -= period;
            return;
        }

        // The smoothing as a weighted sum: the next sample waits on one
        // multiplication and one addition.
        cycleValue = cycleValue * cycleRetained + envelope * cycleCoef;
        envelope *= envelopeStep;
        counter += 1;
        if (counter >= period || (counter & (anchorInterval - 1)) == 0)
        {
            while (counter >= period)
                counter -= period;
            envelope = std::pow (0.99, (double) counter / 64.0);
        }
    }

    // Fills out[0, n) with what getLFO (phaseOffset) and advance() would give
    // sample by sample: both oscillators rendered for the block, then the
    // cycle envelope, which is the one part that runs sample after sample.
    void render (double* out, int n, double phaseOffset) noexcept
    {
        lfoA.render (out, n, phaseOffset, amplitudeA);
        lfoB.accumulate (out, n, phaseOffset, amplitudeB);

        // The cycle runs on a copy held in a local for the block: the stores
        // to out could alias the members, which would send the smoothing
        // through memory on every sample.
        Tape cycle = *this;
        for (int i = 0; i < n; ++i)
        {
            out[i] += cycleAmplitude * cycle.cycleValue;
            cycle.advanceCycle();
        }
        cycleValue = cycle.cycleValue;
        envelope = cycle.envelope;
        counter = cycle.counter;
    }

    void setRate (double hz) noexcept { lfoB.setRate (hz); }

    void setPhase (double cycles) noexcept
    {
        lfoA.setPhase (cycles);
        lfoB.setPhase (cycles);
    }

private:
    void restartCycle() noexcept
    {
        counter = 0;
        envelope = 1.0;
        cycleValue = 0.0;
    }
};
