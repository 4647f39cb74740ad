/*
 * Implements the frame every delay model shares, for one lane and for a stereo pair. prepare sizes
 * the buffers and shared blocks while holding the lock. runLanes only tries that lock: it applies
 * recorded values, cuts the host block into chunks of at most blockSize, and runs each chunk
 * through commonHead, the ping-pong offset, the model's body and commonTail. Parameter values
 * reach the glides and switches through applyParam, then onParam. The silence that each chunk
 * records decides whether a requested restart lands at once or fades.
 */
#include "effects/AudioEffect.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
// 20 dB gives 10, 0 dB gives 1, and -6 dB gives about 0.501.
double decibelsToGain (double db) noexcept { return std::pow (10.0, db / 20.0); }
} // namespace

// The starting feedback and depth glides match the stored defaults of 0.5 under their own rules:
// linear for feedback, squared for depth (0.25 of the maximum).
template <typename V>
BasicAudioEffect<V>::BasicAudioEffect (const ModelConstants& modelConstants)
    : constants (modelConstants),
      feedback (0.5 * modelConstants.feedbackScale),
      modDepthMs (0.25 * modelConstants.maxModDepthMs)
{
    // Lane l starts on channel l, so lane 1 of a pair gets the 0.25 phase offset.
    for (int lane = 0; lane < laneTotal; ++lane)
        setChannel (lane, lane);
    for (auto& stage : swell)
        stage.lookAheadMs = constants.swellLookAheadMs;
}

template <typename V>
void BasicAudioEffect<V>::prepare (double newSampleRate, int newBlockSize)
{
    const std::lock_guard<std::mutex> guard (lock);
    // This is cleared before any early return, so a failed prepare leaves the model passing audio
    // through.
    prepared = false;

    // A rate the blocks cannot run at leaves the model unprepared: it then
    // passes audio through untouched.
    if (! std::isfinite (newSampleRate) || newSampleRate < 1000.0 || newSampleRate > 1.0e6 || newBlockSize <= 0)
        return;

    sampleRate = newSampleRate;
    samplesPerMs = sampleRate / 1000.0;
    blockSize = newBlockSize;

    try
    {
        dryCopy.assign ((size_t) blockSize, V {});
        bypassCopy.assign ((size_t) blockSize, V {});
        modulationBlock.assign ((size_t) blockSize, V {});
        // The scratch and work blocks are only needed to split or load lanes, so one lane keeps
        // them empty.
        laneScratch.assign (laneTotal > 1 ? (size_t) blockSize : 0, 0.0);
        work.assign (laneTotal > 1 ? (size_t) blockSize : 0, V {});

        gate.prepare (sampleRate);
        duck.forEach ([this] (Dynamics& d) { d.envelope.prepare (sampleRate); });
        distortion.prepare (sampleRate);
        pingPongLine.forEach ([this] (DelayLine& line) { line.allocate (constants.maxDelayMs, sampleRate); });
        reverse.forEach ([this] (Reverse& r) { r.prepare (sampleRate, constants.maxDelayMs); });
        swell.forEach ([this] (Swell& s) { s.prepare (sampleRate); });
        loopLimiter.prepare (sampleRate);

        prepareModel();
    }
    catch (const std::bad_alloc&)
    {
        return;
    }

    // Marking every lane silent lets a restart requested before the first block land at once,
    // without a fade.
    startAtTargets = true;
    lastChunkSilent.fill (true);
    prepared = true;
}

template <typename V>
void BasicAudioEffect<V>::resetResources()
{
    const std::lock_guard<std::mutex> guard (lock);
    gate.reset();
    duck.forEach ([] (Dynamics& d) { d.envelope.reset(); });
    pingPongLine.forEach ([] (DelayLine& line) { line.reset(); });
    reverse.forEach ([] (Reverse& r) { r.reset(); });
    swell.forEach ([] (Swell& s) { s.reset(); });
    loopLimiter.reset();
    resetModel();
    // prepared is left as it is, because the buffers keep their sizes.
    lastChunkSilent.fill (true);
}

