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

DigitalDelay::DigitalDelay() : AudioEffect (digitalConstants()) {}

void DigitalDelay::prepareModel()
{
    for (auto* filter : std::initializer_list<Biquad*> { &inputHighPass, &inputLowPass, &toneShelf })
        filter->prepare (sampleRate);

    line.allocate (constants.maxDelayMs + constants.maxModDepthMs, sampleRate);
    lfo.prepare (sampleRate);
}

void DigitalDelay::resetModel()
{
    for (auto* filter : std::initializer_list<Biquad*> { &inputHighPass, &inputLowPass, &toneShelf })
        filter->reset();

    line.reset();
    lfo.reset();
}

void DigitalDelay::releaseModel()
{
    line.release();
}

void DigitalDelay::onParam (int index, double value)
{
    switch (index)
    {
        case ParamIndex::tone:     toneRule.apply (toneShelf, value); break;
        case ParamIndex::modRate:  lfo.setRate (value); break;
        case ParamIndex::lfoPhase: lfo.setPhase (value); break;
        default:                   break;
    }
}

void DigitalDelay::processModel (double* samples, int numSamples)
{
    // Reverse playback works on the filtered block as a whole; otherwise the
    // input filters run inside the loop, where their recursions overlap with
    // the rest of each sample's work instead of taking a pass of their own.
    const bool inputFiltersInLoop = ! reverseOn;
    if (! inputFiltersInLoop)
    {
        processInSeries (samples, numSamples, inputHighPass, inputLowPass);
        reverseBlock (samples, numSamples);
    }

    double* const modulationAt = modulationBlock.data();
    lfo.render (modulationAt, numSamples, lfoPhaseOffset);

    // The filters run on copies held in locals for the block: the line's
    // stores could alias the members, which would send every filter history
    // through memory on every sample.
    FirstOrderBiquad highPass = inputHighPass, lowPass = inputLowPass;
    Biquad tone = toneShelf;

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = inputFiltersInLoop ? lowPass.processInputFirst (highPass.processInputFirst (samples[i])) : samples[i];
        const double delay = loopDelayMs();
        const double m = modulationAt[i];
        double a = line.read (msToSamples (m * modDepthMs.current + delay));

        if (reverseOn)
            a += x;
        a = swellStage (a);

        double f = feedback.current * a;
        if (! reverseOn)
            f += x;
        // At full feedback the loop gain is exactly one, so a continuous input
        // piles up without end; the loop limiter holds what the line stores
        // at full scale and passes anything below it bit for bit.
        line.write (loopLimiter.process (f));
        glideDelay();

        // The tone shelf shapes only what is heard; running it here rather
        // than over the block afterwards gives the same samples sooner.
        samples[i] = tone.processInputFirst (a);
        feedback.step();
        modDepthMs.step();
    }

    inputHighPass = highPass;
    inputLowPass = lowPass;
    toneShelf = tone;
}
