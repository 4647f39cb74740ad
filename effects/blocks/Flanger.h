#pragma once

#include "DelayLine.h"
#include "effects/ParamIndex.h"
#include "Glide.h"
#include "Lfo.h"
#include "Restartable.h"
#include "effects/lanes/PerLane.h"

// A flanger on a stream of echoes: a 15 ms comb whose tap sweeps around a
// 2.28 ms centre under a symmetric triangle, with its own regeneration.
//
// Each sample is stored in the comb together with the regenerated previous
// tap; the tap is read after that store (a tap at 0 ms returns the sample just
// stored) and mixed with the sample. `polarity` +1 adds the tap and feeds it
// back as it is; −1 subtracts the tap and feeds it back inverted, which puts
// the notches where the other polarity has its peaks.
//
// The comb, the regeneration and the previous tap are held per lane (V, see
// Lanes.h); each lane sweeps with an oscillator of its own, read at the
// lane's phase offset.
template <typename V>
struct BasicFlanger
{
    static constexpr double lineMs = 15.0;
    static constexpr double centreMs = 2.28;

    double polarity = 1.0;
    double regenScale = 0.8; // regeneration at full "Regen"
    BasicGlide<V> regen;
    double sampleRate = 48000.0;
    double samplesPerMs = 48.0;
    BasicDelayLine<V> line;
    PerLane<Restartable<Lfo>, V> lfo { 1, 1.0, 0.5 };
    V last {}; // the previous tap, with the polarity applied

    BasicFlanger (double tapPolarity, double fullRegen) noexcept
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
            case ParamIndex::modRate:     lfo.forEach ([value] (Restartable<Lfo>& l) { l.setRate (value); }); break;
            case ParamIndex::lfoPhase:    lfo.forEach ([value] (Restartable<Lfo>& l) { l.setPhase (value); }); break;
            default:                      break;
        }
    }

    // Allocates the comb: call from prepare only.
    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;
        samplesPerMs = sampleRate / 1000.0;
        line.allocate (lineMs, sampleRate);
        lfo.forEach ([this] (Restartable<Lfo>& l) { l.prepare (sampleRate); });
        last = V {};
    }

    void reset() noexcept
    {
        line.reset();
        lfo.forEach ([] (Restartable<Lfo>& l) { l.reset(); });
        last = V {};
    }

    void release() { line.release(); }

    // One sample of one lane; the tap sweeps over centre ± depthMs. The
    // regeneration glides after the sample has used it.
    template <typename W = V, typename = std::enable_if_t<laneCount<W> == 1>>
    double process (double x, double depthMs, double phaseOffset) noexcept
    {
        const double y = processAt (x, depthMs, lfo[0].value (phaseOffset));
        lfo[0].advance();
        return y;
    }

    // The sweep of the next n samples, for processAt, each lane at its phase
    // offset (scratch: n samples, for more than one lane): the oscillators
    // move on by n samples.
    void renderSweep (V* out, int n, V phaseOffset, double* scratch = nullptr) noexcept
    {
        renderLanes (lfo, out, n, phaseOffset, scratch);
    }

    // One lane's sweep back to its set phase, over fadeSamples of
    // renderSweep (Restartable); the comb and its regeneration carry on.
    void restartSweep (int lane, int fadeSamples) noexcept { lfo[(size_t) lane].restart (fadeSamples); }

    // One sample at a sweep rendered ahead (-1 to 1), at a depth per lane.
    V processAt (V x, V depthMs, V sweep) noexcept
    {
        if (line.size <= 0)
            return x;

        line.buffer[(size_t) line.writeIndex] = x + regen.current * last;
        const V tap = line.read ((sweep * depthMs + centreMs) * samplesPerMs);
        last = polarity * tap;

        if (++line.writeIndex >= line.size)
            line.writeIndex = 0;
        regen.step();
        return x + last;
    }
};

using Flanger = BasicFlanger<double>;
