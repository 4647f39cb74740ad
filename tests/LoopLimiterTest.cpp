/*
 * Checks a per-sample limiter against a fresh instance prepared at 48 kHz in each test, because
 * its gain carries over from one sample to the next. Test signals come from sine(), and
 * toneAmplitude() measures one frequency in the output by correlating it with a cosine and a sine.
 * The tests check five things: samples up to full scale pass bit for bit, no input can push the
 * output past full scale, loud tones are turned down rather than clipped, the gain recovers after
 * a loud passage or on reset, and the release time does not depend on the sample rate.
 */
#include "effects/blocks/LoopLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

// prepare() has to run before process(). The limiter is returned by value, so each caller starts
// from untouched gain state.
LoopLimiter preparedLimiter()
{
    LoopLimiter limiter;
    limiter.prepare (rate);
    return limiter;
}

std::vector<double> sine (size_t length, double hz, double amplitude)
{
    std::vector<double> x (length);
    for (size_t n = 0; n < length; ++n)
        x[n] = amplitude * std::sin (2.0 * M_PI * hz * (double) n / rate);
    return x;
}

// Magnitude of one frequency over a whole number of its periods.
double toneAmplitude (const std::vector<double>& x, size_t from, size_t length, double hz)
{
    double re = 0.0, im = 0.0;
    for (size_t n = 0; n < length; ++n)
    {
        re += x[from + n] * std::cos (2.0 * M_PI * hz * (double) n / rate);
        im += x[from + n] * std::sin (2.0 * M_PI * hz * (double) n / rate);
    }
    // For a sine of amplitude A spanning whole periods, hypot(re, im) comes to A·length/2, so
    // multiplying by 2/length returns A. The tests measure 9600 samples, which is 60 whole periods
    // at 300 Hz and 280 at 1400 Hz.
    return 2.0 * std::hypot (re, im) / (double) length;
}
} // namespace

TEST (LoopLimiter, PassesEverySampleUpToFullScaleBitForBit)
{
    auto limiter = preparedLimiter();
    std::mt19937 rng (5);
    // The range is closed at fullScale, and ASSERT_EQ demands exact equality rather than
    // closeness.
    std::uniform_real_distribution<double> uniform (-LoopLimiter::fullScale, LoopLimiter::fullScale);

    for (int i = 0; i < 100000; ++i)
    {
        const double x = uniform (rng);
        ASSERT_EQ (limiter.process (x), x);
    }
    // The edge inputs are zeros of both signs, subnormal magnitudes and the two full-scale ends
    // themselves.
    for (const double x : { 0.0, -0.0, 1e-310, -1e-310, 0.5, -0.5, LoopLimiter::fullScale, -LoopLimiter::fullScale })
        EXPECT_EQ (limiter.process (x), x);
}

TEST (LoopLimiter, NothingItPassesExceedsFullScaleWhateverComesIn)
{
    auto limiter = preparedLimiter();
    std::mt19937 rng (9);
    // Magnitudes run from 10^-3 to 10^12 with a random sign, so most inputs lie far above full
    // scale.
    std::uniform_real_distribution<double> exponent (-3.0, 12.0);
    std::bernoulli_distribution negative (0.5);

    for (int i = 0; i < 200000; ++i)
    {
        const double x = (negative (rng) ? -1.0 : 1.0) * std::pow (10.0, exponent (rng));
        const double y = limiter.process (x);
        // Each output has to stay within the ceiling, keep the input's sign and be no louder than
        // the input.
        ASSERT_LE (std::abs (y), LoopLimiter::fullScale) << x;
        ASSERT_EQ (std::signbit (y), std::signbit (x)) << x;
        ASSERT_LE (std::abs (y), std::abs (x)) << x;
    }

    // The largest finite doubles must still come out within the ceiling.
    for (const double x : { std::numeric_limits<double>::max(), -std::numeric_limits<double>::max() })
        EXPECT_LE (std::abs (limiter.process (x)), LoopLimiter::fullScale);
}

