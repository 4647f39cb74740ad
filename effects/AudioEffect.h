#pragma once

#include "effects/ParamInbox.h"
#include "effects/ParamIndex.h"
#include "effects/blocks/DelayLine.h"
#include "effects/blocks/Distortion.h"
#include "effects/blocks/Dynamics.h"
#include "effects/blocks/Glide.h"
#include "effects/blocks/InputGate.h"
#include "effects/blocks/LoopLimiter.h"
#include "effects/blocks/Reverse.h"
#include "effects/blocks/Swell.h"

#include <atomic>
#include <mutex>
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

// A delay model: processes one mono channel in place, in double precision.
//
// Everything all models share lives here: buffers for the dry and bypass
// copies, the parameter glides, on/off and trails, the mix law, the input
// ramp and gate at the head of every block, the ping-pong offset, and the
// ducking and output stage at its tail. A model supplies its constants,
// its own blocks and the body between head and tail.
//
// process() only ever tries the model's lock; prepare(), resetResources()
// and releaseResources() wait for it. setParam() may be called from any
// thread, also from several at once: it only records the value, and the
// audio thread applies what was recorded at the start of its next block
// (shared handling, then onParam), so everything the signal path reads is
// written by the thread that reads it. Until the model is prepared no audio
// runs and a value takes effect at once.
//
// The first block after prepare() starts every glide at its target: a model
// begins at the values it was handed, and only later changes glide.
class AudioEffect
{
public:
    explicit AudioEffect (const ModelConstants& modelConstants);
    virtual ~AudioEffect() = default;

    AudioEffect (const AudioEffect&) = delete;
    AudioEffect& operator= (const AudioEffect&) = delete;

    virtual void prepare (double newSampleRate, int newBlockSize);
    virtual void resetResources();
    virtual void releaseResources();
    virtual void process (double* samples, int numSamples);
    virtual void setParam (int index, float value);
    virtual float getParam (int index) const;

    // Sends the model's free-running parts (its oscillators, tape transport
    // and clock) back to where they started, at the start of the next block
    // processed: at once when the block before was silent in and out (the
    // glides other than the delay time's then land on their targets too),
    // otherwise with the modulation fading to its restarted values over
    // restartFadeMs. From any thread.
    void restartModulation() noexcept { restartRequested.store (true); }
    static constexpr double restartFadeMs = 20.0;

    bool isPrepared() const noexcept { return prepared.load(); }
    double getSampleRate() const noexcept { return sampleRate; }
    int getBlockSize() const noexcept { return blockSize; }
    // The channel as last set, from any thread.
    int getChannel() const noexcept { return (int) recorded.latest (ParamIndex::channel, 0.0f); }
    // True while the loop limiter holds the loop down (for 250 ms and more
    // after it last had to); read between blocks, on the thread that processes.
    bool loopLimiterEngaged() const noexcept { return loopLimiter.envelope > LoopLimiter::fullScale; }

protected:
    // Called with the lock held, after the shared blocks are prepared and
    // sampleRate and blockSize are set: size the model's lines, compute its
    // coefficients, clear its states.
    virtual void prepareModel() = 0;
    // Called with the lock held: zero the model's states and lines.
    virtual void resetModel() = 0;
    // Called with the lock held: free the model's buffers.
    virtual void releaseModel() = 0;
    // The model's signal path, between the common head and tail.
    virtual void processModel (double* samples, int numSamples) = 0;
    // Called after the shared handling of every accepted setParam, on the
    // thread that processes (or before prepare, on the caller's), so a model
    // reacts to the indices it has its own rules for with plain writes.
    virtual void onParam (int index, double value) { (void) index; (void) value; }
    // Called on the first block after prepare, once the values handed over
    // are applied: a model with glides of its own jumps them to their targets.
    virtual void startModelGlidesAtTargets() {}
    // Called with the lock held at the start of a block after
    // restartModulation: restart every free-running part, the modulation
    // sources (Restartable) with a fade of fadeSamples. fadeSamples is 0 when
    // the block before was silent in and out: nothing sounds, and the
    // restart may land at once.
    virtual void restartModel (int fadeSamples) { (void) fadeSamples; }
    // Called with the lock held when a restart after silence has landed the
    // delay time's glide on its target: a model that follows the glide
    // sample by sample (a clock) follows it there.
    virtual void followLandedDelay() {}

    // Whether a switch index was last set on, from any thread.
    bool switchedOn (int index, bool byDefault) const noexcept
    {
        return recorded.latest (index, byDefault ? 1.0f : 0.0f) != 0.0f;
    }

    // --- helpers for model bodies -------------------------------------
    // A multiplication: the models convert their read points every sample.
    double msToSamples (double ms) const noexcept { return ms * samplesPerMs; }

    // Delay of the main read in ms: the swell reads the loop earlier so the
    // echo lands on time after its look-ahead.
    double loopDelayMs() const noexcept
    {
        return swellOn ? delayMs.current - constants.swellLookAheadMs : delayMs.current;
    }

    // Reverse playback of the block, when switched on, with segments of the
    // current delay time.
    void reverseBlock (double* samples, int numSamples) noexcept;

    // The swell stage inside the loop, when switched on.
    double swellStage (double v) noexcept { return swellOn ? swell.process (v) : v; }

    // One sample of the delay-time glide; true when the time moved.
    bool glideDelay() noexcept { return glideDelayTime (delayMs, sampleRate); }

    const ModelConstants constants;

    std::atomic<bool> prepared { false };
    double sampleRate = 48000.0;
    double samplesPerMs = 48.0;
    int blockSize = 32;
    int channel = 0;

    std::vector<double> dryCopy;
    std::vector<double> bypassCopy;
    // The model's modulation for the block being processed: it does not
    // depend on the audio, so it is rendered ahead of the sample loop.
    std::vector<double> modulationBlock;

    Glide bypassGain { 0.0 };
    Glide inputGain { 1.0 };
    Glide effectGain { 1.0 };
    Glide dryGain { 1.0 };
    Glide wetGain { 1.0 };
    Glide levelGain { 1.0 };
    Glide delayMs { 250.0 };
    Glide feedback;
    Glide modDepthMs;

    bool bypassed = false;

    // Raw values as last received.
    double storedDelayMs = 250.0;
    double storedFeedback = 0.5;
    double storedModDepth = 0.5;
    double lfoPhaseOffset = 0.0;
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
    Dynamics duck = Dynamics::ducking();
    InputGate gate;
    DelayLine pingPongLine;
    Reverse reverse;
    Swell swell;
    // Every model with a loop that can run away passes what it stores through this.
    LoopLimiter loopLimiter;

private:
    static bool accepts (int index, float value) noexcept;
    void applyParam (int index, float value) noexcept;
    void applyRecorded() noexcept;
    void startGlidesAtTargets() noexcept;
    void settleGlides() noexcept; // all but the delay time's
    void restartIfRequested() noexcept;
    void processChunk (double* samples, int numSamples) noexcept;
    void commonHead (double* samples, int numSamples) noexcept;
    void pingPongOffset (double* samples, int numSamples) noexcept;
    void commonTail (double* samples, int numSamples) noexcept;
    void setActive (bool on) noexcept;
    void setTrails (bool on) noexcept;
    void setMix (float value) noexcept;

    ParamInbox recorded;
    bool startAtTargets = false; // set by prepare, cleared by the first block
    std::atomic<bool> restartRequested { false };
    bool lastChunkSilent = true; // the last chunk's input and the model's output all zero
    mutable std::mutex lock;
};
