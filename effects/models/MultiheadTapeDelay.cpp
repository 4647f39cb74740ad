#include "effects/models/MultiheadTapeDelay.h"

#include "effects/blocks/ErrorFunctionSaturation.h"

namespace
{
ModelConstants multiheadConstants()
{
    ModelConstants c;
    c.feedbackScale = 1.05;
    c.maxModDepthMs = 5.0; // also the centre of the record line
    c.minDelayMs = 5.0;
    c.maxDelayMs = 2000.0;
    c.wetTrim = 0.9660508789898133; // -0.3 dB
    return c;
}
} // namespace

MultiheadTapeDelay::MultiheadTapeDelay() : AudioEffect (multiheadConstants()) {}

void MultiheadTapeDelay::prepareModel()
{
    for (auto* filter : std::initializer_list<Biquad*> { &loopHighPass, &loopLowPass, &toneShelf })
        filter->prepare (sampleRate);

    line.allocate (constants.maxDelayMs, sampleRate);
    recorder.prepare (sampleRate, constants.maxModDepthMs);
}

void MultiheadTapeDelay::resetModel()
{
    for (auto* filter : std::initializer_list<Biquad*> { &loopHighPass, &loopLowPass, &toneShelf })
        filter->reset();

    line.reset();
    recorder.reset();
}

void MultiheadTapeDelay::releaseModel()
{
    line.release();
    recorder.release();
}

void MultiheadTapeDelay::setHeadMode (int mask) noexcept
{
    headMode = mask;
    int on = 0;
    for (const auto& head : heads)
        on += (mask & head.bit) != 0 ? 1 : 0;
    headGain = 1.0 / (on > 1 ? on : 1);
}

void MultiheadTapeDelay::onParam (int index, double value)
{
    switch (index)
    {
        case ParamIndex::mode:
            // The mask has four bits; anything outside them is no mode at all
            // and leaves the heads as they are.
            if (value >= 0.0 && value < 16.0)
                setHeadMode ((int) value);
            break;
        case ParamIndex::tone:     toneRule.apply (toneShelf, value); break;
        case ParamIndex::modRate:  recorder.setRate (value); break;
        case ParamIndex::lfoPhase: recorder.setPhase (value); break;
        default:                   break;
    }
}

void MultiheadTapeDelay::processModel (double* samples, int numSamples)
{
    reverseBlock (samples, numSamples);

    const int mask = headMode;
    const double gain = headGain;

    double* const modulationAt = modulationBlock.data();
    recorder.renderTransport (modulationAt, numSamples, lfoPhaseOffset);

    // The loop's filters run on copies held in locals for the block: the
    // line's stores could alias the members, which would send every filter
    // history through memory on every sample.
    FirstOrderBiquad loopHp = loopHighPass, loopLp = loopLowPass;

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = samples[i];

        // Every head reads before this sample is recorded; the record line's
        // centre delay gives back what is taken off here.
        const double headOffsetMs = (swellOn ? constants.swellLookAheadMs : 0.0) + constants.maxModDepthMs;
        double s = 0.0;
        for (const auto& head : heads)
            if ((mask & head.bit) != 0)
                s += line.read (msToSamples (head.ratio * delayMs.current - headOffsetMs));

        if (reverseOn)
            s += x;

        double w = swellStage (ErrorFunctionSaturation::process (s));
        w = loopLp.process (loopHp.process (w));

        // The saturation keeps |w| bounded whatever the feedback, so the loop
        // needs no limiter.
        double f = feedback.current * w * gain;
        if (! reverseOn)
            f += x;
        line.write (recorder.processAt (f, modDepthMs.current, modulationAt[i]));
        glideDelay();

        samples[i] = w;
        feedback.step();
        modDepthMs.step();
    }

    loopHighPass = loopHp;
    loopLowPass = loopLp;

    toneShelf.process (samples, numSamples);
}
