// The built bundle under a host's transport: every model's modulation starts
// from the same place when playback starts, so a bounce comes out the same
// however long the plug-in ran before; a loop jump over ringing echoes does
// not click; without a transport that plays, nothing changes.

#include "HostedPlugin.h"
#include "ModelTestSupport.h"

#include "processor/ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The host's transport as the test scripts it.
struct Transport final : juce::AudioPlayHead
{
    bool playing = false;
    juce::int64 position = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeInSamples (position);
        info.setTimeInSeconds ((double) position / rate);
        info.setBpm (120.0);
        return info;
    }
};

// The track on the timeline: a tone on each channel (a different pitch on
// each) that swells in and out over its first 0.2 s, then silence. At 250 ms
// of delay its echoes do not overlap.
float timelineSample (int channel, juce::int64 position)
{
    const double t = (double) position / rate;
    if (t < 0.0 || t >= 0.2)
        return 0.0f;
    const double window = std::sin (M_PI * t / 0.2);
    return (float) (0.3 * window * window * std::sin (2.0 * M_PI * (110.0 + 28.6 * channel) * t));
}

void setRaw (juce::AudioPluginInstance& instance, const char* id, float value)
{
    for (const auto& definition : parameterDefinitions)
        if (std::strcmp (definition.id, id) == 0)
        {
            const juce::NormalisableRange<float> range (definition.start, definition.end, definition.step, definition.skew);
            auto* parameter = HostedPlugin::parameterNamed (instance, definition.name);
            ASSERT_NE (parameter, nullptr) << id;
            parameter->setValueNotifyingHost (range.convertTo0to1 (value));
            return;
        }
    FAIL() << id;
}

using Output = std::vector<float>; // both channels, one after the other

struct Session
{
    int effect;
    bool withPlayHead = true;
    int stoppedSamples = 0;     // silence processed with the transport stopped, before playing
    bool plays = true;          // false: the transport stays stopped throughout
    int playedBlocks = 80;
    int jumpBlock = -1;         // the block at which the position jumps back, if any
    juce::int64 jumpTo = 0;
    int heldRunUpBlocks = 0;    // blocks of silence played with the clock held at the start before it moves
};

// Runs the session through a hosted instance with the model selected, Mod
// Depth at 50, 250 ms of delay, Feedback 60 and the wet signal alone. Returns
// the output from the first block played on.
Output render (const Session& session)
{
    auto instance = HostedPlugin::load (rate, blockSize);
    if (instance == nullptr)
        return {};
    setRaw (*instance, "program", (float) session.effect);
    setRaw (*instance, "modDepth", 50.0f);
    setRaw (*instance, "delayTime", 250.0f);
    setRaw (*instance, "feedback", 60.0f);
    setRaw (*instance, "mix", 100.0f);
    instance->prepareToPlay (rate, blockSize);

    Transport transport;
    if (session.withPlayHead)
        instance->setPlayHead (&transport);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, blockSize);

    // Stopped at the timeline's start, in blocks of uneven length.
    for (int done = 0; done < session.stoppedSamples;)
    {
        const int length = std::min (done % 3 == 0 ? blockSize : 301, session.stoppedSamples - done);
        buffer.setSize (2, length, false, false, true);
        buffer.clear();
        instance->processBlock (buffer, midi);
        done += length;
    }

    Output left, right;
    buffer.setSize (2, blockSize, false, false, true);
    transport.playing = session.plays;
    // A host's run-up: it plays, but its clock stays at the start.
    for (int block = 0; block < session.heldRunUpBlocks; ++block)
    {
        buffer.clear();
        instance->processBlock (buffer, midi);
    }
    juce::int64 position = 0;
    for (int block = 0; block < session.playedBlocks; ++block)
    {
        if (block == session.jumpBlock)
            position = session.jumpTo;
        transport.position = position;
        // A stopped transport hears live input, not the timeline at its position.
        const juce::int64 heard = session.plays ? position : (juce::int64) block * blockSize;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, timelineSample (c, heard + i));
        instance->processBlock (buffer, midi);
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
        if (session.plays)
            position += blockSize;
    }
    instance->setPlayHead (nullptr);
    instance->releaseResources();

    left.insert (left.end(), right.begin(), right.end());
    return left;
}

