#include "effects/models/AnalogDelay.h"

namespace
{
ModelConstants analogConstants()
{
    ModelConstants c;
    c.feedbackScale = 0.9;
    c.maxModDepthMs = 5.0;
    c.minDelayMs = 5.0;
    c.maxDelayMs = 2000.0;
    c.wetTrim = 1.3963683610559376; // +2.9 dB make-up of the wet path
    return c;
}
} // namespace

// The modulation is the shared tape transport as constructed: drift 0.24 Hz,
// vibrato at the modulation rate (4 Hz until set), a bump every 1/0.17 s.
AnalogDelay::AnalogDelay() : AudioEffect (analogConstants()) {}

float AnalogDelay::getParam (int index) const
{
    if (index == ParamIndex::trails)
        return switchedOn (index, false) ? 1.0f : 0.0f;
    return AudioEffect::getParam (index);
}

void AnalogDelay::prepareModel()
{
    for (auto* filter : { &emphasis, &antiAliasB, &reconA, &reconB, &reconC, &deEmphasis, &toneShelf })
        filter->prepare (sampleRate);
    for (auto* filter : { &dcBlockA, &dcBlockB, &inputLowPass, &antiAliasA, &wetLowPass, &wetHighPass, &lowCut })
        filter->prepare (sampleRate);

    clock.prepare (sampleRate);
    line.allocate (constants.maxDelayMs + constants.maxModDepthMs, sampleRate);
    modulation.prepare (sampleRate);
}

void AnalogDelay::resetModel()
{
    for (auto* filter : { &emphasis, &antiAliasB, &reconA, &reconB, &reconC, &deEmphasis, &toneShelf })
        filter->reset();
    for (auto* filter : { &dcBlockA, &dcBlockB, &inputLowPass, &antiAliasA, &wetLowPass, &wetHighPass, &lowCut })
        filter->reset();

    clock.reset();
    line.reset();
    modulation.reset();
}

void AnalogDelay::releaseModel()
{
    line.release();
}

void AnalogDelay::onParam (int index, double value)
{
    switch (index)
    {
        case ParamIndex::tone:       toneRule.apply (toneShelf, value); break;
        case ParamIndex::lowCutFreq: lowCut.setFrequency (value * 298.0 + 2.0); break;
        case ParamIndex::modRate:    modulation.setRate (value); break;
        case ParamIndex::lfoPhase:   modulation.setPhase (value); break;
        default:                     break;
    }
}

void AnalogDelay::processModel (double* samples, int numSamples)
{
    {
        OnePole dcA = dcBlockA, dcB = dcBlockB, inLp = inputLowPass;
        Biquad emph = emphasis;
        for (int i = 0; i < numSamples; ++i)
            samples[i] = emph.process (inLp.lowPass (dcB.highPass (dcA.highPass (samples[i]))));
        dcBlockA = dcA;
        dcBlockB = dcB;
        inputLowPass = inLp;
        emphasis = emph;
    }

    reverseBlock (samples, numSamples);

    double* const modulationAt = modulationBlock.data();
    modulation.render (modulationAt, numSamples, lfoPhaseOffset);

    // The loop's filters run on copies held in locals for the block: the
    // line's stores could alias the members, which would send every filter
    // history through memory on every sample.
    OnePole cut = lowCut, wetLp = wetLowPass, wetHp = wetHighPass, aaA = antiAliasA;
    Biquad recA = reconA, recB = reconB, recC = reconC, aaB = antiAliasB;
    BbdClock hold = clock;

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = samples[i];
        const double delay = loopDelayMs();
        const double m = modulationAt[i];
        const double read = line.read (msToSamples (m * modDepthMs.current + delay));

        double v = reverseOn ? read + x : read;
        v = hold.process (v);
        v = swellStage (v);
        if (lowCutOn)
            v = cut.highPass (v);
        v = wetLp.lowPass (v);
        v = recA.process (v);
        v = recB.process (v);
        v = recC.process (v);
        const double wet = wetHp.highPass (v);

        double f = feedback.current * wet;
        if (! reverseOn)
            f += x;
        f = aaA.lowPass (f);
        f = aaB.process (f);
        // Near full feedback the loop gains up to 1.09 around 1.4 kHz; the
        // loop limiter holds what the line stores at full scale and passes
        // anything below it bit for bit.
        line.write (loopLimiter.process (f));

        if (glideDelay())
            hold.setClock (clockHzForDelay (delayMs.current));

        samples[i] = wet;
        feedback.step();
        modDepthMs.step();
    }

    lowCut = cut;
    wetLowPass = wetLp;
    wetHighPass = wetHp;
    antiAliasA = aaA;
    reconA = recA;
    reconB = recB;
    reconC = recC;
    antiAliasB = aaB;
    clock = hold;

    processInSeries (samples, numSamples, deEmphasis, toneShelf);
}
