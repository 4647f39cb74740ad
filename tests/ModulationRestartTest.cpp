// The modulation's restart: when the transport watch asks for one, how a
// modulation source goes back to its start (at once, or fading over ringing
// echoes), and every model's output after a restart from silence.

#include "tests/ModelTestSupport.h"

#include "effects/blocks/Lfo.h"
#include "effects/blocks/Restartable.h"
#include "effects/blocks/Tape.h"
#include "processor/TransportWatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace modeltest;

namespace
{
constexpr double rate = 48000.0;

struct Block
{
    bool playing;
    bool hasPosition;
    std::int64_t position;
    int length;
    TransportWatch::Restart restarts;
};

constexpr auto no = TransportWatch::Restart::none;
constexpr auto yes = TransportWatch::Restart::everywhere;
constexpr auto whereSilent = TransportWatch::Restart::whereSilent;

// Renders n values of the source in blocks of blockSize.
template <typename Source>
std::vector<double> render (Source& source, int n, int blockSize)
{
    std::vector<double> out ((size_t) n);
    for (int start = 0; start < n; start += blockSize)
        source.render (out.data() + start, std::min (blockSize, n - start), 0.25);
    return out;
}

double largestStep (const std::vector<double>& x, size_t from = 1)
{
    double step = 0.0;
    for (size_t i = std::max<size_t> (from, 1); i < x.size(); ++i)
        step = std::max (step, std::abs (x[i] - x[i - 1]));
    return step;
}

// A source as the models hold theirs: a vibrato rate and a set phase.
Restartable<Lfo> makeLfo()
{
    Restartable<Lfo> lfo { 1, 1.0, 0.5 };
    lfo.prepare (rate);
    lfo.setRate (3.7);
    lfo.setPhase (0.1);
    return lfo;
}

Restartable<Tape> makeTape()
{
    Restartable<Tape> tape;
    tape.prepare (rate);
    tape.setRate (3.7);
    tape.setPhase (0.1);
    return tape;
}
} // namespace

