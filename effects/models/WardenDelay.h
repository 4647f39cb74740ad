#pragma once

#include "effects/AudioEffect.h"
#include "effects/blocks/Biquad.h"
#include "effects/blocks/CubicClipper.h"
#include "effects/blocks/DelayLine.h"
#include "effects/blocks/Restartable.h"
#include "effects/blocks/Tape.h"

#include <array>
#include <vector>

// "The Warden": a dark, saturating delay. The delay output runs through a
// cubic soft clipper, a 360 Hz high-pass and a resonant low-pass whose
// corner is the tone control; the repeats are band-limited between 25 Hz
// and 3.6 kHz before they are written back. No input filtering, no emphasis
// pair, no clock stage; the read point moves with the shared tape
// transport. Written over the lanes V (Lanes.h): WardenDelay runs one
// channel, PairedWardenDelay both channels of a stereo pair.
template <typename V>
class BasicWardenDelay final : public ModelBase<V>
{
public:
    BasicWardenDelay();

    // Corner of the tone low-pass: an exponential taper from 893 Hz at tone 0
    // through about 1361 Hz at the middle to 1675 Hz at tone 1.
    static double toneHzFor (double tone) noexcept;

    // +12 dB into the clipper, −12 dB out of it: unity for small signals,
    // at most 0.167 for loud ones.
    static constexpr CubicClipper clipper { 3.981071705534973, 0.251188643150958 };

private:
    using Base = BasicAudioEffect<V>;
    using Base::constants, Base::sampleRate, Base::feedback, Base::modDepthMs, Base::reverseOn;

    // Every filter of the model, for prepare and reset.
    std::array<BasicBiquad<V>*, 5> filters() noexcept
    {
        return { &writeHighPass, &writeLowPass, &wetHighPass, &outputHighPass,
                 &toneLowPass };
    }

    void prepareModel() override;
    void resetModel() override;
    void releaseModel() override;
    void processModel (V* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int lane, int fadeSamples) override { modulation[(size_t) lane].restart (fadeSamples); }

    BasicBiquad<V> writeHighPass { Biquad::firstOrderHighPass, 25.0 };
    BasicBiquad<V> writeLowPass { Biquad::lowPass, 3600.0, 0.5 };
    BasicBiquad<V> wetHighPass { Biquad::firstOrderHighPass, 360.0 };
    BasicBiquad<V> outputHighPass { Biquad::firstOrderHighPass, 25.0 };
    BasicBiquad<V> toneLowPass { Biquad::lowPass, 1675.0, 1.7 };
    BasicDelayLine<V> line;
    PerLane<Restartable<Tape>, V> modulation;
};

using WardenDelay = BasicWardenDelay<double>;
using PairedWardenDelay = BasicWardenDelay<LanePair>;

extern template class BasicWardenDelay<double>;
extern template class BasicWardenDelay<LanePair>;
