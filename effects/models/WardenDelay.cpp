#include "effects/models/WardenDelay.h"

#include <cmath>

namespace
{
ModelConstants wardenConstants()
{
    ModelConstants c;
    c.feedbackScale = 0.8;
    c.maxModDepthMs = 5.0;
    c.minDelayMs = 5.0;
    c.maxDelayMs = 2000.0;
    c.wetTrim = 1.0865006738325458; // about +0.72 dB make-up of the wet path
    return c;
}
} // namespace

// The modulation is the shared tape transport as constructed: drift 0.24 Hz,
// vibrato at the modulation rate (4 Hz until set), a bump every 1/0.17 s.
WardenDelay::WardenDelay() : AudioEffect (wardenConstants()) {}

double WardenDelay::toneHzFor (double tone) noexcept
{
    const double taper = 0.449;
    return 893.0 + 782.0 * ((std::pow (taper, tone) - 1.0) / (taper - 1.0));
}

void WardenDelay::prepareModel()
{
    for (auto* filter : filters())
        filter->prepare (sampleRate);

    line.allocate (constants.maxDelayMs + constants.maxModDepthMs, sampleRate);
    modulation.prepare (sampleRate);
}

void WardenDelay::resetModel()
{
    for (auto* filter : filters())
        filter->reset();

    line.reset();
    modulation.reset();
}

void WardenDelay::releaseModel()
{
    line.release();
}

void WardenDelay::onParam (int index, double value)
{
    switch (index)
    {
        case ParamIndex::tone:     toneLowPass.setFrequency (toneHzFor (value)); break;
        case ParamIndex::modRate:  modulation.setRate (value); break;
        case ParamIndex::lfoPhase: modulation.setPhase (value); break;
        default:                   break;
    }
}

void WardenDelay::processModel (double* samples, int numSamples)
{
    reverseBlock (samples, numSamples);

    // The loop's filters run on copies held in locals for the block: the
    // line's stores could alias the members, which would send every filter
    // history through memory on every sample.
    Biquad wetHp = wetHighPass, toneLp = toneLowPass, writeHp = writeHighPass, writeLp = writeLowPass;

    double* const modulationAt = modulationBlock.data();
    modulation.render (modulationAt, numSamples, lfoPhaseOffset);

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = samples[i];
        const double delay = loopDelayMs();
        const double read = line.read (msToSamples (modulationAt[i] * modDepthMs.current + delay));

        double v = clipper.process (reverseOn ? read + x : read);
        v = swellStage (v);
        const double wet = toneLp.process (wetHp.process (v));

        // Near full feedback the tone low-pass's resonance lifts the loop gain
        // above one; the clipper then holds the repeats at a steady level.
        double f = feedback.current * wet;
        if (! reverseOn)
            f += x;
        line.write (writeLp.process (writeHp.process (f)));
        glideDelay();

        samples[i] = wet;
        feedback.step();
        modDepthMs.step();
    }

    wetHighPass = wetHp;
    toneLowPass = toneLp;
    writeHighPass = writeHp;
    writeLowPass = writeLp;

    outputHighPass.process (samples, numSamples);
}
