#include "effects/models/WetAnalogDelay.h"

namespace
{
ModelConstants wetAnalogConstants()
{
    ModelConstants c;
    c.feedbackScale = 0.55;
    c.maxModDepthMs = 5.0;
    c.minDelayMs = 5.0;
    c.maxDelayMs = 2000.0;
    c.wetTrim = 1.059253725177289; // +0.5 dB make-up of the wet path
    return c;
}
} // namespace

// The modulation is the shared tape transport as constructed: drift 0.24 Hz,
// vibrato at the modulation rate (4 Hz until set), a bump every 1/0.17 s.
WetAnalogDelay::WetAnalogDelay() : AudioEffect (wetAnalogConstants()) {}

void WetAnalogDelay::prepareModel()
{
    for (auto* filter : filters())
        filter->prepare (sampleRate);

    clock.prepare (sampleRate);
    line.allocate (constants.maxDelayMs + constants.maxModDepthMs, sampleRate);
    modulation.prepare (sampleRate);
}

void WetAnalogDelay::resetModel()
{
    for (auto* filter : filters())
        filter->reset();

    clock.reset();
    line.reset();
    modulation.reset();
}

void WetAnalogDelay::releaseModel()
{
    line.release();
}

void WetAnalogDelay::onParam (int index, double value)
{
    switch (index)
    {
        case ParamIndex::tone:     toneRule.apply (toneShelf, value); break;
        case ParamIndex::modRate:  modulation.setRate (value); break;
        case ParamIndex::lfoPhase: modulation.setPhase (value); break;
        default:                   break;
    }
}

void WetAnalogDelay::processModel (double* samples, int numSamples)
{
    processInSeries (samples, numSamples, dcBlockA, inputLowPass, emphasis);
    reverseBlock (samples, numSamples);

    // The loop's filters run on copies held in locals for the block: the
    // line's stores could alias the members, which would send every filter
    // history through memory on every sample.
    FirstOrderBiquad wetLp = wetLowPass, wetHp = wetHighPass, aaA = antiAliasA;
    Biquad recA = reconA, recB = reconB, recC = reconC, aaB = antiAliasB;
    BbdClock hold = clock;

    double* const modulationAt = modulationBlock.data();
    modulation.render (modulationAt, numSamples, lfoPhaseOffset);

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = samples[i];
        const double delay = loopDelayMs();
        const double read = line.read (msToSamples (modulationAt[i] * modDepthMs.current + delay));

        double v = hold.process (reverseOn ? read + x : read);
        v = swellStage (v);
        const double wet = wetHp.process (recC.process (recB.process (recA.process (wetLp.process (v)))));

        double f = feedback.current * wet;
        if (! reverseOn)
            f += x;
        f = aaB.process (aaA.process (f));
        // Near full feedback the resonant reconstruction low-passes lift the
        // loop gain to about 1.11 around 1.3 kHz; the loop limiter holds what
        // the line stores at full scale and passes anything below it bit for
        // bit.
        line.write (loopLimiter.process (f));

        if (glideDelay())
            hold.setClock (clockHzForDelay (delayMs.current));

        samples[i] = wet;
        feedback.step();
        modDepthMs.step();
    }

    wetLowPass = wetLp;
    reconA = recA;
    reconB = recB;
    reconC = recC;
    wetHighPass = wetHp;
    antiAliasA = aaA;
    antiAliasB = aaB;
    clock = hold;

    processInSeries (samples, numSamples, deEmphasis, toneShelf);
}
