#pragma once

#include "SineWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Low-frequency oscillator; phase in cycles within [0, 1).
//
// shape 0 (and any other code) sine, 1 triangle peaking at the skew,
// 2 pulse high while the phase is below the skew, 3 rising ramp,
// 4 falling ramp, 5 trapezoid (flat tops of a quarter cycle, 8·a slopes).
//
// Per sample the phase moves by one addition and the sine is a polynomial,
// so nothing calls sin or fmod on the audio path. The summed phase is put
// back every anchorInterval samples onto the phase computed afresh from
// the last anchor and the count of samples since, so rounding cannot
// accumulate over hours of running.
//
// render() and accumulate() fill a whole block at once: the phase of each
// sample is the window's exact start plus a multiple of the increment, so
// the samples do not wait on one another, and the waveform is chosen once
// per block, not per sample.
//
// With plainFormulas set (only tests do) every sample computes its phase
// afresh from the anchor and takes std::sin of it: the formula the fast path
// is checked against.
struct Lfo
{
    // Copied into each oscillator when it is constructed.
    static inline bool plainFormulasForNewOscillators = false;
    static constexpr int64_t anchorInterval = 256; // a power of two

    double sampleRate = 48000.0;
    int shape = 0;
    double rateHz = 1.0;
    double skew = 0.5;
    double phase = 0.0;
    double startPhase = 0.0; // where restart() goes back to
    double increment = 1.0 / 48000.0;
    bool plainFormulas = plainFormulasForNewOscillators;

    // The phase and increment at the last anchor and the samples since.
    double anchorPhase = 0.0;
    double anchorIncrement = 1.0 / 48000.0;
    int64_t sinceAnchor = 0;

    explicit Lfo (int waveShape = 0, double rate = 1.0, double skewAmount = 0.5) noexcept
        : shape (waveShape), rateHz (rate), skew (skewAmount), increment (rate / 48000.0)
    {
        anchorAt (0.0);
    }

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        increment = rateHz / sampleRate;
        anchorAt (0.0);
    }

    void setRate (double hz) noexcept
    {
        if (hz != rateHz)
        {
            rateHz = hz;
            increment = rateHz / sampleRate;
            anchorAt (phase);
        }
    }

    // Sets the phase, which is also where restart() sends the oscillator back to.
    void setPhase (double cycles) noexcept
    {
        startPhase = wrap (cycles);
        anchorAt (startPhase);
    }
    void reset() noexcept { anchorAt (0.0); }

    // Back to the phase last set (0 until one is), with a fresh anchor: from
    // here on the values are those of an oscillator just set to that phase.
    void restart() noexcept { anchorAt (startPhase); }

    // Wraps into [0, 1). A non-finite value wraps to 0, so a bad offset or
    // rate cannot leave the phase stuck at NaN.
    static double wrap (double v) noexcept
    {
        const double w = std::fmod (std::fmod (v, 1.0) + 1.0, 1.0);
        return w == w ? w : 0.0;
    }

    // wrap() for the common case of a value within [0, 2) without fmod.
    static double wrapNear (double v) noexcept
    {
        if (v >= 1.0)
            v -= 1.0;
        return v >= 0.0 && v < 1.0 ? v : wrap (v);
    }

    double value (double phaseOffset) const noexcept
    {
        if (plainFormulas)
            return shape == 0 || shape > 5 ? std::sin (2.0 * M_PI * wrap (phase + phaseOffset))
                                           : shapeAt (wrap (phase + phaseOffset));
        return shapeAt (wrapNear (phase + phaseOffset));
    }

    void advance() noexcept
    {
        if (plainFormulas)
        {
            if (increment != anchorIncrement)
                anchorAt (phase);
            phase = phaseAfter (anchorPhase, anchorIncrement, ++sinceAnchor);
            return;
        }

        phase = wrapNear (phase + increment);
        if ((++sinceAnchor & (anchorInterval - 1)) == 0)
            reanchor();
    }

    // Fills out[0, n) with the values value (phaseOffset) and advance() would
    // give sample by sample (to the rounding of the phase), times amplitude,
    // and moves the oscillator on by n.
    void render (double* out, int n, double phaseOffset, double amplitude = 1.0) noexcept
    {
        renderBlock<false> (out, n, phaseOffset, amplitude);
    }

    // As render(), adding to what out holds.
    void accumulate (double* out, int n, double phaseOffset, double amplitude = 1.0) noexcept
    {
        renderBlock<true> (out, n, phaseOffset, amplitude);
    }

    // The phase n samples after the anchor: n·increment split into its
    // rounded product and the product's rounding error, the whole cycles
    // taken off the rounded part exactly, so the result is within a few
    // units in the last place of the true phase however large n grows.
    static double phaseAfter (double anchor, double step, int64_t n) noexcept
    {
        const double count = (double) n;
        const double product = count * step;
        const double error = std::fma (count, step, -product);
        const double fraction = product - std::floor (product);
        return wrap (wrap (fraction + anchor) + error);
    }

    double shapeAt (double a) const noexcept
    {
        switch (shape)
        {
            case 1:
                return triangle (a);
            case 2:
                return a < skew ? 1.0 : -1.0;
            case 3:
                return 2.0 * a - 1.0;
            case 4:
                return (1.0 - a) * 2.0 - 1.0;
            case 5:
                if (a < 0.125) return 1.0;
                if (a < 0.375) return 1.0 - 8.0 * (a - 0.125);
                if (a < 0.625) return -1.0;
                if (a < 0.875) return 8.0 * (a - 0.625) - 1.0;
                return 1.0;
            default:
                return sinCycles (a);
        }
    }

    // sin(2π·a) for a in [0, 1): folded onto a quarter cycle, then x times a
    // polynomial of the seventh degree in x² fitted to sin(x)/x over
    // [0, π/2] (a Chebyshev least-squares fit), within 6e-15 of sin there:
    // the rounding of its terms, not the fit, sets the error.
    static double sinCycles (double a) noexcept
    {
        const double sign = a < 0.5 ? 1.0 : -1.0;
        double t = a - (a < 0.5 ? 0.0 : 0.5);
        t = std::min (t, 0.5 - t); // past a quarter cycle, mirrored back
        const double x = t * (2.0 * M_PI);
        const double x2 = x * x;
        double p = -7.40778495029668e-13;
        p = p * x2 + 1.6051144019826005e-10;
        p = p * x2 - 2.5051985161074006e-08;
        p = p * x2 + 2.755731834447296e-06;
        p = p * x2 - 0.00019841269838982598;
        p = p * x2 + 0.008333333333328015;
        p = p * x2 - 0.16666666666666158;
        p = p * x2 + 1.0000000000000024;
        return sign * (x * p);
    }

