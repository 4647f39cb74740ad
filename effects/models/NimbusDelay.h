#pragma once

#include "effects/AudioEffect.h"
#include "effects/blocks/Biquad.h"
#include "effects/blocks/DelayLine.h"
#include "effects/blocks/ModulatedRecordLine.h"

#include <array>

// "Nimbus Delay": a thin, airy modulated delay. The input is band-limited,
// shelved and thinned by a 500 Hz high-pass before it enters the loop; one
// line is read at three taps (the whole delay time, three quarters and two
// thirds of it), and the mode chooses which taps are heard and which are fed
// back. What is recorded passes the tape transport's wow and flutter. The tone
// control sweeps a low-pass below its middle and a high-pass above it, with a
// make-up gain that keeps the wet level up at both ends.
//
// Written over the lanes V (Lanes.h): NimbusDelay runs one channel,
// PairedNimbusDelay both channels of a stereo pair.
template <typename V>
class BasicNimbusDelay final : public ModelBase<V>
{
public:
    BasicNimbusDelay();

private:
    using Base = BasicAudioEffect<V>;
    using Base::constants, Base::sampleRate, Base::delayMs, Base::feedback, Base::modDepthMs, Base::reverseOn,
        Base::swellOn, Base::loopLimiter;

    void prepareModel() override;
    void resetModel() override;
    void releaseModel() override;
    void processModel (V* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int lane, int fadeSamples) override { recorder.restartTransport (lane, fadeSamples); }
    void setTone (double tone) noexcept;
    std::array<BasicBiquad<V>*, 7> allFilters() noexcept;

    BasicFirstOrderBiquad<V> inputHighPass { Biquad::firstOrderHighPass, 68.0 };
    BasicFirstOrderBiquad<V> inputLowPass { Biquad::firstOrderLowPass, 12877.0 };
    BasicBiquad<V> inputShelf { Biquad::highShelf, 2887.0, 0.55, -3.2002 };
    BasicFirstOrderBiquad<V> thinHighPass { Biquad::firstOrderHighPass, 500.0 };
    BasicFirstOrderBiquad<V> toneHighPass { Biquad::firstOrderHighPass, 100.0 };
    BasicFirstOrderBiquad<V> toneLowPass { Biquad::firstOrderLowPass, 11820.0 };
    BasicFirstOrderBiquad<V> outLowPass { Biquad::firstOrderLowPass, 1650.0 };
    BasicDelayLine<V> line;
    BasicModulatedRecordLine<V> recorder;

    double toneMakeup = 1.6; // extra wet gain set with the tone
    int mode = 0;            // 1: tap C heard as well, 2: tap B heard as well, 3: A and B averaged; else A alone
};

using NimbusDelay = BasicNimbusDelay<double>;
using PairedNimbusDelay = BasicNimbusDelay<LanePair>;

extern template class BasicNimbusDelay<double>;
extern template class BasicNimbusDelay<LanePair>;
