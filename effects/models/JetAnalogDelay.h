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
class JetAnalogDelay final : public AudioEffect
{
public:
    JetAnalogDelay();

private:
    void prepareModel() override;
    void resetModel() override;
    void releaseModel() override;
    void processModel (double* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int lane, int fadeSamples) override { flanger.restartSweep (lane, fadeSamples); }
    void startModelGlidesAtTargets (bool) override { flanger.regen.jump (flanger.regen.target); }
    std::array<Biquad*, 11> allFilters() noexcept;

    static constexpr ToneShelfRule toneRule { 1200.0, 1800.0 };

    FirstOrderBiquad dcBlockA { Biquad::firstOrderHighPass, 8.175 };
    FirstOrderBiquad dcBlockB { Biquad::firstOrderHighPass, 3.079 };
    FirstOrderBiquad inputLowPass { Biquad::firstOrderLowPass, 20000.0 };
    Biquad emphasis { Biquad::highShelf, 979.0, 0.5, 15.112 };
    FirstOrderBiquad antiAliasA { Biquad::firstOrderLowPass, 2340.0 };
    Biquad antiAliasB { Biquad::lowPass, 2600.0, 0.8 };
    FirstOrderBiquad wetLowPass { Biquad::firstOrderLowPass, 7234.0 };
    Biquad reconA { Biquad::lowPass, 1945.0, 1.68 };
    Biquad reconB { Biquad::lowPass, 4400.0, 2.75 };
    Biquad deEmphasis { Biquad::highShelf, 984.0, 0.5, -15.112 };
    Biquad toneShelf = toneRule.makeShelf();
    DelayLine line;
    Flanger flanger { +1.0, 0.8 };
};
