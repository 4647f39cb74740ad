// The standalone application as a user starts it: on the suite's virtual X
// server with a null audio device it shows its window and quits cleanly when asked.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
// The scripts drive the application with xdotool.
bool haveXdotool()
{
    juce::ChildProcess probe;
    return probe.start ({ "sh", "-c", "command -v xdotool" }) && (probe.readAllProcessOutput(), probe.getExitCode() == 0);
}

// Runs one of the suite's standalone scripts on the built program; its report.
juce::String runScript (const char* script, juce::StringArray arguments = {})
{
    arguments.insert (0, "bash");
    arguments.insert (1, juce::String (NEBULON_SOURCE_DIR "/tests/") + script);
    arguments.add (NEBULON_STANDALONE_APP);
    juce::ChildProcess run;
    if (! run.start (arguments))
        return "not started";
    const auto report = run.readAllProcessOutput();
    if (! run.waitForProcessToFinish (60000))
        return report + "\n(still running after a minute)";
    return report;
}
} // namespace

TEST (Standalone, StartsShowsItsWindowAndQuitsCleanlyWithoutOutput)
{
    if (! haveXdotool())
        GTEST_SKIP() << "xdotool is not installed (scripts/setup-packages.sh installs it)";

    const auto report = runScript ("standalone-smoke.sh");

    EXPECT_TRUE (report.contains ("window: yes")) << report;
    EXPECT_TRUE (report.contains ("exit: 0")) << report;
    // Nothing but the two report lines: no warnings, errors or assertions.
    EXPECT_EQ (juce::StringArray::fromLines (report.trimEnd()).size(), 2) << report;
}

// The Pedal's preset switch under real pointer input: a press held past a
// second stores the settings into slot 1, a click then lights slot 2 (empty,
// nothing recalled), and the application saves both with its state.
TEST (Standalone, ThePresetSwitchStoresOnAHeldPressAndMovesOnAClick)
{
    if (! haveXdotool())
        GTEST_SKIP() << "xdotool is not installed (scripts/setup-packages.sh installs it)";

    const auto report = runScript ("standalone-preset-switch.sh");
    ASSERT_TRUE (report.contains ("window: yes")) << report;
    EXPECT_TRUE (report.contains ("exit: 0")) << report;

    const auto encoded = report.fromFirstOccurrenceOf ("state: ", false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
    juce::MemoryBlock state;
    ASSERT_TRUE (state.fromBase64Encoding (encoded)) << report;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr) << report;
    const auto* slots = xml->getChildByName ("presetSlots");
    ASSERT_NE (slots, nullptr) << xml->toString();
    EXPECT_EQ (slots->getIntAttribute ("active", -1), 1) << xml->toString();
    const auto* stored = slots->getChildByAttribute ("slot", "0");
    ASSERT_NE (stored, nullptr) << xml->toString();
    EXPECT_EQ (slots->getNumChildElements(), 1);
    EXPECT_EQ (stored->getChildByAttribute ("id", "delayTime")->getDoubleAttribute ("value"), 400.0);
}

namespace
{
// The program's settings file with the plug-in state it restores at start
// and saves from its close button.
juce::File settingsIn (const juce::File& home) { return home.getChildFile (".config/Nebulon.settings"); }

void writeState (const juce::File& home, const juce::String& parametersXml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (parametersXml), block);
    juce::XmlElement properties ("PROPERTIES");
    auto* entry = properties.createNewChildElement ("VALUE");
    entry->setAttribute ("name", "filterState");
    entry->setAttribute ("val", block.toBase64Encoding());
    settingsIn (home).getParentDirectory().createDirectory();
    ASSERT_TRUE (properties.writeTo (settingsIn (home)));
}

