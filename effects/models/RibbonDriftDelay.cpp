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
template <typename V>
BasicRibbonDriftDelay<V>::BasicRibbonDriftDelay() : ModelBase<V> (ribbonDriftConstants())
{
}

template <typename V>
void BasicRibbonDriftDelay<V>::prepareModel()
{
    for (auto* filter : std::initializer_list<BasicBiquad<V>*> { &recordHighPass, &recordLowPassA, &recordLowPassB, &playLowPassA, &playLowPassB,
                          &playHighPass, &playDcBlock, &outLowPass, &outDcBlock, &toneShelf })
        filter->prepare (sampleRate);

    line.allocate (constants.maxDelayMs + constants.maxModDepthMs, sampleRate);
    modulation.forEach ([this] (Restartable<Tape>& source) { source.prepare (sampleRate); });
}

template <typename V>
void BasicRibbonDriftDelay<V>::resetModel()
{
    for (auto* filter : std::initializer_list<BasicBiquad<V>*> { &recordHighPass, &recordLowPassA, &recordLowPassB, &playLowPassA, &playLowPassB,
                          &playHighPass, &playDcBlock, &outLowPass, &outDcBlock, &toneShelf })
        filter->reset();

    line.reset();
    modulation.forEach ([] (Restartable<Tape>& source) { source.reset(); });
}

template <typename V>
void BasicRibbonDriftDelay<V>::releaseModel()
{
    line.release();
}

template <typename V>
void BasicRibbonDriftDelay<V>::onParam (int index, double value)
{
    switch (index)
    {
        case ParamIndex::tone:
            toneShelf.setFrequency (toneShelfHz (value));
            toneShelf.setGainDb (toneShelfDb (value));
            break;
        case ParamIndex::modRate:  modulation.forEach ([value] (Restartable<Tape>& source) { source.setRate (value); }); break;
        case ParamIndex::lfoPhase: modulation.forEach ([value] (Restartable<Tape>& source) { source.setPhase (value); }); break;
        default:                   break;
    }
}

template <typename V>
void BasicRibbonDriftDelay<V>::processModel (V* samples, int numSamples)
{
    this->reverseBlock (samples, numSamples);

    const V* const modulationAt = this->renderModulation (modulation, numSamples);

    // The loop's filters and glides run on copies held in locals for the
    // block: the line's stores could alias the members, which would send
    // every state through memory on every sample.
    BasicFirstOrderBiquad<V> playHp = playHighPass, playLpA = playLowPassA, playDc = playDcBlock;
    BasicFirstOrderBiquad<V> recHp = recordHighPass, recLpA = recordLowPassA, outLp = outLowPass, outDc = outDcBlock;
    BasicBiquad<V> playLpB = playLowPassB, tone = toneShelf, recLpB = recordLowPassB;
    BasicGlide<V> gain = feedback, depth = modDepthMs;

    for (int i = 0; i < numSamples; ++i)
    {
        const V x = samples[i];
        const V delay = this->loopDelayMs();
        const V m = modulationAt[i];
        const V read = line.read (this->msToSamples (m * depth.current + delay));

        // Reversed input enters at the playback head.
        const V head = reverseOn ? x - read : read;
        V u = this->swellStage (tapeSaturation.process (head));

        u = playHp.process (u);
        u = playLpA.process (u);
        u = playLpB.process (u);
        u = tone.process (u);
        u = playDc.process (u);
        const V wet = playbackGain * u;

        // The loop is bounded by the clipper: its gain before the filters is
        // about 1.117 at full feedback, so repeats there hold at saturation.
        const V returned = feedbackTrim * gain.current * wet;
        V f = reverseOn ? returned : x - returned;
        f = recHp.process (f);
        f = recLpA.process (f);
        f = recLpB.process (f);
        line.write (f);
        this->glideDelay();

        // The output filters shape only what is heard; running them here
        // rather than over the block afterwards gives the same samples sooner.
        samples[i] = outDc.process (outLp.process (wet));
        gain.step();
        depth.step();
    }

    feedback = gain;
    modDepthMs = depth;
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

template class BasicRibbonDriftDelay<double>;
template class BasicRibbonDriftDelay<LanePair>;