template <typename V>
void BasicAudioEffect<V>::releaseResources()
{
    const std::lock_guard<std::mutex> guard (lock);
    prepared = false;
    // Swapping with an empty vector frees the capacity, which clear() would keep.
    std::vector<V>().swap (dryCopy);
    std::vector<V>().swap (bypassCopy);
    std::vector<V>().swap (modulationBlock);
    std::vector<double>().swap (laneScratch);
    std::vector<V>().swap (work);
    pingPongLine.forEach ([] (DelayLine& line) { line.release(); });
    reverse.forEach ([] (Reverse& r) { r.release(); });
    swell.forEach ([] (Swell& s) { s.release(); });
    releaseModel();
}

template <typename V>
void BasicAudioEffect<V>::runLanes (double* const* channels, int numSamples) noexcept
{
    // Only tried: while prepare, reset or release holds the lock, the block is left as it came in.
    const std::unique_lock<std::mutex> guard (lock, std::try_to_lock);

    if (! guard.owns_lock())
        return;

    // Values are applied before the checks below, so even an empty or unprepared call consumes
    // them.
    applyRecorded();

    if (channels == nullptr || channels[0] == nullptr || numSamples <= 0 || ! prepared.load())
        return;

    if (startAtTargets)
    {
        startGlidesAtTargets();
        startAtTargets = false;
    }

    restartIfRequested();

    // The copies hold blockSize samples: a longer block runs in pieces.
    for (int offset = 0; offset < numSamples; offset += blockSize)
    {
        const int length = std::min (blockSize, numSamples - offset);
        if constexpr (laneTotal == 1)
        {
            processChunk (channels[0] + offset, length);
        }
        else
        {
            std::array<double*, (size_t) laneTotal> at {};
            for (size_t lane = 0; lane < at.size(); ++lane)
                at[lane] = channels[lane] != nullptr ? channels[lane] + offset : nullptr;

            // For a pair, the channels are interleaved into lane samples in work, processed, and
            // then written back to the same offsets.
            V* const block = work.data();
            for (int i = 0; i < length; ++i)
                block[i] = loadLanes<V> (at.data(), i);
            processChunk (block, length);
            for (int i = 0; i < length; ++i)
                storeLanes (at.data(), i, block[i]);
        }
    }
}

template <typename V>
void BasicAudioEffect<V>::startGlidesAtTargets() noexcept
{
    // The delay time lands first, because settleGlides leaves it out.
    delayMs.land (everyLane<V>());
    settleGlides (everyLane<V>());
}

template <typename V>
void BasicAudioEffect<V>::settleGlides (Mask lanes) noexcept
{
    for (auto* glide : { &bypassGain, &inputGain, &effectGain, &dryGain, &wetGain, &levelGain, &feedback, &modDepthMs })
        glide->land (lanes);
    startModelGlidesAtTargets (lanes);
}

template <typename V>
void BasicAudioEffect<V>::restartIfRequested() noexcept
{
    // Taking the request and clearing it in one step means each request is served by exactly one
    // block.
    const int request = restartRequested.exchange (0);
    if (request == 0)
        return;

    for (int lane = 0; lane < laneTotal; ++lane)
    {
        // Over ringing echoes a step would click. With nothing sounding, a
        // step moves nothing that is heard: the restart lands on its first
        // sample, and the glides still under way (a value the host set just
        // before) land where they were heading, so the block sounds as after
        // a long silence.
        if (! lastChunkSilent[(size_t) lane])
        {
            // A sounding lane restarts only on a request for everywhere, with a fade of
            // restartFadeMs converted to samples and rounded. Any other request skips sounding
            // lanes.
            if (request == everywhere)
                restartModel (lane, (int) std::lround (restartFadeMs * samplesPerMs));
            continue;
        }

        // The delay glide is landed, and the model told, only when it is still moving. This keeps
        // a clock that follows it from being disturbed for nothing.
        if (laneOf (delayMs.current, lane) != laneOf (delayMs.target, lane))
        {
            delayMs.land (onlyLane<V> (lane));
            followLandedDelay (lane);
        }
        settleGlides (onlyLane<V> (lane));
        // A fade of 0 tells the model that the lane was silent, so the restart may take effect on
        // the first sample.
        restartModel (lane, 0);
    }
}

