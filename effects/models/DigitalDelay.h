#pragma once

#include "effects/AudioEffect.h"
#include "effects/ToneShelf.h"
#include "effects/blocks/Biquad.h"
#include "effects/blocks/DelayLine.h"
#include "effects/blocks/Lfo.h"
#include "effects/blocks/Restartable.h"

// "Digital": a full-band delay line with a sine-modulated read point, linear
// feedback with nothing in the loop but the loop limiter, which only acts
// above full scale, and the tone shelf on the output only. Written over the
// lanes V (Lanes.h): DigitalDelay runs one channel, PairedDigitalDelay both
// channels of a stereo pair.
template <typename V>
class BasicDigitalDelay final : public ModelBase<V>
{
public:
    BasicDigitalDelay();

private:
    using Base = BasicAudioEffect<V>;
    using Base::constants, Base::sampleRate, Base::delayMs, Base::feedback, Base::modDepthMs, Base::reverseOn,
        Base::loopLimiter;

    void prepareModel() override;
    void resetModel() override;
    void releaseModel() override;
    void processModel (V* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int lane, int fadeSamples) override { lfo[(size_t) lane].restart (fadeSamples); }

    static constexpr ToneShelfRule toneRule { 1500.0, 2200.0 };

    BasicFirstOrderBiquad<V> inputHighPass { Biquad::firstOrderHighPass, 20.0 };
    BasicFirstOrderBiquad<V> inputLowPass { Biquad::firstOrderLowPass, 20000.0 };
    BasicBiquad<V> toneShelf = toneRule.makeShelf<V>();
    BasicDelayLine<V> line;
    PerLane<Restartable<Lfo>, V> lfo { 0, 1.0, 0.5 };
};

using DigitalDelay = BasicDigitalDelay<double>;
using PairedDigitalDelay = BasicDigitalDelay<LanePair>;

extern template class BasicDigitalDelay<double>;
extern template class BasicDigitalDelay<LanePair>;
