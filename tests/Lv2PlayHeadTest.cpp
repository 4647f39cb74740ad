// The LV2 build's play head: what it reports from the host's time:Position
// events, moved on by the samples processed, as a VST3 host reports its
// transport.

#include "Lv2TestHost.h"
#include "formats/lv2/Lv2PlayHead.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using namespace lv2test;

// Holds a URID map, a 512-byte buffer aligned to 8 bytes and a forge. Every position() call forges
// into the start of the buffer, so the atom it returns is overwritten by the next call.
struct Events
{
    UridMap urids;
    std::array<uint64_t, 64> buffer {};
    LV2_Atom_Forge forge;

    // One time:Position object as hosts forge it; its atom.
    const LV2_Atom* position (const Position& p)
    {
        lv2_atom_forge_init (&forge, &urids.mapFeature);
        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (buffer.data()), sizeof (buffer));
        forgePosition (forge, urids, p);
        return reinterpret_cast<const LV2_Atom*> (buffer.data());
    }
};

// The length passed is the atom header plus its body, which is the atom's full size.
void read (lv2plugin::PlayHead& head, const LV2_Atom* atom) { head.read (atom, (uint32_t) sizeof (LV2_Atom) + atom->size); }
} // namespace

TEST (Lv2PlayHead, ReportsNothingUntilTheHostSendsAPosition)
{
    Events events;
    // A head that has its map but no position yet reports nothing, and advance() alone does not
    // create a position.
    lv2plugin::PlayHead head (&events.urids.mapFeature, rate);
    EXPECT_FALSE (head.getPosition().hasValue());
    head.advance (512);
    EXPECT_FALSE (head.getPosition().hasValue());

    // Without a URID map no event can be understood.
    lv2plugin::PlayHead blind (nullptr, rate);
    // Even a default-built position is ignored by a head that has no map.
    read (blind, events.position ({}));
    EXPECT_FALSE (blind.getPosition().hasValue());
}

