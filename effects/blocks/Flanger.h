#pragma once

#include "DelayLine.h"
#include "effects/ParamIndex.h"
#include "Glide.h"
#include "Lfo.h"
#include "Restartable.h"

// A flanger on a stream of echoes: a 15 ms comb whose tap sweeps around a
// 2.28 ms centre under a symmetric triangle, with its own regeneration.
//
// Each sample is stored in the comb together with the regenerated previous
// tap; the tap is read after that store (a tap at 0 ms returns the sample just
// stored) and mixed with the sample. `polarity` +1 adds the tap and feeds it
// back as it is; −1 subtracts the tap and feeds it back inverted, which puts
// the notches where the other polarity has its peaks.
struct Flanger
{
    static constexpr double lineMs = 15.0;
    static constexpr double centreMs = 2.28;

    double polarity = 1.0;
    double regenScale = 0.8; // regeneration at full "Regen"
    Glide regen;
    double sampleRate = 48000.0;
    double samplesPerMs = 48.0;
    DelayLine line;
    Restartable<Lfo> lfo { 1, 1.0, 0.5 };
    double last = 0.0; // the previous tap, with the polarity applied

    Flanger (double tapPolarity, double fullRegen) noexcept
        : polarity (tapPolarity), regenScale (fullRegen), regen (0.5 * fullRegen)
    {
    }

    // The values the flanger follows: "Regen" (0..1), the sweep rate in Hz
    // and the sweep phase in cycles. Other indices are not the flanger's.
    void setParam (int index, double value) noexcept
    {
        switch (index)
        {
            case ParamIndex::modFeedback: regen.setTarget (value * regenScale); break;
            case ParamIndex::modRate:     lfo.setRate (value); break;
            case ParamIndex::lfoPhase:    lfo.setPhase (value); break;
            default:                      break;
        }
    }

    // Allocates the comb: call from prepare only.
    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;
        samplesPerMs = sampleRate / 1000.0;
        line.allocate (lineMs, sampleRate);
        lfo.prepare (sampleRate);
        last = 0.0;
    }

    void reset() noexcept
    {
        line.reset();
        lfo.reset();
        last = 0.0;
    }

    void release() { line.release(); }

    // One sample; the tap sweeps over centre ± depthMs. The regeneration
    // glides after the sample has used it.
    double process (double x, double depthMs, double phaseOffset) noexcept
    {
        const double y = processAt (x, depthMs, lfo.value (phaseOffset));
        lfo.advance();
        return y;
    }

    // The sweep of the next n samples, for processAt: the oscillator moves on
    // by n samples.
    void renderSweep (double* out, int n, double phaseOffset) noexcept { lfo.render (out, n, phaseOffset); }

    // The sweep back to its set phase, over fadeSamples of renderSweep
    // (Restartable); the comb and its regeneration carry on.
    void restartSweep (int fadeSamples) noexcept { lfo.restart (fadeSamples); }

    // One sample at a sweep rendered ahead (-1 to 1).
    double processAt (double x, double depthMs, double sweep) noexcept
    {
        if (line.size <= 0)
            return x;

        line.buffer[(size_t) line.writeIndex] = x + regen.current * last;
        const double tap = line.read ((sweep * depthMs + centreMs) * samplesPerMs);
        last = polarity * tap;

        if (++line.writeIndex >= line.size)
            line.writeIndex = 0;
        regen.step();
        return x + last;
    }
};
