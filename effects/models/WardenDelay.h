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
// transport.
class WardenDelay final : public AudioEffect
{
public:
    WardenDelay();

    // Corner of the tone low-pass: an exponential taper from 893 Hz at tone 0
    // through about 1361 Hz at the middle to 1675 Hz at tone 1.
    static double toneHzFor (double tone) noexcept;

    // +12 dB into the clipper, −12 dB out of it: unity for small signals,
    // at most 0.167 for loud ones.
    static constexpr CubicClipper clipper { 3.981071705534973, 0.251188643150958 };

private:
    // Every filter of the model, for prepare and reset.
    std::array<Biquad*, 5> filters() noexcept
    {
        return { &writeHighPass, &writeLowPass, &wetHighPass, &outputHighPass,
                 &toneLowPass };
    }

    void prepareModel() override;
    void resetModel() override;
    void releaseModel() override;
    void processModel (double* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int, int fadeSamples) override { modulation.restart (fadeSamples); }

    Biquad writeHighPass { Biquad::firstOrderHighPass, 25.0 };
    Biquad writeLowPass { Biquad::lowPass, 3600.0, 0.5 };
    Biquad wetHighPass { Biquad::firstOrderHighPass, 360.0 };
    Biquad outputHighPass { Biquad::firstOrderHighPass, 25.0 };
    Biquad toneLowPass { Biquad::lowPass, 1675.0, 1.7 };
    DelayLine line;
    Restartable<Tape> modulation;
};
