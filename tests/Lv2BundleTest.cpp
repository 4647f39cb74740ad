// The LV2 build as third-party tools see it: lv2info reads its ports, and
// lv2apply renders through it exactly what the VST3 build renders through the
// project's renderer for the same settings.

#include "formats/lv2/Lv2Ports.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

namespace
{
struct Run
{
    int exitCode = -1;
    juce::String output;
};

// Returns exitCode -1 when the process cannot be started. Otherwise it gathers stdout and stderr
// together and waits up to 60 s for the exit code. LV2_PATH is set in this test process's own
// environment before the child starts.
Run runTool (const juce::StringArray& command)
{
    // Children inherit the search path, so the tools find the built bundle only.
    ::setenv ("LV2_PATH", juce::File (NEBULON_LV2_BUNDLE).getParentDirectory().getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess process;
    Run run;
    if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    // The output is read before waiting, so the wait only collects an exit status.
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = (int) process.getExitCode();
    return run;
}

bool toolExists (const char* name)
{
    // The shell's "command -v" exits with 0 only when the name resolves to something runnable.
    return runTool ({ "sh", "-c", juce::String ("command -v ") + name }).exitCode == 0;
}

// The macro expands to an unbraced if statement that skips the test instead of failing it. It is
// meant to be the first statement of a test.
#define SKIP_WITHOUT(tool)                                                                            \
    if (! toolExists (tool))                                                                          \
        GTEST_SKIP() << tool << " is not installed (Debian package lilv-utils; scripts/setup.sh installs it)";

// lv2info's description of one port, as "key: value" lines.
std::map<int, std::map<juce::String, juce::String>> portsOf (const juce::String& info)
{
    // Maps each port index to its keys, and each key to the text of its value. Values build up
    // with a trailing space, so callers trim them or use contains().
    std::map<int, std::map<juce::String, juce::String>> ports;
    int current = -1;
    juce::String lastKey;
    for (const auto& rawLine : juce::StringArray::fromLines (info))
    {
        const auto line = rawLine.trim();
        // A line of the form "Port N:" starts a new port. Lines before the first such header are
        // dropped, because current stays -1 until then.
        if (line.startsWith ("Port ") && line.endsWith (":"))
        {
            current = line.fromFirstOccurrenceOf ("Port ", false, false).getIntValue();
            continue;
        }
        if (current < 0 || line.isEmpty())
            continue;
        // A line containing a colon opens a key, unless it starts with "http". URI lines contain
        // colons too, so they are appended to the last key instead. A repeated key appends to its
        // earlier value rather than replacing it.
        if (line.contains (":") && ! line.startsWith ("http"))
        {
            lastKey = line.upToFirstOccurrenceOf (":", false, false).trim();
            ports[current][lastKey] += line.fromFirstOccurrenceOf (":", false, false).trim() + " ";
        }
        else if (lastKey.isNotEmpty())
            ports[current][lastKey] += line + " ";
    }
    return ports;
}

juce::File scratchFolder()
{
    // getNonexistentChildFile() picks a name that does not exist yet, so separate runs do not
    // share files.
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nebulon-lv2", "");
    folder.createDirectory();
    return folder;
}

// Two different channels: clicks, then decaying tones of two pitches.
juce::File writeInput (const juce::File& folder, double rate)
{
    // The input is one second long at the given rate.
    const int length = (int) rate;
    juce::AudioBuffer<float> audio (2, length);
    audio.clear();
    // The clicks fall at 0.1 s on the left and 0.2 s on the right, which at 48000 Hz is samples
    // 4800 and 9600.
    audio.setSample (0, (int) (0.1 * rate), 0.9f);
    audio.setSample (1, (int) (0.2 * rate), 0.7f);
    for (int c = 0; c < 2; ++c)
        for (int i = length / 2; i < length; ++i)
        {
            // In the second half, both channels decay as exp(-7t) and end at about 3% of their
            // start. The left channel is at 220 Hz and the right at 330 Hz.
            const double t = (i - length / 2) / rate;
            audio.addSample (c, i, (float) (0.5 * std::exp (-7.0 * t) * std::sin (2.0 * M_PI * (220.0 + 110.0 * c) * t)));
        }

    const auto file = folder.getChildFile ("in.wav");
    juce::WavAudioFormat wav;
    // The writer takes the released stream and writes 32-bit samples. It is destroyed when the
    // function returns, so the file is finished by the time the caller uses it.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, 2, 32, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, length);
    return file;
}

juce::AudioBuffer<float> readWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    // On failure the function returns an empty buffer, and the callers' channel-count assertions
    // then fail.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    return audio;
}
} // namespace

