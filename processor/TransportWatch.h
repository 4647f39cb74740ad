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
// made again at each held block, so the modulation starts with the position's
// first move: a host that runs up for a block or two before it moves its
// clock, for as long as its buffer and latency make that, is heard as one
// that does not.
//
// A host that reports no transport, or a transport that never plays, never
// restarts anything: the modulation runs free.
class TransportWatch
{
public:
    // The host's transport for one block of numSamples: whether it plays, and
    // the timeline position of the block's first sample when the host gives
    // one. True when the modulation restarts at this block.
    bool restartsAt (bool playing, bool hasPosition, std::int64_t positionInSamples, int numSamples) noexcept
    {
        const bool held = hasPosition && expectedKnown && positionInSamples == previous;
        const bool jumped = hasPosition && expectedKnown && positionInSamples != expected && ! held;
        const bool restart = playing && (! wasPlaying || jumped || (held && holdingSinceRestart));

        holdingSinceRestart = restart;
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
