#include "effects/models/ModDigitalDelay.h"

#include <array>

namespace
{
ModelConstants modDigitalConstants()
{
    ModelConstants c;
    c.feedbackScale = 1.0;
    c.maxModDepthMs = 2.28; // the flanger sweeps 2.28 ms either side of its centre at full depth
    c.minDelayMs = 2.28;
    c.maxDelayMs = 2000.0;
    c.wetTrim = 0.7244359600749901; // −2.8 dB
    return c;
}
} // namespace

template <typename V>
BasicModDigitalDelay<V>::BasicModDigitalDelay() : ModelBase<V> (modDigitalConstants())
{
}

template <typename V>
void BasicModDigitalDelay<V>::prepareModel()
{
    for (BasicBiquad<V>* filter : std::array<BasicBiquad<V>*, 3> { &inputHighPass, &inputLowPass, &toneShelf })
        filter->prepare (sampleRate);

    line.allocate (constants.maxDelayMs, sampleRate);
    flanger.prepare (sampleRate);
}

template <typename V>
void BasicModDigitalDelay<V>::resetModel()
{
    for (BasicBiquad<V>* filter : std::array<BasicBiquad<V>*, 3> { &inputHighPass, &inputLowPass, &toneShelf })
        filter->reset();

    line.reset();
    flanger.reset();
}

template <typename V>
void BasicModDigitalDelay<V>::releaseModel()
{
    line.release();
    flanger.release();
}

template <typename V>
void BasicModDigitalDelay<V>::onParam (int index, double value)
{
    if (index == ParamIndex::tone)
        toneRule.apply (toneShelf, value);
    flanger.setParam (index, value);
}

template <typename V>
void BasicModDigitalDelay<V>::processModel (V* samples, int numSamples)
{
    processInSeries (samples, numSamples, inputHighPass, inputLowPass);
    this->reverseBlock (samples, numSamples);

    V* const modulationAt = this->modulationBlock.data();
    flanger.renderSweep (modulationAt, numSamples, this->lfoPhaseOffset, this->laneScratch.data());

    // The glides and the limiter run on copies held in locals for the block:
    // the lines' stores could alias the members, which would send every
    // state through memory on every sample.
    BasicGlide<V> gain = feedback, depth = modDepthMs;
    BasicLoopLimiter<V> limiter = loopLimiter;

    for (int i = 0; i < numSamples; ++i)
    {
        const V x = samples[i];
        V o = line.read (this->msToSamples (this->loopDelayMs()));
        if (reverseOn)
            o += x;
        o = this->swellStage (o);

        V f = gain.current * o;
        if (! reverseOn)
            f += x;
        // At full feedback the loop gain is exactly one, so a continuous input
        // piles up without end; the loop limiter holds what the line stores
        // at full scale and passes anything below it bit for bit.
        line.write (limiter.process (f));
        this->glideDelay();

        samples[i] = flanger.processAt (o, depth.current, modulationAt[i]);
        gain.step();
        depth.step();
    }

    feedback = gain;
    modDepthMs = depth;
    loopLimiter = limiter;

    toneShelf.process (samples, numSamples);
}

template class BasicModDigitalDelay<double>;
template class BasicModDigitalDelay<LanePair>;
