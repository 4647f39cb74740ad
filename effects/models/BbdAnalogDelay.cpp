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

BbdAnalogDelay::BbdAnalogDelay() : AudioEffect (bbdAnalogConstants()) {}

void BbdAnalogDelay::prepareModel()
{
    for (auto* filter : filters())
        filter->prepare (sampleRate);

    clock.prepare (sampleRate);
    line.allocate (constants.maxDelayMs + constants.maxModDepthMs, sampleRate);
    lfo.prepare (sampleRate);
}

void BbdAnalogDelay::resetModel()
{
    for (auto* filter : filters())
        filter->reset();

    clock.reset();
    line.reset();
    lfo.reset();
}

void BbdAnalogDelay::releaseModel()
{
    line.release();
}

void BbdAnalogDelay::onParam (int index, double value)
{
    switch (index)
    {
        case ParamIndex::tone:     toneRule.apply (toneShelf, value); break;
        case ParamIndex::modRate:  lfo.setRate (value); break;
        case ParamIndex::lfoPhase: lfo.setPhase (value); break;
        default:                   break;
    }
}

void BbdAnalogDelay::processModel (double* samples, int numSamples)
{
    dcBlockA.process (samples, numSamples);
    reverseBlock (samples, numSamples);

    // The loop's filters run on copies held in locals for the block: the
    // line's stores could alias the members, which would send every filter
    // history through memory on every sample.
    Biquad recA = reconA, recB = reconB, recC = reconC, aaA = antiAliasA, aaB = antiAliasB;

    double* const modulationAt = modulationBlock.data();
    lfo.render (modulationAt, numSamples, lfoPhaseOffset);

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = samples[i];
        const double delay = loopDelayMs();
        const double m = modulationAt[i];
        const double read = line.read (msToSamples (m * modDepthMs.current + delay));

        double v = clock.process (reverseOn ? read + x : read);
        v = swellStage (v);
        const double wet = recC.process (recB.process (recA.process (v))) * loopGain;

        double f = feedback.current * wet;
        if (! reverseOn)
            f += x;
        line.write (aaB.process (aaA.process (f)));

        if (glideDelay())
            clock.setClock (clockHzForDelay (delayMs.current));

        samples[i] = wet;
        feedback.step();
        modDepthMs.step();
    }

    reconA = recA;
    reconB = recB;
    reconC = recC;
    antiAliasA = aaA;
    antiAliasB = aaB;

    processInSeries (samples, numSamples, outputLowPass, voicingShelf, toneShelf);
}
