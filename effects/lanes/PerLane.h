#pragma once

#include "effects/lanes/Lanes.h"

#include <array>
#include <utility>

// A block whose state stays scalar, one instance per lane (V, see Lanes.h):
// stages that branch on their own signal (onset detectors, reversed
// segments) or keep a source whose output differs by lane (an oscillator
// read at each lane's phase offset). Every instance is built from the same
// arguments, and is otherwise the scalar block itself.
template <typename Block, typename V>
struct PerLane : std::array<Block, (size_t) laneCount<V>>
{
    template <typename... Args>
    explicit PerLane (const Args&... args)
        : std::array<Block, (size_t) laneCount<V>> (filled (std::make_index_sequence<(size_t) laneCount<V>>(), args...))
    {
    }

    // The same call on every lane's instance.
    template <typename Function>
    void forEach (Function&& f)
    {
        for (auto& block : *this)
            f (block);
    }

private:
    template <size_t... lanes, typename... Args>
    static std::array<Block, (size_t) laneCount<V>> filled (std::index_sequence<lanes...>, const Args&... args)
    {
        return { { ((void) lanes, Block (args...))... } };
    }
};

// Runs f (lane, samples, n) on each lane of a block as plain samples. With
// one lane it runs on the block itself; with more, each lane is copied out to
// `scratch` (n samples) and back.
template <typename V, typename Function>
void forEachLaneOfBlock (V* block, int n, double* scratch, Function&& f)
{
    if constexpr (laneCount<V> == 1)
    {
        f (0, block, n);
    }
    else
    {
        for (int lane = 0; lane < laneCount<V>; ++lane)
        {
            extractLane (block, n, lane, scratch);
            f (lane, scratch, n);
            insertLane (block, n, lane, scratch);
        }
    }
}

// Renders each lane's modulation source into its lane of `out`, at that
// lane's phase offset (sources with render (out, n, phaseOffset): Lfo, Tape,
// Restartable of either).
template <typename Source, typename V>
void renderLanes (PerLane<Source, V>& sources, V* out, int n, V phaseOffset, double* scratch)
{
    if constexpr (laneCount<V> == 1)
    {
        sources[0].render (out, n, phaseOffset);
    }
    else
    {
        for (int lane = 0; lane < laneCount<V>; ++lane)
        {
            sources[(size_t) lane].render (scratch, n, laneOf (phaseOffset, lane));
            insertLane (out, n, lane, scratch);
        }
    }
}