TEST (Lv2Bundle, Lv2infoListsTheAudioPortsAndEveryParameterWithItsRangeDefaultAndKind)
{
    SKIP_WITHOUT ("lv2info");
    // lv2info finds the plugin by its URI on the LV2_PATH that runTool() sets.
    const auto info = runTool ({ "lv2info", lv2ports::pluginUri });
    ASSERT_EQ (info.exitCode, 0) << info.output;
    EXPECT_TRUE (info.output.contains ("Name:              Nebulon")) << info.output;

    const auto ports = portsOf (info.output);
    // Every port has to appear under its own "Port N:" header.
    ASSERT_EQ ((int) ports.size(), lv2ports::numPorts) << info.output;

    int audioPorts = 0, controlPorts = 0;
    for (const auto& [index, port] : ports)
    {
        // at() throws if a port has no Type line, and gtest reports that as a failure of this
        // test.
        const auto type = port.at ("Type");
        audioPorts += type.contains ("lv2core#AudioPort") ? 1 : 0;
        // Only control ports that are also marked as inputs are counted here.
        controlPorts += type.contains ("lv2core#ControlPort") && type.contains ("lv2core#InputPort") ? 1 : 0;
    }
    EXPECT_EQ (audioPorts, 4);
    EXPECT_EQ (controlPorts, 17);
    EXPECT_TRUE (info.output.contains ("Required Features: http://lv2plug.in/ns/ext/urid#map")) << info.output;

    // The parameters take consecutive port indices from firstParameter onward, in the order of
    // parameterDefinitions.
    for (int i = 0; i < numParameters; ++i)
    {
        const auto& definition = parameterDefinitions[(size_t) i];
        SCOPED_TRACE (definition.id);
        const auto& port = ports.at (lv2ports::firstParameter + i);
        EXPECT_EQ (port.at ("Symbol").trim(), definition.id);
        EXPECT_EQ (port.at ("Name").trim(), definition.name);
        EXPECT_NEAR (port.at ("Minimum").getFloatValue(), definition.start, 1e-5);
        EXPECT_NEAR (port.at ("Maximum").getFloatValue(), definition.end, 1e-5);
        // The default as the plug-in stores it, on the parameter's grid.
        EXPECT_NEAR (port.at ("Default").getFloatValue(), storedDefault (definition), 1e-5);

        // A port with no Properties line is treated as having none, so it must be a decimal
        // parameter.
        const auto properties = port.count ("Properties") != 0 ? port.at ("Properties") : juce::String();
        // Every kind other than decimal has to be marked integer, and only toggles may be marked
        // toggled.
        EXPECT_EQ (properties.contains ("lv2core#integer"), definition.kind != ParameterKind::decimal);
        EXPECT_EQ (properties.contains ("lv2core#toggled"), definition.kind == ParameterKind::toggle);
    }

    // The model list, the note values, the tape heads (in time order, as the
    // panel's buttons read) and the Nimbus modes carry their names.
    const std::pair<int, const char*> named[] {
        { 0, "11.0 = \"Digital\"" },
        { 11, "6.0 = \"dotted eighth\"" },
        { 11, "14.0 = \"whole triplet\"" },
        { 12, "0.0 = \"no head\"" },
        { 12, "8.0 = \"IV\"" },
        { 12, "5.0 = \"I + III\"" },
        { 13, "3.0 = \"average of main and 3/4 taps\"" },
    };
    for (const auto& [parameter, point] : named)
    {
        // The first element of each pair is a parameter index; adding firstParameter turns it into
        // a port index.
        const auto& port = ports.at (lv2ports::firstParameter + parameter);
        EXPECT_TRUE (port.at ("Properties").contains ("lv2core#enumeration")) << parameterDefinitions[(size_t) parameter].id;
        EXPECT_TRUE (port.at ("Scale Points").contains (point)) << port.at ("Scale Points");
    }

    // Appended after the parameters: the transport's events, and the delay
    // time in use.
    EXPECT_TRUE (ports.at (lv2ports::eventsInput).at ("Type").contains ("atom#AtomPort"));
    EXPECT_EQ (ports.at (lv2ports::eventsInput).at ("Symbol").trim(), "events_in");
    EXPECT_TRUE (ports.at (lv2ports::delayTimeInUse).at ("Type").contains ("lv2core#OutputPort"));
    EXPECT_EQ (ports.at (lv2ports::delayTimeInUse).at ("Symbol").trim(), "delayTimeInUse");
}

