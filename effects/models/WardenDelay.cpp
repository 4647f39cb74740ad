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
template <typename V>
BasicWardenDelay<V>::BasicWardenDelay() : ModelBase<V> (wardenConstants())
{
}

template <typename V>
double BasicWardenDelay<V>::toneHzFor (double tone) noexcept
{
    const double taper = 0.449;
    return 893.0 + 782.0 * ((std::pow (taper, tone) - 1.0) / (taper - 1.0));
}

template <typename V>
void BasicWardenDelay<V>::prepareModel()
{
    for (auto* filter : filters())
        filter->prepare (sampleRate);

    line.allocate (constants.maxDelayMs + constants.maxModDepthMs, sampleRate);
    modulation.forEach ([this] (Restartable<Tape>& source) { source.prepare (sampleRate); });
}

template <typename V>
void BasicWardenDelay<V>::resetModel()
{
    for (auto* filter : filters())
        filter->reset();

    line.reset();
    modulation.forEach ([] (Restartable<Tape>& source) { source.reset(); });
}

template <typename V>
void BasicWardenDelay<V>::releaseModel()
{
    line.release();
}

template <typename V>
void BasicWardenDelay<V>::onParam (int index, double value)
{
    switch (index)
    {
        case ParamIndex::tone:     toneLowPass.setFrequency (toneHzFor (value)); break;
        case ParamIndex::modRate:  modulation.forEach ([value] (Restartable<Tape>& source) { source.setRate (value); }); break;
        case ParamIndex::lfoPhase: modulation.forEach ([value] (Restartable<Tape>& source) { source.setPhase (value); }); break;
        default:                   break;
    }
}

template <typename V>
void BasicWardenDelay<V>::processModel (V* samples, int numSamples)
{
    this->reverseBlock (samples, numSamples);

    // The loop's filters and glides run on copies held in locals for the
    // block: the line's stores could alias the members, which would send
    // every state through memory on every sample.
    BasicBiquad<V> wetHp = wetHighPass, toneLp = toneLowPass, writeHp = writeHighPass, writeLp = writeLowPass;
    BasicGlide<V> gain = feedback, depth = modDepthMs;

    const V* const modulationAt = this->renderModulation (modulation, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const V x = samples[i];
        const V delay = this->loopDelayMs();
        const V read = line.read (this->msToSamples (modulationAt[i] * depth.current + delay));

        V v = clipper.process (reverseOn ? read + x : read);
        v = this->swellStage (v);
        const V wet = toneLp.process (wetHp.process (v));

        // Near full feedback the tone low-pass's resonance lifts the loop gain
        // above one; the clipper then holds the repeats at a steady level.
        V f = gain.current * wet;
        if (! reverseOn)
            f += x;
        line.write (writeLp.process (writeHp.process (f)));
        this->glideDelay();

        samples[i] = wet;
        gain.step();
        depth.step();
    }

    feedback = gain;
    modDepthMs = depth;
    wetHighPass = wetHp;
    toneLowPass = toneLp;
    writeHighPass = writeHp;
    writeLowPass = writeLp;

    outputHighPass.process (samples, numSamples);
}

template class BasicWardenDelay<double>;
template class BasicWardenDelay<LanePair>;
