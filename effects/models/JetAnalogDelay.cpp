#include "effects/models/JetAnalogDelay.h"

namespace
{
ModelConstants jetAnalogConstants()
{
    ModelConstants c;
    c.feedbackScale = 0.65;
    c.maxModDepthMs = 2.28; // the flanger sweeps 2.28 ms either side of its centre at full depth
    c.minDelayMs = 2.28;
    c.maxDelayMs = 2000.0;
    c.wetTrim = 0.933254300796991; // −0.6 dB
    return c;
}
} // namespace

JetAnalogDelay::JetAnalogDelay() : AudioEffect (jetAnalogConstants()) {}

std::array<Biquad*, 11> JetAnalogDelay::allFilters() noexcept
{
    return { &dcBlockA, &dcBlockB, &inputLowPass, &emphasis, &antiAliasA, &antiAliasB,
             &wetLowPass, &reconA, &reconB, &deEmphasis, &toneShelf };
}

void JetAnalogDelay::prepareModel()
{
    for (Biquad* filter : allFilters())
        filter->prepare (sampleRate);

    // The main line is never modulated, so it needs no headroom beyond the longest delay.
    line.allocate (constants.maxDelayMs, sampleRate);
    flanger.prepare (sampleRate);
}

void JetAnalogDelay::resetModel()
{
    for (Biquad* filter : allFilters())
        filter->reset();

    line.reset();
    flanger.reset();
}

void JetAnalogDelay::releaseModel()
{
    line.release();
    flanger.release();
}

void JetAnalogDelay::onParam (int index, double value)
{
    if (index == ParamIndex::tone)
        toneRule.apply (toneShelf, value);
    flanger.setParam (index, value);
}

void JetAnalogDelay::processModel (double* samples, int numSamples)
{
    processInSeries (samples, numSamples, dcBlockA, dcBlockB, inputLowPass, emphasis);

    reverseBlock (samples, numSamples);

    // The loop's filters run on copies held in locals for the block: the
    // line's stores could alias the members, which would send every filter
    // history through memory on every sample.
    FirstOrderBiquad wetLp = wetLowPass, aaA = antiAliasA;
    Biquad recA = reconA, recB = reconB, aaB = antiAliasB;

    double* const modulationAt = modulationBlock.data();
    flanger.renderSweep (modulationAt, numSamples, lfoPhaseOffset);

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = samples[i];
        const double read = line.read (msToSamples (loopDelayMs()));

        double v = reverseOn ? read + x : read;
        v = swellStage (v);
        const double wet = recB.process (recA.process (wetLp.process (v)));

        double f = feedback.current * wet;
        if (! reverseOn)
            f += x;
        f = aaB.process (aaA.process (f));
        // Near full feedback the loop gains above one around 1.7 kHz; the
        // loop limiter holds what the line stores at full scale and passes
        // anything below it bit for bit.
        line.write (loopLimiter.process (f));
        glideDelay();

        samples[i] = flanger.processAt (wet, modDepthMs.current, modulationAt[i]);
        feedback.step();
        modDepthMs.step();
    }

    wetLowPass = wetLp;
    reconA = recA;
    reconB = recB;
    antiAliasA = aaA;
    antiAliasB = aaB;

    processInSeries (samples, numSamples, deEmphasis, toneShelf);
}
