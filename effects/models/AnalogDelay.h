#pragma once

#include "effects/AudioEffect.h"
#include "effects/ToneShelf.h"
#include "effects/blocks/BbdClock.h"
#include "effects/blocks/Biquad.h"
#include "effects/blocks/DelayLine.h"
#include "effects/blocks/OnePole.h"
#include "effects/blocks/Restartable.h"
#include "effects/blocks/Tape.h"

// "Analog": a bucket-brigade delay. The input is pre-emphasised by a high
// shelf and band-limited before it enters the line; the line is read back
// through a clocked sample-and-hold whose clock falls as the delay grows,
// smoothed by three resonant reconstruction low-passes, de-emphasised and
// shaped by the tone shelf. A slow drift, a vibrato at the modulation rate
// and a periodic bump move the read point. Written over the lanes V
// (Lanes.h): AnalogDelay runs one channel, PairedAnalogDelay both channels of
// a stereo pair.
template <typename V>
class BasicAnalogDelay final : public ModelBase<V>
{
public:
    BasicAnalogDelay();

    float getParam (int index) const override;

private:
    // Clock of the sample-and-hold at a delay time: 12741.2 Hz at 0 ms down
    // to 5800 Hz at 2000 ms.
    static V clockHzForDelay (V delayMs) noexcept { return 12741.2 - 6941.2 * delayMs / 2000.0; }

    using Base = BasicAudioEffect<V>;
    using Base::constants, Base::sampleRate, Base::delayMs, Base::feedback, Base::modDepthMs, Base::reverseOn,
        Base::lowCutOn, Base::loopLimiter;

    void prepareModel() override;
    void resetModel() override;
    void releaseModel() override;
    void processModel (V* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int lane, int fadeSamples) override
    {
        modulation[(size_t) lane].restart (fadeSamples);
        clock.restart (onlyLane<V> (lane));
    }
    void followLandedDelay (int lane) override
    {
        clock.setClock (select (onlyLane<V> (lane), clockHzForDelay (delayMs.current), clock.clockHz));
    }

    static constexpr ToneShelfRule toneRule { 1200.0, 1800.0 };

    BasicBiquad<V> emphasis { Biquad::highShelf, 979.0, 0.5, 15.112 };
    BasicBiquad<V> antiAliasB { Biquad::lowPass, 2600.0, 0.8 };
    BasicBiquad<V> reconA { Biquad::lowPass, 1945.0, 1.68 };
    BasicBiquad<V> reconB { Biquad::lowPass, 4400.0, 2.75 };
    BasicBiquad<V> reconC { Biquad::lowPass, 1700.0, 0.7071 };
    BasicBiquad<V> deEmphasis { Biquad::highShelf, 984.0, 0.5, -15.112 };
    BasicBiquad<V> toneShelf = toneRule.makeShelf<V>();
    BasicOnePole<V> dcBlockA { 8.175 };
    BasicOnePole<V> dcBlockB { 3.079 };
    BasicOnePole<V> inputLowPass { 20000.0 };
    BasicOnePole<V> antiAliasA { 2340.0 };
    BasicOnePole<V> wetLowPass { 7234.0 };
    BasicOnePole<V> wetHighPass { 82.0 };
    BasicOnePole<V> lowCut { 150.0 };
    BasicBbdClock<V> clock;
    BasicDelayLine<V> line;
    PerLane<Restartable<Tape>, V> modulation;
};

using AnalogDelay = BasicAnalogDelay<double>;
using PairedAnalogDelay = BasicAnalogDelay<LanePair>;

extern template class BasicAnalogDelay<double>;
extern template class BasicAnalogDelay<LanePair>;
