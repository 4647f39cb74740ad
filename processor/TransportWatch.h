#pragma once

#include <cstdint>

// Tells, host block by host block, when the models' free-running modulation
// restarts: when the host's transport starts playing, and when its position
// jumps while it plays (a locate, a loop), that is when a block does not
// start where the one before ended. A render from the same position then
// hears the modulation at the same phase however long the plug-in ran before.
// A position that stands still from one block to the next is no jump: some
// hosts hold their clock while playing (a pre-roll before the timeline's
// start reported as its start). Held right after a restart, the restart is
// made again at each held block where nothing sounds, so the modulation
// starts with the position's first move: a host that runs up for a block or
// two before it moves its clock, for as long as its buffer and latency make
// that, is heard as one that does not. Where echoes ring the modulation runs
// on from the first restart: a second one within its fade would step.
//
// A host that reports no transport, or a transport that never plays, never
// restarts anything: the modulation runs free.
class TransportWatch
{
public:
    enum class Restart
    {
        none,
        whereSilent, // the clock held since the last restart: again, where nothing sounds
        everywhere,
    };

    // The host's transport for one block of numSamples: whether it plays, and
    // the timeline position of the block's first sample when the host gives
    // one. What restarts at this block.
    Restart restartsAt (bool playing, bool hasPosition, std::int64_t positionInSamples, int numSamples) noexcept
    {
        const bool held = hasPosition && expectedKnown && positionInSamples == previous;
        const bool jumped = hasPosition && expectedKnown && positionInSamples != expected && ! held;
        auto restart = Restart::none;
        if (playing && (! wasPlaying || jumped))
            restart = Restart::everywhere;
        else if (playing && held && holdingSinceRestart)
            restart = Restart::whereSilent;

        holdingSinceRestart = restart != Restart::none;
        wasPlaying = playing;
        expectedKnown = playing && hasPosition;
        previous = positionInSamples;
        expected = positionInSamples + numSamples;
        return restart;
    }

private:
    bool wasPlaying = false;
    bool expectedKnown = false;
    bool holdingSinceRestart = false; // the last block restarted: a held clock restarts again
    std::int64_t previous = 0; // where the last block started
    std::int64_t expected = 0; // where the next block starts if nothing jumps
};
