// Filter blocks against their analytic responses: every Biquad type is the
// bilinear transform, prewarped at its corner, of a textbook analog prototype,
// so its response at digital frequency f equals the prototype's at
// s = j·tan(πf/fs) / tan(πf0/fs).

#include "effects/blocks/Biquad.h"
#include "effects/blocks/OnePole.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
using Complex = std::complex<double>;

// One filter design under test: the Biquad type code, the corner in Hz, q, the gain in dB and the
// sample rate. The gain matters only to the shelf and peak types.
struct FilterCase
{
    int type;
    double frequency;
    // The Q of the resonant types. For types 8 and 12 it is instead the shelf slope, which
    // prototypeResponse converts into an effective 1/Q.
    double q;
    double gainDb;
    double sampleRate;
};

// Analog prototype of each type, normalised to a corner at 1 rad/s.
Complex prototypeResponse (const FilterCase& c, double hz)
{
    // Prewarped analog frequency: exactly 1 at the corner, and it grows without bound toward
    // Nyquist, where tan reaches π/2. Example: at 48 kHz, a 1000 Hz corner and hz = 2000, omega =
    // tan(0.1309)/tan(0.0654) ≈ 2.01.
    const double omega = std::tan (M_PI * hz / c.sampleRate) / std::tan (M_PI * c.frequency / c.sampleRate);
    const Complex s (0.0, omega);
    const double Q = c.q;
    // A is the square root of the linear gain, so A² is the gain at the corner or on the shelf.
    // Example: −8 dB gives A² = 10^(−0.4) ≈ 0.398, the value the peak test measures.
    const double A = std::pow (10.0, c.gainDb / 40.0);
    // The shared second-order denominator. At the corner (s = j) it reduces to j/Q, so a plain
    // 1/den prototype has magnitude Q there.
    const Complex den = s * s + s / Q + 1.0;

    switch (c.type)
    {
        // First-order all-pass. Its magnitude is 1 at every frequency and only the phase turns.
        case 0:  return (1.0 - s) / (1.0 + s);
        // Second-order all-pass: the numerator mirrors the denominator with the middle sign
        // flipped.
        case 1:  return (s * s - s / Q + 1.0) / den;
        // Band-pass scaled so that it reaches exactly 1 at the corner.
        case 2:  return (s / Q) / den;
        // Band-pass without the 1/Q scaling, so its corner gain is Q.
        case 3:  return s / den;
        case 4:
        // Notch; type 13 shares the same prototype. The zeros at s = ±j cancel the corner
        // frequency completely.
        case 13: return (s * s + 1.0) / den;
        case 5:  return s / (s + 1.0);
        case 6:  return s * s / den;
        // Two identical first-order high-pass poles. Each contributes 1/√2 at s = j, so the corner
        // magnitude is 0.5, as the coincident-pole sine test expects.
        case 7:  return (s / (s + 1.0)) * (s / (s + 1.0));
        case 9:  return 1.0 / (s + 1.0);
        case 10: return 1.0 / den;
        case 11: return 1.0 / ((s + 1.0) * (s + 1.0));
        // Peak: at s = j the s² and 1 terms cancel, leaving (A/Q)/(1/(A·Q)) = A², the peak gain.
        case 14: return (s * s + s * (A / Q) + 1.0) / (s * s + s / (A * Q) + 1.0);
        case 8:
        case 12:
        {
            // q is the shelf slope S.
            const double invQ = std::sqrt ((A + 1.0 / A) * (1.0 / Q - 1.0) + 2.0);
            const double m = std::sqrt (A) * invQ;
            // Type 8 tends to 1 at DC and to A² as s grows. Type 12 below is the mirror: A² at DC
            // and 1 at high frequencies. At 0 dB, A = 1 and both collapse to exactly 1.
            if (c.type == 8)
                return A * (A * s * s + m * s + 1.0) / (s * s + m * s + A);
            return A * (s * s + m * s + A) / (A * s * s + m * s + 1.0);
        }
        // Unrecognised type codes have no prototype, and 0 is returned for them.
        default: return 0.0;
    }
}

