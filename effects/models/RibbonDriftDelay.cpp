#include "effects/models/RibbonDriftDelay.h"

namespace
{
ModelConstants ribbonDriftConstants()
{
    ModelConstants c;
    c.feedbackScale = 1.0;
    c.maxModDepthMs = 5.0;
    c.minDelayMs = 5.0;
    c.maxDelayMs = 2000.0;
    // −4.7 dB, inverted: the playback head inverts too, so the heard echo
    // keeps the input's polarity.
    c.wetTrim = -0.5821032177708714;
    return c;
}

constexpr double playbackGain = -0.919602197;         // −0.728 dB, inverted
constexpr double feedbackTrim = 0.3175502799894146;   // −9.96375 dB into the record chain
} // namespace

// The modulation is the shared tape transport as constructed: wow 0.24 Hz,
// flutter at the modulation rate (4 Hz until set), a splice bump every 1/0.17 s.
RibbonDriftDelay::RibbonDriftDelay() : AudioEffect (ribbonDriftConstants()) {}

void RibbonDriftDelay::prepareModel()
{
    for (auto* filter : std::initializer_list<Biquad*> { &recordHighPass, &recordLowPassA, &recordLowPassB, &playLowPassA, &playLowPassB,
                          &playHighPass, &playDcBlock, &outLowPass, &outDcBlock, &toneShelf })
        filter->prepare (sampleRate);

    line.allocate (constants.maxDelayMs + constants.maxModDepthMs, sampleRate);
    modulation.prepare (sampleRate);
}

void RibbonDriftDelay::resetModel()
{
    for (auto* filter : std::initializer_list<Biquad*> { &recordHighPass, &recordLowPassA, &recordLowPassB, &playLowPassA, &playLowPassB,
                          &playHighPass, &playDcBlock, &outLowPass, &outDcBlock, &toneShelf })
        filter->reset();

    line.reset();
    modulation.reset();
}

void RibbonDriftDelay::releaseModel()
{
    line.release();
}

void RibbonDriftDelay::onParam (int index, double value)
{
    switch (index)
    {
        case ParamIndex::tone:
            toneShelf.setFrequency (toneShelfHz (value));
            toneShelf.setGainDb (toneShelfDb (value));
            break;
        case ParamIndex::modRate:  modulation.setRate (value); break;
        case ParamIndex::lfoPhase: modulation.setPhase (value); break;
        default:                   break;
    }
}

void RibbonDriftDelay::processModel (double* samples, int numSamples)
{
    reverseBlock (samples, numSamples);

    double* const modulationAt = modulationBlock.data();
    modulation.render (modulationAt, numSamples, lfoPhaseOffset);

    // The loop's filters run on copies held in locals for the block: the
    // line's stores could alias the members, which would send every filter
    // history through memory on every sample.
    FirstOrderBiquad playHp = playHighPass, playLpA = playLowPassA, playDc = playDcBlock;
    FirstOrderBiquad recHp = recordHighPass, recLpA = recordLowPassA, outLp = outLowPass, outDc = outDcBlock;
    Biquad playLpB = playLowPassB, tone = toneShelf, recLpB = recordLowPassB;

    for (int i = 0; i < numSamples; ++i)
    {
        const double x = samples[i];
        const double delay = loopDelayMs();
        const double m = modulationAt[i];
        const double read = line.read (msToSamples (m * modDepthMs.current + delay));

        // Reversed input enters at the playback head.
        const double head = reverseOn ? x - read : read;
        double u = swellStage (tapeSaturation.process (head));

        u = playHp.process (u);
        u = playLpA.process (u);
        u = playLpB.process (u);
        u = tone.process (u);
        u = playDc.process (u);
        const double wet = playbackGain * u;

        // The loop is bounded by the clipper: its gain before the filters is
        // about 1.117 at full feedback, so repeats there hold at saturation.
        const double returned = feedbackTrim * feedback.current * wet;
        double f = reverseOn ? returned : x - returned;
        f = recHp.process (f);
        f = recLpA.process (f);
        f = recLpB.process (f);
        line.write (f);
        glideDelay();

        // The output filters shape only what is heard; running them here
        // rather than over the block afterwards gives the same samples sooner.
        samples[i] = outDc.process (outLp.process (wet));
        feedback.step();
        modDepthMs.step();
    }

    playHighPass = playHp;
    playLowPassA = playLpA;
    playLowPassB = playLpB;
    toneShelf = tone;
    playDcBlock = playDc;
    recordHighPass = recHp;
    recordLowPassA = recLpA;
    recordLowPassB = recLpB;
    outLowPass = outLp;
    outDcBlock = outDc;
}
