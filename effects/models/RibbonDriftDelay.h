#pragma once

#include "effects/AudioEffect.h"
#include "effects/blocks/Biquad.h"
#include "effects/blocks/CubicClipper.h"
#include "effects/blocks/DelayLine.h"
#include "effects/blocks/Restartable.h"
#include "effects/blocks/Tape.h"

// "Ribbon Drift": a tape-loop echo. The line is the loop; a record chain
// shapes what goes onto it, a playback chain shapes what comes off it, and a
// cubic soft clipper at the playback head stands for tape saturation. Wow,
// flutter and a periodic splice bump move the read point. The playback signal
// returns through the record chain; a high shelf whose corner and gain move
// together is the tone control. Written over the lanes V (Lanes.h):
// RibbonDriftDelay runs one channel, PairedRibbonDriftDelay both channels of
// a stereo pair.
template <typename V>
class BasicRibbonDriftDelay final : public ModelBase<V>
{
public:
    BasicRibbonDriftDelay();

private:
    using Base = BasicAudioEffect<V>;
    using Base::constants, Base::sampleRate, Base::feedback, Base::modDepthMs, Base::reverseOn;

    // The tone knob moves the shelf from 600 Hz at −7 dB (fully left) to
    // 400 Hz at +1 dB (fully right); it is flat at 0.875.
    static double toneShelfHz (double tone) noexcept { return 600.0 - 200.0 * tone; }
    static double toneShelfDb (double tone) noexcept { return 8.0 * tone - 7.0; }

    // Tape saturation at the playback head: +11.653 dB and +1 dB into the
    // cubic clipper, −1 dB after it, so its output never exceeds 2/3 at −1 dB.
    static constexpr CubicClipper tapeSaturation { 3.825163473109055 * 1.1220184543019633, 0.8912509381337456 };

    void prepareModel() override;
    void resetModel() override;
    void releaseModel() override;
    void processModel (V* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int lane, int fadeSamples) override { modulation[(size_t) lane].restart (fadeSamples); }

    BasicFirstOrderBiquad<V> recordHighPass { Biquad::firstOrderHighPass, 120.0 };
    BasicFirstOrderBiquad<V> recordLowPassA { Biquad::firstOrderLowPass, 7200.0 };
    BasicBiquad<V> recordLowPassB { Biquad::lowPass, 2500.0, 0.9 };
    BasicFirstOrderBiquad<V> playLowPassA { Biquad::firstOrderLowPass, 12000.0 };
    BasicBiquad<V> playLowPassB { Biquad::lowPass, 3000.0, 0.9 };
    BasicFirstOrderBiquad<V> playHighPass { Biquad::firstOrderHighPass, 100.0 };
    BasicFirstOrderBiquad<V> playDcBlock { Biquad::firstOrderHighPass, 10.0 };
    BasicFirstOrderBiquad<V> outLowPass { Biquad::firstOrderLowPass, 12000.0 };
    BasicFirstOrderBiquad<V> outDcBlock { Biquad::firstOrderHighPass, 10.0 };
    BasicBiquad<V> toneShelf { Biquad::highShelf, 600.0, 0.5, 0.0 };
    BasicDelayLine<V> line;
    PerLane<Restartable<Tape>, V> modulation;
};

using RibbonDriftDelay = BasicRibbonDriftDelay<double>;
using PairedRibbonDriftDelay = BasicRibbonDriftDelay<LanePair>;

extern template class BasicRibbonDriftDelay<double>;
extern template class BasicRibbonDriftDelay<LanePair>;
