// The command-line renderer, run as a user runs it, on generated files.

#include "processor/Effects.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Every generated input is written at this rate, and the first test expects it back as the output
// rate.
constexpr double rate = 44100.0;

// exitCode stays -1 and messages empty when the tool cannot be started.
struct Rendered
{
    int exitCode = -1;
    juce::String messages;
};

// Each test works in a folder of its own: the TemporaryFile supplies only a unique path, which
// SetUp makes into a directory and TearDown deletes with everything in it.
class Renderer : public testing::Test
{
protected:
    juce::TemporaryFile folderName;
    juce::File folder;

    void SetUp() override
    {
        folder = folderName.getFile();
        ASSERT_TRUE (folder.createDirectory());
    }
    void TearDown() override { folder.deleteRecursively(); }

    // A path inside the test's folder; nothing is created.
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    // Plucked tones with silence between them, and one click at 100 ms.
    static juce::AudioBuffer<float> plucks (int channels, double seconds)
    {
        // Truncated to whole samples: 1 s is 44100, 0.5 s is 22050.
        const int length = (int) (seconds * rate);
        juce::AudioBuffer<float> audio (channels, length);
        audio.clear();
        for (int c = 0; c < channels; ++c)
        {
            // A lone click of 0.9 at sample 4410, followed by silence up to 0.4 s.
            audio.setSample (c, (int) (0.1 * rate), 0.9f);
            // From sample 17640 on, a sine of 220 Hz on channel 0 and 330 Hz on channel 1,
            // starting at 0.5 and falling by a factor of e every 125 ms.
            for (int i = (int) (0.4 * rate); i < length; ++i)
            {
                const double t = (i - 0.4 * rate) / rate;
                audio.setSample (c, i, (float) (0.5 * std::exp (-8.0 * t) * std::sin (2.0 * M_PI * (220.0 + 110.0 * c) * t)));
            }
        }
        return audio;
    }

    juce::File writeWav (const juce::String& name, const juce::AudioBuffer<float>& audio, int bitsPerSample) const
    {
        const auto target = file (name);
        target.deleteFile(); // a file stream would append to it
        juce::WavAudioFormat wav;
        // The writer takes over the stream, and the file is completed when the writer is destroyed
        // on return.
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (target.createOutputStream().release(), rate, (unsigned) audio.getNumChannels(), bitsPerSample, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return target;
    }

    juce::File writeInput (const juce::String& name, int channels, double seconds = 1.0) const
    {
        // Inputs are 24-bit PCM.
        return writeWav (name, plucks (channels, seconds), 24);
    }

    enum class Float64Header
    {
        formatTag3,
        extensibleFloat,
        extensibleInteger, // 64-bit integers: a format no reader takes
    };

    // A WAV of 64-bit float samples written byte by byte, whose header may
    // claim frames that the file does not hold.
    juce::File writeFloat64Wav (const juce::String& name, const juce::AudioBuffer<float>& audio, Float64Header header, int framesClaimedMore = 0) const
    {
        const int channels = audio.getNumChannels(), frames = audio.getNumSamples();
        const bool extensible = header != Float64Header::formatTag3;
        // The data chunk size counts the claimed frames too: stereo 0.5 s is 22050 × 2 × 8 =
        // 352800 bytes, or 368800 with 1000 frames claimed more, while only 352800 bytes follow.
        const auto dataBytes = (juce::uint32) ((frames + framesClaimedMore) * channels * 8);

        juce::MemoryOutputStream bytes;
        bytes.write ("RIFF", 4);
        // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk header (8)
        // and body (16 or 40) and the data chunk header (8), giving 36 or 60 plus the data.
        bytes.writeInt ((int) ((extensible ? 60 : 36) + dataBytes));
        bytes.write ("WAVEfmt ", 8);
        bytes.writeInt (extensible ? 40 : 16);
        // 0xfffe is WAVE_FORMAT_EXTENSIBLE and 3 is IEEE float.
        bytes.writeShort ((short) (extensible ? 0xfffe : 3));
        bytes.writeShort ((short) channels);
        bytes.writeInt ((int) rate);
        // Bytes per second and per frame at 8 bytes a sample: for stereo 44100 × 2 × 8 = 705600
        // and 16.
        bytes.writeInt ((int) rate * channels * 8);
        bytes.writeShort ((short) (channels * 8));
        bytes.writeShort (64);
        if (extensible)
        {
            // The extension's 22 bytes: valid bits (2), channel mask (4) and sub-format GUID (16).
            bytes.writeShort (22);
            bytes.writeShort (64);
            bytes.writeInt (channels == 2 ? 3 : 4); // front left and right, or front centre
            // The sub-format GUID: 00000003-... (float) or 00000001-... (integer).
            const juce::uint8 subFormat[16] { header == Float64Header::extensibleFloat ? (juce::uint8) 3 : (juce::uint8) 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
            bytes.write (subFormat, sizeof (subFormat));
        }
        bytes.write ("data", 4);
        bytes.writeInt ((int) dataBytes);
        // Interleaved doubles frame by frame; the extra frames the header claims are never
        // written.
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                bytes.writeDouble ((double) audio.getSample (c, i));

        const auto target = file (name);
        // The whole file is written in one go, replacing any earlier file of that name.
        target.replaceWithData (bytes.getData(), bytes.getDataSize());
        return target;
    }

    // Runs the built renderer as a child process with the given arguments and returns what it
    // printed and its exit code.
    static Rendered render (const juce::StringArray& arguments)
    {
        juce::StringArray command { NEBULON_RENDER_TOOL };
        command.addArray (arguments);
        juce::ChildProcess process;
        Rendered result;
        if (! process.start (command))
            return result;
        // All output is read first, until the process closes it; the wait of up to 60 s then lets
        // the exit code be read.
        result.messages = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        result.exitCode = (int) process.getExitCode();
        return result;
    }

    // Returns an empty buffer when no registered format reads the file, leaving *sampleRate
    // untouched.
    static juce::AudioBuffer<float> read (const juce::File& source, double* sampleRate = nullptr)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (source));
        if (reader == nullptr)
            return {};
        if (sampleRate != nullptr)
            *sampleRate = reader->sampleRate;
        // The buffer takes the reader's channel count and length, and the whole file is read into
        // it.
        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        return audio;
    }

