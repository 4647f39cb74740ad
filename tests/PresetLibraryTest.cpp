// The factory presets as a table: the library file reads cleanly, and every
// preset, rendered through the processor with a pluck and a drum loop at
// -6 dBFS, stays finite, below full scale and clear of the loop limiter,
// differs from every other preset of its model, and keeps the promise of its
// name.

#include "PresetTestSignals.h"

#include "processor/Effects.h"
#include "processor/PluginProcessor.h"
#include "processor/Presets.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <map>

namespace
{
using presetSignals::rate;
// Each render runs in whole blocks of this size and pads past the input with silence, so a
// render's output length is its length rounded up to a multiple of 512 (1000 samples gives two
// blocks, 1024 samples).
constexpr int blockSize = 512;

// What a host at 120 bpm reports; synced presets then run at their 120 bpm times.
struct HostAt120Bpm final : juce::AudioPlayHead
{
    // Only the tempo is set and every other field of the position is left empty. The
    // NamesKeepTheirPromises test expects a synced preset's delay time to follow this tempo.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm (120.0);
        return position;
    }
};

// One rendered run of one preset. It holds both output channels, whether the loop limiter engaged
// at any point, and the delay time parameter as it stood after the last block.
struct Render
{
    std::array<std::vector<float>, 2> channels;
    // This flag is sticky: it is ORed over every block and both channels, so a single engaged
    // block anywhere makes the whole render count as engaged.
    bool limiterEngaged = false;
    // This is read once after the last block, so a synced preset shows here the time the host
    // tempo produced.
    float delayTimeAfter = 0.0f;
};

// Each call builds a fresh processor, so no delay line or parameter state carries over from one
// preset or one input to the next. The mono input is fed identically to both channels.
Render render (const Preset& preset, const std::vector<float>& input, int length)
{
    NebulonAudioProcessor processor;
    HostAt120Bpm host;
    processor.setPlayHead (&host);
    processor.loadPreset (preset);
    processor.prepareToPlay (rate, blockSize);

    Render result;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += blockSize)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, start + i < (int) input.size() ? input[(size_t) (start + i)] : 0.0f);
        processor.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
        {
            // The processed block is appended whole, including any zero-padded tail of the last
            // block.
            result.channels[(size_t) c].insert (result.channels[(size_t) c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);
            // A channel whose getModel returns null adds nothing to the limiter flag.
            if (auto* model = processor.getModel (c))
                result.limiterEngaged = result.limiterEngaged || model->loopLimiterEngaged();
        }
    }
    result.delayTimeAfter = processor.getParameters().getRawParameterValue ("delayTime")->load();
    processor.releaseResources();
    return result;
}

// Rounds to the nearest sample. If rate were 48000, 20 ms would give 960 samples and 375 ms would
// give 18000.
int samplesAt (double ms) { return (int) std::lround (ms * rate / 1000.0); }

using BandLevels = std::vector<std::array<double, 8>>;

