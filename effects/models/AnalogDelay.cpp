#include "effects/models/AnalogDelay.h"

namespace
{
ModelConstants analogConstants()
{
    ModelConstants c;
    c.feedbackScale = 0.9;
    c.maxModDepthMs = 5.0;
    c.minDelayMs = 5.0;
    c.maxDelayMs = 2000.0;
    c.wetTrim = 1.3963683610559376; // +2.9 dB make-up of the wet path
    return c;
}
} // namespace

// The modulation is the shared tape transport as constructed: drift 0.24 Hz,
// vibrato at the modulation rate (4 Hz until set), a bump every 1/0.17 s.
template <typename V>
BasicAnalogDelay<V>::BasicAnalogDelay() : ModelBase<V> (analogConstants())
{
}

template <typename V>
float BasicAnalogDelay<V>::getParam (int index) const
{
    if (index == ParamIndex::trails)
        return this->switchedOn (index, false) ? 1.0f : 0.0f;
    return Base::getParam (index);
}

template <typename V>
void BasicAnalogDelay<V>::prepareModel()
{
    for (auto* filter : std::initializer_list<BasicBiquad<V>*> { &emphasis, &antiAliasB, &reconA, &reconB, &reconC, &deEmphasis, &toneShelf })
        filter->prepare (sampleRate);
    for (auto* filter : std::initializer_list<BasicOnePole<V>*> { &dcBlockA, &dcBlockB, &inputLowPass, &antiAliasA, &wetLowPass, &wetHighPass, &lowCut })
        filter->prepare (sampleRate);

    clock.prepare (sampleRate);
    line.allocate (constants.maxDelayMs + constants.maxModDepthMs, sampleRate);
    modulation.forEach ([this] (Restartable<Tape>& source) { source.prepare (sampleRate); });
}

template <typename V>
void BasicAnalogDelay<V>::resetModel()
{
    for (auto* filter : std::initializer_list<BasicBiquad<V>*> { &emphasis, &antiAliasB, &reconA, &reconB, &reconC, &deEmphasis, &toneShelf })
        filter->reset();
    for (auto* filter : std::initializer_list<BasicOnePole<V>*> { &dcBlockA, &dcBlockB, &inputLowPass, &antiAliasA, &wetLowPass, &wetHighPass, &lowCut })
        filter->reset();

    clock.reset();
    line.reset();
    modulation.forEach ([] (Restartable<Tape>& source) { source.reset(); });
}

template <typename V>
void BasicAnalogDelay<V>::releaseModel()
{
    line.release();
}

template <typename V>
void BasicAnalogDelay<V>::onParam (int index, double value)
{
    switch (index)
    {
        case ParamIndex::tone:       toneRule.apply (toneShelf, value); break;
        case ParamIndex::lowCutFreq: lowCut.setFrequency (value * 298.0 + 2.0); break;
        case ParamIndex::modRate:    modulation.forEach ([value] (Restartable<Tape>& source) { source.setRate (value); }); break;
        case ParamIndex::lfoPhase:   modulation.forEach ([value] (Restartable<Tape>& source) { source.setPhase (value); }); break;
        default:                     break;
    }
}

template <typename V>
void BasicAnalogDelay<V>::processModel (V* samples, int numSamples)
{
    {
        BasicOnePole<V> dcA = dcBlockA, dcB = dcBlockB, inLp = inputLowPass;
        BasicBiquad<V> emph = emphasis;
        for (int i = 0; i < numSamples; ++i)
            samples[i] = emph.process (inLp.lowPass (dcB.highPass (dcA.highPass (samples[i]))));
        dcBlockA = dcA;
        dcBlockB = dcB;
        inputLowPass = inLp;
        emphasis = emph;
    }

    this->reverseBlock (samples, numSamples);

    const V* const modulationAt = this->renderModulation (modulation, numSamples);

    // The loop's filters, clock, glides and limiter run on copies held in
    // locals for the block: the line's stores could alias the members, which
    // would send every state through memory on every sample.
    BasicOnePole<V> cut = lowCut, wetLp = wetLowPass, wetHp = wetHighPass, aaA = antiAliasA;
    BasicBiquad<V> recA = reconA, recB = reconB, recC = reconC, aaB = antiAliasB;
    BasicBbdClock<V> hold = clock;
    BasicGlide<V> gain = feedback, depth = modDepthMs;
    BasicLoopLimiter<V> limiter = loopLimiter;

    for (int i = 0; i < numSamples; ++i)
    {
        const V x = samples[i];
        const V delay = this->loopDelayMs();
        const V m = modulationAt[i];
        const V read = line.read (this->msToSamples (m * depth.current + delay));

        V v = reverseOn ? read + x : read;
        v = hold.process (v);
        v = this->swellStage (v);
        if (lowCutOn)
            v = cut.highPass (v);
        v = wetLp.lowPass (v);
        v = recA.process (v);
        v = recB.process (v);
        v = recC.process (v);
        const V wet = wetHp.highPass (v);

        V f = gain.current * wet;
        if (! reverseOn)
            f += x;
        f = aaA.lowPass (f);
        f = aaB.process (f);
        // Near full feedback the loop gains up to 1.09 around 1.4 kHz; the
        // loop limiter holds what the line stores at full scale and passes
        // anything below it bit for bit.
        line.write (limiter.process (f));

        // Each lane's clock follows its own delay time.
        const auto moved = this->glideDelay();
        if (anyLane (moved))
            hold.setClock (select (moved, clockHzForDelay (delayMs.current), hold.clockHz));

        samples[i] = wet;
        gain.step();
        depth.step();
    }

    lowCut = cut;
    wetLowPass = wetLp;
    wetHighPass = wetHp;
    antiAliasA = aaA;
    reconA = recA;
    reconB = recB;
    reconC = recC;
    antiAliasB = aaB;
    clock = hold;
    feedback = gain;
    modDepthMs = depth;
    loopLimiter = limiter;

    processInSeries (samples, numSamples, deEmphasis, toneShelf);
}

template class BasicAnalogDelay<double>;
template class BasicAnalogDelay<LanePair>;
