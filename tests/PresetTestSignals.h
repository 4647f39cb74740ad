#pragma once

// The material the factory presets are rendered with: a plucked string and a
// drum loop, each peaking at -6 dBFS, at 48 kHz.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace presetSignals
{
inline constexpr double rate = 48000.0;
inline constexpr double peakDbfs = -6.0;

inline void scaleToPeak (std::vector<float>& signal)
{
    float peak = 0.0f;
    for (float x : signal)
        peak = std::max (peak, std::abs (x));
    const auto gain = (float) std::pow (10.0, peakDbfs / 20.0) / peak;
    for (auto& x : signal)
        x *= gain;
}

// Deterministic noise in -1..1.
class Noise
{
public:
    float next() noexcept
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (float) ((double) (state >> 11) / (double) (1ull << 52) - 1.0);
    }

private:
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
};

// One plucked G string (196 Hz, a Karplus-Strong loop) ringing for a second,
// then silence up to `length` samples.
inline std::vector<float> pluck (int length)
{
    std::vector<float> signal ((size_t) length, 0.0f);
    const int period = (int) std::lround (rate / 196.0);
    std::vector<float> string ((size_t) period);
    Noise noise;
    for (auto& x : string)
        x = noise.next();
    const int ringing = std::min (length, (int) rate);
    for (int i = 0; i < ringing; ++i)
    {
        const auto at = (size_t) (i % period);
        const auto next = (size_t) ((i + 1) % period);
        signal[(size_t) i] = string[at];
        string[at] = 0.996f * 0.5f * (string[at] + string[next]);
    }
    scaleToPeak (signal);
    return signal;
}

// A bar of drums at 120 bpm, repeated: kick on beats 1 and 3, snare on 2 and
// 4, closed hi-hat on every eighth note.
inline std::vector<float> drumLoop (int length)
{
    std::vector<float> signal ((size_t) length, 0.0f);
    const int eighth = (int) (rate * 0.25);
    Noise noise;
    for (int start = 0; start < length; start += eighth)
    {
        const int step = (start / eighth) % 8;
        for (int i = 0; start + i < length && i < eighth; ++i)
        {
            const double t = i / rate;
            double x = 0.3 * noise.next() * std::exp (-t / 0.012); // hat
            if (step % 4 == 0)
                x += std::sin (2.0 * M_PI * (50.0 * t + 60.0 * 0.03 * (1.0 - std::exp (-t / 0.03)))) * std::exp (-t / 0.15);
            if (step % 4 == 2)
                x += 0.7 * noise.next() * std::exp (-t / 0.06) + 0.5 * std::sin (2.0 * M_PI * 190.0 * t) * std::exp (-t / 0.08);
            signal[(size_t) (start + i)] += (float) x;
        }
    }
    scaleToPeak (signal);
    return signal;
}
} // namespace presetSignals
