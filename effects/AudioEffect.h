#pragma once

#include "effects/EffectModel.h"
#include "effects/lanes/Lanes.h"
#include "effects/lanes/PerLane.h"
#include "effects/blocks/DelayLine.h"
#include "effects/blocks/Distortion.h"
#include "effects/blocks/Dynamics.h"
#include "effects/blocks/Glide.h"
#include "effects/blocks/InputGate.h"
#include "effects/blocks/LoopLimiter.h"
#include "effects/blocks/Reverse.h"
#include "effects/blocks/Swell.h"

#include <array>
#include <type_traits>
#include <vector>

// The sample rates the models are made and tested for; a host may run them
// outside, tools refuse to.
inline constexpr double lowestModelSampleRate = 22050.0;
inline constexpr double highestModelSampleRate = 192000.0;

// The constants that tell one model's shared behaviour from another's.
struct ModelConstants
{
    double feedbackScale = 1.0;     // feedback gain at full "Feedback"
    double maxModDepthMs = 1.0;     // modulation depth at full "Mod Depth"
    double minDelayMs = 1.0;        // delay time clamp
    double maxDelayMs = 2000.0;     // delay time clamp; also sizes the ping-pong and reverse buffers
    double wetTrim = 1.0;           // make-up gain of the wet path
    double driveScale = 48.0;       // dB of distortion gain at full drive
    double swellLookAheadMs = 15.0; // the swell reads the loop this much earlier
};

// A delay model: processes its lanes in place, in double precision. V is the
// sample type (Lanes.h): `double` for one channel (AudioEffect), LanePair for
// the two channels of a stereo pair at once (PairedEffect). Every lane
// computes exactly what the one-channel model computes for its channel:
// lane l serves channel l (plus the channel set, for one lane), which sets
// its modulation's phase offset and whether it takes the ping-pong offset.
//
// Everything all models share lives here: buffers for the dry and bypass
// copies, the parameter glides, on/off and trails, the mix law, the input
// ramp and gate at the head of every block, the ping-pong offset, and the
// ducking and output stage at its tail. A model supplies its constants,
// its own blocks and the body between head and tail.
//
// processLanes() only ever tries the model's lock; prepare(), resetResources()
// and releaseResources() wait for it. Values set are applied at the start of
// the next block (shared handling, then onParam), on every lane at once.
//
// The first block after prepare() starts every glide at its target: a model
// begins at the values it was handed, and only later changes glide.
template <typename V>
class BasicAudioEffect : public EffectModel
{
public:
    using Sample = V;
    using Mask = LaneMask<V>;
    static constexpr int laneTotal = laneCount<V>;

    explicit BasicAudioEffect (const ModelConstants& modelConstants);

    int lanes() const noexcept override { return laneTotal; }
    void prepare (double newSampleRate, int newBlockSize) override;
    void resetResources() override;
    void releaseResources() override;
    void processLanes (double* const* channels, int numSamples) override { runLanes (channels, numSamples); }
    bool loopLimiterEngaged() const noexcept override { return loopLimiter.engaged(); }

protected:
    // What processLanes does.
    void runLanes (double* const* channels, int numSamples) noexcept;

    // Called with the lock held, after the shared blocks are prepared and
    // sampleRate and blockSize are set: size the model's lines, compute its
    // coefficients, clear its states.
    virtual void prepareModel() = 0;
    // Called with the lock held: zero the model's states and lines.
    virtual void resetModel() = 0;
    // Called with the lock held: free the model's buffers.
    virtual void releaseModel() = 0;
    // The model's signal path, between the common head and tail.
    virtual void processModel (V* samples, int numSamples) = 0;
    // Called after the shared handling of every accepted setParam, on the
    // thread that processes (or before prepare, on the caller's), so a model
    // reacts to the indices it has its own rules for with plain writes.
    virtual void onParam (int index, double value) { (void) index; (void) value; }
    // Called on the first block after prepare (all lanes), once the values
    // handed over are applied, and when a restart after silence lands the
    // glides of the lanes in `lanes`: a model with glides of its own jumps
    // them to their targets there.
    virtual void startModelGlidesAtTargets (Mask lanes) { (void) lanes; }
    // Called with the lock held at the start of a block after
    // restartModulation, once for each lane: restart that lane's
    // free-running parts, the modulation sources (Restartable) with a fade
    // of fadeSamples. fadeSamples is 0 when the lane's block before was
    // silent in and out: nothing sounds, and the restart may land at once.
    virtual void restartModel (int lane, int fadeSamples) { (void) lane; (void) fadeSamples; }
    // Called with the lock held when a restart after silence has landed the
    // delay time's glide of a lane on its target: a model that follows the
    // glide sample by sample (a clock) follows it there.
    virtual void followLandedDelay (int lane) { (void) lane; }

    // --- helpers for model bodies -------------------------------------
    // A multiplication: the models convert their read points every sample.
    V msToSamples (V ms) const noexcept { return ms * samplesPerMs; }

