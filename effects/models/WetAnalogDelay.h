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
// lower, and the wet signal sits only +0.5 dB above unity.
class WetAnalogDelay final : public AudioEffect
{
public:
    WetAnalogDelay();

private:
    // Clock of the sample-and-hold at a delay time: 12041.2 Hz at 0 ms down
    // to 5100 Hz at 2000 ms.
    static double clockHzForDelay (double delayMs) noexcept { return 12041.2 - 6941.2 * delayMs / 2000.0; }

    // Every filter of the model, for prepare and reset.
    std::array<Biquad*, 12> filters() noexcept
    {
        return { &dcBlockA, &inputLowPass, &emphasis, &antiAliasA, &antiAliasB,
                 &wetLowPass, &reconA, &reconB, &reconC, &wetHighPass, &deEmphasis,
                 &toneShelf };
    }

    void prepareModel() override;
    void resetModel() override;
    void releaseModel() override;
    void processModel (double* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int, int fadeSamples) override
    {
        modulation.restart (fadeSamples);
        clock.restart();
    }
    void followLandedDelay (int) override { clock.setClock (clockHzForDelay (delayMs.current)); }

    static constexpr ToneShelfRule toneRule { 1200.0, 1500.0 };

    FirstOrderBiquad dcBlockA { Biquad::firstOrderHighPass, 8.042 };
    FirstOrderBiquad inputLowPass { Biquad::firstOrderLowPass, 20000.0 };
    Biquad emphasis { Biquad::highShelf, 979.0, 0.5, 15.189 };
    FirstOrderBiquad antiAliasA { Biquad::firstOrderLowPass, 2340.0 };
    Biquad antiAliasB { Biquad::lowPass, 2405.0, 0.75 };
    FirstOrderBiquad wetLowPass { Biquad::firstOrderLowPass, 7234.0 };
    Biquad reconA { Biquad::lowPass, 1945.0, 1.68 };
    Biquad reconB { Biquad::lowPass, 1463.0, 1.615 };
    Biquad reconC { Biquad::lowPass, 2200.0, 0.7071 };
    FirstOrderBiquad wetHighPass { Biquad::firstOrderHighPass, 82.0 };
    Biquad deEmphasis { Biquad::highShelf, 975.0, 0.5, -15.189 };
    Biquad toneShelf = toneRule.makeShelf();
    BbdClock clock;
    DelayLine line;
    Restartable<Tape> modulation;
};
