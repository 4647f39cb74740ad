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

ModDigitalDelay::ModDigitalDelay() : AudioEffect (modDigitalConstants()) {}

void ModDigitalDelay::prepareModel()
{
    for (Biquad* filter : std::array<Biquad*, 3> { &inputHighPass, &inputLowPass, &toneShelf })
        filter->prepare (sampleRate);

    line.allocate (constants.maxDelayMs, sampleRate);
    flanger.prepare (sampleRate);
}

void ModDigitalDelay::resetModel()
{
    for (Biquad* filter : std::array<Biquad*, 3> { &inputHighPass, &inputLowPass, &toneShelf })
        filter->reset();

    line.reset();
    flanger.reset();
}

void ModDigitalDelay::releaseModel()
{
    line.release();
    flanger.release();
}

void ModDigitalDelay::onParam (int index, double value)
{
    if (index == ParamIndex::tone)
        toneRule.apply (toneShelf, value);
    flanger.setParam (index, value);
}

void ModDigitalDelay::processModel (double* samples, int numSamples)
{
    processInSeries (samples, numSamples, inputHighPass, inputLowPass);
    reverseBlock (samples, numSamples);

    double* const modulationAt = modulationBlock.data();
    flanger.renderSweep (modulationAt, numSamples, lfoPhaseOffset);

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = samples[i];
        double o = line.read (msToSamples (loopDelayMs()));
        if (reverseOn)
            o += x;
        o = swellStage (o);

        double f = feedback.current * o;
        if (! reverseOn)
            f += x;
        // At full feedback the loop gain is exactly one, so a continuous input
        // piles up without end; the loop limiter holds what the line stores
        // at full scale and passes anything below it bit for bit.
        line.write (loopLimiter.process (f));
        glideDelay();

        samples[i] = flanger.processAt (o, modDepthMs.current, modulationAt[i]);
        feedback.step();
        modDepthMs.step();
    }

    toneShelf.process (samples, numSamples);
}
