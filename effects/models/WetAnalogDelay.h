#pragma once

#include "effects/AudioEffect.h"
#include "effects/ToneShelf.h"
#include "effects/blocks/BbdClock.h"
#include "effects/blocks/Biquad.h"
#include "effects/blocks/DelayLine.h"
#include "effects/blocks/Restartable.h"
#include "effects/blocks/Tape.h"

#include <array>
#include <vector>

// "Wet Analog": a bucket-brigade delay built like "Analog" with its own
// voicing. Every first-order filter is a first-order section, the emphasis
// is a little stronger, the reconstruction chain darker, the clock 700 Hz
// lower, and the wet signal sits only +0.5 dB above unity. Written over the
// lanes V (Lanes.h): WetAnalogDelay runs one channel, PairedWetAnalogDelay
// both channels of a stereo pair.
template <typename V>
class BasicWetAnalogDelay final : public ModelBase<V>
{
public:
    BasicWetAnalogDelay();

private:
    // Clock of the sample-and-hold at a delay time: 12041.2 Hz at 0 ms down
    // to 5100 Hz at 2000 ms.
    static V clockHzForDelay (V delayMs) noexcept { return 12041.2 - 6941.2 * delayMs / 2000.0; }

    using Base = BasicAudioEffect<V>;
    using Base::constants, Base::sampleRate, Base::delayMs, Base::feedback, Base::modDepthMs, Base::reverseOn,
        Base::loopLimiter;

    // Every filter of the model, for prepare and reset.
    std::array<BasicBiquad<V>*, 12> filters() noexcept
    {
        return { &dcBlockA, &inputLowPass, &emphasis, &antiAliasA, &antiAliasB,
                 &wetLowPass, &reconA, &reconB, &reconC, &wetHighPass, &deEmphasis,
                 &toneShelf };
    }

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

    static constexpr ToneShelfRule toneRule { 1200.0, 1500.0 };

    BasicFirstOrderBiquad<V> dcBlockA { Biquad::firstOrderHighPass, 8.042 };
    BasicFirstOrderBiquad<V> inputLowPass { Biquad::firstOrderLowPass, 20000.0 };
    BasicBiquad<V> emphasis { Biquad::highShelf, 979.0, 0.5, 15.189 };
    BasicFirstOrderBiquad<V> antiAliasA { Biquad::firstOrderLowPass, 2340.0 };
    BasicBiquad<V> antiAliasB { Biquad::lowPass, 2405.0, 0.75 };
    BasicFirstOrderBiquad<V> wetLowPass { Biquad::firstOrderLowPass, 7234.0 };
    BasicBiquad<V> reconA { Biquad::lowPass, 1945.0, 1.68 };
    BasicBiquad<V> reconB { Biquad::lowPass, 1463.0, 1.615 };
    BasicBiquad<V> reconC { Biquad::lowPass, 2200.0, 0.7071 };
    BasicFirstOrderBiquad<V> wetHighPass { Biquad::firstOrderHighPass, 82.0 };
    BasicBiquad<V> deEmphasis { Biquad::highShelf, 975.0, 0.5, -15.189 };
    BasicBiquad<V> toneShelf = toneRule.makeShelf<V>();
    BasicBbdClock<V> clock;
    BasicDelayLine<V> line;
    PerLane<Restartable<Tape>, V> modulation;
};

using WetAnalogDelay = BasicWetAnalogDelay<double>;
using PairedWetAnalogDelay = BasicWetAnalogDelay<LanePair>;

extern template class BasicWetAnalogDelay<double>;
extern template class BasicWetAnalogDelay<LanePair>;
