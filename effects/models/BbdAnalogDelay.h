#pragma once

#include "effects/AudioEffect.h"
#include "effects/ToneShelf.h"
#include "effects/blocks/BbdClock.h"
#include "effects/blocks/Biquad.h"
#include "effects/blocks/DelayLine.h"
#include "effects/blocks/Lfo.h"
#include "effects/blocks/Restartable.h"

#include <array>

// "BBD Analog": a brighter bucket-brigade delay without an emphasis pair.
// Write and reconstruction filters sit around 3.7 kHz, the clock stays at
// 16 kHz up to 350 ms and falls beyond, a triangle oscillator gives a
// chorus-like modulation, and the wet signal is inverted and raised inside
// the loop, so successive repeats alternate in polarity. Written over the
// lanes V (Lanes.h): BbdAnalogDelay runs one channel, PairedBbdAnalogDelay
// both channels of a stereo pair.
template <typename V>
class BasicBbdAnalogDelay final : public ModelBase<V>
{
public:
    BasicBbdAnalogDelay();

    // Gain of the wet signal inside the loop: inverted and raised.
    static constexpr double loopGain = -1.24122353;

    // Clock of the sample-and-hold at a delay time: 16 kHz up to 350 ms;
    // longer delays follow a line from 16 kHz at 0 ms down to 11 kHz at 2 s.
    static V clockHzForDelay (V delayMs) noexcept
    {
        return select (delayMs > 350.0, 16000.0 - 5000.0 * delayMs / 2000.0, splat<V> (16000.0));
    }

private:
    using Base = BasicAudioEffect<V>;
    using Base::constants, Base::sampleRate, Base::delayMs, Base::feedback, Base::modDepthMs, Base::reverseOn;

    // Every filter of the model, for prepare and reset.
    std::array<BasicBiquad<V>*, 9> filters() noexcept
    {
        return { &dcBlockA, &antiAliasA, &antiAliasB, &reconA, &reconB, &reconC,
                 &outputLowPass, &voicingShelf, &toneShelf };
    }

    void prepareModel() override;
    void resetModel() override;
    void releaseModel() override;
    void processModel (V* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int lane, int fadeSamples) override
    {
        lfo[(size_t) lane].restart (fadeSamples);
        clock.restart (onlyLane<V> (lane));
    }
    void followLandedDelay (int lane) override
    {
        clock.setClock (select (onlyLane<V> (lane), clockHzForDelay (delayMs.current), clock.clockHz));
    }

    static constexpr ToneShelfRule toneRule { 1500.0, 2200.0 };

    BasicBiquad<V> dcBlockA { Biquad::firstOrderHighPass, 15.7 };
    BasicBiquad<V> antiAliasA { Biquad::lowPass, 3684.0, 1.0 };
    BasicBiquad<V> antiAliasB { Biquad::firstOrderLowPass, 4822.0 };
    BasicBiquad<V> reconA { Biquad::lowPass, 3684.0, 1.58 };
    BasicBiquad<V> reconB { Biquad::firstOrderLowPass, 7270.0 };
    BasicBiquad<V> reconC { Biquad::lowPass, 3684.0, 0.619 };
    BasicBiquad<V> outputLowPass { Biquad::firstOrderLowPass, 5883.0 };
    BasicBiquad<V> voicingShelf { Biquad::highShelf, 3271.0, 0.5, -3.74 };
    BasicBiquad<V> toneShelf = toneRule.makeShelf<V>();
    BasicBbdClock<V> clock;
    BasicDelayLine<V> line;
    PerLane<Restartable<Lfo>, V> lfo { 1, 1.0, 0.5 };
};

using BbdAnalogDelay = BasicBbdAnalogDelay<double>;
using PairedBbdAnalogDelay = BasicBbdAnalogDelay<LanePair>;

extern template class BasicBbdAnalogDelay<double>;
extern template class BasicBbdAnalogDelay<LanePair>;
