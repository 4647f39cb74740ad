#pragma once

// The host's transport as an LV2 plug-in learns it: time:Position events on
// an atom input, sent only when something changes (a locate, a change of
// speed, tempo or metre). The last position is kept and moved on by the
// samples processed, and the processor reads it through the framework's
// play head, as it reads a VST3 host's transport.

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/urid/urid.h>

#include <juce_audio_processors/juce_audio_processors.h>

namespace lv2plugin
{
class PlayHead final : public juce::AudioPlayHead
{
public:
    // Without a URID map no event can be read, and the play head never has a
    // position (as a host without transport).
    PlayHead (LV2_URID_Map* map, double sampleRate);

    // Takes what a time:Position object carries; anything else is ignored.
    // `atom` points at an event's body, of `size` bytes in all.
    void read (const LV2_Atom* atom, uint32_t size) noexcept;

    // Moves the position on by `numSamples` at the host's speed.
    void advance (int numSamples) noexcept;

    bool hasTempo() const noexcept { return hasBpm; }
    juce::Optional<PositionInfo> getPosition() const override;

    // The sequence type an events port carries.
    LV2_URID sequenceType() const noexcept { return urids.sequence; }

private:
    struct Urids
    {
        LV2_URID sequence = 0, object = 0, blank = 0;
        LV2_URID floatType = 0, doubleType = 0, intType = 0, longType = 0;
        LV2_URID position = 0, frame = 0, speed = 0, bar = 0, barBeat = 0, beat = 0, beatUnit = 0, beatsPerBar = 0, beatsPerMinute = 0;
    };

    // The number an atom holds, whichever numeric type the host chose.
    bool numberOf (const LV2_Atom* value, double& number) const noexcept;
    double quartersPerBeat() const noexcept { return beatUnit > 0 ? 4.0 / beatUnit : 1.0; }

    Urids urids;
    const double rate;

    bool known = false;
    double frame = 0.0;       // samples since the host's origin
    double speed = 0.0;       // 1 while playing, 0 stopped
    double bpm = 0.0;
    double beats = 0.0;       // beats since the origin, in the host's beat unit
    double barStart = 0.0;    // beats at the start of the current bar
    double bar = 0.0;         // bars since the origin
    double beatsPerBar = 0.0; // 0 while the host gave no metre
    int beatUnit = 0;
    bool hasBpm = false, hasBeats = false, hasBar = false;
};
} // namespace lv2plugin
