#pragma once

#include <algorithm>

// A free-running modulation source (an Lfo, a Tape) that can be sent back to
// its start without a jump in its values.
//
// restart (fadeSamples) restarts the source (its own restart()). With a fade,
// a copy of the source as it was running keeps running beside it, and for
// fadeSamples samples render() moves from the copy's values to the restarted
// source's along a smooth step (zero slope at both ends), so a read point the
// values move glides to its new place instead of jumping. The restarted
// source itself runs untouched all along: past the fade the values are
// exactly those of a restart without one.
//
// Only render() fades; the sample-by-sample value() and advance() of the
// source give the restarted source alone.
template <typename Source>
struct Restartable : Source
{
    using Source::Source;

    Source fading;      // the source as it ran before the restart
    int fadeLength = 0;
    int faded = 0;      // samples of the fade rendered so far

    void restart (int fadeSamples) noexcept
    {
        // A restart within a fade fades from the source alone, not from the
        // blend heard so far: only restarts closer together than a fade step.
        fading = static_cast<const Source&> (*this);
        fadeLength = std::max (fadeSamples, 0);
        faded = 0;
        Source::restart();
    }

    // Preparing or resetting the source ends a fade.
    template <typename... Args>
    void prepare (Args... args) noexcept
    {
        Source::prepare (args...);
        fadeLength = faded = 0;
    }

    void reset() noexcept
    {
        Source::reset();
        fadeLength = faded = 0;
    }

    bool isFading() const noexcept { return faded < fadeLength; }

    // As the source's render, with a fade in progress applied.
    void render (double* out, int n, double phaseOffset) noexcept
    {
        Source::render (out, n, phaseOffset);
        if (isFading())
            fadeInto (out, n, phaseOffset);
    }

private:
    void fadeInto (double* out, int n, double phaseOffset) noexcept
    {
        // The running copy is rendered a few samples at a time on the stack:
        // the audio thread allocates nothing.
        constexpr int chunk = 64;
        double from[chunk];
        const double scale = 1.0 / (double) (fadeLength + 1);

        for (int i = 0; i < n && isFading();)
        {
            const int count = std::min ({ chunk, n - i, fadeLength - faded });
            fading.render (from, count, phaseOffset);
            for (int j = 0; j < count; ++j)
            {
                const double t = (double) (faded + j + 1) * scale;
                const double w = t * t * (3.0 - 2.0 * t);
                out[i + j] = from[j] + (out[i + j] - from[j]) * w;
            }
            i += count;
            faded += count;
        }
    }
};