    // A 16-bit mono WAV written byte by byte, whose header may claim another
    // sample rate or a longer data chunk than the frames that follow it.
    juce::File writeRawWav (const juce::String& name, juce::uint32 sampleRate, juce::uint32 claimedDataBytes, int frames) const
    {
        juce::MemoryOutputStream bytes;
        bytes.write ("RIFF", 4);
        // The claimed bytes need not match the frames written: 4000 bytes is exactly 2000 frames,
        // 4100 claims 50 frames more, and 0x7ffffff0 claims about 2 GB.
        bytes.writeInt ((int) (36 + claimedDataBytes));
        bytes.write ("WAVEfmt ", 8);
        bytes.writeInt (16);
        bytes.writeShort (1); // PCM
        bytes.writeShort (1); // mono
        bytes.writeInt ((int) sampleRate);
        // 16-bit mono takes 2 bytes a frame, so bytes per second are twice the rate.
        bytes.writeInt ((int) (sampleRate * 2));
        bytes.writeShort (2);
        bytes.writeShort (16);
        bytes.write ("data", 4);
        bytes.writeInt ((int) claimedDataBytes);
        for (int i = 0; i < frames; ++i)
            bytes.writeShort ((short) (i == 100 ? 20000 : 0));

        const auto target = file (name);
        target.replaceWithData (bytes.getData(), bytes.getDataSize());
        return target;
    }

    // Compares channels 0 and 1 of a against b over the first length samples; c %
    // b.getNumChannels() compares a mono b with both channels of a, so a must be stereo.
    static float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int length)
    {
        float worst = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < length; ++i)
                worst = std::max (worst, std::abs (a.getSample (c, i) - b.getSample (c % b.getNumChannels(), i)));
        return worst;
    }
};
} // namespace

