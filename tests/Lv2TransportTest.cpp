// Tempo sync in LV2 hosts: the host's transport arrives as time:Position
// events on the plug-in's atom input, sent only when something changes.

#include "Lv2TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace lv2test;

// An instance of the clean Digital model with tempo sync on: no feedback, so
// an impulse comes back once, at the delay time.
struct SyncedDigital
{
    explicit SyncedDigital (Host& host, float subdivision) : instance (host)
    {
        instance.set ("program", 11.0f);
        instance.set ("feedback", 0.0f);
        instance.set ("mix", 50.0f);
        instance.set ("tempoSync", 1.0f);
        instance.set ("subdivision", subdivision);
        instance.activate();
    }

    // Runs `seconds` of silence, so any glide of the delay time has ended.
    void settle (double seconds)
    {
        std::vector<float> ignored[2];
        const std::vector<float> silence;
        for (int done = 0; done < (int) (seconds * rate); done += blockSize)
            instance.run (silence, 0, ignored);
    }

    // The time from an impulse to its echo, in milliseconds.
    double echoDelayMs()
    {
        const int length = (int) (2.2 * rate);
        std::vector<float> impulse ((size_t) length, 0.0f), out[2];
        impulse[0] = 1.0f;
        for (int start = 0; start < length; start += blockSize)
            instance.run (impulse, start, out);

        // Past the dry impulse, the loudest sample is the echo.
        const int skip = (int) (0.01 * rate);
        const auto loudest = std::max_element (out[0].begin() + skip, out[0].end(), [] (float a, float b) { return std::abs (a) < std::abs (b); });
        return (double) std::distance (out[0].begin(), loudest) * 1000.0 / rate;
    }

    Instance instance;
};
} // namespace

TEST (Lv2Transport, APositionSentOnceSetsTheEchoToTheNoteLengthAtTheHostTempo)
{
    Host host;
    ASSERT_NE (host.plugin, nullptr);

    struct Case
    {
        float bpm;
        float subdivision;
        double expectedMs; // 60000 / bpm × the note value in beats
    };
    const Case cases[] {
        { 120.0f, 0.0f, 500.0 },  // quarter
        { 90.0f, 6.0f, 500.0 },   // dotted eighth: 666.67 × 0.75
        { 100.0f, 11.0f, 200.0 }, // eighth triplet: 600 / 3
        { 140.0f, 3.0f, 857.0 },  // half: 857.14, stored on the 1 ms grid
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm);
        SyncedDigital synced (host, c.subdivision);
        ASSERT_NE (synced.instance.instance, nullptr);

        // Hosts send a position on a locate or a change, not at every block:
        // this one is never repeated, and the sync holds.
        Position position;
        position.bpm = c.bpm;
        synced.instance.sendPosition (0, position);
        synced.settle (4.0);

        EXPECT_EQ (synced.instance.delayTimeInUse, (float) c.expectedMs);
        // The "Delay Time" control still shows the host's value: it is not the plug-in's to write.
        EXPECT_EQ (synced.instance.control ("delayTime"), 400.0f);
        EXPECT_NEAR (synced.echoDelayMs(), c.expectedMs, 0.5);
    }
}

TEST (Lv2Transport, ATempoChangeTakesEffectAtItsFrameWithinTheRun)
{
    Host host;
    ASSERT_NE (host.plugin, nullptr);

    const std::vector<float> signal = [] {
        std::vector<float> s (100 * blockSize);
        juce::Random random (3);
        for (auto& sample : s)
            sample = random.nextFloat() - 0.5f;
        return s;
    }();
    // The echoes (500 ms, 47 blocks) are under way when the tempo changes.
    const int changeBlock = 60, changeFrame = 200;
    Position slow, fast;
    slow.bpm = 120.0f;
    fast.bpm = 150.0f;

    // The same stream three ways: the change at frame 200 of a run; the run
    // split there by the host, the change at the start of its second part;
    // and the change at the start of the whole run.
    auto render = [&] (int how) {
        SyncedDigital synced (host, 0.0f);
        std::vector<float> out[2];
        for (int block = 0; block < 100; ++block)
        {
            if (block == 0)
                synced.instance.sendPosition (0, slow);
            if (block != changeBlock)
            {
                synced.instance.run (signal, block * blockSize, out);
                continue;
            }
            if (how == 0)
            {
                synced.instance.sendPosition (changeFrame, fast);
                synced.instance.run (signal, block * blockSize, out);
            }
            else if (how == 1)
            {
                synced.instance.run (signal, block * blockSize, out, changeFrame);
                synced.instance.sendPosition (0, fast);
                synced.instance.run (signal, block * blockSize + changeFrame, out, blockSize - changeFrame);
            }
            else
            {
                synced.instance.sendPosition (0, fast);
                synced.instance.run (signal, block * blockSize, out);
            }
            EXPECT_EQ (synced.instance.delayTimeInUse, 400.0f);
        }
        return out[0];
    };

    const auto atFrame = render (0), split = render (1), atStart = render (2);
    EXPECT_EQ (largestDifference (atFrame, split), 0.0f);
    EXPECT_GT (largestDifference (atFrame, atStart), 1e-4f);

}

