#include "effects/models/WetAnalogDelay.h"

namespace
{
ModelConstants wetAnalogConstants()
{
    ModelConstants c;
    c.feedbackScale = 0.55;
    c.maxModDepthMs = 5.0;
    c.minDelayMs = 5.0;
    c.maxDelayMs = 2000.0;
    c.wetTrim = 1.059253725177289; // +0.5 dB make-up of the wet path
    return c;
}
} // namespace

// The modulation is the shared tape transport as constructed: drift 0.24 Hz,
// vibrato at the modulation rate (4 Hz until set), a bump every 1/0.17 s.
template <typename V>
BasicWetAnalogDelay<V>::BasicWetAnalogDelay() : ModelBase<V> (wetAnalogConstants())
{
}

template <typename V>
void BasicWetAnalogDelay<V>::prepareModel()
{
    for (auto* filter : filters())
        filter->prepare (sampleRate);

    clock.prepare (sampleRate);
    line.allocate (constants.maxDelayMs + constants.maxModDepthMs, sampleRate);
    modulation.forEach ([this] (Restartable<Tape>& source) { source.prepare (sampleRate); });
}

template <typename V>
void BasicWetAnalogDelay<V>::resetModel()
{
    for (auto* filter : filters())
        filter->reset();

    clock.reset();
    line.reset();
    modulation.forEach ([] (Restartable<Tape>& source) { source.reset(); });
}

template <typename V>
void BasicWetAnalogDelay<V>::releaseModel()
{
    line.release();
}

template <typename V>
void BasicWetAnalogDelay<V>::onParam (int index, double value)
{
    switch (index)
    {
        case ParamIndex::tone:     toneRule.apply (toneShelf, value); break;
        case ParamIndex::modRate:  modulation.forEach ([value] (Restartable<Tape>& source) { source.setRate (value); }); break;
        case ParamIndex::lfoPhase: modulation.forEach ([value] (Restartable<Tape>& source) { source.setPhase (value); }); break;
        default:                   break;
    }
}

template <typename V>
void BasicWetAnalogDelay<V>::processModel (V* samples, int numSamples)
{
    processInSeries (samples, numSamples, dcBlockA, inputLowPass, emphasis);
    this->reverseBlock (samples, numSamples);

    // The loop's filters, clock, glides and limiter run on copies held in
    // locals for the block: the line's stores could alias the members, which
    // would send every state through memory on every sample.
    BasicFirstOrderBiquad<V> wetLp = wetLowPass, wetHp = wetHighPass, aaA = antiAliasA;
    BasicBiquad<V> recA = reconA, recB = reconB, recC = reconC, aaB = antiAliasB;
    BasicBbdClock<V> hold = clock;
    BasicGlide<V> gain = feedback, depth = modDepthMs;
    BasicLoopLimiter<V> limiter = loopLimiter;

    const V* const modulationAt = this->renderModulation (modulation, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const V x = samples[i];
        const V delay = this->loopDelayMs();
        const V read = line.read (this->msToSamples (modulationAt[i] * depth.current + delay));

        V v = hold.process (reverseOn ? read + x : read);
        v = this->swellStage (v);
        const V wet = wetHp.process (recC.process (recB.process (recA.process (wetLp.process (v)))));

        V f = gain.current * wet;
        if (! reverseOn)
            f += x;
        f = aaB.process (aaA.process (f));
        // Near full feedback the resonant reconstruction low-passes lift the
        // loop gain to about 1.11 around 1.3 kHz; the loop limiter holds what
        // the line stores at full scale and passes anything below it bit for
        // bit.
        line.write (limiter.process (f));

        // Each lane's clock follows its own delay time.
        const auto moved = this->glideDelay();
        if (anyLane (moved))
            hold.setClock (select (moved, clockHzForDelay (delayMs.current), hold.clockHz));

        samples[i] = wet;
        gain.step();
        depth.step();
    }

    wetLowPass = wetLp;
    reconA = recA;
    reconB = recB;
    reconC = recC;
    wetHighPass = wetHp;
    antiAliasA = aaA;
    antiAliasB = aaB;
    clock = hold;
    feedback = gain;
    modDepthMs = depth;
    loopLimiter = limiter;

    processInSeries (samples, numSamples, deEmphasis, toneShelf);
}

template class BasicWetAnalogDelay<double>;
template class BasicWetAnalogDelay<LanePair>;