std::unique_ptr<juce::XmlElement> savedState (const juce::File& home)
{
    const auto properties = juce::parseXML (settingsIn (home));
    if (properties == nullptr)
        return {};
    juce::MemoryBlock block;
    for (auto* entry : properties->getChildIterator())
        if (entry->getStringAttribute ("name") == "filterState")
            block.fromBase64Encoding (entry->getStringAttribute ("val"));
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

double parameterIn (const juce::XmlElement& state, const char* id)
{
    for (auto* child : state.getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == id)
            return child->getDoubleAttribute ("value");
    return std::numeric_limits<double>::quiet_NaN();
}

juce::Point<int> savedPedalSize (const juce::XmlElement& state)
{
    const auto* sizes = state.getChildByName ("editorSize");
    return sizes != nullptr ? juce::Point<int> (sizes->getIntAttribute ("pedalWidth"), sizes->getIntAttribute ("pedalHeight")) : juce::Point<int>();
}

// Runs one plan of the input script; its report.
juce::String drive (const juce::File& home, const char* plan) { return runScript ("standalone-input.sh", { home.getFullPathName(), plan }); }
} // namespace

TEST (Standalone, RealPointerAndKeysDragTypeAndResizeAsAMusicianDoes)
{
    if (! haveXdotool())
        GTEST_SKIP() << "xdotool is not installed (scripts/setup-packages.sh installs it)";

    juce::TemporaryFile scratch;
    const auto home = scratch.getFile();
    home.createDirectory();
    home.getChildFile (".asoundrc").replaceWithText ("pcm.!default { type null }\nctl.!default { type hw card 0 }\n", false, false, "\n");
    writeState (home, "<Parameters><PARAM id=\"delayTime\" value=\"1000\"/><PARAM id=\"tempoSync\" value=\"1\"/>"
                      "<editor theme=\"1\"/><editorSize pedalWidth=\"800\" pedalHeight=\"668\"/></Parameters>");

    // The Delay Time knob grabbed with tempo sync on and dragged 1, then 18
    // pixels up continues from 1000 ms; text that is no value changes
    // nothing; the corner dragged far to the top left stops at the smallest size.
    auto report = drive (home, "gestures+shrink");
    ASSERT_TRUE (report.contains ("exit: 0")) << report;
    EXPECT_TRUE (report.contains ("opened: 808x732")) << report;
    auto state = savedState (home);
    ASSERT_NE (state, nullptr) << report;
    EXPECT_EQ (parameterIn (*state, "tempoSync"), 0.0);
    EXPECT_GT (parameterIn (*state, "delayTime"), 1000.0);
    EXPECT_LT (parameterIn (*state, "delayTime"), 1600.0);
    EXPECT_EQ (parameterIn (*state, "feedback"), 50.0) << "\"abc\" is no value";
    EXPECT_EQ (parameterIn (*state, "mix"), 50.0) << "\"1e3\" is no value";
    EXPECT_EQ (parameterIn (*state, "tone"), 37.0) << "\"37 %\" is";
    EXPECT_EQ (savedPedalSize (*state), juce::Point<int> (400, 334));

    // Reopened at that size (the window adds its 8 x 64 pixel frame); the
    // corner dragged far to the bottom right stops at the screen or the
    // largest size.
    report = drive (home, "grow");
    EXPECT_TRUE (report.contains ("opened: 408x398")) << report;
    state = savedState (home);
    ASSERT_NE (state, nullptr) << report;
    const auto grown = savedPedalSize (*state);
    EXPECT_GT (grown.x, 800);
    EXPECT_LE (grown.x, 2400);
    EXPECT_NEAR (grown.y, grown.x * 3208.0 / 3840.0, 1.0);

    // And that size comes back too.
    report = drive (home, "reopen");
    EXPECT_TRUE (report.contains ("opened: " + juce::String (grown.x + 8) + "x" + juce::String (grown.y + 64))) << report;
    state = savedState (home);
    ASSERT_NE (state, nullptr) << report;
    EXPECT_EQ (savedPedalSize (*state), grown);
}