// The largest sample-to-sample step within each channel from sample `from` on.
double largestStep (const Output& both, size_t from)
{
    const size_t half = both.size() / 2;
    double step = 0.0;
    for (size_t start : { (size_t) 0, half })
        for (size_t i = start + std::max<size_t> (from, 1); i < start + half; ++i)
            step = std::max (step, (double) std::abs (both[i] - both[i - 1]));
    return step;
}

double peak (const Output& both, size_t from, size_t to)
{
    double p = 0.0;
    for (size_t i = from; i < to; ++i)
        p = std::max (p, (double) std::abs (both[i]));
    return p;
}

std::string nameOf (int effect) { return effectDisplayNames[(size_t) effect - 1]; }
} // namespace

// Two bounces of the session after different amounts of idle time: the same
// samples from the first one played; and so is a bounce whose host runs up for
// a few blocks with its clock held at the start (their number follows the
// host's buffer and latency). Without a play head the modulation runs free
// from the moment the plug-in starts, and they differ.
TEST (HostedTransport, PlaybackFromTheStartSoundsTheSameHoweverLongThePluginRanBefore)
{
    for (const int effect : modeltest::registeredEffects())
    {
        SCOPED_TRACE (nameOf (effect));
        const auto shortIdle = render ({ effect, true, 3 * blockSize + 100 });
        ASSERT_FALSE (shortIdle.empty());
        EXPECT_GT (peak (shortIdle, 0, shortIdle.size()), 0.05);
        EXPECT_EQ (render ({ effect, true, 90 * blockSize + 37 }), shortIdle);
        Session runningUp { effect, true, 3 * blockSize + 100 };
        runningUp.heldRunUpBlocks = 2;
        EXPECT_EQ (render (runningUp), shortIdle) << "a run-up with the clock held";

        EXPECT_NE (render ({ effect, false, 90 * blockSize + 37 }), render ({ effect, false, 3 * blockSize + 100 }))
            << "without a transport the modulation runs free";
    }
}

// A loop from 0.85 s back to 0.6 s in the middle of the third echo (the
// timeline is silent there): the modulation glides to its restarted values
// instead of stepping. No step is larger than the same session played on
// without the jump shows; and from the jump on, no step is more than a
// quarter larger than that session's from there on (the glide bends the pitch
// a little, and the restarted flanger sweeps colour the echo otherwise). A
// step of the modulation at the jump would be 1.7 to 20 times as large.
TEST (HostedTransport, ALoopJumpOverRingingEchoesStepsNoMoreThanPlayingOn)
{
    constexpr int jumpBlock = 80;                        // 0.85 s
    constexpr juce::int64 loopStart = 56 * blockSize;    // 0.6 s
    constexpr int playedBlocks = 160;

    for (const int effect : modeltest::registeredEffects())
    {
        SCOPED_TRACE (nameOf (effect));
        Session session { effect };
        session.playedBlocks = playedBlocks;
        const auto playingOn = render (session);
        ASSERT_FALSE (playingOn.empty());

        session.jumpBlock = jumpBlock;
        session.jumpTo = loopStart;
        const auto looped = render (session);

        // The echo rings in the block before the jump on both channels.
        const size_t jumpAt = (size_t) jumpBlock * blockSize, half = looped.size() / 2;
        EXPECT_GT (peak (looped, jumpAt - blockSize, jumpAt), 0.002);
        EXPECT_GT (peak (looped, half + jumpAt - blockSize, half + jumpAt), 0.002);
        EXPECT_NE (looped, playingOn);

        EXPECT_LE (largestStep (looped, 0), largestStep (playingOn, 0));
        EXPECT_LE (largestStep (looped, jumpAt), 1.25 * largestStep (playingOn, jumpAt));
    }
}

// A play head whose transport never plays leaves every model exactly as
// without one: the modulation runs free.
TEST (HostedTransport, ATransportThatNeverPlaysChangesNothing)
{
    for (const int effect : modeltest::registeredEffects())
    {
        SCOPED_TRACE (nameOf (effect));
        Session stopped { effect, true, 700 };
        stopped.plays = false;
        stopped.playedBlocks = 60;
        Session without = stopped;
        without.withPlayHead = false;
        const auto withTransport = render (stopped);
        ASSERT_FALSE (withTransport.empty());
        EXPECT_GT (peak (withTransport, 0, withTransport.size()), 0.05);
        EXPECT_EQ (withTransport, render (without));
    }
}