TEST (Lv2PlayHead, APositionSentOnceMovesOnWithTheSamplesProcessed)
{
    // A position counts quarter notes. At bar 2, beat 1.5 in 4/4 it is 2×4+1.5 = 9.5, with the bar
    // starting at 8. In 6/8 a bar of six eighths is 3 quarters, so one 120 bpm beat (one eighth,
    // 0.5) past bar 1 gives 3.5.
    struct Case
    {
        const char* what;
        Position sent;
        int advancedBy;
        juce::int64 samples;
        double ppq, barStartPpq;
        juce::int64 bar;
        bool playing;
    };
    // 120 bpm: a beat is 24000 samples at 48 kHz.
    const Case cases[] {
        { "as sent", { 48000, 1.0f, 2, 1.5f, 4, 4.0f, 120.0f }, 0, 48000, 9.5, 8.0, 2, true },
        { "half a beat on", { 48000, 1.0f, 2, 1.5f, 4, 4.0f, 120.0f }, 12000, 60000, 10.0, 8.0, 2, true },
        { "into the next bar", { 48000, 1.0f, 2, 1.5f, 4, 4.0f, 120.0f }, 72000, 120000, 12.5, 12.0, 3, true },
        { "stopped: stays", { 48000, 0.0f, 2, 1.5f, 4, 4.0f, 120.0f }, 72000, 48000, 9.5, 8.0, 2, false },
        { "6/8: beats are eighths", { 0, 1.0f, 1, 0.0f, 8, 6.0f, 120.0f }, 24000, 24000, 3.5, 3.0, 1, true },
        { "half speed", { 0, 0.5f, 0, 0.0f, 4, 4.0f, 60.0f }, 96000, 48000, 1.0, 0.0, 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Events events;
        lv2plugin::PlayHead head (&events.urids.mapFeature, rate);
        read (head, events.position (c.sent));
        // The head advances in steps of at most 1000 samples, so the position has to build up over
        // many calls. For example, 72000 samples are 3 beats, which moves 9.5 to 12.5 in bar 3,
        // starting at 12.
        for (int done = 0; done < c.advancedBy; done += 1000)
            head.advance (std::min (1000, c.advancedBy - done));

        const auto position = head.getPosition();
        ASSERT_TRUE (position.hasValue());
        // The expected sample count is the sent frame plus the samples processed times the speed.
        // At speed 0 it stays at 48000, and at speed 0.5 it is 96000 × 0.5 = 48000.
        EXPECT_EQ (position->getTimeInSamples().orFallback (-1), c.samples);
        EXPECT_DOUBLE_EQ (position->getTimeInSeconds().orFallback (-1.0), (double) c.samples / rate);
        EXPECT_NEAR (position->getPpqPosition().orFallback (-1.0), c.ppq, 1e-9);
        EXPECT_NEAR (position->getPpqPositionOfLastBarStart().orFallback (-1.0), c.barStartPpq, 1e-9);
        EXPECT_EQ (position->getBarCount().orFallback (-1), c.bar);
        EXPECT_EQ (position->getIsPlaying(), c.playing);
        // The tempo is reported as sent, even at half speed.
        EXPECT_EQ (position->getBpm().orFallback (-1.0), (double) c.sent.bpm);
        const auto metre = position->getTimeSignature();
        ASSERT_TRUE (metre.hasValue());
        EXPECT_EQ (metre->numerator, (int) c.sent.beatsPerBar);
        EXPECT_EQ (metre->denominator, c.sent.beatUnit);
    }
}

TEST (Lv2PlayHead, ALocateReplacesThePositionAndOtherObjectsAreIgnored)
{
    Events events;
    lv2plugin::PlayHead head (&events.urids.mapFeature, rate);
    read (head, events.position ({ 1000, 1.0f, 0, 0.0f, 4, 4.0f, 100.0f }));
    head.advance (500);
    // The second position replaces the first, so the 500 samples of advance are lost.
    read (head, events.position ({ 96000, 1.0f, 5, 0.0f, 4, 4.0f, 90.0f }));
    auto position = head.getPosition();
    EXPECT_EQ (position->getTimeInSamples().orFallback (-1), 96000);
    EXPECT_EQ (position->getBpm().orFallback (-1.0), 90.0);
    // The expected 20 quarter notes are bar 5 times 4 beats.
    EXPECT_NEAR (position->getPpqPosition().orFallback (-1.0), 20.0, 1e-9);

    // An object of another type, and a truncated one, change nothing.
    auto* other = const_cast<LV2_Atom_Object*> (reinterpret_cast<const LV2_Atom_Object*> (events.position ({ 5, 1.0f, 0, 0.0f, 4, 4.0f, 60.0f })));
    other->body.otype = events.urids ("http://example.org/not-a-position");
    read (head, &other->atom);
    // A length of 12 bytes is shorter than the forged object.
    head.read (events.position ({ 5, 1.0f, 0, 0.0f, 4, 4.0f, 60.0f }), 12);
    position = head.getPosition();
    EXPECT_EQ (position->getTimeInSamples().orFallback (-1), 96000);
    EXPECT_EQ (position->getBpm().orFallback (-1.0), 90.0);
}

// A host that sends numbers beyond any transport (the largest counts, a
// metre of 2^127 beats) gets a position whose counts and metre are still
// numbers in range, before and after it moves on.
TEST (Lv2PlayHead, NumbersBeyondAnyTransportOverflowNoCount)
{
    // The cases use the extreme frame and bar counts of either sign, an int-max beat unit with
    // huge beats per bar and tempo, and a huge speed.
    constexpr auto mostSamples = std::numeric_limits<int64_t>::max();
    const Position cases[] {
        { mostSamples, 1.0f, mostSamples, 0.0f, 4, 4.0f, 120.0f },
        { -mostSamples, 1.0f, -mostSamples, 0.0f, 4, 4.0f, 120.0f },
        { 0, 1.0f, 0, 0.0f, std::numeric_limits<int>::max(), 3.0e38f, 3.0e38f },
        { 1000, 3.0e38f, 0, 0.0f, 4, 4.0f, 120.0f },
    };
    for (const auto& sent : cases)
    {
        SCOPED_TRACE (std::to_string (sent.frame) + ", speed " + std::to_string (sent.speed) + ", bar " + std::to_string (sent.bar));
        Events events;
        lv2plugin::PlayHead head (&events.urids.mapFeature, rate);
        read (head, events.position (sent));
        for (int block = 0; block < 3; ++block)
        {
            const auto position = head.getPosition();
            ASSERT_TRUE (position.hasValue());
            // Even for a frame of minus the largest count, the sample time must stay at or above 0
            // and the seconds must stay finite.
            EXPECT_GE (position->getTimeInSamples().orFallback (-1), 0);
            EXPECT_TRUE (std::isfinite (position->getTimeInSeconds().orFallback (-1.0)));
            // A bar count that the head cannot report falls back to 0, which also passes this
            // check.
            EXPECT_GT (position->getBarCount().orFallback (0), std::numeric_limits<juce::int64>::min());
            // The time signature may be left out, but when present both of its parts must be at
            // least 1.
            if (const auto metre = position->getTimeSignature())
            {
                EXPECT_GE (metre->numerator, 1);
                EXPECT_GE (metre->denominator, 1);
            }
            // Each case checks the same things again after each of its three 512-sample advances.
            head.advance (512);
        }
    }
}
