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
// the loop, so successive repeats alternate in polarity.
class BbdAnalogDelay final : public AudioEffect
{
public:
    BbdAnalogDelay();

    // Gain of the wet signal inside the loop: inverted and raised.
    static constexpr double loopGain = -1.24122353;

    // Clock of the sample-and-hold at a delay time: 16 kHz up to 350 ms;
    // longer delays follow a line from 16 kHz at 0 ms down to 11 kHz at 2 s.
    static double clockHzForDelay (double delayMs) noexcept
    {
        return delayMs > 350.0 ? 16000.0 - 5000.0 * delayMs / 2000.0 : 16000.0;
    }

private:
    // Every filter of the model, for prepare and reset.
    std::array<Biquad*, 9> filters() noexcept
    {
        return { &dcBlockA, &antiAliasA, &antiAliasB, &reconA, &reconB, &reconC,
                 &outputLowPass, &voicingShelf, &toneShelf };
    }

    void prepareModel() override;
    void resetModel() override;
    void releaseModel() override;
    void processModel (double* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int, int fadeSamples) override
    {
        lfo.restart (fadeSamples);
        clock.restart();
    }
    void followLandedDelay (int) override { clock.setClock (clockHzForDelay (delayMs.current)); }

    static constexpr ToneShelfRule toneRule { 1500.0, 2200.0 };

    Biquad dcBlockA { Biquad::firstOrderHighPass, 15.7 };
    Biquad antiAliasA { Biquad::lowPass, 3684.0, 1.0 };
    Biquad antiAliasB { Biquad::firstOrderLowPass, 4822.0 };
    Biquad reconA { Biquad::lowPass, 3684.0, 1.58 };
    Biquad reconB { Biquad::firstOrderLowPass, 7270.0 };
    Biquad reconC { Biquad::lowPass, 3684.0, 0.619 };
    Biquad outputLowPass { Biquad::firstOrderLowPass, 5883.0 };
    Biquad voicingShelf { Biquad::highShelf, 3271.0, 0.5, -3.74 };
    Biquad toneShelf = toneRule.makeShelf();
    BbdClock clock;
    DelayLine line;
    Restartable<Lfo> lfo { 1, 1.0, 0.5 };
};