template <typename V>
void BasicAudioEffect<V>::processChunk (V* samples, int numSamples) noexcept
{
    commonHead (samples, numSamples);

    // Only lanes serving channel 1 take the ping-pong offset.
    if (pingPongOn)
        forEachLane (samples, numSamples, [this] (int lane, double* s, int n) {
            if (laneChannel[(size_t) lane] == 1)
                pingPongOffset (lane, s, n);
        });

    processModel (samples, numSamples);

    // Per lane: any sample in or out not zero. The scan stops once every
    // lane has sounded.
    Mask sounding {};
    // Silence is judged on the dry input and on the body's output, before ducking and the output
    // gains of the tail.
    for (const V* block : { (const V*) dryCopy.data(), (const V*) samples })
        for (int i = 0; i < numSamples && ! allLanes (sounding); ++i)
            sounding = eitherMask (sounding, block[i] != 0.0);
    for (int lane = 0; lane < laneTotal; ++lane)
        lastChunkSilent[(size_t) lane] = ! laneOf (sounding, lane);

    commonTail (samples, numSamples);
}

template <typename V>
void BasicAudioEffect<V>::commonHead (V* samples, int numSamples) noexcept
{
    // The ramp and the gate run on copies held in locals for the block: the
    // stores to the copies and the block could alias the members, which
    // would send the gate's state through memory on every sample.
    BasicGlide<V> ramp = inputGain;
    // These are written back after the loop, so the state carries across chunks.
    BasicInputGate<V> inputGate = gate;
    V* const dry = dryCopy.data();
    V* const bypass = bypassCopy.data();

    // A non-finite input sample would poison the delay memory for good.
    auto finite = [] (V x) noexcept { return select (laneIsFinite (x), x, V {}); };

    // The dry and bypass copies take the cleaned input before the input gain. Cutting the input
    // while trails ring out therefore leaves the dry and bypass paths alone.
    if (ramp.settled())
    {
        const V gain = ramp.current;
        for (int i = 0; i < numSamples; ++i)
        {
            const V x = finite (samples[i]);
            dry[i] = x;
            bypass[i] = x;
            samples[i] = inputGate.process (x * gain);
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const V x = finite (samples[i]);
            dry[i] = x;
            bypass[i] = x;

            const V ramped = x * ramp.current;
            // The step comes after the multiply, so sample i uses the ramp's value before that
            // step.
            ramp.step();
            samples[i] = inputGate.process (ramped);
        }
    }

    inputGain = ramp;
    gate = inputGate;
}

template <typename V>
void BasicAudioEffect<V>::pingPongOffset (int lane, double* samples, int numSamples) noexcept
{
    DelayLine& line = pingPongLine[(size_t) lane];
    const double maxDelay = (double) (line.size - 1);
    // Half the current delay in samples: 250 ms at 48 kHz gives 6000. It is clamped to between 1
    // and the last index of the line.
    const double halfDelay = std::clamp (laneOf (delayMs.current, lane) * 0.5 * sampleRate / 1000.0, 1.0, std::max (1.0, maxDelay));

    for (int i = 0; i < numSamples; ++i)
    {
        // Reading before writing gives a full halfDelay of delay, not one sample less.
        const double delayed = line.read (halfDelay);
        line.write (samples[i]);
        samples[i] = delayed;
    }
}

template <typename V>
void BasicAudioEffect<V>::reverseBlock (V* samples, int numSamples) noexcept
{
    if (! reverseOn)
        return;

    forEachLane (samples, numSamples, [this] (int lane, double* s, int n) {
        // Each lane reverses segments as long as its current delay, truncated to whole samples.
        reverse[(size_t) lane].process (s, n, (int) (laneOf (delayMs.current, lane) * sampleRate / 1000.0));
    });
}