    // Delay of the main read in ms: the swell reads the loop earlier so the
    // echo lands on time after its look-ahead.
    V loopDelayMs() const noexcept
    {
        return swellOn ? delayMs.current - constants.swellLookAheadMs : delayMs.current;
    }

    // Reverse playback of the block, when switched on, with segments of the
    // current delay time.
    void reverseBlock (V* samples, int numSamples) noexcept;

    // The swell stage inside the loop, when switched on.
    V swellStage (V v) noexcept
    {
        if (! swellOn)
            return v;
        return mapLanes (v, [this] (double x, int lane) { return swell[(size_t) lane].process (x); });
    }

    // One sample of the delay-time glide; per lane, whether the time moved.
    Mask glideDelay() noexcept { return glideDelayTime (delayMs, sampleRate); }

    // Each lane's modulation source rendered into modulationBlock at the
    // lane's phase offset.
    template <typename Source>
    V* renderModulation (PerLane<Source, V>& sources, int numSamples) noexcept
    {
        renderLanes (sources, modulationBlock.data(), numSamples, lfoPhaseOffset, laneScratch.data());
        return modulationBlock.data();
    }

    // Runs f (lane, samples, n) on each lane of a block as plain samples.
    template <typename Function>
    void forEachLane (V* samples, int numSamples, Function&& f) noexcept
    {
        forEachLaneOfBlock (samples, numSamples, laneScratch.data(), f);
    }

    const ModelConstants constants;

    std::array<int, (size_t) laneTotal> laneChannel {};

    std::vector<V> dryCopy;
    std::vector<V> bypassCopy;
    // The model's modulation for the block being processed: it does not
    // depend on the audio, so it is rendered ahead of the sample loop.
    std::vector<V> modulationBlock;
    // One lane of a block as plain samples, and the lanes of a block loaded
    // from the channels (more than one lane only).
    std::vector<double> laneScratch;
    std::vector<V> work;

    BasicGlide<V> bypassGain { 0.0 };
    BasicGlide<V> inputGain { 1.0 };
    BasicGlide<V> effectGain { 1.0 };
    BasicGlide<V> dryGain { 1.0 };
    BasicGlide<V> wetGain { 1.0 };
    BasicGlide<V> levelGain { 1.0 };
    BasicGlide<V> delayMs { 250.0 };
    BasicGlide<V> feedback;
    BasicGlide<V> modDepthMs;

    bool bypassed = false;

    // Raw values as last received.
    double storedDelayMs = 250.0;
    double storedFeedback = 0.5;
    double storedModDepth = 0.5;
    V lfoPhaseOffset {};
    double storedTone = 0.5;
    double storedMix = 0.75;
    double dryDb = 0.0;
    double wetDb = 0.0;
    double outputDb = 0.0;

    bool dryOn = true;
    bool duckOn = false;
    bool lowCutOn = false;
    bool pingPongOn = false;
    bool reverseOn = false;
    bool swellOn = false;
    bool trails = false;

    Distortion distortion;
    PerLane<Dynamics, V> duck { Dynamics::ducking() };
    BasicInputGate<V> gate;
    PerLane<DelayLine, V> pingPongLine;
    PerLane<Reverse, V> reverse;
    PerLane<Swell, V> swell;
    // Every model with a loop that can run away passes what it stores through this.
    BasicLoopLimiter<V> loopLimiter;

private:
    void applyParam (int index, float value) noexcept override;
    void setChannel (int lane, int newChannel) noexcept;
    void startGlidesAtTargets() noexcept;
    void settleGlides (Mask lanes) noexcept; // all but the delay time's
    void restartIfRequested() noexcept;
    void processChunk (V* samples, int numSamples) noexcept;
    void commonHead (V* samples, int numSamples) noexcept;
    void pingPongOffset (int lane, double* samples, int numSamples) noexcept;
    void commonTail (V* samples, int numSamples) noexcept;
    void setActive (bool on) noexcept;
    void setTrails (bool on) noexcept;
    void setMix (float value) noexcept;

    bool startAtTargets = false; // set by prepare, cleared by the first block
    // Per lane: the last chunk's input and the model's output all zero.
    std::array<bool, (size_t) laneTotal> lastChunkSilent {};
};

// One channel: the model as the mono layout runs it, and the single-channel
// path the paired one is checked against.
class AudioEffect : public BasicAudioEffect<double>
{
public:
    using BasicAudioEffect<double>::BasicAudioEffect;

    // One channel in place.
    virtual void process (double* samples, int numSamples) { runLanes (&samples, numSamples); }

    void processLanes (double* const* channels, int numSamples) override
    {
        process (channels != nullptr ? channels[0] : nullptr, numSamples);
    }
};

// Both channels of a stereo pair in one pass.
using PairedEffect = BasicAudioEffect<LanePair>;

// What a model written over V derives from: AudioEffect for one lane.
template <typename V>
using ModelBase = std::conditional_t<laneCount<V> == 1, AudioEffect, BasicAudioEffect<V>>;

extern template class BasicAudioEffect<double>;
extern template class BasicAudioEffect<LanePair>;