TEST (Lv2Transport, WhileSyncFollowsAHostTempoTheDelayTimeControlWaitsAndWinsOnceSyncIsOff)
{
    Host host;
    ASSERT_NE (host.plugin, nullptr);
    SyncedDigital synced (host, 0.0f);
    auto& instance = synced.instance;

    // Before any tempo arrives the control sets the time, as without sync.
    synced.settle (0.05);
    EXPECT_EQ (instance.delayTimeInUse, 400.0f);

    Position position;
    instance.sendPosition (0, position);
    synced.settle (0.05);
    EXPECT_EQ (instance.delayTimeInUse, 500.0f);

    instance.set ("delayTime", 250.0f);
    synced.settle (0.05);
    EXPECT_EQ (instance.delayTimeInUse, 500.0f);

    instance.set ("tempoSync", 0.0f);
    synced.settle (0.05);
    EXPECT_EQ (instance.delayTimeInUse, 250.0f);
    synced.settle (3.0);
    EXPECT_NEAR (synced.echoDelayMs(), 250.0, 0.5);
}

// The transport reaches the processor as a VST3 host's does: a start of
// playback restarts every model's modulation, so a bounce from the same
// position sounds the same however long the plug-in ran before it.
TEST (Lv2Transport, AStartOfPlaybackRestartsTheModulationAsInVst3Hosts)
{
    Host host;
    ASSERT_NE (host.plugin, nullptr);
    const auto signal = testSignal (80 * blockSize);

    for (int program = 1; program <= 11; ++program)
    {
        SCOPED_TRACE ("program " + std::to_string (program));

        // `idleBlocks` of silence with the transport stopped (or never
        // reported), then playback from the start of the timeline.
        auto bounce = [&] (int idleBlocks, bool reportTransport) {
            Instance instance (host);
            instance.set ("program", (float) program);
            instance.set ("feedback", 40.0f);
            instance.set ("modDepth", 100.0f);
            instance.activate();
            Position stopped;
            stopped.speed = 0.0f;
            if (reportTransport)
                instance.sendPosition (0, stopped);
            std::vector<float> ignored[2], out[2];
            for (int block = 0; block < idleBlocks; ++block)
                instance.run ({}, 0, ignored);
            if (reportTransport)
                instance.sendPosition (0, Position {});
            for (int block = 0; block < 80; ++block)
                instance.run (signal, block * blockSize, out);
            return out[0];
        };

        EXPECT_EQ (largestDifference (bounce (20, true), bounce (57, true)), 0.0f);
        // Without a transport the modulation runs free: the two differ.
        EXPECT_GT (largestDifference (bounce (20, false), bounce (57, false)), 1e-4f);
    }
}

// A loop from 0.85 s back to 0.6 s in the middle of the third echo of a tone
// (a time:Position at the new frame, as hosts send a jump): the jump restarts
// the modulation, gliding there, so no step is larger than playing on
// without the jump shows (the VST3 test of the same looks closer).
TEST (Lv2Transport, ALoopJumpOverRingingEchoesGlidesAsInVst3Hosts)
{
    Host host;
    ASSERT_NE (host.plugin, nullptr);

    // A 110 Hz tone that swells in and out over 0.2 s, then silence.
    std::vector<float> timeline ((size_t) (0.2 * rate), 0.0f);
    for (size_t i = 0; i < timeline.size(); ++i)
    {
        const double t = (double) i / rate, window = std::sin (M_PI * t / 0.2);
        timeline[i] = (float) (0.3 * window * window * std::sin (2.0 * M_PI * 110.0 * t));
    }

    constexpr int jumpBlock = 80, loopStart = 56 * blockSize, playedBlocks = 160;
    auto largestStep = [] (const std::vector<float>& x, size_t from) {
        float step = 0.0f;
        for (size_t i = std::max<size_t> (from, 1); i < x.size(); ++i)
            step = std::max (step, std::abs (x[i] - x[i - 1]));
        return step;
    };

    for (int program = 1; program <= 11; ++program)
    {
        SCOPED_TRACE ("program " + std::to_string (program));
        auto play = [&] (bool jump) {
            Instance instance (host);
            instance.set ("program", (float) program);
            instance.set ("delayTime", 250.0f);
            instance.set ("feedback", 60.0f);
            instance.set ("modDepth", 50.0f);
            instance.set ("mix", 100.0f);
            instance.activate();
            instance.sendPosition (0, Position {});
            std::vector<float> out[2];
            int position = 0;
            for (int block = 0; block < playedBlocks; ++block)
            {
                if (jump && block == jumpBlock)
                {
                    position = loopStart;
                    Position looped;
                    looped.frame = loopStart;
                    instance.sendPosition (0, looped);
                }
                instance.run (timeline, position, out);
                position += blockSize;
            }
            return out[0];
        };

        const auto playingOn = play (false), looped = play (true);
        const size_t jumpAt = (size_t) jumpBlock * blockSize;
        float ringing = 0.0f; // the echo in the block before the jump
        for (size_t i = jumpAt - blockSize; i < jumpAt; ++i)
            ringing = std::max (ringing, std::abs (looped[i]));
        EXPECT_GT (ringing, 0.002f);
        // The timeline is silent from 0.2 s on, so only the restart tells the two apart.
        EXPECT_GT (largestDifference (looped, playingOn), 0.0f);
        EXPECT_LE (largestStep (looped, 0), largestStep (playingOn, 0));
    }
}
