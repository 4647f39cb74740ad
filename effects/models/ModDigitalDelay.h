#pragma once

#include "effects/AudioEffect.h"
#include "effects/ToneShelf.h"
#include "effects/blocks/Biquad.h"
#include "effects/blocks/DelayLine.h"
#include "effects/blocks/Flanger.h"

// "Mod Digital": a clean digital delay whose repeats pass, on their way out,
// through a flanger that subtracts its swept tap and regenerates it inverted.
// The loop carries the unflanged signal, so the flanger colours each repeat
// once and never changes how fast the repeats decay.
class ModDigitalDelay final : public AudioEffect
{
public:
    ModDigitalDelay();

private:
    void prepareModel() override;
    void resetModel() override;
    void releaseModel() override;
    void processModel (double* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int lane, int fadeSamples) override { flanger.restartSweep (lane, fadeSamples); }
    void startModelGlidesAtTargets (bool) override { flanger.regen.jump (flanger.regen.target); }

    static constexpr ToneShelfRule toneRule { 1500.0, 2200.0 };

    FirstOrderBiquad inputHighPass { Biquad::firstOrderHighPass, 20.0 };
    FirstOrderBiquad inputLowPass { Biquad::firstOrderLowPass, 20000.0 };
    Biquad toneShelf = toneRule.makeShelf();
    DelayLine line;
    Flanger flanger { -1.0, 0.9 };
};