// Loudness of the two channels in octave bands (63 Hz .. 8 kHz), frame by
// frame (2048 samples, Hann window), in dB.
BandLevels bandLevels (const Render& rendered)
{
    // Only whole frames are measured and a trailing partial frame is dropped. Renders of the same
    // input and length therefore give equal frame counts, which distanceDb relies on.
    constexpr int frame = 2048;
    BandLevels levels;
    const auto& left = rendered.channels[0];
    const auto& right = rendered.channels[1];
    for (size_t start = 0; start + frame <= left.size(); start += frame)
    {
        // Each frame is the mid (mean) of the two channels, multiplied by a Hann window that
        // tapers to zero at both ends.
        std::vector<std::complex<double>> x (frame);
        for (int i = 0; i < frame; ++i)
            x[(size_t) i] = 0.5 * (left[start + (size_t) i] + right[start + (size_t) i]) * (0.5 - 0.5 * std::cos (2.0 * M_PI * i / frame));

        // Radix-2 transform, in place.
        for (size_t i = 1, j = 0; i < (size_t) frame; ++i)
        {
            // This is the bit-reversal permutation. j carries the bit-reversed counterpart of i
            // and is advanced by adding one from the top bit down, and each pair is swapped once,
            // only when i < j.
            size_t bit = (size_t) frame >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap (x[i], x[j]);
        }
        // These are the butterfly stages over spans of 2, 4 and so on up to 2048. Each stage
        // merges pairs of half-length transforms that the permutation left adjacent.
        for (size_t length = 2; length <= (size_t) frame; length <<= 1)
        {
            // The twiddle step for this span is e^(-2πi/length). w starts at 1 and is multiplied
            // by it for each k.
            const auto turn = std::polar (1.0, -2.0 * M_PI / (double) length);
            for (size_t i = 0; i < (size_t) frame; i += length)
            {
                std::complex<double> w (1.0);
                for (size_t k = 0; k < length / 2; ++k, w *= turn)
                {
                    const auto even = x[i + k], odd = x[i + k + length / 2] * w;
                    x[i + k] = even + odd;
                    x[i + k + length / 2] = even - odd;
                }
            }
        }

        // Band n covers 44.2·2ⁿ Hz to twice that. Band 0 is 44.2 to 88.4 Hz, centred near 63 Hz,
        // and band 7 is 5657.6 to 11315.2 Hz, around 8 kHz.
        std::array<double, 8> bands {};
        for (size_t band = 0; band < bands.size(); ++band)
        {
            const double low = 44.2 * std::pow (2.0, (double) band), high = 2.0 * low;
            double power = 1.0e-9; // about -90 dB: quieter counts as silence
            // Bin k sits at k·rate/frame Hz, so a band takes the bins from ceil(low·frame/rate) up
            // to but not including high·frame/rate. If rate were 48000, band 0 would take bins 2
            // and 3.
            for (auto bin = (size_t) std::ceil (low * frame / rate); bin < (size_t) (high * frame / rate); ++bin)
                power += std::norm (x[bin]) / (frame * frame);
            bands[band] = 10.0 * std::log10 (power);
        }
        levels.push_back (bands);
    }
    return levels;
}

// How far apart two renders sound: the mean difference of their band levels
// over every band and frame, in dB.
double distanceDb (const BandLevels& levelsA, const BandLevels& levelsB)
{
    // Frames are counted from levelsA, so levelsB must have at least as many. The sum is over
    // absolute differences, so a louder band and a quieter one do not cancel.
    double sum = 0.0;
    for (size_t f = 0; f < levelsA.size(); ++f)
        for (size_t band = 0; band < 8; ++band)
            sum += std::abs (levelsA[f][band] - levelsB[f][band]);
    // A 3 dB result means the band levels differ by 3 dB on average over all 8 bands of every
    // frame.
    return sum / (double) (levelsA.size() * 8);
}

// Returns the largest absolute sample over both channels, or 0 for an empty render.
float peakOf (const Render& rendered)
{
    float peak = 0.0f;
    for (const auto& channel : rendered.channels)
        for (float x : channel)
            peak = std::max (peak, std::abs (x));
    return peak;
}

// Returns false on the first NaN or infinity in either channel.
bool allFinite (const Render& rendered)
{
    for (const auto& channel : rendered.channels)
        for (float x : channel)
            if (! std::isfinite (x))
                return false;
    return true;
}

// The drum loop (2.5 s) and the pluck with its echoes (3 s), per preset,
// rendered once for the whole table.
struct PresetRenders
{
    Render drums, pluck;
    // Default member initialisers run in declaration order, so the levels are computed from drums
    // and pluck after a braced {drums, pluck} has filled those two.
    BandLevels drumLevels = bandLevels (drums), pluckLevels = bandLevels (pluck);
};

// The drum-loop distance and the pluck distance carry equal weight.
double distanceDb (const PresetRenders& a, const PresetRenders& b)
{
    return 0.5 * (distanceDb (a.drumLevels, b.drumLevels) + distanceDb (a.pluckLevels, b.pluckLevels));
}

PresetRenders renderBoth (const Preset& preset)
{
    // These statics are built once on the first call, so every preset, including nudged copies,
    // hears the very same drum loop and pluck.
    static const int drumLength = samplesAt (2500.0), pluckLength = samplesAt (3000.0);
    static const auto drums = presetSignals::drumLoop (drumLength);
    static const auto pluck = presetSignals::pluck (pluckLength);
    // A braced initialiser evaluates left to right, so the drum render always runs before the
    // pluck render.
    return { render (preset, drums, drumLength), render (preset, pluck, pluckLength) };
}

// The whole library is rendered once and shared by every PresetRenders test. Entry i belongs to
// PresetLibrary::factory().all()[i], which is how the tests pair renders with presets.
const std::vector<PresetRenders>& libraryRenders()
{
    static const auto renders = [] {
        std::vector<PresetRenders> all;
        for (const auto& preset : PresetLibrary::factory().all())
            all.push_back (renderBoth (preset));
        return all;
    }();
    return renders;
}

