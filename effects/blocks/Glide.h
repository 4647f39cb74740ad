#pragma once

#include "effects/lanes/Lanes.h"

// A smoothed model value: each sample it moves 0.001 of the remaining
// distance to its target, after the sample has used the current value.
// Held per lane (V, see Lanes.h): every lane gets the same targets, but a
// lane can land on its target on its own (a restart after that lane fell
// silent).
template <typename V>
struct BasicGlide
{
    V current {};
    V target {};

    BasicGlide() = default;
    explicit BasicGlide (double value) : current (splat<V> (value)), target (splat<V> (value)) {}

    void setTarget (double value) noexcept { target = splat<V> (value); }
    void jump (double value) noexcept { current = target = splat<V> (value); }

    // The lanes set in `lanes` land on their targets.
    void land (LaneMask<V> lanes) noexcept { current = select (lanes, target, current); }

    bool settled() const noexcept { return allLanes (current == target); }

    void step() noexcept
    {
        if constexpr (laneCount<V> == 1)
        {
            if (current != target)
                current += (target - current) * 0.001;
        }
        else
        {
            const auto moving = current != target;
            if (anyLane (moving))
                current = select (moving, current + (target - current) * 0.001, current);
        }
    }
};

using Glide = BasicGlide<double>;