private:
    template <bool add>
    void renderBlock (double* out, int n, double phaseOffset, double amplitude) noexcept
    {
        // A rate so fast that a window wraps more than once is no modulation
        // anyone hears; it takes the sample-by-sample path.
        if (plainFormulas || ! (increment * (double) anchorInterval < 1.0))
        {
            for (int i = 0; i < n; ++i)
            {
                const double v = amplitude * value (phaseOffset);
                out[i] = add ? out[i] + v : v;
                advance();
            }
            return;
        }

        while (n > 0)
        {
            if (increment != anchorIncrement)
                anchorAt (phase);

            // The rest of the current anchor window. Each sample's phase is
            // taken from the window's start, wherever the block boundaries
            // fall, so the values do not depend on the block size.
            const int64_t done = sinceAnchor & (anchorInterval - 1);
            const int count = (int) std::min<int64_t> (n, anchorInterval - done);
            const double windowStart = wrap (phaseAfter (anchorPhase, anchorIncrement, sinceAnchor - done) + phaseOffset);

            switch (shape)
            {
                case 1:  fillWindow<add> (out, count, windowStart, (double) done, increment, amplitude, [this] (double a) { return triangle (a); }); break;
                case 2:  fillWindow<add> (out, count, windowStart, (double) done, increment, amplitude, [this] (double a) { return a < skew ? 1.0 : -1.0; }); break;
                case 3:  fillWindow<add> (out, count, windowStart, (double) done, increment, amplitude, [] (double a) { return 2.0 * a - 1.0; }); break;
                case 4:  fillWindow<add> (out, count, windowStart, (double) done, increment, amplitude, [] (double a) { return (1.0 - a) * 2.0 - 1.0; }); break;
                case 5:  fillWindow<add> (out, count, windowStart, (double) done, increment, amplitude, [this] (double a) { return shapeAt (a); }); break;
                default: renderSineWindow (out, count, windowStart, (double) done, increment, amplitude, add); break;
            }

            out += count;
            n -= count;
            sinceAnchor += count;
            phase = phaseAfter (anchorPhase, anchorIncrement, sinceAnchor);
        }
    }

    double triangle (double a) const noexcept
    {
        return a < skew ? 2.0 * a / skew - 1.0 : (1.0 - (a - skew) / (1.0 - skew)) * 2.0 - 1.0;
    }

    void anchorAt (double cycles) noexcept
    {
        phase = anchorPhase = cycles;
        anchorIncrement = increment;
        sinceAnchor = 0;
    }

    void reanchor() noexcept
    {
        // An increment changed behind the oscillator's back starts a new
        // anchor where the phase stands.
        if (increment != anchorIncrement)
            anchorAt (phase);
        else
            phase = phaseAfter (anchorPhase, anchorIncrement, sinceAnchor);
    }
};