// Returns the raw JSON as a juce::var, so a test can see exactly the numbers written in the file
// rather than the values after the library has read them.
juce::var readLibraryFile()
{
    return juce::JSON::parse (juce::File (NEBULON_SOURCE_DIR).getChildFile ("resources/presets/factory-presets.json"));
}
} // namespace

TEST (PresetLibrary, TheFileReadsWithoutProblemsAndEveryModelHasFourDistinctlyNamedPresets)
{
    const auto file = juce::File (NEBULON_SOURCE_DIR).getChildFile ("resources/presets/factory-presets.json");
    juce::StringArray problems;
    const auto fromFile = PresetLibrary::fromJson (file.loadFileAsString(), problems);
    EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("\n");

    const auto& library = PresetLibrary::factory();
    // ASSERT stops the test here, before the loop below can index past the shorter of the two
    // lists.
    ASSERT_EQ (library.all().size(), fromFile.all().size()) << "the compiled library is the file's";
    for (size_t i = 0; i < library.all().size(); ++i)
    {
        EXPECT_EQ (library.all()[i].fullName(), fromFile.all()[i].fullName());
        EXPECT_EQ (library.all()[i].values, fromFile.all()[i].values);
        EXPECT_TRUE (library.all()[i].purpose.isNotEmpty()) << library.all()[i].fullName();
    }

    // Each model from firstEffect to lastEffect needs at least four presets, and a failure is
    // labelled through effectDisplayNames[model - 1].
    for (int model = Processor::firstEffect; model <= Processor::lastEffect; ++model)
        EXPECT_GE (library.forModel (model).size(), 4u) << effectDisplayNames[(size_t) model - 1];
}

TEST (PresetLibrary, EveryValueInTheFileIsOneTheParameterHoldsExactly)
{
    // A value the parameter would move (out of range, off its step) would
    // make the recalled preset differ from the file.
    const auto file = readLibraryFile();
    // getArray gives null when "presets" is missing or is not an array, and the ASSERT below ends
    // the test in that case.
    const auto* entries = file.getProperty ("presets", {}).getArray();
    ASSERT_NE (entries, nullptr);
    const auto& library = PresetLibrary::factory();
    ASSERT_EQ ((size_t) entries->size(), library.all().size());
    for (size_t i = 0; i < library.all().size(); ++i)
    {
        auto* values = (*entries)[(int) i].getProperty ("values", {}).getDynamicObject();
        ASSERT_NE (values, nullptr);
        for (const auto& property : values->getProperties())
        {
            // parameterIndexOf gives a negative index for an id that is not a parameter.
            const int index = parameterIndexOf (property.name.toString().toRawUTF8());
            ASSERT_GE (index, 0);
            const auto& definition = parameterDefinitions[(size_t) index];
            const juce::NormalisableRange<float> range (definition.start, definition.end, definition.step, definition.skew);
            const float stored = library.all()[i].values[(size_t) index];
            EXPECT_NEAR (stored, (double) property.value, 1.0e-6) << library.all()[i].fullName() << " " << definition.id;
            // The stored value is normalised, converted back and snapped to the range's step. Any
            // value outside the range or off the step would come back changed, and then this
            // equality fails.
            EXPECT_EQ (range.snapToLegalValue (range.convertFrom0to1 (range.convertTo0to1 (stored))), stored) << library.all()[i].fullName() << " " << definition.id;
        }
    }
}