// A mono input rendered with a 2 s tail by six models must give stereo at the input rate, differ
// from the input, keep sounding in the tail and differ from every other model.
TEST_F (Renderer, RendersStereoWithTheTailAndTheChosenModel)
{
    const auto input = writeInput ("in.wav", 1);
    // The dry input read back, mono, for comparison.
    const auto dry = read (input);

    struct Case
    {
        const char* name;
        juce::StringArray settings;
    };
    const Case cases[] {
        { "digital.wav", { "program=11", "delayTime=200", "feedback=40", "mix=50" } },
        { "analog.wav", { "program=1", "delayTime=200", "feedback=40", "mix=50" } },
        { "ribbon-drift.wav", { "program=6", "delayTime=200", "feedback=40", "mix=50" } },
        { "echo-space.wav", { "program=9", "delayTime=200", "feedback=40", "mix=50" } },
        { "nimbus.wav", { "program=7", "delayTime=200", "feedback=40", "mix=50", "nimbusMode=2" } },
        { "multihead-tape.wav", { "program=10", "delayTime=200", "feedback=40", "mix=50", "multiheadMode=12" } },
    };
    constexpr size_t count = std::size (cases);

    juce::AudioBuffer<float> outputs[count];
    for (size_t k = 0; k < count; ++k)
    {
        // Arguments run input, output, options, then name=value settings.
        juce::StringArray arguments { input.getFullPathName(), file (cases[k].name).getFullPathName(), "--tail", "2" };
        arguments.addArray (cases[k].settings);
        const auto result = render (arguments);
        ASSERT_EQ (result.exitCode, 0) << result.messages;

        double outputRate = 0.0;
        outputs[k] = read (file (cases[k].name), &outputRate);
        EXPECT_EQ (outputRate, rate);
        ASSERT_EQ (outputs[k].getNumChannels(), 2);
        // The 1 s input plus the 2 s tail: 44100 + 88200 = 132300 samples.
        ASSERT_EQ (outputs[k].getNumSamples(), dry.getNumSamples() + (int) (2.0 * rate));

        // Only the input's span is compared, with the mono dry signal against both output
        // channels.
        EXPECT_GT (largestDifference (outputs[k], dry, dry.getNumSamples()), 0.05f) << cases[k].name << " is not the input";
        // The first second of the tail, samples 44100 to 88199, must not be silent.
        EXPECT_GT (outputs[k].getMagnitude (dry.getNumSamples(), (int) rate), 1e-3f) << cases[k].name << " rings on in the tail";
    }
    // All 15 pairs of the six renders.
    for (size_t k = 0; k < count; ++k)
        for (size_t j = k + 1; j < count; ++j)
            EXPECT_GT (largestDifference (outputs[k], outputs[j], outputs[k].getNumSamples()), 0.05f)
                << cases[k].name << " and " << cases[j].name << " sound alike";
}

TEST_F (Renderer, ParametersArriveInTheirOwnUnitsAndBlockSizeChangesNothing)
{
    const auto input = writeInput ("in.wav", 2, 0.4);
    // No feedback and no modulation give one echo of each sound, 250 ms later.
    const juce::StringArray settings { "program=11", "delayTime=250", "feedback=0", "mix=100", "modDepth=0", "--tail", "0.5" };

    juce::AudioBuffer<float> outputs[2];
    // 37 does not divide the 17640 input samples, yet the output must match the 512-sample render
    // exactly.
    const char* blockSizes[] { "512", "37" };
    for (int k = 0; k < 2; ++k)
    {
        const auto output = file (juce::String ("out") + blockSizes[k] + ".wav");
        juce::StringArray arguments { input.getFullPathName(), output.getFullPathName(), "--block", blockSizes[k] };
        arguments.addArray (settings);
        const auto result = render (arguments);
        ASSERT_EQ (result.exitCode, 0) << result.messages;
        outputs[k] = read (output);
    }

    // The click at 100 ms comes back 250 ms later, the echo's largest sample
    // after the dry click has faded out.
    const int click = (int) (0.1 * rate), echo = click + (int) (0.25 * rate);
    for (int c = 0; c < 2; ++c)
    {
        // The search starts 2000 samples after the click and stops at 17640, where the plucks
        // begin; the echo is expected at 4410 + 11025 = 15435.
        int loudest = click + 2000;
        for (int i = loudest; i < (int) (0.4 * rate); ++i)
            if (std::abs (outputs[0].getSample (c, i)) > std::abs (outputs[0].getSample (c, loudest)))
                loudest = i;
        EXPECT_EQ (loudest, echo) << "channel " << c;
    }
    // Bit-identical output at both block sizes.
    EXPECT_EQ (largestDifference (outputs[0], outputs[1], outputs[0].getNumSamples()), 0.0f);
}