template <typename V>
void BasicAudioEffect<V>::commonTail (V* samples, int numSamples) noexcept
{
    if (duckOn)
    {
        for (int lane = 0; lane < laneTotal; ++lane)
        {
            Dynamics& d = duck[(size_t) lane];
            for (int i = 0; i < numSamples; ++i)
            {
                // The envelope follows the dry input, so ducking listens to what is played, not to
                // the echoes.
                const double levelDb = d.envelope.process (laneOf (dryCopy[(size_t) i], lane));
                double gainDb = d.calculateGain (levelDb);
                // The reduction is clipped to plus or minus rangeDb. With a range of 12, a
                // computed -20 dB becomes -12 dB.
                if (std::abs (gainDb) > d.rangeDb)
                    gainDb = std::copysign (d.rangeDb, gainDb);
                laneRef (samples[i], lane) *= decibelsToGain (gainDb) * d.makeup;
            }
        }
    }

    const double wetTrim = constants.wetTrim;

    // Settled gains (most blocks) are constants of the block: one loop
    // without the glide steps, free to run several samples at once.
    const bool settled = wetGain.settled() && dryGain.settled() && levelGain.settled() && effectGain.settled()
                      && bypassGain.settled();
    if (settled)
    {
        const V wet = wetGain.current * wetTrim;
        const V dry = dryGain.current, level = levelGain.current, effect = effectGain.current;
        const V bypass = bypassGain.current;
        // With dry off, the bypass copy is not added either, so only the scaled wet signal
        // remains.
        if (dryOn)
            for (int i = 0; i < numSamples; ++i)
                samples[i] = (dryCopy[(size_t) i] * dry + wet * samples[i]) * level * effect + bypassCopy[(size_t) i] * bypass;
        else
            for (int i = 0; i < numSamples; ++i)
                samples[i] = wet * samples[i] * level * effect;
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // Each gain's current value is used before its step, matching the settled branch sample
        // for sample once every glide arrives.
        const V wet = wetGain.current * wetTrim * samples[i];

        samples[i] = dryOn ? (dryCopy[(size_t) i] * dryGain.current + wet) * levelGain.current * effectGain.current
                                 + bypassCopy[(size_t) i] * bypassGain.current
                           : wet * levelGain.current * effectGain.current;

        wetGain.step();
        dryGain.step();
        levelGain.step();
        effectGain.step();
        bypassGain.step();
    }
}

template <typename V>
void BasicAudioEffect<V>::setActive (bool on) noexcept
{
    bypassed = ! on;
    // The input ramp cuts only new input, whether trails are on or off.
    inputGain.setTarget (on ? 1.0 : 0.0);

    // With trails, the effect stays audible after switching off, so the echoes already in the loop
    // can ring out.
    if (! trails)
    {
        effectGain.setTarget (on ? 1.0 : 0.0);
        bypassGain.setTarget (on ? 0.0 : 1.0);
    }
}

template <typename V>
void BasicAudioEffect<V>::setTrails (bool on) noexcept
{
    trails = on;
    // The effect stays audible while active or while trails are on. Turning trails off on a
    // bypassed model fades to the bypass copy.
    const bool effectAudible = on || ! bypassed;
    effectGain.setTarget (effectAudible ? 1.0 : 0.0);
    bypassGain.setTarget (effectAudible ? 0.0 : 1.0);
}

template <typename V>
void BasicAudioEffect<V>::setMix (float value) noexcept
{
    // Below 0.75 the wet rises with the square of the setting under a full
    // dry; above it the dry falls linearly under a full wet.
    const double m = value;
    storedMix = m;

    // The law is continuous at 0.75, where both gains are 1. A setting of 0.375 gives wet 0.25. A
    // setting of 0.875 gives dry 0.5. At 1, the dry reaches 0.
    if (value < 0.75f)
    {
        dryGain.setTarget (1.0);
        wetGain.setTarget ((m / 0.75) * (m / 0.75));
    }
    else
    {
        // This setting overrides any dryLevel target, and the other way round: whichever arrives
        // last sets dryGain.
        dryGain.setTarget ((1.0 - m) * 4.0);
        wetGain.setTarget (1.0);
    }
}

template <typename V>
void BasicAudioEffect<V>::setChannel (int lane, int newChannel) noexcept
{
    laneChannel[(size_t) lane] = newChannel;
    laneRef (lfoPhaseOffset, lane) = newChannel == 1 ? 0.25 : 0.0;
}

