#include "effects/models/MultiheadTapeDelay.h"

#include "effects/blocks/ErrorFunctionSaturation.h"

namespace
{
ModelConstants multiheadConstants()
{
    ModelConstants c;
    c.feedbackScale = 1.05;
    c.maxModDepthMs = 5.0; // also the centre of the record line
    c.minDelayMs = 5.0;
    c.maxDelayMs = 2000.0;
    c.wetTrim = 0.9660508789898133; // -0.3 dB
    return c;
}
} // namespace

template <typename V>
BasicMultiheadTapeDelay<V>::BasicMultiheadTapeDelay() : ModelBase<V> (multiheadConstants())
{
}

template <typename V>
void BasicMultiheadTapeDelay<V>::prepareModel()
{
    for (auto* filter : std::initializer_list<BasicBiquad<V>*> { &loopHighPass, &loopLowPass, &toneShelf })
        filter->prepare (sampleRate);

    line.allocate (constants.maxDelayMs, sampleRate);
    recorder.prepare (sampleRate, constants.maxModDepthMs);
}

template <typename V>
void BasicMultiheadTapeDelay<V>::resetModel()
{
    for (auto* filter : std::initializer_list<BasicBiquad<V>*> { &loopHighPass, &loopLowPass, &toneShelf })
        filter->reset();

    line.reset();
    recorder.reset();
}

template <typename V>
void BasicMultiheadTapeDelay<V>::releaseModel()
{
    line.release();
    recorder.release();
}

template <typename V>
void BasicMultiheadTapeDelay<V>::setHeadMode (int mask) noexcept
{
    headMode = mask;
    int on = 0;
    for (const auto& head : heads)
        on += (mask & head.bit) != 0 ? 1 : 0;
    headGain = 1.0 / (on > 1 ? on : 1);
}

template <typename V>
void BasicMultiheadTapeDelay<V>::onParam (int index, double value)
{
    switch (index)
    {
        case ParamIndex::mode:
            // The mask has four bits; anything outside them is no mode at all
            // and leaves the heads as they are.
            if (value >= 0.0 && value < 16.0)
                setHeadMode ((int) value);
            break;
        case ParamIndex::tone:     toneRule.apply (toneShelf, value); break;
        case ParamIndex::modRate:  recorder.setRate (value); break;
        case ParamIndex::lfoPhase: recorder.setPhase (value); break;
        default:                   break;
    }
}

template <typename V>
void BasicMultiheadTapeDelay<V>::processModel (V* samples, int numSamples)
{
    this->reverseBlock (samples, numSamples);

    const int mask = headMode;
    const double share = headGain;

    V* const modulationAt = this->modulationBlock.data();
    recorder.renderTransport (modulationAt, numSamples, this->lfoPhaseOffset, this->laneScratch.data());

    // The loop's filters and the glides run on copies held in locals for the
    // block: the lines' stores could alias the members, which would send
    // every state through memory on every sample.
    BasicFirstOrderBiquad<V> loopHp = loopHighPass, loopLp = loopLowPass;
    BasicGlide<V> gain = feedback, depth = modDepthMs;

    for (int i = 0; i < numSamples; ++i)
    {
        const V x = samples[i];

        // Every head reads before this sample is recorded; the record line's
        // centre delay gives back what is taken off here.
        const double headOffsetMs = (swellOn ? constants.swellLookAheadMs : 0.0) + constants.maxModDepthMs;
        V s {};
        for (const auto& head : heads)
            if ((mask & head.bit) != 0)
                s += line.read (this->msToSamples (head.ratio * delayMs.current - headOffsetMs));

        if (reverseOn)
            s += x;

        V w = this->swellStage (ErrorFunctionSaturation::process (s));
        w = loopLp.process (loopHp.process (w));

        // The saturation keeps |w| bounded whatever the feedback, so the loop
        // needs no limiter.
        V f = gain.current * w * share;
        if (! reverseOn)
            f += x;
        line.write (recorder.processAt (f, depth.current, modulationAt[i]));
        this->glideDelay();

        samples[i] = w;
        gain.step();
        depth.step();
    }

    feedback = gain;
    modDepthMs = depth;
    loopHighPass = loopHp;
    loopLowPass = loopLp;

    toneShelf.process (samples, numSamples);
}

template class BasicMultiheadTapeDelay<double>;
template class BasicMultiheadTapeDelay<LanePair>;
