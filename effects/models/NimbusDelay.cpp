#include "effects/models/NimbusDelay.h"

namespace
{
ModelConstants nimbusConstants()
{
    ModelConstants c;
    c.feedbackScale = 1.0;
    c.maxModDepthMs = 5.0; // also the centre of the record line
    c.minDelayMs = 5.0;
    c.maxDelayMs = 2000.0;
    c.wetTrim = 0.881048873008014; // -1.1 dB, times the tone's make-up
    return c;
}
} // namespace

template <typename V>
BasicNimbusDelay<V>::BasicNimbusDelay() : ModelBase<V> (nimbusConstants())
{
}

template <typename V>
std::array<BasicBiquad<V>*, 7> BasicNimbusDelay<V>::allFilters() noexcept
{
    return { &inputHighPass, &inputLowPass, &inputShelf, &thinHighPass, &toneHighPass, &toneLowPass, &outLowPass };
}

template <typename V>
void BasicNimbusDelay<V>::prepareModel()
{
    for (BasicBiquad<V>* filter : allFilters())
        filter->prepare (sampleRate);

    line.allocate (constants.maxDelayMs, sampleRate);
    recorder.prepare (sampleRate, constants.maxModDepthMs);
}

template <typename V>
void BasicNimbusDelay<V>::resetModel()
{
    for (BasicBiquad<V>* filter : allFilters())
        filter->reset();

    line.reset();
    recorder.reset();
}

template <typename V>
void BasicNimbusDelay<V>::releaseModel()
{
    line.release();
    recorder.release();
}

template <typename V>
void BasicNimbusDelay<V>::setTone (double t) noexcept
{
    // Below the middle a low-pass closes from 11820 Hz down to 350 Hz; above
    // it a high-pass opens from 100 Hz up to 694 Hz. The make-up is 1.6 at the
    // middle and 4 (+12 dB) at both ends.
    if (t < 0.5)
    {
        toneLowPass.setFrequency (4.0 * t * t * 11470.0 + 350.0);
        toneHighPass.setFrequency (100.0);
        toneMakeup = (1.0 - 1.2 * t) * 4.0;
    }
    else
    {
        const double h = 2.0 * (t - 0.5);
        toneLowPass.setFrequency (11820.0);
        toneHighPass.setFrequency (594.0 * h + 100.0);
        toneMakeup = (0.6 * h + 0.4) * 4.0;
    }
}

template <typename V>
void BasicNimbusDelay<V>::onParam (int index, double value)
{
    switch (index)
    {
        // Only 1, 2 and 3 are modes of their own; every other value is mode 0.
        case ParamIndex::mode:     mode = value >= 1.0 && value < 4.0 ? (int) value : 0; break;
        case ParamIndex::tone:     setTone (value); break;
        case ParamIndex::modRate:  recorder.setRate (value); break;
        case ParamIndex::lfoPhase: recorder.setPhase (value); break;
        default:                   break;
    }
}

template <typename V>
void BasicNimbusDelay<V>::processModel (V* samples, int numSamples)
{
    processInSeries (samples, numSamples, inputHighPass, inputLowPass, inputShelf, thinHighPass);

    this->reverseBlock (samples, numSamples);

    const int currentMode = mode;

    V* const modulationAt = this->modulationBlock.data();
    recorder.renderTransport (modulationAt, numSamples, this->lfoPhaseOffset, this->laneScratch.data());

    // The glides and the limiter run on copies held in locals for the block:
    // the lines' stores could alias the members, which would send every
    // state through memory on every sample.
    BasicGlide<V> gain = feedback, depth = modDepthMs;
    BasicLoopLimiter<V> limiter = loopLimiter;

    for (int i = 0; i < numSamples; ++i)
    {
        const V x = samples[i];

        // All three taps read before this sample is recorded; the record
        // line's centre delay gives back what is taken off here.
        const double offsetMs = (swellOn ? constants.swellLookAheadMs : 0.0) + constants.maxModDepthMs;
        const V d = delayMs.current;
        const V a = line.read (this->msToSamples (d - offsetMs));
        const V b = line.read (this->msToSamples (0.75 * d - offsetMs));
        const V c = line.read (this->msToSamples (d * (2.0 / 3.0) - offsetMs));

        V e = currentMode == 3 ? (a + b) * 0.5 : a;
        if (reverseOn)
            e += x;
        e = this->swellStage (e);

        V f = gain.current * e;
        if (! reverseOn)
            f += x;
        // At full feedback the loop gain is one, so a steady input piles up
        // without end; the loop limiter holds what the tape records at full
        // scale and passes anything below it bit for bit.
        line.write (recorder.processAt (limiter.process (f), depth.current, modulationAt[i]));
        this->glideDelay();

        samples[i] = e + (currentMode == 2 ? b : V {}) + (currentMode == 1 ? c : V {});
        gain.step();
        depth.step();
    }

    feedback = gain;
    modDepthMs = depth;
    loopLimiter = limiter;

    processInSeries (samples, numSamples, toneHighPass, toneLowPass, outLowPass);

    // The tone's make-up rides on the output mix's wet trim.
    const double makeup = toneMakeup;
    for (int i = 0; i < numSamples; ++i)
        samples[i] *= makeup;
}

template class BasicNimbusDelay<double>;
template class BasicNimbusDelay<LanePair>;