template <typename V>
void BasicAudioEffect<V>::applyParam (int index, float value) noexcept
{
    const double v = value;

    switch (index)
    {
        // One lane serves the channel set; the lanes of a pair serve their
        // own channels, whatever is set.
        case ParamIndex::channel:
            // The channel number is truncated, and accepts only lets 0 and 1 through.
            if (laneTotal == 1)
                setChannel (0, (int) value);
            break;
        case ParamIndex::active:            setActive (value != 0.0f); break;
        case ParamIndex::dryOn:             dryOn = value != 0.0f; break;
        case ParamIndex::trails:            setTrails (value != 0.0f); break;
        // These indices change nothing here but still reach onParam, so a model can give them its
        // own meaning.
        case ParamIndex::mode:              break;
        case ParamIndex::delayTimeJump:
            // With the default constants, 3000 is clamped to 2000 and 0.5 to 1. The jump form
            // moves at once; the other form glides.
            storedDelayMs = std::clamp (v, constants.minDelayMs, constants.maxDelayMs);
            delayMs.jump (storedDelayMs);
            break;
        case ParamIndex::delayTime:
            storedDelayMs = std::clamp (v, constants.minDelayMs, constants.maxDelayMs);
            delayMs.setTarget (storedDelayMs);
            break;
        case ParamIndex::feedback:
            storedFeedback = v;
            feedback.setTarget (v * constants.feedbackScale);
            break;
        case ParamIndex::feedbackSquared:
            storedFeedback = v;
            // A setting of 0.5 gives 0.25 times feedbackScale, while the linear form above gives
            // 0.5 times it.
            feedback.setTarget (v * v * constants.feedbackScale);
            break;
        case ParamIndex::swellOn:           swellOn = value != 0.0f; break;
        case ParamIndex::reverseOn:         reverseOn = value != 0.0f; break;
        case ParamIndex::duckOn:            duckOn = value != 0.0f; break;
        case ParamIndex::pingPongOn:        pingPongOn = value != 0.0f; break;
        case ParamIndex::tone:              storedTone = v; break;
        case ParamIndex::lowCutFreq:        break;
        case ParamIndex::lowCutOn:          lowCutOn = value != 0.0f; break;
        case ParamIndex::modRate:           break;
        case ParamIndex::modDepth:
            storedModDepth = v;
            // A setting of 0.5 gives a quarter of maxModDepthMs.
            modDepthMs.setTarget (v * v * constants.maxModDepthMs);
            break;
        case ParamIndex::modFeedback:       break;
        // This sets the same offset on every lane, replacing the per-channel offsets that
        // setChannel gave.
        case ParamIndex::lfoPhaseOffset:    lfoPhaseOffset = splat<V> (v); break;
        case ParamIndex::lfoPhase:          break;
        case ParamIndex::duckThreshold:
            duck.forEach ([v] (Dynamics& d) { d.thresholdDb = v; });
            break;
        case ParamIndex::swellRise:
            swell.forEach ([v] (Swell& s) { s.setRise (v); });
            break;
        case ParamIndex::duckRelease:
            duck.forEach ([v] (Dynamics& d) {
                d.envelope.releaseMs = v;
                d.envelope.calculateCoefficients();
            });
            break;
        case ParamIndex::drive:             distortion.setGain (v * constants.driveScale); break;
        case ParamIndex::mix:               setMix (value); break;
        case ParamIndex::dryLevel:
            dryDb = v;
            dryGain.setTarget (decibelsToGain (v));
            break;
        case ParamIndex::wetLevelSquared:
            wetGain.setTarget ((double) (value * value));
            break;
        case ParamIndex::wetLevel:
            wetDb = v;
            wetGain.setTarget (decibelsToGain (v));
            break;
        case ParamIndex::outputLevel:
            outputDb = v;
            levelGain.setTarget (decibelsToGain (v));
            break;
        default:
            // An unknown index returns here, so onParam never sees it.
            return;
    }

    onParam (index, v);
}

// These explicit instantiations go with the extern declarations in the header, so these members
// are compiled here alone, for both sample types.
template class BasicAudioEffect<double>;
template class BasicAudioEffect<LanePair>;