Complex coefficientResponse (const Biquad& f, double hz)
{
    // z1 is e^(−jω) on the unit circle at hz, and z2 is its square. Evaluating the transfer
    // function with a0 normalised to 1 gives the designed response with no signal running.
    const Complex z1 = std::polar (1.0, -2.0 * M_PI * hz / f.sampleRate);
    const Complex z2 = z1 * z1;
    return (f.b0 + f.b1 * z1 + f.b2 * z2) / (1.0 + f.a1 * z1 + f.a2 * z2);
}

Biquad makeFilter (const FilterCase& c)
{
    // Constructing the filter does not fix the rate; prepare designs for the case's sample rate.
    Biquad f (c.type, c.frequency, c.q, c.gainDb);
    f.prepare (c.sampleRate);
    return f;
}

// Amplitude of the steady-state response to a unit sine at an integer
// frequency: one second to settle, then a one-bin DFT over one second.
double measuredGain (Biquad& filter, double hz)
{
    // One second of samples. Because hz is an integer, that window holds a whole number of cycles
    // and the single DFT bin has no leakage.
    const int n = (int) filter.sampleRate;
    const double w = 2.0 * M_PI * hz / filter.sampleRate;
    // The first second lets the transient die away; the discarded outputs still advance the
    // filter's history.
    for (int i = 0; i < n; ++i)
        filter.process (std::sin (w * i));

    double re = 0.0, im = 0.0;
    // The sine continues from index n, so the input stays one unbroken sinusoid across the settle
    // and measure phases.
    for (int i = n; i < 2 * n; ++i)
    {
        const double y = filter.process (std::sin (w * i));
        re += y * std::cos (w * i);
        im += y * std::sin (w * i);
    }
    // The factor 2/n turns the correlation sums into amplitude. For y = sin, Σsin² over n samples
    // is n/2, so the result is 1.
    return 2.0 / n * std::hypot (re, im);
}

// Every type except 0 appears with a corner of 1 (some with two designs) across 44.1, 48 and 96
// kHz. This includes high corners such as 20 kHz at 96 kHz, where the prewarping matters most.
const std::vector<FilterCase> filterCases {
    { 0, 1000.0, 0.7071, 0.0, 48000.0 },
    { 0, 150.0, 3.0, 0.0, 44100.0 },
    { 1, 2000.0, 0.9, 0.0, 44100.0 },
    { 2, 1000.0, 2.0, 0.0, 48000.0 },
    { 3, 800.0, 3.0, 0.0, 96000.0 },
    { 4, 5000.0, 1.2, 0.0, 48000.0 },
    { 5, 20.0, 0.7071, 0.0, 48000.0 },
    { 5, 360.0, 5.0, 0.0, 44100.0 },
    { 6, 150.0, 0.8, 0.0, 48000.0 },
    { 7, 1500.0, 0.7071, 0.0, 48000.0 },
    { 8, 3000.0, 0.7071, 6.0, 48000.0 },
    { 8, 1200.0, 1.0, -12.0, 44100.0 },
    { 9, 4822.0, 0.7071, 0.0, 48000.0 },
    { 10, 2600.0, 0.8, 0.0, 48000.0 },
    { 10, 20000.0, 0.7071, 0.0, 96000.0 },
    { 11, 7000.0, 0.7071, 0.0, 96000.0 },
    { 12, 500.0, 0.5, 9.0, 48000.0 },
    { 12, 250.0, 0.9, -4.5, 44100.0 },
    { 13, 60.0, 4.0, 0.0, 44100.0 },
    { 14, 2500.0, 1.5, -8.0, 48000.0 },
    { 14, 400.0, 0.7, 10.0, 96000.0 },
};
} // namespace

TEST (BlocksBiquad, CoefficientsMatchAnalogPrototypeOfEveryType)
{
    for (const auto& c : filterCases)
    {
        SCOPED_TRACE ("type " + std::to_string (c.type) + " at " + std::to_string (c.frequency) + " Hz, fs "
                      + std::to_string (c.sampleRate));
        const Biquad filter = makeFilter (c);

        // Points below, at and above the corner, so that passband, transition and stopband are all
        // checked.
        for (double ratio : { 0.1, 0.5, 0.9, 1.0, 1.1, 2.0, 5.0 })
        {
            const double hz = c.frequency * ratio;
            // Frequencies at or above 0.49·fs are skipped because the prewarp tangent grows
            // without bound near Nyquist. Example: 20 kHz × 5 at 96 kHz is 100 kHz and is skipped,
            // while ×2 (40 kHz) is kept.
            if (hz >= 0.49 * c.sampleRate)
                continue;
            const Complex expected = prototypeResponse (c, hz);
            const Complex actual = coefficientResponse (filter, hz);
            // The tolerance is absolute below magnitude 1 and relative above it, so a boosted
            // shelf is not held to a tighter bound than its size allows.
            EXPECT_NEAR (std::abs (actual - expected), 0.0, 1e-9 * std::max (1.0, std::abs (expected)))
                << "at " << hz << " Hz: |H| " << std::abs (actual) << " vs " << std::abs (expected);
        }
    }
}

