#pragma once

#include "effects/AudioEffect.h"
#include "effects/ToneShelf.h"
#include "effects/blocks/Biquad.h"
#include "effects/blocks/DelayLine.h"
#include "effects/blocks/Lfo.h"
#include "effects/blocks/Restartable.h"

// "Digital": a full-band delay line with a sine-modulated read point, linear
// feedback with nothing in the loop but the loop limiter, which only acts
// above full scale, and the tone shelf on the output only.
class DigitalDelay final : public AudioEffect
{
public:
    DigitalDelay();

private:
    void prepareModel() override;
    void resetModel() override;
    void releaseModel() override;
    void processModel (double* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int fadeSamples) override { lfo.restart (fadeSamples); }

    static constexpr ToneShelfRule toneRule { 1500.0, 2200.0 };

    FirstOrderBiquad inputHighPass { Biquad::firstOrderHighPass, 20.0 };
    FirstOrderBiquad inputLowPass { Biquad::firstOrderLowPass, 20000.0 };
    Biquad toneShelf = toneRule.makeShelf();
    DelayLine line;
    Restartable<Lfo> lfo { 0, 1.0, 0.5 };
};
