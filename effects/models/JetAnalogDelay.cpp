#include "effects/models/JetAnalogDelay.h"

namespace
{
ModelConstants jetAnalogConstants()
{
    ModelConstants c;
    c.feedbackScale = 0.65;
    c.maxModDepthMs = 2.28; // the flanger sweeps 2.28 ms either side of its centre at full depth
    c.minDelayMs = 2.28;
    c.maxDelayMs = 2000.0;
    c.wetTrim = 0.933254300796991; // −0.6 dB
    return c;
}
} // namespace

template <typename V>
BasicJetAnalogDelay<V>::BasicJetAnalogDelay() : ModelBase<V> (jetAnalogConstants())
{
}

template <typename V>
std::array<BasicBiquad<V>*, 11> BasicJetAnalogDelay<V>::allFilters() noexcept
{
    return { &dcBlockA, &dcBlockB, &inputLowPass, &emphasis, &antiAliasA, &antiAliasB,
             &wetLowPass, &reconA, &reconB, &deEmphasis, &toneShelf };
}

template <typename V>
void BasicJetAnalogDelay<V>::prepareModel()
{
    for (BasicBiquad<V>* filter : allFilters())
        filter->prepare (sampleRate);

    // The main line is never modulated, so it needs no headroom beyond the longest delay.
    line.allocate (constants.maxDelayMs, sampleRate);
    flanger.prepare (sampleRate);
}

template <typename V>
void BasicJetAnalogDelay<V>::resetModel()
{
    for (BasicBiquad<V>* filter : allFilters())
        filter->reset();

    line.reset();
    flanger.reset();
}

template <typename V>
void BasicJetAnalogDelay<V>::releaseModel()
{
    line.release();
    flanger.release();
}

template <typename V>
void BasicJetAnalogDelay<V>::onParam (int index, double value)
{
    if (index == ParamIndex::tone)
        toneRule.apply (toneShelf, value);
    flanger.setParam (index, value);
}

template <typename V>
void BasicJetAnalogDelay<V>::processModel (V* samples, int numSamples)
{
    processInSeries (samples, numSamples, dcBlockA, dcBlockB, inputLowPass, emphasis);

    this->reverseBlock (samples, numSamples);

    // The loop's filters, glides and limiter run on copies held in locals for
    // the block: the lines' stores could alias the members, which would send
    // every state through memory on every sample.
    BasicFirstOrderBiquad<V> wetLp = wetLowPass, aaA = antiAliasA;
    BasicBiquad<V> recA = reconA, recB = reconB, aaB = antiAliasB;
    BasicGlide<V> gain = feedback, depth = modDepthMs;
    BasicLoopLimiter<V> limiter = loopLimiter;

    V* const modulationAt = this->modulationBlock.data();
    flanger.renderSweep (modulationAt, numSamples, this->lfoPhaseOffset, this->laneScratch.data());

    for (int i = 0; i < numSamples; ++i)
    {
        const V x = samples[i];
        const V read = line.read (this->msToSamples (this->loopDelayMs()));

        V v = reverseOn ? read + x : read;
        v = this->swellStage (v);
        const V wet = recB.process (recA.process (wetLp.process (v)));

        V f = gain.current * wet;
        if (! reverseOn)
            f += x;
        f = aaB.process (aaA.process (f));
        // Near full feedback the loop gains above one around 1.7 kHz; the
        // loop limiter holds what the line stores at full scale and passes
        // anything below it bit for bit.
        line.write (limiter.process (f));
        this->glideDelay();

        samples[i] = flanger.processAt (wet, depth.current, modulationAt[i]);
        gain.step();
        depth.step();
    }

    wetLowPass = wetLp;
    reconA = recA;
    reconB = recB;
    antiAliasA = aaA;
    antiAliasB = aaB;
    feedback = gain;
    modDepthMs = depth;
    loopLimiter = limiter;

    processInSeries (samples, numSamples, deEmphasis, toneShelf);
}

template class BasicJetAnalogDelay<double>;
template class BasicJetAnalogDelay<LanePair>;