TEST (BlocksBiquad, SineThroughFilterHasAnalyticGain)
{
    struct SineCase
    {
        FilterCase filter;
        double hz;
    };
    const std::vector<SineCase> cases {
        { { 10, 2600.0, 0.8, 0.0, 48000.0 }, 2600.0 },  // corner of a low-pass: gain q
        { { 10, 2600.0, 0.8, 0.0, 48000.0 }, 9000.0 },
        { { 14, 2500.0, 1.5, -8.0, 48000.0 }, 2500.0 }, // centre of a peak: the peak gain
        { { 7, 150.0, 0.7071, 0.0, 44100.0 }, 150.0 },  // two coincident poles: −6 dB at the corner
        { { 12, 300.0, 1.0, 9.0, 44100.0 }, 40.0 },     // deep in a low shelf: nearly the shelf gain
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("type " + std::to_string (c.filter.type) + " at " + std::to_string (c.hz) + " Hz");
        Biquad filter = makeFilter (c.filter);
        // The measured amplitude must equal the prototype's magnitude. This ties the running
        // filter, not only its coefficients, to the analog design.
        EXPECT_NEAR (measuredGain (filter, c.hz), std::abs (prototypeResponse (c.filter, c.hz)), 1e-6);
    }

    // The landmarks themselves, independent of any prototype.
    Biquad lowPass = makeFilter ({ 10, 2600.0, 0.8, 0.0, 48000.0 });
    EXPECT_NEAR (measuredGain (lowPass, 2600.0), 0.8, 1e-6);
    Biquad peak = makeFilter ({ 14, 2500.0, 1.5, -8.0, 48000.0 });
    EXPECT_NEAR (measuredGain (peak, 2500.0), std::pow (10.0, -8.0 / 20.0), 1e-6);
    Biquad coincident = makeFilter ({ 7, 150.0, 0.7071, 0.0, 44100.0 });
    EXPECT_NEAR (measuredGain (coincident, 150.0), 0.5, 1e-6);
}

TEST (BlocksBiquad, HighShelfAtZeroDbIsIdentity)
{
    const std::vector<FilterCase> cases {
        { 8, 1000.0, 0.7071, 0.0, 48000.0 },
        { 8, 7500.0, 0.3, 0.0, 44100.0 },
        { 8, 80.0, 1.0, 0.0, 96000.0 },
    };

    std::mt19937 rng (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("shelf at " + std::to_string (c.frequency) + " Hz");
        Biquad filter = makeFilter (c);
        // At 0 dB the numerator equals the denominator, so the filter must pass noise unchanged to
        // within rounding.
        EXPECT_DOUBLE_EQ (filter.b0, 1.0);
        EXPECT_DOUBLE_EQ (filter.b1, filter.a1);
        EXPECT_DOUBLE_EQ (filter.b2, filter.a2);

        for (int i = 0; i < 2000; ++i)
        {
            const double x = noise (rng);
            ASSERT_NEAR (filter.process (x), x, 1e-12) << "sample " << i;
        }
    }
}

TEST (BlocksBiquad, UnknownTypeLeavesCoefficientsUnchanged)
{
    for (int unknownType : { 15, 16, 99, -1 })
    {
        SCOPED_TRACE ("type " + std::to_string (unknownType));
        Biquad filter (Biquad::peaking, 2500.0, 1.5, -8.0);
        filter.prepare (44100.0);
        // A full copy taken before the type is changed, so later steps can be compared bitwise.
        const Biquad before = filter;

        // Writing type directly bypasses the constructor. Every later recompute path
        // (calculateCoefficients, both setters and prepare) must then leave the stored
        // coefficients alone.
        filter.type = unknownType;
        filter.calculateCoefficients();
        filter.setFrequency (900.0);
        filter.setGainDb (3.0);
        filter.prepare (96000.0);

        EXPECT_EQ (filter.b0, before.b0);
        EXPECT_EQ (filter.b1, before.b1);
        EXPECT_EQ (filter.b2, before.b2);
        EXPECT_EQ (filter.a1, before.a1);
        EXPECT_EQ (filter.a2, before.a2);
    }
}

