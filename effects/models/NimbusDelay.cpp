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

NimbusDelay::NimbusDelay() : AudioEffect (nimbusConstants()) {}

void NimbusDelay::prepareModel()
{
    for (auto* filter : std::initializer_list<Biquad*> { &inputHighPass, &inputLowPass, &inputShelf, &thinHighPass, &toneHighPass, &toneLowPass, &outLowPass })
        filter->prepare (sampleRate);

    line.allocate (constants.maxDelayMs, sampleRate);
    recorder.prepare (sampleRate, constants.maxModDepthMs);
}

void NimbusDelay::resetModel()
{
    for (auto* filter : std::initializer_list<Biquad*> { &inputHighPass, &inputLowPass, &inputShelf, &thinHighPass, &toneHighPass, &toneLowPass, &outLowPass })
        filter->reset();

    line.reset();
    recorder.reset();
}

void NimbusDelay::releaseModel()
{
    line.release();
    recorder.release();
}

void NimbusDelay::setTone (double t) noexcept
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

void NimbusDelay::onParam (int index, double value)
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

void NimbusDelay::processModel (double* samples, int numSamples)
{
    processInSeries (samples, numSamples, inputHighPass, inputLowPass, inputShelf, thinHighPass);

    reverseBlock (samples, numSamples);

    const int currentMode = mode;

    double* const modulationAt = modulationBlock.data();
    recorder.renderTransport (modulationAt, numSamples, lfoPhaseOffset);

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = samples[i];

        // All three taps read before this sample is recorded; the record
        // line's centre delay gives back what is taken off here.
        const double offsetMs = (swellOn ? constants.swellLookAheadMs : 0.0) + constants.maxModDepthMs;
        const double d = delayMs.current;
        const double a = line.read (msToSamples (d - offsetMs));
        const double b = line.read (msToSamples (0.75 * d - offsetMs));
        const double c = line.read (msToSamples (d * (2.0 / 3.0) - offsetMs));

        double e = currentMode == 3 ? (a + b) * 0.5 : a;
        if (reverseOn)
            e += x;
        e = swellStage (e);

        double f = feedback.current * e;
        if (! reverseOn)
            f += x;
        // At full feedback the loop gain is one, so a steady input piles up
        // without end; the loop limiter holds what the tape records at full
        // scale and passes anything below it bit for bit.
        line.write (recorder.processAt (loopLimiter.process (f), modDepthMs.current, modulationAt[i]));
        glideDelay();

        samples[i] = e + (currentMode == 2 ? b : 0.0) + (currentMode == 1 ? c : 0.0);
        feedback.step();
        modDepthMs.step();
    }

    processInSeries (samples, numSamples, toneHighPass, toneLowPass, outLowPass);

    // The tone's make-up rides on the output mix's wet trim.
    const double makeup = toneMakeup;
    for (int i = 0; i < numSamples; ++i)
        samples[i] *= makeup;
}
