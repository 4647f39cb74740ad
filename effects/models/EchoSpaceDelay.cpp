#include "effects/models/EchoSpaceDelay.h"

namespace
{
ModelConstants echoSpaceConstants()
{
    ModelConstants c;
    c.feedbackScale = 0.25;
    c.maxModDepthMs = 5.0;
    c.minDelayMs = 5.0;
    c.maxDelayMs = 2000.0;
    c.wetTrim = 0.31915378551007617; // −9.92 dB: the record stage is hot
    return c;
}

constexpr double recordAttenuation = 0.125892541179417; // −18 dB into the clipper
} // namespace

// The modulation is the shared tape transport as constructed: wow 0.24 Hz,
// flutter at the modulation rate (4 Hz until set), a splice bump every 1/0.17 s.
template <typename V>
BasicEchoSpaceDelay<V>::BasicEchoSpaceDelay() : ModelBase<V> (echoSpaceConstants())
{
}

template <typename V>
void BasicEchoSpaceDelay<V>::prepareModel()
{
    for (auto* filter : std::initializer_list<BasicBiquad<V>*> { &inputShelfA, &inputShelfB, &recordShelfA, &recordShelfB, &toneShelf })
        filter->prepare (sampleRate);
    for (auto* filter : std::initializer_list<BasicOnePole<V>*> { &levelFollower, &lowCut })
        filter->prepare (sampleRate);

    line.allocate (constants.maxDelayMs + constants.maxModDepthMs, sampleRate);
    modulation.forEach ([this] (Restartable<Tape>& source) { source.prepare (sampleRate); });
    levelAt.assign ((size_t) blockSize, V {});
    recordedAt.assign ((size_t) blockSize, V {});
}

template <typename V>
void BasicEchoSpaceDelay<V>::resetModel()
{
    for (auto* filter : std::initializer_list<BasicBiquad<V>*> { &inputShelfA, &inputShelfB, &recordShelfA, &recordShelfB, &toneShelf })
        filter->reset();
    for (auto* filter : std::initializer_list<BasicOnePole<V>*> { &levelFollower, &lowCut })
        filter->reset();

    line.reset();
    modulation.forEach ([] (Restartable<Tape>& source) { source.reset(); });
}

template <typename V>
void BasicEchoSpaceDelay<V>::releaseModel()
{
    line.release();
    std::vector<V>().swap (levelAt);
    std::vector<V>().swap (recordedAt);
}

template <typename V>
void BasicEchoSpaceDelay<V>::onParam (int index, double value)
{
    switch (index)
    {
        case ParamIndex::tone:       toneRule.apply (toneShelf, value); break;
        case ParamIndex::lowCutFreq: lowCut.setFrequency (value * 298.0 + 2.0); break;
        case ParamIndex::modRate:    modulation.forEach ([value] (Restartable<Tape>& source) { source.setRate (value); }); break;
        case ParamIndex::lfoPhase:   modulation.forEach ([value] (Restartable<Tape>& source) { source.setPhase (value); }); break;
        default:                     break;
    }
}

template <typename V>
void BasicEchoSpaceDelay<V>::processModel (V* samples, int numSamples)
{
    processInSeries (samples, numSamples, inputShelfA, inputShelfB);
    this->reverseBlock (samples, numSamples);

    // Where each sample reads the tape does not depend on the audio: laid
    // out for the block first, the glides stepping as they would sample by
    // sample.
    V* const readAt = this->renderModulation (modulation, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        readAt[i] = this->msToSamples (readAt[i] * modDepthMs.current + this->loopDelayMs());
        this->glideDelay();
        modDepthMs.step();
    }

    // The loop's filters run on copies held in locals for the block: the
    // line's stores could alias the members, which would send every filter
    // history through memory on every sample.
    BasicBiquad<V> recA = recordShelfA, recB = recordShelfB, tone = toneShelf;
    BasicOnePole<V> cut = lowCut, follower = levelFollower;
    BasicGlide<V> gain = feedback;

    // The record stage (its logarithm and fourfold clipper) depends on
    // nothing later in the loop, so it runs over a whole run of samples at
    // once, which lets the samples overlap; the run is short enough that no
    // sample of it reads what the run records.
    const int run = line.longestRunBefore (readAt, numSamples);
    for (int start = 0; start < numSamples; start += run)
    {
        const int count = std::min (run, numSamples - start);

        for (int j = 0; j < count; ++j)
        {
            const int i = start + j;
            const V x = samples[i];
            V wet = line.readAhead (readAt[i], j);

            if (reverseOn)
                wet += x;
            wet = this->swellStage (wet);
            if (lowCutOn)
                wet = cut.highPass (wet);

            V f = gain.current * wet;
            if (! reverseOn)
                f += x;
            f = recA.process (f);
            f = recB.process (f);
            const V r = f * recordAttenuation;
            recordedAt[(size_t) j] = r;
            levelAt[(size_t) j] = follower.lowPass (select (r == 0.0, splat<V> (silenceLevel), laneAbs (r)));

            // The tone shelf shapes only what is heard; running it here
            // rather than over the block afterwards gives the same samples
            // sooner.
            samples[i] = tone.process (wet);
            gain.step();
        }

        for (int j = 0; j < count; ++j)
            line.write (recordGain (levelAt[(size_t) j]) * recordClip (recordedAt[(size_t) j]));
    }

    feedback = gain;
    recordShelfA = recA;
    recordShelfB = recB;
    toneShelf = tone;
    lowCut = cut;
    levelFollower = follower;
}

template class BasicEchoSpaceDelay<double>;
template class BasicEchoSpaceDelay<LanePair>;
