#pragma once

#include "effects/AudioEffect.h"
#include "effects/ToneShelf.h"
#include "effects/blocks/Biquad.h"
#include "effects/blocks/DelayLine.h"
#include "effects/blocks/ModulatedRecordLine.h"

// "Multihead Tape": a tape echo with one record head and four playback heads
// at a quarter, a half, three quarters and the whole of the delay time. The
// mode is a four-bit mask of the heads that sound (bit 0 the quarter head, up
// to bit 3 the full head). The heads' sum is saturated by an error-function
// curve and band-limited; that is heard and fed back, the feedback divided by
// the number of heads on so the loop gain stays that of one head. What is
// recorded passes the tape transport's wow and flutter on its way to the tape.
//
// Written over the lanes V (Lanes.h): MultiheadTapeDelay runs one channel,
// PairedMultiheadTapeDelay both channels of a stereo pair.
template <typename V>
class BasicMultiheadTapeDelay final : public ModelBase<V>
{
public:
    BasicMultiheadTapeDelay();

private:
    using Base = BasicAudioEffect<V>;
    using Base::constants, Base::sampleRate, Base::delayMs, Base::feedback, Base::modDepthMs, Base::reverseOn,
        Base::swellOn;

    void prepareModel() override;
    void resetModel() override;
    void releaseModel() override;
    void processModel (V* samples, int numSamples) override;
    void onParam (int index, double value) override;
    void restartModel (int lane, int fadeSamples) override { recorder.restartTransport (lane, fadeSamples); }
    void setHeadMode (int mask) noexcept;

    static constexpr ToneShelfRule toneRule { 1200.0, 2200.0 };

    // Playback heads in the order they are summed: position as a fraction of
    // the delay time, and the mode bit that switches the head on.
    struct Head
    {
        double ratio;
        int bit;
    };
    static constexpr Head heads[] { { 1.0, 8 }, { 0.75, 4 }, { 0.5, 2 }, { 0.25, 1 } };

    BasicFirstOrderBiquad<V> loopHighPass { Biquad::firstOrderHighPass, 180.0 };
    BasicFirstOrderBiquad<V> loopLowPass { Biquad::firstOrderLowPass, 2700.0 };
    BasicBiquad<V> toneShelf = toneRule.makeShelf<V>();
    BasicDelayLine<V> line;
    BasicModulatedRecordLine<V> recorder;

    int headMode = 8;
    double headGain = 1.0; // feedback share: 1 / number of heads on, 1 with none
};

using MultiheadTapeDelay = BasicMultiheadTapeDelay<double>;
using PairedMultiheadTapeDelay = BasicMultiheadTapeDelay<LanePair>;

extern template class BasicMultiheadTapeDelay<double>;
extern template class BasicMultiheadTapeDelay<LanePair>;
