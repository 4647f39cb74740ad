#pragma once

#include "effects/AudioEffect.h"
#include "effects/ToneShelf.h"
#include "effects/blocks/Biquad.h"
#include "effects/blocks/DelayLine.h"
#include "effects/blocks/OnePole.h"
#include "effects/blocks/Restartable.h"
#include "effects/blocks/Tape.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

// "Echo-Space": a tape echo whose record amplifier overdrives. The playback
// signal, moved by wow, flutter and a splice bump, is heard as it is and fed
// back through a record equaliser, attenuated, driven through a fourfold
// cubic clipper and scaled by a gain that follows the logarithm of the
// recorded level before it goes onto the tape. The record stage's gain is
// high, so full feedback is only 0.25. An optional low-cut thins the playback.
class EchoSpaceDelay final : public AudioEffect
{
public:
    EchoSpaceDelay();

    // Level the follower hears for a record sample of exactly zero (2^-31),
    // so silence settles at a finite, quiet gain.
    static constexpr double silenceLevel = 4.656612873077393e-10;

    // Gain of the record amplifier at a followed level: 3.19921875 at 1,
    // about 3.01 at 0.1 and about 1.42 at the silence level. Quiet passages
    // are recorded more softly than loud ones.
    static double recordGain (double level) noexcept
    {
        // The follower can only reach zero by underflow; the smallest normal
        // level keeps the logarithm finite there. The natural logarithm is
        // several times cheaper than log10; the slope takes the base over.
        constexpr double slopePerNaturalLog = 0.190994645103998 / 2.302585092994045684; // ln 10
        return slopePerNaturalLog * std::log (std::max (level, DBL_MIN)) + 3.19921875;
    }

    // Four cubic stages in a row, each inverting with gain 2 and held within
    // ±1: small signals are amplified 16 times, large ones held at full scale.
    static double recordClip (double r) noexcept
    {
        // A multiplication, not a division: the four stages run in a chain
        // on every sample.
        constexpr double oneThird = 1.0 / 3.0;
        double c = r;
        for (int stage = 0; stage < 4; ++stage)
            c = std::clamp (-2.0 * (c - c * c * c * oneThird), -1.0, 1.0);
        return c;
    }

private:
    void prepareModel() override;
    void resetModel() override;
    void releaseModel() override;
    void processModel (double* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int, int fadeSamples) override
    {
        modulation.restart (fadeSamples);
        // After silence the record level's follower stands where silence
        // leaves it, however short the silence was.
        if (fadeSamples == 0)
            levelFollower.state = silenceLevel;
    }

    static constexpr ToneShelfRule toneRule { 1500.0, 2700.0 };

    Biquad inputShelfA { Biquad::lowShelf, 7049.0, 0.6, -1.33 };
    Biquad inputShelfB { Biquad::highShelf, 1897.0, 0.5, -3.6119 };
    Biquad recordShelfA { Biquad::lowShelf, 1210.0, 0.5, -3.5414 };
    Biquad recordShelfB { Biquad::highShelf, 2170.0, 0.5, -2.4406 };
    Biquad toneShelf = toneRule.makeShelf();
    OnePole levelFollower { 54.0 };
    OnePole lowCut { 150.0 };
    DelayLine line;
    std::vector<double> levelAt;    // the record stage's inputs over a run of samples
    std::vector<double> recordedAt;
    Restartable<Tape> modulation;
};
