/*
 * Runs the "BBD Analog" model for one lane or a stereo pair: constants, filter lifecycle,
 * parameter handling and the per-sample loop. prepareModel sizes the line and must come before
 * processModel. Each block is DC-blocked and reversed as a whole, and the modulation is rendered
 * for the block. Each sample then reads the line, passes through the clocked hold, swell and
 * reconstruction filters, and feeds back through two anti-alias filters. The output filters run
 * over the finished block.
 */
#include "effects/models/BbdAnalogDelay.h"

namespace
{
ModelConstants bbdAnalogConstants()
{
    ModelConstants c;
    c.feedbackScale = 0.55;
    c.maxModDepthMs = 3.0;
    c.minDelayMs = 3.0;
    c.maxDelayMs = 2000.0;
    c.wetTrim = 0.841395141645195; // -1.5 dB: the loop gain raises the wet path
    return c;
}
} // namespace

template <typename V>
BasicBbdAnalogDelay<V>::BasicBbdAnalogDelay() : ModelBase<V> (bbdAnalogConstants())
{
}

template <typename V>
void BasicBbdAnalogDelay<V>::prepareModel()
{
    for (auto* filter : filters())
        filter->prepare (sampleRate);

    clock.prepare (sampleRate);
    // The line holds maximum delay plus maximum modulation depth, 2000 + 3 = 2003 ms, so the
    // modulated read point stays inside it.
    line.allocate (constants.maxDelayMs + constants.maxModDepthMs, sampleRate);
    lfo.forEach ([this] (Restartable<Lfo>& source) { source.prepare (sampleRate); });
}

template <typename V>
void BasicBbdAnalogDelay<V>::resetModel()
{
    for (auto* filter : filters())
        filter->reset();

    clock.reset();
    line.reset();
    lfo.forEach ([] (Restartable<Lfo>& source) { source.reset(); });
}

template <typename V>
void BasicBbdAnalogDelay<V>::releaseModel()
{
    line.release();
}

template <typename V>
void BasicBbdAnalogDelay<V>::onParam (int index, double value)
{
    switch (index)
    {
        case ParamIndex::tone:     toneRule.apply (toneShelf, value); break;
        case ParamIndex::modRate:  lfo.forEach ([value] (Restartable<Lfo>& source) { source.setRate (value); }); break;
        case ParamIndex::lfoPhase: lfo.forEach ([value] (Restartable<Lfo>& source) { source.setPhase (value); }); break;
        default:                   break;
    }
}

template <typename V>
void BasicBbdAnalogDelay<V>::processModel (V* samples, int numSamples)
{
    dcBlockA.process (samples, numSamples);
    this->reverseBlock (samples, numSamples);

    // The loop's filters, clock, glides and limiter run on copies held in
    // locals for the block: the line's stores could alias the members, which
    // would send every state through memory on every sample.
    BasicBiquad<V> recA = reconA, recB = reconB, recC = reconC, aaA = antiAliasA, aaB = antiAliasB;
    BasicBbdClock<V> hold = clock;
    BasicGlide<V> gain = feedback, depth = modDepthMs;

    const V* const modulationAt = this->renderModulation (lfo, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const V x = samples[i];
        const V delay = this->loopDelayMs();
        const V m = modulationAt[i];
        const V read = line.read (this->msToSamples (m * depth.current + delay));

        // In reverse mode the reversed input joins the read before the hold, and the feedback at
        // the next lines takes only the wet signal.
        V v = hold.process (reverseOn ? read + x : read);
        v = this->swellStage (v);
        // The negative loopGain (-1.24) flips the sign of each repeat; the same wet value is both
        // heard and fed back.
        const V wet = recC.process (recB.process (recA.process (v))) * loopGain;

        V f = gain.current * wet;
        if (! reverseOn)
            f += x;
        line.write (aaB.process (aaA.process (f)));

        // Each lane's clock follows its own delay time.
        const auto moved = this->glideDelay();
        // select sets the new clock only in lanes whose delay moved and keeps the other lane's
        // clock.
        if (anyLane (moved))
            hold.setClock (select (moved, clockHzForDelay (delayMs.current), hold.clockHz));

        samples[i] = wet;
        gain.step();
        depth.step();
    }

    // The locals are written back so the next block continues from this block's state.
    reconA = recA;
    reconB = recB;
    reconC = recC;
    antiAliasA = aaA;
    antiAliasB = aaB;
    clock = hold;
    feedback = gain;
    modDepthMs = depth;

    processInSeries (samples, numSamples, outputLowPass, voicingShelf, toneShelf);
}

template class BasicBbdAnalogDelay<double>;
template class BasicBbdAnalogDelay<LanePair>;
