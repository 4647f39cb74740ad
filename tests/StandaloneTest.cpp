// The standalone application as a user starts it: on the suite's virtual X
// server with a null audio device it shows its window and quits cleanly when asked.

#include <juce_core/juce_core.h>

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
