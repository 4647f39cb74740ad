#pragma once

#include "effects/ParamInbox.h"
#include "effects/ParamIndex.h"

#include <atomic>
#include <mutex>

// What the processor holds of a delay model, whatever number of channels
// (lanes) it processes at once: the parameter inbox, the lock and the
// prepared state, which do not depend on the lanes. BasicAudioEffect
// (AudioEffect.h) is the model itself.
//
// setParam() may be called from any thread, also from several at once: it
// only records the value, and the audio thread applies what was recorded at
// the start of its next block, so everything the signal path reads is
// written by the thread that reads it. Until the model is prepared no audio
// runs and a value takes effect at once.
class EffectModel
{
public:
    virtual ~EffectModel() = default;

    EffectModel() = default;
    EffectModel (const EffectModel&) = delete;
    EffectModel& operator= (const EffectModel&) = delete;

    // How many channels the model processes at once.
    virtual int lanes() const noexcept = 0;

    virtual void prepare (double newSampleRate, int newBlockSize) = 0;
    virtual void resetResources() = 0;
    virtual void releaseResources() = 0;
    // Processes channels[0, lanes()) in place, numSamples each; a channel
    // given as nullptr is processed as silence and its output dropped.
    virtual void processLanes (double* const* channels, int numSamples) = 0;
    virtual void setParam (int index, float value);
    virtual float getParam (int index) const;

    // Sends the model's free-running parts (its oscillators, tape transport
    // and clock) back to where they started, at the start of the next block
    // processed: at once in a lane whose block before was silent in and out
    // (the glides other than the delay time's then land on their targets
    // too), otherwise with the modulation fading to its restarted values over
    // restartFadeMs. From any thread.
    void restartModulation() noexcept { restartRequested.store (everywhere); }
    // The same in the lanes whose block before was silent in and out only;
    // elsewhere the modulation runs on. Never weakens a full restart
    // requested before.
    void restartModulationWhereSilent() noexcept
    {
        int none = 0;
        restartRequested.compare_exchange_strong (none, whereSilent);
    }
    static constexpr double restartFadeMs = 20.0;

    bool isPrepared() const noexcept { return prepared.load(); }
    double getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }
    // The channel as last set (the first lane's), from any thread.
    int getChannel() const noexcept { return (int) recorded.latest (ParamIndex::channel, 0.0f); }
    // True while the loop limiter holds the loop down in any lane (for 250 ms
    // and more after it last had to); read between blocks, on the thread
    // that processes.
    virtual bool loopLimiterEngaged() const noexcept = 0;

protected:
    // Whether a switch index was last set on, from any thread.
    bool switchedOn (int index, bool byDefault) const noexcept
    {
        return recorded.latest (index, byDefault ? 1.0f : 0.0f) != 0.0f;
    }

    // Applies every value recorded since the last delivery (applyParam).
    void applyRecorded() noexcept
    {
        recorded.deliver ([this] (int index, float value) { applyParam (index, value); });
    }

    virtual void applyParam (int index, float value) noexcept = 0;

    std::atomic<bool> prepared { false };
    double sampleRate = 48000.0;
    double samplesPerMs = 48.0;
    int blockSize = 32;
    // A restart asked for: none (0), whereSilent or everywhere.
    static constexpr int whereSilent = 1, everywhere = 2;
    std::atomic<int> restartRequested { 0 };
    mutable std::mutex lock;

private:
    static bool accepts (int index, float value) noexcept;

    ParamInbox recorded;
};