TEST (Lv2Bundle, Lv2applyRendersTheSameSamplesAsTheVst3BuildThroughTheRenderer)
{
    SKIP_WITHOUT ("lv2apply");
    const auto folder = scratchFolder();
    const auto input = writeInput (folder, 48000.0);

    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> settings;
    };
    // Settings are given by port symbol, and the "defaults" case sets nothing.
    const Case cases[] {
        { "defaults", {} },
        { "Digital", { { "program", "11" }, { "delayTime", "250" }, { "feedback", "40" }, { "mix", "60" } } },
        { "Analog", { { "program", "1" }, { "delayTime", "375" }, { "feedback", "55" }, { "tone", "80" }, { "mix", "45" }, { "outputLevel", "-3" } } },
        { "Digital off with trails", { { "program", "11" }, { "effectState", "0" }, { "delayTime", "120" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::StringArray lv2 { "lv2apply", "-i", input.getFullPathName(), "-o", folder.getChildFile ("lv2.wav").getFullPathName() };
        // The renderer takes the input, the output, "--tail 0" and then one "id=value" argument
        // per setting. Its output length must match lv2apply's, which is checked below.
        juce::StringArray vst3 { NEBULON_RENDER_TOOL, input.getFullPathName(), folder.getChildFile ("vst3.wav").getFullPathName(), "--tail", "0" };
        for (const auto& [id, value] : c.settings)
        {
            // Each control is passed as "-c symbol value". The URI is added only after the loop,
            // so it follows every setting.
            lv2.addArray ({ "-c", id, value });
            vst3.add (juce::String (id) + "=" + value);
        }
        lv2.add (lv2ports::pluginUri);

        const auto lv2Run = runTool (lv2), vst3Run = runTool (vst3);
        ASSERT_EQ (lv2Run.exitCode, 0) << lv2Run.output;
        ASSERT_EQ (vst3Run.exitCode, 0) << vst3Run.output;

        const auto fromLv2 = readWav (folder.getChildFile ("lv2.wav")), fromVst3 = readWav (folder.getChildFile ("vst3.wav"));
        ASSERT_EQ (fromLv2.getNumChannels(), 2);
        ASSERT_EQ (fromVst3.getNumChannels(), 2);
        // Both renders must have the same length before they can be compared sample by sample.
        ASSERT_EQ (fromLv2.getNumSamples(), fromVst3.getNumSamples());

        float largestDifference = 0.0f, loudest = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < fromLv2.getNumSamples(); ++i)
            {
                largestDifference = std::max (largestDifference, std::abs (fromLv2.getSample (ch, i) - fromVst3.getSample (ch, i)));
                loudest = std::max (loudest, std::abs (fromVst3.getSample (ch, i)));
            }
        // This keeps two silent renders from matching trivially.
        EXPECT_GT (loudest, 0.1f);
        // The largest difference allowed between the renders is 1e-6 on any sample of either
        // channel.
        EXPECT_LE (largestDifference, 1e-6f);
    }
    folder.deleteRecursively();
}