TEST (PresetLibrary, ReadingLeavesOutWhatIsNotAPresetAndFillsInDefaults)
{
    struct Case
    {
        const char* entry;
        bool read;
    };
    // Each entry is read on its own inside a presets array. Reading keeps it exactly when no
    // problem is reported. An out-of-range value is clamped silently, while an unknown model, an
    // empty name, a name with "/", a "program" value, an unknown parameter or a text value drops
    // the entry with a problem.
    const Case cases[] {
        { R"({ "model": "Digital", "name": "Plain" })", true },
        { R"({ "model": "Digital", "name": "Far", "values": { "delayTime": 9000, "mix": -4 } })", true },
        { R"({ "model": "Digitl", "name": "Typo" })", false },
        { R"({ "model": "Digital", "name": "" })", false },
        { R"({ "model": "Digital", "name": "A/B" })", false },
        { R"({ "model": "Digital", "name": "Model", "values": { "program": 3 } })", false },
        { R"({ "model": "Digital", "name": "Unknown", "values": { "delay": 300 } })", false },
        { R"({ "model": "Digital", "name": "Text", "values": { "delayTime": "long" } })", false },
    };
    for (const auto& c : cases)
    {
        juce::StringArray problems;
        const auto library = PresetLibrary::fromJson (juce::String (R"({ "presets": [ )") + c.entry + " ] }", problems);
        EXPECT_EQ (library.all().size(), c.read ? 1u : 0u) << c.entry;
        // Problems must be empty exactly when the entry is kept. A dropped entry must also report
        // why.
        EXPECT_EQ (problems.isEmpty(), c.read) << c.entry;
    }

    juce::StringArray problems;
    // When two presets of one model share a name, the first is kept and the second is dropped with
    // one problem.
    const auto library = PresetLibrary::fromJson (R"({ "presets": [ { "model": "Digital", "name": "Far", "values": { "delayTime": 9000, "mix": -4 } },
                                                                      { "model": "Digital", "name": "Far" } ] })", problems);
    ASSERT_EQ (library.all().size(), 1u);
    EXPECT_EQ (problems.size(), 1) << "a second preset of the same name";
    const auto& far = library.all().front();
    EXPECT_EQ (far.model(), (int) Processor::digital);
    // 9000 ms and -4 % are pulled to their range ends, 2000 and 0.
    EXPECT_EQ (far.value ("delayTime"), 2000.0f);
    EXPECT_EQ (far.value ("mix"), 0.0f);
    EXPECT_EQ (far.value ("feedback"), 50.0f) << "left out: the default";
    EXPECT_EQ (far.fullName(), "Digital - Far");
}

TEST (PresetRenders, EveryPresetStaysFiniteBelowFullScaleAndClearOfTheLoopLimiter)
{
    const auto& library = PresetLibrary::factory().all();
    const auto& renders = libraryRenders();
    for (size_t i = 0; i < library.size(); ++i)
        for (const auto* rendered : { &renders[i].drums, &renders[i].pluck })
        {
            SCOPED_TRACE (library[i].fullName() + (rendered == &renders[i].drums ? ", drum loop" : ", pluck"));
            // ASSERT returns from the whole test, so the first non-finite render ends the check of
            // every remaining preset.
            ASSERT_TRUE (allFinite (*rendered));
            // A peak of 1.0 is 0 dBFS, and the message converts the peak to dBFS.
            EXPECT_LE (peakOf (*rendered), 1.0f) << "peak " << juce::Decibels::gainToDecibels (peakOf (*rendered)) << " dBFS";
            EXPECT_FALSE (rendered->limiterEngaged);
        }
}

TEST (PresetRenders, EveryPresetSoundsUnlikeEveryOtherOfItsModel)
{
    // The mean difference of octave-band levels over the drum loop and the
    // pluck with its echoes; two settings a musician hears as the same sound
    // differ by a fraction of a dB.
    constexpr double minimumDb = 3.0;
    const auto& library = PresetLibrary::factory().all();
    const auto& renders = libraryRenders();

    // The measure's scale: a preset against itself with its feedback and
    // tone a step away, as a musician nudging the knobs would leave it.
    for (size_t i : { (size_t) 0, library.size() / 2, library.size() - 1 })
    {
        auto nudged = library[i];
        nudged.setValue ("feedback", nudged.value ("feedback") + 2.0f);
        nudged.setValue ("tone", nudged.value ("tone") + 2.0f);
        // A nudge must measure under a third of the threshold, under 1 dB, so the 3 dB threshold
        // sits well above what knob-nudging moves.
        EXPECT_LT (distanceDb (renders[i], renderBoth (nudged)), minimumDb / 3.0) << library[i].fullName() << ", nudged";
    }

    // Each unordered pair is checked once, and only pairs of the same model are compared.
    for (size_t a = 0; a < library.size(); ++a)
        for (size_t b = a + 1; b < library.size(); ++b)
        {
            if (library[a].model() != library[b].model())
                continue;
            EXPECT_GE (distanceDb (renders[a], renders[b]), minimumDb) << library[a].fullName() << " and " << library[b].fullName();
        }
}