TEST_F (Renderer, RefusesBadArgumentsWithAMessage)
{
    // A short mono input is enough, since every case must be refused.
    const auto input = writeInput ("in.wav", 1, 0.1).getFullPathName();
    const auto output = file ("out.wav").getFullPathName();

    struct Case
    {
        juce::StringArray arguments;
        const char* says;
    };
    const Case cases[] {
        { { input, output, "colour=3" }, "unknown parameter 'colour'" },
        { { input, output, "feedback=150" }, "feedback takes a number from 0 to 100" },
        { { input, output, "delayTime=long" }, "delayTime takes a number" },
        { { input, output, "--block", "0" }, "--block must be" },
        { { input, output, "--tail" }, "--tail needs a value" },
        { { input, output, "--speed", "2" }, "unknown option '--speed'" },
        { { input }, "expected an input and an output file" },
        { { file ("missing.wav").getFullPathName(), output }, "cannot read" },
        { { input, output, "--plugin", file ("none.vst3").getFullPathName() }, "no VST3 plug-in found" },
    };

    // Every case must fail with its message and leave no output file at out.wav.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto result = render (c.arguments);
        EXPECT_NE (result.exitCode, 0);
        EXPECT_TRUE (result.messages.contains (c.says)) << result.messages;
        EXPECT_FALSE (juce::File (output).exists());
    }
}

