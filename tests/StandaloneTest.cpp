// The standalone application as a user starts it: on the suite's virtual X
// server with a null audio device it shows its window and quits cleanly when asked.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

TEST (Standalone, StartsShowsItsWindowAndQuitsCleanlyWithoutOutput)
{
    if (juce::ChildProcess probe; ! probe.start ({ "sh", "-c", "command -v xdotool" }) || (probe.readAllProcessOutput(), probe.getExitCode() != 0))
        GTEST_SKIP() << "xdotool is not installed (scripts/setup-packages.sh installs it)";

    juce::ChildProcess run;
    ASSERT_TRUE (run.start ({ "bash", NEBULON_SOURCE_DIR "/tests/standalone-smoke.sh", NEBULON_STANDALONE_APP }));
    const auto report = run.readAllProcessOutput();
    ASSERT_TRUE (run.waitForProcessToFinish (60000));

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
    if (juce::ChildProcess probe; ! probe.start ({ "sh", "-c", "command -v xdotool" }) || (probe.readAllProcessOutput(), probe.getExitCode() != 0))
        GTEST_SKIP() << "xdotool is not installed (scripts/setup-packages.sh installs it)";

    juce::ChildProcess run;
    ASSERT_TRUE (run.start ({ "bash", NEBULON_SOURCE_DIR "/tests/standalone-preset-switch.sh", NEBULON_STANDALONE_APP }));
    const auto report = run.readAllProcessOutput();
    ASSERT_TRUE (run.waitForProcessToFinish (60000));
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