TEST (PresetRenders, NamesKeepTheirPromises)
{
    // Rendered with a click (one sample at -6 dBFS): an echo is where the
    // output reaches 30 % of its largest value after the first 20 ms.
    const int length = samplesAt (1200.0);
    std::vector<float> click ((size_t) length, 0.0f);
    // 0.5 is about -6 dBFS, on the left and right channels alike.
    click[0] = 0.5f;

    int promises = 0;
    for (const auto& preset : PresetLibrary::factory().all())
    {
        SCOPED_TRACE (preset.fullName());
        const auto& name = preset.name;
        // These are substring tests, so one name can match several promises and then faces every
        // matching check.
        const bool slapback = name.contains ("Slapback");
        const bool dottedEighth = name.contains ("Dotted Eighth");
        const bool quarter = name.contains ("Quarter");
        if (! slapback && ! dottedEighth && ! quarter)
            continue;
        ++promises;

        const auto rendered = render (preset, click, length);
        const auto& out = rendered.channels[0];
        // The first 20 ms are skipped so that the dry click itself does not set the loudness
        // reference.
        float loudest = 0.0f;
        for (int i = samplesAt (20.0); i < length; ++i)
            loudest = std::max (loudest, std::abs (out[(size_t) i]));
        // A render that is silent after 20 ms ends the test, since every 30 % threshold would then
        // be zero.
        ASSERT_GT (loudest, 0.0f);
        // Only the left channel is examined. The window is half-open, running from fromMs
        // inclusive to toMs exclusive in samples.
        const auto echoWithin = [&] (double fromMs, double toMs) {
            for (int i = samplesAt (fromMs); i < samplesAt (toMs); ++i)
                if (std::abs (out[(size_t) i]) >= 0.3f * loudest)
                    return true;
            return false;
        };

        if (slapback)
        {
            EXPECT_TRUE (echoWithin (20.0, 150.0)) << "a first echo under 150 ms";
            EXPECT_LT (preset.value ("feedback"), 30.0f) << "a slap, not a train of repeats";
        }
        if (dottedEighth || quarter)
        {
            // At 120 bpm a quarter note lasts 500 ms and a dotted eighth lasts 0.75 × 500 = 375
            // ms.
            const double ms = dottedEighth ? 375.0 : 500.0;
            EXPECT_EQ (preset.value ("tempoSync"), 1.0f);
            EXPECT_EQ (preset.value ("subdivision"), dottedEighth ? 6.0f : 0.0f);
            EXPECT_EQ (rendered.delayTimeAfter, (float) ms) << "synced at 120 bpm";
            // The echo may fall anywhere within ±4 ms of the note, for example 371 to 379 ms for a
            // dotted eighth.
            EXPECT_TRUE (echoWithin (ms - 4.0, ms + 4.0)) << "an echo at " << ms << " ms";
            // Nothing may reach 30 % between 20 ms and half the note, which is 187.5 ms for a
            // dotted eighth and 250 ms for a quarter.
            EXPECT_FALSE (echoWithin (20.0, ms * 0.5)) << "nothing earlier than half the note";
        }
    }
    // The test needs at least 11 presets carrying one of the three names, so renaming them cannot
    // quietly skip these checks.
    EXPECT_GE (promises, 11) << "every model has a slapback or a synced preset";
}

TEST (PresetLibrary, TheManualListsEveryPresetUnderItsModelOneLineEach)
{
    const auto manual = juce::File (NEBULON_SOURCE_DIR).getChildFile ("docs/manual.md").loadFileAsString();
    // The section runs from the "## Factory presets" heading up to the next "## " heading. If the
    // heading is missing, the section is empty and the ASSERT below fails.
    const auto section = manual.fromFirstOccurrenceOf ("\n## Factory presets\n", false, false).upToFirstOccurrenceOf ("\n## ", false, false);
    ASSERT_TRUE (section.isNotEmpty());

    juce::StringArray lines;
    lines.addLines (section);
    juce::String model;
    int listed = 0;
    for (const auto& line : lines)
    {
        // A bold line such as "**Digital**" sets the model for the list lines that follow it.
        if (line.startsWith ("**") && line.endsWith ("**"))
            model = line.removeCharacters ("*");
        else if (line.startsWith ("- "))
        {
            ++listed;
            // The name is the text between "- " and the first ": ", looked up as "Model - Name". A
            // line without ": " uses all of its text.
            const auto* preset = PresetLibrary::factory().find (model + " - " + line.substring (2).upToFirstOccurrenceOf (": ", false, false));
            ASSERT_NE (preset, nullptr) << line;
            EXPECT_EQ (line, "- " + preset->name + ": " + preset->purpose);
        }
    }
    // The number of list lines must equal the library size.
    EXPECT_EQ (listed, (int) PresetLibrary::factory().all().size());
}
