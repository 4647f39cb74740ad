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
// Written over the lanes V (Lanes.h): EchoSpaceDelay runs one channel,
// PairedEchoSpaceDelay both channels of a stereo pair.
template <typename V>
class BasicEchoSpaceDelay final : public ModelBase<V>
{
public:
    BasicEchoSpaceDelay();

    // Level the follower hears for a record sample of exactly zero (2^-31),
    // so silence settles at a finite, quiet gain.
    static constexpr double silenceLevel = 4.656612873077393e-10;

    // Gain of the record amplifier at a followed level: 3.19921875 at 1,
    // about 3.01 at 0.1 and about 1.42 at the silence level. Quiet passages
    // are recorded more softly than loud ones.
    template <typename W>
    static W recordGain (W level) noexcept
    {
        // The follower can only reach zero by underflow; the smallest normal
        // level keeps the logarithm finite there. The natural logarithm is
        // several times cheaper than log10; the slope takes the base over.
        constexpr double slopePerNaturalLog = 0.190994645103998 / 2.302585092994045684; // ln 10
        const W floored = laneMax (level, splat<W> (DBL_MIN));
        return slopePerNaturalLog * mapLanes (floored, [] (double l, int) { return std::log (l); }) + 3.19921875;
    }

    // Four cubic stages in a row, each inverting with gain 2 and held within
    // ±1: small signals are amplified 16 times, large ones held at full scale.
    // Each stage's limit is taken per lane as std::clamp takes it.
    template <typename W>
    static W recordClip (W r) noexcept
    {
        // A multiplication, not a division: the four stages run in a chain
        // on every sample.
        constexpr double oneThird = 1.0 / 3.0;
        const W low = splat<W> (-1.0), high = splat<W> (1.0);
        W c = r;
        for (int stage = 0; stage < 4; ++stage)
            c = laneClamp (-2.0 * (c - c * c * c * oneThird), low, high);
        return c;
    }

private:
    using Base = BasicAudioEffect<V>;
    using Base::constants, Base::sampleRate, Base::blockSize, Base::feedback, Base::modDepthMs, Base::reverseOn,
        Base::lowCutOn;

    void prepareModel() override;
    void resetModel() override;
    void releaseModel() override;
    void processModel (V* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int lane, int fadeSamples) override
    {
        modulation[(size_t) lane].restart (fadeSamples);
        // After silence the record level's follower stands where silence
        // leaves it, however short the silence was.
        if (fadeSamples == 0)
            laneRef (levelFollower.state, lane) = silenceLevel;
    }

    static constexpr ToneShelfRule toneRule { 1500.0, 2700.0 };

    BasicBiquad<V> inputShelfA { Biquad::lowShelf, 7049.0, 0.6, -1.33 };
    BasicBiquad<V> inputShelfB { Biquad::highShelf, 1897.0, 0.5, -3.6119 };
    BasicBiquad<V> recordShelfA { Biquad::lowShelf, 1210.0, 0.5, -3.5414 };
    BasicBiquad<V> recordShelfB { Biquad::highShelf, 2170.0, 0.5, -2.4406 };
    BasicBiquad<V> toneShelf = toneRule.makeShelf<V>();
    BasicOnePole<V> levelFollower { 54.0 };
    BasicOnePole<V> lowCut { 150.0 };
    BasicDelayLine<V> line;
    std::vector<V> levelAt;    // the record stage's inputs over a run of samples
    std::vector<V> recordedAt;
    PerLane<Restartable<Tape>, V> modulation;
};

using EchoSpaceDelay = BasicEchoSpaceDelay<double>;
using PairedEchoSpaceDelay = BasicEchoSpaceDelay<LanePair>;

extern template class BasicEchoSpaceDelay<double>;
extern template class BasicEchoSpaceDelay<LanePair>;