TEST (BlocksBiquad, SettersRecomputeOnlyOnChangeAndKeepHistory)
{
    Biquad filter (Biquad::highShelf, 3000.0, 0.7071, 6.0);
    filter.prepare (48000.0);
    filter.process (0.5);
    filter.process (-0.25);

    // Marked coefficients survive setting the same values again.
    filter.b0 = 42.0;
    // A recompute on these same values would overwrite the marker 42 in b0, so its survival shows
    // that the setters compare before recomputing.
    filter.setFrequency (3000.0);
    filter.setGainDb (6.0);
    EXPECT_EQ (filter.b0, 42.0);

    // A new frequency or gain recomputes them exactly as a fresh design,
    // without touching the history.
    filter.setFrequency (2000.0);
    filter.setGainDb (-3.0);
    Biquad fresh (Biquad::highShelf, 2000.0, 0.7071, -3.0);
    fresh.prepare (48000.0);
    EXPECT_EQ (filter.b0, fresh.b0);
    EXPECT_EQ (filter.b1, fresh.b1);
    EXPECT_EQ (filter.a2, fresh.a2);
    // x1 holds the most recent input (−0.25) and x2 the one before it (0.5). The redesign left
    // both untouched.
    EXPECT_EQ (filter.x1, -0.25);
    EXPECT_EQ (filter.x2, 0.5);

    // prepare zeroes the history; the block form equals the sample form
    // summed the same way.
    filter.prepare (48000.0);
    EXPECT_EQ (filter.x1, 0.0);
    EXPECT_EQ (filter.y1, 0.0);

    std::vector<double> block { 1.0, 0.0, -0.5, 0.25, 0.0, 0.0 };
    std::vector<double> expected;
    // fresh has processed nothing since prepare, and filter has just been prepared, so both start
    // with zero history.
    for (double x : block)
        expected.push_back (fresh.processInputFirst (x));
    filter.process (block.data(), (int) block.size());
    for (size_t i = 0; i < block.size(); ++i)
        EXPECT_DOUBLE_EQ (block[i], expected[i]) << "sample " << i;
}

TEST (BlocksBiquad, FiltersInSeriesOverABlockEqualTheSampleChainAndKeepTheirHistories)
{
    auto makeChain = [] {
        std::array<Biquad, 3> chain { Biquad (Biquad::firstOrderHighPass, 20.0), Biquad (Biquad::lowPass, 2600.0, 0.8),
                                      Biquad (Biquad::highShelf, 979.0, 0.5, 15.112) };
        for (auto& f : chain)
            f.prepare (44100.0);
        return chain;
    };
    auto inSeries = makeChain(), perSample = makeChain();

    std::mt19937 rng (3);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    // Blocks of several sizes in a row: each block starts from the histories the last one left.
    for (const int length : { 64, 1, 7, 300 })
    {
        std::vector<double> block ((size_t) length);
        for (auto& x : block)
            x = uniform (rng);

        std::vector<double> expected;
        for (double x : block)
            expected.push_back (perSample[2].processInputFirst (perSample[1].processInputFirst (perSample[0].processInputFirst (x))));

        processInSeries (block.data(), length, inSeries[0], inSeries[1], inSeries[2]);
        // The comparison is exact, bit for bit. The block path must perform the same operations in
        // the same order as the nested input-first calls.
        EXPECT_EQ (block, expected) << "block of " << length;
    }
    // Matching outputs alone would not show that the histories carried across the blocks are
    // equal, so the stored y1 of each filter is compared as well.
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ (inSeries[k].y1, perSample[k].y1) << "filter " << k;
}

