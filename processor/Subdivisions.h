#pragma once

#include <array>

// Note lengths in beats (quarter notes at the host's tempo), by subdivision
// code, the value of the "subdivision" parameter. Tempo sync and tap tempo
// both turn a beat length into a delay time with it.
inline constexpr std::array<double, 15> beatsPerSubdivision {
    1.0,           // 0 quarter
    0.5,           // 1 eighth
    0.25,          // 2 sixteenth
    2.0,           // 3 half
    4.0,           // 4 whole
    1.5,           // 5 dotted quarter
    0.75,          // 6 dotted eighth
    0.375,         // 7 dotted sixteenth
    3.0,           // 8 dotted half
    6.0,           // 9 dotted whole
    2.0 / 3.0,     // 10 quarter triplet
    1.0 / 3.0,     // 11 eighth triplet
    1.0 / 6.0,     // 12 sixteenth triplet
    4.0 / 3.0,     // 13 half triplet
    8.0 / 3.0,     // 14 whole triplet
};

// Each code's note value, as the manual names it.
inline constexpr std::array<const char*, 15> subdivisionNames {
    "quarter",          "eighth",          "sixteenth",         "half",           "whole",
    "dotted quarter",   "dotted eighth",   "dotted sixteenth",  "dotted half",    "dotted whole",
    "quarter triplet",  "eighth triplet",  "sixteenth triplet", "half triplet",   "whole triplet",
};

// Each code's note value as a fraction of a whole note, as the editor shows
// it beside the delay time it gives.
inline constexpr std::array<const char*, 15> subdivisionFractions {
    "1/4",          "1/8",          "1/16",          "1/2",          "1/1",
    "1/4 dotted",   "1/8 dotted",   "1/16 dotted",   "1/2 dotted",   "1/1 dotted",
    "1/4 triplet",  "1/8 triplet",  "1/16 triplet",  "1/2 triplet",  "1/1 triplet",
};

// Code 0 (a quarter) and any code without an entry count one beat.
inline constexpr double subdivisionBeats (int code) noexcept
{
    return code >= 0 && code < (int) beatsPerSubdivision.size() ? beatsPerSubdivision[(size_t) code] : 1.0;
}

// The fraction of a code; the quarter's for a code without an entry.
inline constexpr const char* subdivisionFraction (int code) noexcept
{
    return subdivisionFractions[code >= 0 && code < (int) subdivisionFractions.size() ? (size_t) code : 0];
}
