#pragma once

#include "DelayLine.h"
#include "Restartable.h"
#include "Tape.h"

// The record path of a tape echo: what goes onto the tape first passes a short
// line whose read point the tape transport (wow, flutter and the cycle bump)
// moves around its centre. The line is written first and then read on the
// advanced index, so a read of D whole samples returns what was written D − 1
// samples earlier; the centre delay (less that sample) is what the owner takes
// off its own tape reads, so on average the echo keeps its time.
struct ModulatedRecordLine
{
    DelayLine line;
    Restartable<Tape> transport;
    double centreMs = 5.0;
    double sampleRate = 48000.0;
    double samplesPerMs = 48.0;

    // Sizes the line for twice the centre delay, zeroed. Allocates: call from
    // prepare only.
    void prepare (double newSampleRate, double newCentreMs)
    {
        sampleRate = newSampleRate;
        samplesPerMs = sampleRate / 1000.0;
        centreMs = newCentreMs;
        line.allocate (2.0 * centreMs, sampleRate);
        transport.prepare (sampleRate);
    }

    void release() { line.release(); }

    void reset() noexcept
    {
        line.reset();
        transport.reset();
    }

    // One sample: records f and returns the modulated playback, the read point
    // lying m·depthMs + centreMs back, m being the transport's modulation at
    // phaseOffset; then the transport moves on by one sample. Reads beyond the
    // line are held at its ends.
    double process (double f, double depthMs, double phaseOffset) noexcept
    {
        const double played = processAt (f, depthMs, transport.getLFO (phaseOffset));
        transport.advance();
        return played;
    }

    // The transport's modulation of the next n samples, for processAt: the
    // transport moves on by n samples.
    void renderTransport (double* out, int n, double phaseOffset) noexcept { transport.render (out, n, phaseOffset); }

    // The transport back to its start, over fadeSamples of renderTransport
    // (Restartable); what the line holds carries on.
    void restartTransport (int fadeSamples) noexcept { transport.restart (fadeSamples); }

    // One sample at a modulation rendered ahead.
    double processAt (double f, double depthMs, double m) noexcept
    {
        line.write (f);
        return line.read ((m * depthMs + centreMs) * samplesPerMs);
    }
};
