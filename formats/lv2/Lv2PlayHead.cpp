/*
 * Follows the host's transport for one instance. The constructor maps the URIDs it needs; without
 * a map they stay 0, and read ignores everything. read parses a time:Position object and replaces
 * only the fields it carries that are within bounds. advance extrapolates frame and beats between
 * events. getPosition converts the result into the framework's PositionInfo. Instance calls read
 * at an event's frame and advance after each processed piece, so the position keeps up with the
 * audio.
 */
#include "formats/lv2/Lv2PlayHead.h"

#include <lv2/time/time.h>

#include <cmath>
#include <cstring>

namespace lv2plugin
{
namespace
{
// Bounds on what a host may send, so that no count or metre overflows the
// integers it is reported in: numbers beyond them are ignored, or held at
// the largest count.
constexpr double largestMetreNumber = 1024.0;
// A speed beyond ±1024 is ignored, and the previous speed is kept.
constexpr double largestSpeed = 1024.0;
constexpr double largestCount = 9.0e18; // below 2^63
} // namespace

PlayHead::PlayHead (LV2_URID_Map* map, double sampleRate) : rate (sampleRate)
{
    // urids.position stays 0, which makes read return at once.
    if (map == nullptr)
        return;

    auto id = [map] (const char* uri) { return map->map (map->handle, uri); };
    urids.sequence = id (LV2_ATOM__Sequence);
    urids.object = id (LV2_ATOM__Object);
    urids.blank = id (LV2_ATOM__Blank);
    urids.floatType = id (LV2_ATOM__Float);
    urids.doubleType = id (LV2_ATOM__Double);
    urids.intType = id (LV2_ATOM__Int);
    urids.longType = id (LV2_ATOM__Long);
    urids.position = id (LV2_TIME__Position);
    urids.frame = id (LV2_TIME__frame);
    urids.speed = id (LV2_TIME__speed);
    urids.bar = id (LV2_TIME__bar);
    urids.barBeat = id (LV2_TIME__barBeat);
    urids.beat = id (LV2_TIME__beat);
    urids.beatUnit = id (LV2_TIME__beatUnit);
    urids.beatsPerBar = id (LV2_TIME__beatsPerBar);
    urids.beatsPerMinute = id (LV2_TIME__beatsPerMinute);
}

// The atom's type selects the C type; the size is checked before copying, and memcpy avoids
// relying on alignment. An Int atom of 4 bytes holding 120 yields 120.0. NaN and infinity are
// rejected.
bool PlayHead::numberOf (const LV2_Atom* value, double& number) const noexcept
{
    const auto* body = reinterpret_cast<const char*> (value + 1);
    auto take = [&] (auto sample) {
        if (value->size < sizeof (sample))
            return false;
        std::memcpy (&sample, body, sizeof (sample));
        number = (double) sample;
        return true;
    };
    if (! ((value->type == urids.floatType && take (0.0f)) || (value->type == urids.doubleType && take (0.0))
           || (value->type == urids.intType && take (int32_t {})) || (value->type == urids.longType && take (int64_t {}))))
        return false;
    return std::isfinite (number);
}

void PlayHead::read (const LV2_Atom* atom, uint32_t size) noexcept
{
    // Rejects an event that is too small, an atom larger than its event, or one that is not an
    // object.
    if (urids.position == 0 || size < sizeof (LV2_Atom_Object) || atom->size + sizeof (LV2_Atom) > size
        || (atom->type != urids.object && atom->type != urids.blank))
        return;

    const auto* object = reinterpret_cast<const LV2_Atom_Object*> (atom);
    if (object->body.otype != urids.position)
        return;

    // The properties follow the object's header, each padded to 8 bytes; one
    // that would reach past the object ends the walk.
    double newFrame = frame, newSpeed = speed, newBpm = bpm, newBar = bar, newBarBeat = -1.0, newBeat = -1.0;
    // newBarBeat stays -1 unless a non-negative bar beat arrives, which marks it as absent.
    double newBeatsPerBar = beatsPerBar, newBeatUnit = beatUnit;
    bool gotFrame = false, gotBar = false, gotBeat = false, gotBpm = false;

    const auto* bytes = reinterpret_cast<const char*> (&object->body);
    uint32_t offset = sizeof (LV2_Atom_Object_Body);
    while (offset + sizeof (LV2_Atom_Property_Body) <= object->atom.size)
    {
        const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*> (bytes + offset);
        const uint32_t length = (uint32_t) sizeof (LV2_Atom_Property_Body) + property->value.size;
        // The loop keeps at least 16 bytes past offset, so this subtraction cannot wrap.
        if (property->value.size > object->atom.size - offset - sizeof (LV2_Atom_Property_Body))
            break;
        offset += lv2_atom_pad_size (length);

        double number = 0.0;
        // Values that are not numbers, or are not finite, are skipped.
        if (! numberOf (&property->value, number))
            continue;

        if (property->key == urids.frame)
            newFrame = number, gotFrame = true;
        else if (property->key == urids.speed && std::abs (number) <= largestSpeed)
            newSpeed = number;
        else if (property->key == urids.beatsPerMinute && number >= 0.0)
            newBpm = number, gotBpm = true;
        else if (property->key == urids.bar)
            newBar = number, gotBar = true;
        else if (property->key == urids.barBeat && number >= 0.0)
            newBarBeat = number;
        else if (property->key == urids.beat)
            newBeat = number, gotBeat = true;
        else if (property->key == urids.beatsPerBar && number > 0.0 && number <= largestMetreNumber)
            newBeatsPerBar = number;
        else if (property->key == urids.beatUnit && number >= 1.0 && number <= largestMetreNumber)
            newBeatUnit = number;
    }

    // Any position object makes the position known, even one without a frame.
    known = true;
    frame = gotFrame ? newFrame : frame;
    speed = newSpeed;
    bpm = newBpm;
    // Once a tempo has been received, hasBpm stays true.
    hasBpm = hasBpm || gotBpm;
    beatsPerBar = newBeatsPerBar;
    // The beat unit is truncated, so 4.0 becomes 4.
    beatUnit = (int) newBeatUnit;

    // The beat position: the host's own count, or the bar and the beat in it
    // (all some hosts send).
    if (gotBar)
        bar = newBar, hasBar = true;
    if (gotBeat)
    {
        beats = newBeat;
        hasBeats = true;
        // Beat 10.5 with bar beat 2.5 gives a bar start of 8; without a bar beat and with 4 beats
        // per bar, floor(10.5 / 4) × 4 also gives 8.
        barStart = newBarBeat >= 0.0 ? newBeat - newBarBeat : (beatsPerBar > 0.0 ? std::floor (newBeat / beatsPerBar) * beatsPerBar : newBeat);
    }
    else if (gotBar && newBarBeat >= 0.0 && beatsPerBar > 0.0)
    {
        // Bar 3 with 4 beats per bar and bar beat 1.5 gives a bar start of 12 and 13.5 beats.
        barStart = newBar * beatsPerBar;
        beats = barStart + newBarBeat;
        hasBeats = true;
    }
}

void PlayHead::advance (int numSamples) noexcept
{
    if (! known || speed == 0.0 || numSamples <= 0)
        return;

    // A speed of 2 moves the frame 2 samples per sample processed; a negative speed moves it back.
    const double samples = speed * numSamples;
    frame += samples;
    if (! hasBeats || ! hasBpm)
        return;

    // Beats advance at bpm / 60 per second; 48000 samples at 48000 Hz and 120 bpm add 2 beats.
    beats += samples / rate * bpm / 60.0;
    if (beatsPerBar > 0.0 && (beats < barStart || beats >= barStart + beatsPerBar))
    {
        // With a bar start of 8, 4 beats per bar and 13 beats, one bar is moved, giving a bar
        // start of 12. Moving backwards gives a negative count.
        const double barsMoved = std::floor ((beats - barStart) / beatsPerBar);
        barStart += barsMoved * beatsPerBar;
        bar += barsMoved;
    }
}

juce::Optional<juce::AudioPlayHead::PositionInfo> PlayHead::getPosition() const
{
    if (! known)
        return {};

    // What a VST3 host reports: its sample position (never before the
    // origin), whether it plays, and tempo, metre and quarter-note positions
    // where it has them.
    PositionInfo info;
    // The frame is held between 0 and largestCount before being floored to whole samples.
    const auto samples = (juce::int64) std::floor (juce::jlimit (0.0, largestCount, frame));
    info.setTimeInSamples (samples);
    info.setTimeInSeconds ((double) samples / rate);
    info.setIsPlaying (speed != 0.0);
    info.setIsRecording (false);
    info.setIsLooping (false);
    if (hasBpm)
        info.setBpm (bpm);
    // The metre is reported only once it is at least one beat per bar with a known unit.
    if (beatsPerBar >= 1.0 && beatUnit > 0)
        info.setTimeSignature (TimeSignature { (int) beatsPerBar, beatUnit });
    if (hasBeats)
    {
        // With a beat unit of 8, each beat is 0.5 quarters, so 6 beats are 3 quarters.
        info.setPpqPosition (beats * quartersPerBeat());
        info.setPpqPositionOfLastBarStart (barStart * quartersPerBeat());
    }
    if (hasBar)
        info.setBarCount ((juce::int64) juce::jlimit (-largestCount, largestCount, bar));
    return info;
}
} // namespace lv2plugin