TEST (TransportWatch, RestartsWhenPlayStartsAndWhenThePositionJumpsWhilePlaying)
{
    struct Case
    {
        const char* name;
        std::vector<Block> blocks;
    };
    const Case cases[] {
        { "never plays", { { false, true, 0, 512, no }, { false, true, 512, 512, no }, { false, false, 0, 512, no } } },
        { "starts, then runs on", { { false, true, 0, 512, no }, { true, true, 0, 512, yes }, { true, true, 512, 100, no }, { true, true, 612, 37, no }, { true, true, 649, 512, no } } },
        { "plays from the first block", { { true, true, 4800, 256, yes }, { true, true, 5056, 256, no } } },
        { "loops back", { { true, true, 0, 512, yes }, { true, true, 512, 512, no }, { true, true, 0, 512, yes }, { true, true, 512, 512, no } } },
        { "locates forward", { { true, true, 0, 512, yes }, { true, true, 96000, 512, yes } } },
        { "stops and starts again where it stopped", { { true, true, 0, 512, yes }, { false, true, 512, 512, no }, { true, true, 512, 512, yes } } },
        { "a clock held after the start: the restart waits for it to move", { { true, true, 0, 512, yes }, { true, true, 0, 512, whereSilent }, { true, true, 0, 512, whereSilent }, { true, true, 512, 512, no }, { true, true, 1024, 512, no } } },
        { "a clock held while playing on", { { true, true, 0, 512, yes }, { true, true, 512, 512, no }, { true, true, 512, 512, no }, { true, true, 1024, 512, no } } },
        { "a clock held after a loop's jump", { { true, true, 0, 512, yes }, { true, true, 512, 512, no }, { true, true, 0, 256, yes }, { true, true, 0, 512, whereSilent }, { true, true, 512, 512, no } } },
        { "no position: starts only", { { true, false, 0, 512, yes }, { true, false, 0, 512, no }, { true, true, 7, 512, no }, { true, true, 9, 512, yes } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TransportWatch watch;
        for (size_t i = 0; i < c.blocks.size(); ++i)
        {
            const auto& b = c.blocks[i];
            EXPECT_EQ (watch.restartsAt (b.playing, b.hasPosition, b.position, b.length), b.restarts) << "block " << i;
        }
    }
}

// Without a fade the source is exactly a fresh one set the same way, however
// long it ran and in whatever blocks; with a fade it glides there without a
// step and is exactly that fresh source once the fade is over.
template <typename Source>
void checkRestart (Source (*make)())
{
    constexpr int fade = 960; // 20 ms
    constexpr int after = 3000;

    Source fresh = make();
    const auto clean = render (fresh, fade + after, 512);
    const double naturalStep = largestStep (clean);
    const double allowedStep = 3.0 * naturalStep + 1.5 * 2.5 / fade; // the smooth step's steepest slope is 1.5 / fade
    double largestJump = 0.0;

    for (const int ranBefore : { 1, 4999, 123457 })
        for (const int blockSize : { 1, 37, 512 })
        {
            SCOPED_TRACE ("ran " + std::to_string (ranBefore) + " samples, blocks of " + std::to_string (blockSize));
            Source stepped = make();
            render (stepped, ranBefore, 300);
            Source faded = stepped;
            const auto lastBefore = render (faded, 1, 1)[0];
            stepped = faded;

            stepped.restart (0);
            EXPECT_EQ (render (stepped, fade + after, blockSize), clean);

            faded.restart (fade);
            auto glided = render (faded, fade + after, blockSize);
            glided.insert (glided.begin(), lastBefore);
            EXPECT_LE (largestStep (glided), allowedStep);
            largestJump = std::max (largestJump, std::abs (clean[0] - lastBefore));
            EXPECT_EQ (std::vector<double> (glided.begin() + 1 + fade, glided.end()),
                       std::vector<double> (clean.begin() + fade, clean.end()));
        }

    // Without the fade some of these restarts would step further than allowed.
    EXPECT_GT (largestJump, 10.0 * allowedStep);
}

TEST (ModulationRestart, AnOscillatorRestartsAtOnceOrGlidesThereAndThenRunsAsAFreshOne)
{
    checkRestart (&makeLfo);
}

TEST (ModulationRestart, TheTapeTransportRestartsAtOnceOrGlidesThereAndThenRunsAsAFreshOne)
{
    checkRestart (&makeTape);
}

// A restart asked for after silence lands on the next block's first sample,
// and so do the glides of values set shortly before: the same input then
// comes out the same however long the model ran before, and as from a model
// just made. Without a restart the modulation runs free, and the outputs
// differ.
TEST (ModulationRestart, EveryModelRestartedAfterSilenceSoundsTheSameHoweverLongItRan)
{
    const auto input = noise (9600, 0.5, 3);
    for (const int effect : registeredEffects())
    {
        SCOPED_TRACE (effectDisplayNames[(size_t) effect - 1]);
        auto renderAfter = [&] (size_t silence, bool restart, int channel) {
            auto model = createEffectModel (effect);
            auto settings = wetOnlySettings (30.0f, 0.6f, 0.5f, 0.8f);
            settings.emplace_back (ParamIndex::channel, (float) channel);
            load (*model, rate, 256, settings);
            run (*model, std::vector<double> (256, 0.0), 256);
            for (const auto& [index, value] : Settings { { ParamIndex::delayTime, 45.0f }, { ParamIndex::feedback, 0.4f }, { ParamIndex::mix, 0.6f }, { ParamIndex::modDepth, 0.5f } })
                model->setParam (index, value);
            run (*model, std::vector<double> (silence, 0.0), 256);
            if (restart)
                model->restartModulation();
            return run (*model, input, 256);
        };

        for (const int channel : { 0, 1 })
        {
            const auto fresh = renderAfter (0, true, channel);
            EXPECT_EQ (renderAfter (777, true, channel), fresh);
            EXPECT_EQ (renderAfter (48000 + 5, true, channel), fresh);
            EXPECT_NE (renderAfter (48000 + 5, false, channel), fresh) << "runs free without a restart";
        }
    }
}

// The restart repeated while a host's clock is held: it lands where the block
// before was silent, as a full restart does there; where echoes ring it leaves
// the modulation running, so no second restart steps within the first one's
// fade.
TEST (ModulationRestart, ARestartWhereSilentLandsAfterSilenceAndLeavesRingingEchoesAlone)
{
    const auto input = noise (9600, 0.5, 4);
    for (const int effect : registeredEffects())
    {
        SCOPED_TRACE (effectDisplayNames[(size_t) effect - 1]);
        auto renderAfter = [&] (const std::vector<double>& before, int request) {
            auto model = createEffectModel (effect);
            load (*model, rate, 256, wetOnlySettings (30.0f, 0.6f, 0.5f, 0.8f));
            run (*model, before, 256);
            if (request == 1)
                model->restartModulationWhereSilent();
            else if (request == 2)
                model->restartModulation();
            return run (*model, input, 256);
        };

        const std::vector<double> silence (4800 + 3, 0.0);
        EXPECT_EQ (renderAfter (silence, 1), renderAfter (silence, 2)) << "after silence";
        EXPECT_NE (renderAfter (silence, 1), renderAfter (silence, 0)) << "after silence";

        const auto ringing = noise (4800 + 3, 0.5, 5);
        EXPECT_EQ (renderAfter (ringing, 1), renderAfter (ringing, 0)) << "over ringing echoes";
        EXPECT_NE (renderAfter (ringing, 2), renderAfter (ringing, 0)) << "over ringing echoes";
    }
}