TEST (LoopLimiter, RidesTheGainOfALoudToneWithoutBendingIt)
{
    // A 300 Hz tone at +12 dBFS comes out as the same tone at full scale,
    // not clipped: its third harmonic stays 50 dB below it.
    for (const double hz : { 300.0, 1400.0 })
    {
        SCOPED_TRACE (hz);
        auto limiter = preparedLimiter();
        // This is one second of the tone at amplitude 4.
        auto x = sine ((size_t) rate, hz, 4.0);
        for (auto& v : x)
            v = limiter.process (v);

        // Measurement starts at 0.5 s, once the gain has settled, and runs for 0.2 s, which is
        // 9600 samples.
        const size_t from = (size_t) (0.5 * rate), length = (size_t) (0.2 * rate);
        const double fundamental = toneAmplitude (x, from, length, hz);
        EXPECT_NEAR (fundamental, LoopLimiter::fullScale, 0.01);
        // A level of -50 dB is a factor of about 0.00316 on the fundamental's amplitude.
        EXPECT_LT (toneAmplitude (x, from, length, 3.0 * hz), fundamental * std::pow (10.0, -50.0 / 20.0));
    }
}

TEST (LoopLimiter, ComesBackToBitExactAfterALoudPassageAndOnReset)
{
    // A 4800-sample burst at amplitude 8, which is 0.1 s, leaves the gain reduced.
    auto limiter = preparedLimiter();
    for (const double v : sine (4800, 500.0, 8.0))
        limiter.process (v);

    // Right after the passage a quiet sample is still turned down...
    EXPECT_LT (std::abs (limiter.process (0.5)), 0.5);

    // ...and a few seconds later passes exactly again.
    const auto quiet = sine ((size_t) (6.0 * rate), 440.0, 0.9);
    // Six seconds of a tone at 0.9 give the gain time to recover fully.
    for (const double v : quiet)
        limiter.process (v);
    for (const double v : sine (4800, 440.0, 0.99))
        ASSERT_EQ (limiter.process (v), v);

    for (const double v : sine (4800, 500.0, 8.0))
        limiter.process (v);
    // reset() restores unity gain at once, without waiting for the release.
    limiter.reset();
    EXPECT_EQ (limiter.process (0.75), 0.75);
}

TEST (LoopLimiter, ReleaseTakesTheSameTimeAtEverySampleRate)
{
    // The gain a quiet tone has regained 100 ms after a loud burst.
    std::vector<double> regained;
    for (const double sampleRate : { 22050.0, 48000.0, 192000.0 })
    {
        LoopLimiter limiter;
        limiter.prepare (sampleRate);
        // A single sample at 4.0 is followed by 100 ms of silence: 2205, 4800 and 19200 samples at
        // the three rates.
        limiter.process (4.0);
        const int samples = (int) std::lround (0.1 * sampleRate);
        for (int i = 0; i < samples; ++i)
            limiter.process (0.0);
        // Dividing the output of a 0.5 input by 0.5 gives the gain in effect at that moment.
        regained.push_back (limiter.process (0.5) / 0.5);
    }
    EXPECT_NEAR (regained[0], regained[1], 1e-3);
    EXPECT_NEAR (regained[2], regained[1], 1e-3);
    // Together with the next bound, this shows the release is neither instant nor stuck.
    EXPECT_GT (regained[1], 0.25);
    EXPECT_LT (regained[1], 0.9);
}

TEST (LoopLimiter, NonFiniteSamplesRestartFromSilenceWithoutPoisoningTheGain)
{
    auto limiter = preparedLimiter();
    // Each non-finite input comes out as 0.0.
    for (const double x : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
        EXPECT_EQ (limiter.process (x), 0.0);
    // The next finite sample passes unchanged, which shows the non-finite inputs left the gain
    // untouched.
    EXPECT_EQ (limiter.process (0.5), 0.5);
}