TEST (BlocksBiquad, BothSumOrdersAreTheSameFilter)
{
    // The two orders of summing differ by rounding alone, for every design.
    std::mt19937 rng (11);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    // Relies on every type code from firstOrderAllPass to peaking forming one contiguous range.
    for (int type = Biquad::firstOrderAllPass; type <= Biquad::peaking; ++type)
    {
        SCOPED_TRACE (type);
        Biquad inputLast (type, 1200.0, 0.9, 6.0), inputFirst (type, 1200.0, 0.9, 6.0);
        inputLast.prepare (44100.0);
        inputFirst.prepare (44100.0);
        double worst = 0.0, loudest = 0.0;
        for (int n = 0; n < 5000; ++n)
        {
            const double x = uniform (rng);
            const double y = inputLast.process (x);
            worst = std::max (worst, std::abs (y - inputFirst.processInputFirst (x)));
            loudest = std::max (loudest, std::abs (y));
        }
        // Guards against a design that outputs almost nothing passing the relative bound
        // trivially.
        EXPECT_GT (loudest, 0.1);
        EXPECT_LT (worst, 1e-12 * loudest);
    }
}

TEST (BlocksBiquad, FirstOrderSectionsGiveTheFullSectionsResults)
{
    std::mt19937 rng (8);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    for (const int type : { Biquad::firstOrderAllPass, Biquad::firstOrderHighPass, Biquad::firstOrderLowPass })
    {
        SCOPED_TRACE (type);
        Biquad full (type, 2340.0);
        FirstOrderBiquad firstOrder (type, 2340.0);
        full.prepare (44100.0);
        firstOrder.prepare (44100.0);
        for (int n = 0; n < 2000; ++n)
        {
            const double x = uniform (rng);
            // The two orders use separate histories. Each call advances only its own, so all four
            // filters see the same input stream.
            ASSERT_EQ (firstOrder.process (x), full.process (x)) << "sample " << n;
            ASSERT_EQ (firstOrder.processInputFirst (x), full.processInputFirst (x)) << "sample " << n;
        }
    }
}

TEST (BlocksOnePole, CoefficientAndStepResponses)
{
    struct Case
    {
        double hz, sampleRate;
    };
    for (const Case c : { Case { 8.175, 48000.0 }, Case { 7234.0, 44100.0 }, Case { 54.0, 96000.0 } })
    {
        SCOPED_TRACE (std::to_string (c.hz) + " Hz at " + std::to_string (c.sampleRate));
        OnePole lowPass (c.hz);
        // Two objects with the same design, because each call updates the state of the object it
        // is made on.
        OnePole highPass (c.hz);
        lowPass.prepare (c.sampleRate);
        highPass.prepare (c.sampleRate);

        // Example: 1000 Hz at 48 kHz gives 1 − e^(−0.1309) ≈ 0.1227.
        const double coefficient = 1.0 - std::exp (-2.0 * M_PI * c.hz / c.sampleRate);
        EXPECT_DOUBLE_EQ (lowPass.coefficient, coefficient);

        // Unit step: the low-pass approaches 1 and the high-pass decays from
        // 1, both by the factor (1 − coefficient) per sample.
        for (int n = 1; n <= 200; ++n)
        {
            const double remaining = std::pow (1.0 - coefficient, n);
            // Each call moves the state by the coefficient times the remaining gap, leaving the
            // gap (1 − coefficient)ⁿ after n samples.
            ASSERT_NEAR (lowPass.lowPass (1.0), 1.0 - remaining, 1e-12) << "sample " << n;
            ASSERT_NEAR (highPass.highPass (1.0), remaining, 1e-12) << "sample " << n;
        }
    }

    // The constructor designs for 48 kHz; a changed frequency is recomputed,
    // prepare recomputes for the new rate and clears the state.
    OnePole filter (1000.0);
    EXPECT_DOUBLE_EQ (filter.coefficient, 1.0 - std::exp (-2.0 * M_PI * 1000.0 / 48000.0));
    filter.setFrequency (2000.0);
    EXPECT_DOUBLE_EQ (filter.coefficient, 1.0 - std::exp (-2.0 * M_PI * 2000.0 / 48000.0));
    // Makes the state non-zero, so that the clearing done by prepare can be observed.
    filter.lowPass (1.0);
    filter.prepare (96000.0);
    EXPECT_EQ (filter.state, 0.0);
    EXPECT_DOUBLE_EQ (filter.coefficient, 1.0 - std::exp (-2.0 * M_PI * 2000.0 / 96000.0));
}
