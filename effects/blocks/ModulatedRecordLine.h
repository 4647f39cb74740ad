#pragma once

#include "DelayLine.h"
#include "Restartable.h"
#include "Tape.h"
#include "effects/lanes/PerLane.h"

// The record path of a tape echo: what goes onto the tape first passes a short
// line whose read point the tape transport (wow, flutter and the cycle bump)
// moves around its centre. The line is written first and then read on the
// advanced index, so a read of D whole samples returns what was written D − 1
// samples earlier; the centre delay (less that sample) is what the owner takes
// off its own tape reads, so on average the echo keeps its time.
//
// The line holds every lane (V, see Lanes.h); each lane has a transport of its
// own, read at the lane's phase offset.
template <typename V>
struct BasicModulatedRecordLine
{
    BasicDelayLine<V> line;
    PerLane<Restartable<Tape>, V> transport;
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
        transport.forEach ([this] (Restartable<Tape>& t) { t.prepare (sampleRate); });
    }

    void release() { line.release(); }

    void reset() noexcept
    {
        line.reset();
        transport.forEach ([] (Restartable<Tape>& t) { t.reset(); });
    }

    // The flutter rate and the phase of every lane's transport.
    void setRate (double hz) noexcept
    {
        transport.forEach ([hz] (Restartable<Tape>& t) { t.setRate (hz); });
    }

    void setPhase (double cycles) noexcept
    {
        transport.forEach ([cycles] (Restartable<Tape>& t) { t.setPhase (cycles); });
    }

    // One sample of one lane: records f and returns the modulated playback,
    // the read point lying m·depthMs + centreMs back, m being the transport's
    // modulation at phaseOffset; then the transport moves on by one sample.
    // Reads beyond the line are held at its ends.
    template <typename W = V, typename = std::enable_if_t<laneCount<W> == 1>>
    double process (double f, double depthMs, double phaseOffset) noexcept
    {
        const double played = processAt (f, depthMs, transport[0].getLFO (phaseOffset));
        transport[0].advance();
        return played;
    }

    // The transports' modulation of the next n samples, for processAt, each
    // lane at its phase offset (scratch: n samples, for more than one lane):
    // the transports move on by n samples.
    void renderTransport (V* out, int n, V phaseOffset, double* scratch = nullptr) noexcept
    {
        renderLanes (transport, out, n, phaseOffset, scratch);
    }

    // One lane's transport back to its start, over fadeSamples of
    // renderTransport (Restartable); what the line holds carries on.
    void restartTransport (int lane, int fadeSamples) noexcept { transport[(size_t) lane].restart (fadeSamples); }

    // One sample at a modulation rendered ahead, at a depth per lane.
    V processAt (V f, V depthMs, V m) noexcept
    {
        line.write (f);
        return line.read ((m * depthMs + centreMs) * samplesPerMs);
    }
};

using ModulatedRecordLine = BasicModulatedRecordLine<double>;
