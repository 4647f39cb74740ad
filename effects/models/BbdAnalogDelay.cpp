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
    for (auto* filter : { &dcBlockA, &antiAliasA, &antiAliasB, &reconA, &reconB, &reconC, &outputLowPass,
                          &voicingShelf, &toneShelf })
        filter->prepare (sampleRate);

    clock.prepare (sampleRate);
    line.allocate (constants.maxDelayMs + constants.maxModDepthMs, sampleRate);
    lfo.prepare (sampleRate);
}

void BbdAnalogDelay::resetModel()
{
    for (auto* filter : { &dcBlockA, &antiAliasA, &antiAliasB, &reconA, &reconB, &reconC, &outputLowPass,
                          &voicingShelf, &toneShelf })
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

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = samples[i];
        const double delay = loopDelayMs();
        const double m = lfo.value (lfoPhaseOffset);
        const double read = line.read (msToSamples (m * modDepthMs.current + delay));
        lfo.advance();

        double v = clock.process (reverseOn ? read + x : read);
        v = swellStage (v);
        v = reconA.process (v);
        v = reconB.process (v);
        v = reconC.process (v);
        const double wet = v * loopGain;

        double f = feedback.current * wet;
        if (! reverseOn)
            f += x;
        f = antiAliasA.process (f);
        line.write (antiAliasB.process (f));

        if (glideDelay())
            clock.setClock (clockHzForDelay (delayMs.current));

        samples[i] = wet;
        feedback.step();
        modDepthMs.step();
    }

    outputLowPass.process (samples, numSamples);
    voicingShelf.process (samples, numSamples);
    toneShelf.process (samples, numSamples);
}
