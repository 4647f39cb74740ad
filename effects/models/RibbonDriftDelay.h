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
// together is the tone control.
class RibbonDriftDelay final : public AudioEffect
{
public:
    RibbonDriftDelay();

private:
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
    void processModel (double* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int, int fadeSamples) override { modulation.restart (fadeSamples); }

    FirstOrderBiquad recordHighPass { Biquad::firstOrderHighPass, 120.0 };
    FirstOrderBiquad recordLowPassA { Biquad::firstOrderLowPass, 7200.0 };
    Biquad recordLowPassB { Biquad::lowPass, 2500.0, 0.9 };
    FirstOrderBiquad playLowPassA { Biquad::firstOrderLowPass, 12000.0 };
    Biquad playLowPassB { Biquad::lowPass, 3000.0, 0.9 };
    FirstOrderBiquad playHighPass { Biquad::firstOrderHighPass, 100.0 };
    FirstOrderBiquad playDcBlock { Biquad::firstOrderHighPass, 10.0 };
    FirstOrderBiquad outLowPass { Biquad::firstOrderLowPass, 12000.0 };
    FirstOrderBiquad outDcBlock { Biquad::firstOrderHighPass, 10.0 };
    Biquad toneShelf { Biquad::highShelf, 600.0, 0.5, 0.0 };
    DelayLine line;
    Restartable<Tape> modulation;
};
