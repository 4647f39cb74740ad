#pragma once

#include "effects/AudioEffect.h"
#include "effects/ToneShelf.h"
#include "effects/blocks/Biquad.h"
#include "effects/blocks/DelayLine.h"
#include "effects/blocks/Flanger.h"

// "Mod Digital": a clean digital delay whose repeats pass, on their way out,
// through a flanger that subtracts its swept tap and regenerates it inverted.
// The loop carries the unflanged signal, so the flanger colours each repeat
// once and never changes how fast the repeats decay. Written over the lanes V
// (Lanes.h): ModDigitalDelay runs one channel, PairedModDigitalDelay both
// channels of a stereo pair.
template <typename V>
class BasicModDigitalDelay final : public ModelBase<V>
{
public:
    BasicModDigitalDelay();

private:
    using Base = BasicAudioEffect<V>;
    using typename Base::Mask;
    using Base::constants, Base::sampleRate, Base::feedback, Base::modDepthMs, Base::reverseOn, Base::loopLimiter;

    void prepareModel() override;
    void resetModel() override;
    void releaseModel() override;
    void processModel (V* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int lane, int fadeSamples) override { flanger.restartSweep (lane, fadeSamples); }
    void startModelGlidesAtTargets (Mask lanes) override { flanger.regen.land (lanes); }

    static constexpr ToneShelfRule toneRule { 1500.0, 2200.0 };

    BasicFirstOrderBiquad<V> inputHighPass { Biquad::firstOrderHighPass, 20.0 };
    BasicFirstOrderBiquad<V> inputLowPass { Biquad::firstOrderLowPass, 20000.0 };
    BasicBiquad<V> toneShelf = toneRule.makeShelf<V>();
    BasicDelayLine<V> line;
    BasicFlanger<V> flanger { -1.0, 0.9 };
};

using ModDigitalDelay = BasicModDigitalDelay<double>;
using PairedModDigitalDelay = BasicModDigitalDelay<LanePair>;

extern template class BasicModDigitalDelay<double>;
extern template class BasicModDigitalDelay<LanePair>;
