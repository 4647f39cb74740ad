#pragma once

#include "effects/AudioEffect.h"
#include "effects/ToneShelf.h"
#include "effects/blocks/Biquad.h"
#include "effects/blocks/DelayLine.h"
#include "effects/blocks/Flanger.h"

#include <array>

// "Jet Analog": an analog-voiced delay (emphasis, band-limited write path,
// resonant reconstruction low-passes, de-emphasis, tone shelf; no clock stage
// and an unmodulated line) whose echoes pass through a flanger. The flanger
// adds its swept tap to each echo and regenerates it with a positive sign.
// Written over the lanes V (Lanes.h): JetAnalogDelay runs one channel,
// PairedJetAnalogDelay both channels of a stereo pair.
template <typename V>
class BasicJetAnalogDelay final : public ModelBase<V>
{
public:
    BasicJetAnalogDelay();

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
    std::array<BasicBiquad<V>*, 11> allFilters() noexcept;

    static constexpr ToneShelfRule toneRule { 1200.0, 1800.0 };

    BasicFirstOrderBiquad<V> dcBlockA { Biquad::firstOrderHighPass, 8.175 };
    BasicFirstOrderBiquad<V> dcBlockB { Biquad::firstOrderHighPass, 3.079 };
    BasicFirstOrderBiquad<V> inputLowPass { Biquad::firstOrderLowPass, 20000.0 };
    BasicBiquad<V> emphasis { Biquad::highShelf, 979.0, 0.5, 15.112 };
    BasicFirstOrderBiquad<V> antiAliasA { Biquad::firstOrderLowPass, 2340.0 };
    BasicBiquad<V> antiAliasB { Biquad::lowPass, 2600.0, 0.8 };
    BasicFirstOrderBiquad<V> wetLowPass { Biquad::firstOrderLowPass, 7234.0 };
    BasicBiquad<V> reconA { Biquad::lowPass, 1945.0, 1.68 };
    BasicBiquad<V> reconB { Biquad::lowPass, 4400.0, 2.75 };
    BasicBiquad<V> deEmphasis { Biquad::highShelf, 984.0, 0.5, -15.112 };
    BasicBiquad<V> toneShelf = toneRule.makeShelf<V>();
    BasicDelayLine<V> line;
    BasicFlanger<V> flanger { +1.0, 0.8 };
};

using JetAnalogDelay = BasicJetAnalogDelay<double>;
using PairedJetAnalogDelay = BasicJetAnalogDelay<LanePair>;

extern template class BasicJetAnalogDelay<double>;
extern template class BasicJetAnalogDelay<LanePair>;
