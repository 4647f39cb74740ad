#pragma once

#include <string>

// The four playback heads of Multihead Tape, in time order: head k (from 0)
// plays at (k + 1) quarters of the delay time and is bit 2^k of
// "multiheadMode", so 8 (the default) is the last head alone and 0 no head.
namespace TapeHeads
{
inline constexpr int count = 4;

// Their names on the panel, left to right.
inline constexpr const char* names[count] { "I", "II", "III", "IV" };

// Where each one plays.
inline constexpr const char* places[count] { "a quarter of the delay time", "half the delay time",
                                             "three quarters of the delay time", "the whole delay time" };

constexpr int bitOf (int head) noexcept { return 1 << head; }

// What a screen reader says of head k's button: "Head II, at half the delay time".
inline std::string title (int head)
{
    return std::string ("Head ") + names[head] + ", at " + places[head];
}
} // namespace TapeHeads