TEST_F (Renderer, RefusesWhatItCannotRenderAndNeverHarmsAFile)
{
    const auto input = writeInput ("in.wav", 1, 0.1).getFullPathName();
    // kept.wav gets the same text before each case and must still hold it afterwards.
    const auto kept = file ("kept.wav");
    const juce::String keptText ("a file that is already there");
    const auto folderOutput = file ("an empty folder");
    ASSERT_TRUE (folderOutput.createDirectory());

    struct Case
    {
        const char* what;
        juce::File input;
        juce::File output;
        const char* says;
    };
    // The rate cases claim 4000 data bytes, matching their 2000 frames, so only the rate is wrong;
    // 22049 is one below the lowest rate the message names.
    const Case cases[] {
        { "an output path naming a folder", juce::File (input), folderOutput, "is a folder" },
        { "a header rate of 1 GHz", writeRawWav ("fast.wav", 1000000000u, 4000, 2000), kept, "the models run at 22050 to 192000 Hz" },
        { "a header rate of 500 Hz", writeRawWav ("slow.wav", 500u, 4000, 2000), kept, "the models run at 22050 to 192000 Hz" },
        { "a rate just below the lowest", writeRawWav ("low.wav", 22049u, 4000, 2000), kept, "the models run at 22050 to 192000 Hz" },
        { "an input that is a folder", folderOutput, kept, "cannot read" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (kept.replaceWithText (keptText));

        // Every case but the first renders into kept.wav; the first names the folder as output.
        const auto result = render ({ c.input.getFullPathName(), c.output.getFullPathName(), "--tail", "0.1" });
        EXPECT_NE (result.exitCode, 0);
        EXPECT_TRUE (result.messages.contains (c.says)) << result.messages;

        EXPECT_TRUE (folderOutput.isDirectory());
        EXPECT_EQ (kept.loadFileAsString(), keptText);
        // Only the folder's own entries are searched, for any file name containing "temp".
        EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*temp*").size(), 0) << "no temporary file is left behind";
    }
}

TEST_F (Renderer, ReadsOnlyTheFramesAFileHoldsAndRendersTheEdgeRates)
{
    struct Case
    {
        const char* what;
        juce::uint32 sampleRate, claimedDataBytes;
        int frames;
        bool warns;
    };
    // A header claiming more than the file holds must warn and still render; 22050 and 192000 Hz
    // are the edge rates, which must render without a warning.
    const Case cases[] {
        { "a 4 KB file whose header claims 2 GB", 44100u, 0x7ffffff0u, 2000, true },
        { "a header claiming a little more than is there", 44100u, 4100u, 2000, true },
        { "the lowest rate", 22050u, 4000u, 2000, false },
        { "the highest rate", 192000u, 4000u, 2000, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every case writes claim.wav and out.wav anew under the same names.
        const auto input = writeRawWav ("claim.wav", c.sampleRate, c.claimedDataBytes, c.frames);
        const auto output = file ("out.wav");
        const auto result = render ({ input.getFullPathName(), output.getFullPathName(), "--tail", "0.5", "program=11", "mix=100", "delayTime=50", "feedback=0" });
        ASSERT_EQ (result.exitCode, 0) << result.messages;
        EXPECT_EQ (result.messages.contains ("warning: the header"), c.warns) << result.messages;

        double outputRate = 0.0;
        const auto out = read (output, &outputRate);
        EXPECT_EQ (outputRate, (double) c.sampleRate);
        // Only the frames present plus the tail: at 44100 Hz, 2000 + 22050 = 24050; at 22050 Hz,
        // 2000 + 11025 = 13025.
        EXPECT_EQ (out.getNumSamples(), c.frames + (int) std::ceil (0.5 * c.sampleRate));
        // The click is 20000 of a 16-bit full scale of 32767, about 0.61.
        EXPECT_GT (out.getMagnitude (0, out.getNumSamples()), 0.01f) << "the click at frame 100 echoes";
    }
}

TEST_F (Renderer, TakesModelsByNameListsThemAndSaysWhatItRendered)
{
    const auto input = writeInput ("in.wav", 1, 0.5);

    const auto listed = render ({ "--list-models" });
    ASSERT_EQ (listed.exitCode, 0) << listed.messages;
    // trimEnd drops the final line break, so no empty last line is counted.
    const auto lines = juce::StringArray::fromLines (listed.messages.trimEnd());
    ASSERT_EQ (lines.size(), (int) effectDisplayNames.size()) << listed.messages;
    for (size_t i = 0; i < effectDisplayNames.size(); ++i)
        EXPECT_EQ (lines[(int) i].trim(), juce::String ((int) i + 1) + "  " + effectDisplayNames[i]);

    struct Case
    {
        const char* name;
        int number;
    };
    // Names are given in mixed letter case; each must choose the same model as the number beside
    // it.
    for (const auto& c : { Case { "digital", 11 }, Case { "Multihead Tape", 10 }, Case { "ECHO-SPACE", 9 }, Case { "nimbus", 7 }, Case { "the warden", 5 } })
    {
        SCOPED_TRACE (c.name);
        const auto byName = render ({ input.getFullPathName(), file ("name.wav").getFullPathName(), juce::String ("program=") + c.name, "feedback=60", "--tail", "0.5" });
        const auto byNumber = render ({ input.getFullPathName(), file ("number.wav").getFullPathName(), "program=" + juce::String (c.number), "feedback=60", "--tail", "0.5" });
        ASSERT_EQ (byName.exitCode, 0) << byName.messages;
        ASSERT_EQ (byNumber.exitCode, 0) << byNumber.messages;
        // The summary names the model by number and display name, then each setting given.
        EXPECT_TRUE (byName.messages.contains ("model " + juce::String (c.number) + " \"" + effectDisplayNames[(size_t) c.number - 1] + "\", Feedback 60"))
            << byName.messages;

        const auto named = read (file ("name.wav")), numbered = read (file ("number.wav"));
        ASSERT_EQ (named.getNumSamples(), numbered.getNumSamples());
        // ASSERT stops at the first sample that differs, so one mismatch gives one failure.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < named.getNumSamples(); ++i)
                ASSERT_EQ (named.getSample (ch, i), numbered.getSample (ch, i)) << "channel " << ch << ", sample " << i;
    }

    // An unknown name is refused without writing an output.
    const auto unknown = render ({ input.getFullPathName(), file ("out.wav").getFullPathName(), "program=reverb" });
    EXPECT_NE (unknown.exitCode, 0);
    EXPECT_TRUE (unknown.messages.contains ("no model is called 'reverb'")) << unknown.messages;
    EXPECT_FALSE (file ("out.wav").exists());
}

TEST_F (Renderer, ReportsTheValuesThePluginHoldsAndRendersExactlyThose)
{
    const auto input = writeInput ("in.wav", 1, 0.3).getFullPathName();

    struct Case
    {
        juce::StringArray given;
        const char* reported;
        juce::StringArray asStored;
    };
    // Values are reported rounded: program 1.5 and 2.4 give model 2, 375.4 gives 375, -1.234 gives
    // -1.2, 2.344 gives 2.34 and -0.04 gives 0.0; a setting given twice keeps the last value, and
    // without a program model 1 is reported.
    const Case cases[] {
        { { "program=1.5" }, "model 2 \"Wet Analog\";", { "program=2" } },
        { { "program=2.4", "delayTime=375.4" }, "model 2 \"Wet Analog\", Delay Time 375;", { "program=2", "delayTime=375" } },
        { { "program=digital", "feedback=59.6", "outputLevel=-1.234" }, "model 11 \"Digital\", Feedback 60, Level (Output) -1.2;", { "program=11", "feedback=60", "outputLevel=-1.2" } },
        { { "program=8", "modRateFlanger=2.344", "outputLevel=-0.04" }, "model 8 \"Mod Digital\", Mod Rate (JET, MOD) 2.34, Level (Output) 0.0;", { "program=8", "modRateFlanger=2.34", "outputLevel=0" } },
        { { "feedback=30", "mix=70", "feedback=45" }, "model 1 \"Analog\", Feedback 45, Mix 70;", { "feedback=45", "mix=70" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.given.joinIntoString (" "));
        // One render with the values as given and one with the values as reported; both must print
        // the same report.
        juce::StringArray given { input, file ("given.wav").getFullPathName(), "--tail", "0.3" }, asStored { input, file ("stored.wav").getFullPathName(), "--tail", "0.3" };
        given.addArray (c.given);
        asStored.addArray (c.asStored);

        const auto result = render (given);
        ASSERT_EQ (result.exitCode, 0) << result.messages;
        EXPECT_TRUE (result.messages.contains (juce::String ("with ") + c.reported)) << result.messages;
        const auto stored = render (asStored);
        ASSERT_EQ (stored.exitCode, 0) << stored.messages;
        EXPECT_TRUE (stored.messages.contains (juce::String ("with ") + c.reported)) << stored.messages;

        // What the report names is what was rendered.
        const auto a = read (file ("given.wav")), b = read (file ("stored.wav"));
        ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
        // The render must not be silent, or equal outputs would prove nothing.
        EXPECT_GT (a.getMagnitude (0, a.getNumSamples()), 0.01f);
        // The reported values are what the render used: the two outputs are identical.
        EXPECT_EQ (largestDifference (a, b, a.getNumSamples()), 0.0f);
    }
}

TEST_F (Renderer, ReadsWavFilesOf64BitFloats)
{
    // The same settings for the 32-bit and the 64-bit render.
    const juce::StringArray settings { "program=11", "delayTime=120", "feedback=50", "mix=50", "--tail", "0.3" };

    struct Case
    {
        const char* what;
        int channels;
        Float64Header header;
        int framesClaimedMore;
        const char* says; // besides "Rendered", or why it is refused
    };
    // A header claiming 1000 frames too many must warn and still render; the integer sub-format
    // must be refused.
    const Case cases[] {
        { "mono, format tag 3", 1, Float64Header::formatTag3, 0, "" },
        { "stereo, format tag 3", 2, Float64Header::formatTag3, 0, "" },
        { "stereo, WAVE_FORMAT_EXTENSIBLE with the float sub-format", 2, Float64Header::extensibleFloat, 0, "" },
        { "a header claiming 1000 frames more than the file holds", 2, Float64Header::formatTag3, 1000, "warning: the header" },
        { "64-bit samples of the integer sub-format", 2, Float64Header::extensibleInteger, 0, "cannot read" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The same samples as 32-bit floats, which every reader takes: the
        // 64-bit file holds them exactly, so it renders to the same output.
        const auto audio = plucks (c.channels, 0.5);
        // Removed first so that the refused case checks that no output was made, rather than
        // finding the previous case's file.
        file ("wide.wav").deleteFile();
        // The 32-bit float reference, whose render the 64-bit file must match.
        juce::StringArray reference { writeWav ("float32.wav", audio, 32).getFullPathName(), file ("reference.wav").getFullPathName() };
        juce::StringArray wide { writeFloat64Wav ("float64.wav", audio, c.header, c.framesClaimedMore).getFullPathName(), file ("wide.wav").getFullPathName() };
        reference.addArray (settings);
        wide.addArray (settings);

        const auto expected = render (reference);
        ASSERT_EQ (expected.exitCode, 0) << expected.messages;
        const auto result = render (wide);
        EXPECT_TRUE (result.messages.contains (c.says)) << result.messages;
        // A refused file leaves no output, and there is nothing to compare.
        if (c.header == Float64Header::extensibleInteger)
        {
            EXPECT_NE (result.exitCode, 0);
            EXPECT_FALSE (file ("wide.wav").exists());
            continue;
        }
        ASSERT_EQ (result.exitCode, 0) << result.messages;

        const auto a = read (file ("reference.wav")), b = read (file ("wide.wav"));
        // The extra claimed frames add no samples: both renders have the same length.
        ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
        EXPECT_GT (b.getMagnitude (0, b.getNumSamples()), 0.1f);
        // The 64-bit samples hold the 32-bit values exactly, so the outputs are identical.
        EXPECT_EQ (largestDifference (a, b, a.getNumSamples()), 0.0f);
    }
}
