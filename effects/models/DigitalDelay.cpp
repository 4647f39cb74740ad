#include "effects/models/DigitalDelay.h"

namespace
{
ModelConstants digitalConstants()
{
    ModelConstants c;
    c.feedbackScale = 1.0;
    c.maxModDepthMs = 1.0;
    c.minDelayMs = 1.0;
    c.maxDelayMs = 2000.0;
    c.wetTrim = 1.0; // the wet gain alone scales the wet signal
    return c;
}
} // namespace

template <typename V>
BasicDigitalDelay<V>::BasicDigitalDelay() : ModelBase<V> (digitalConstants())
{
}

template <typename V>
void BasicDigitalDelay<V>::prepareModel()
{
    for (auto* filter : std::initializer_list<BasicBiquad<V>*> { &inputHighPass, &inputLowPass, &toneShelf })
        filter->prepare (sampleRate);

    line.allocate (constants.maxDelayMs + constants.maxModDepthMs, sampleRate);
    lfo.forEach ([this] (Restartable<Lfo>& source) { source.prepare (sampleRate); });
}

template <typename V>
void BasicDigitalDelay<V>::resetModel()
{
    for (auto* filter : std::initializer_list<BasicBiquad<V>*> { &inputHighPass, &inputLowPass, &toneShelf })
        filter->reset();

    line.reset();
    lfo.forEach ([] (Restartable<Lfo>& source) { source.reset(); });
}

template <typename V>
void BasicDigitalDelay<V>::releaseModel()
{
    line.release();
}

template <typename V>
void BasicDigitalDelay<V>::onParam (int index, double value)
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
void BasicDigitalDelay<V>::processModel (V* samples, int numSamples)
{
    // Reverse playback works on the filtered block as a whole; otherwise the
    // input filters run inside the loop, where their recursions overlap with
    // the rest of each sample's work instead of taking a pass of their own.
    const bool inputFiltersInLoop = ! reverseOn;
    if (! inputFiltersInLoop)
    {
        processInSeries (samples, numSamples, inputHighPass, inputLowPass);
        this->reverseBlock (samples, numSamples);
    }

    const V* const modulationAt = this->renderModulation (lfo, numSamples);

    // The filters, glides and limiter run on copies held in locals for the
    // block: the line's stores could alias the members, which would send
    // every state through memory on every sample.
    BasicFirstOrderBiquad<V> highPass = inputHighPass, lowPass = inputLowPass;
    BasicBiquad<V> tone = toneShelf;
    BasicGlide<V> gain = feedback, depth = modDepthMs;
    BasicLoopLimiter<V> limiter = loopLimiter;

    for (int i = 0; i < numSamples; ++i)
    {
        const V x = inputFiltersInLoop ? lowPass.processInputFirst (highPass.processInputFirst (samples[i])) : samples[i];
        const V delay = this->loopDelayMs();
        const V m = modulationAt[i];
        V a = line.read (this->msToSamples (m * depth.current + delay));

        if (reverseOn)
            a += x;
        a = this->swellStage (a);

        V f = gain.current * a;
        if (! reverseOn)
            f += x;
        // At full feedback the loop gain is exactly one, so a continuous input
        // piles up without end; the loop limiter holds what the line stores
        // at full scale and passes anything below it bit for bit.
        line.write (limiter.process (f));
        this->glideDelay();

        // The tone shelf shapes only what is heard; running it here rather
        // than over the block afterwards gives the same samples sooner.
        samples[i] = tone.processInputFirst (a);
        gain.step();
        depth.step();
    }

    feedback = gain;
    modDepthMs = depth;
    loopLimiter = limiter;
    inputHighPass = highPass;
    inputLowPass = lowPass;
    toneShelf = tone;
}

template class BasicDigitalDelay<double>;
template class BasicDigitalDelay<LanePair>;
