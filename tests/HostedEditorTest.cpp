// The built bundle's editor, opened through JUCE's VST3 hosting in a real
// window on the suite's virtual X server, as a host opens it.

#include "HostedPlugin.h"

#include <gtest/gtest.h>

TEST (HostedEditor, OpensAsOursResizesClosesAndSurvivesModelChangesWhileClosing)
{
    juce::ChildProcess run;
    ASSERT_TRUE (run.start (juce::StringArray { NEBULON_HOSTED_EDITOR_CHECK, HostedPlugin::bundlePath() }));
    const auto report = run.readAllProcessOutput();
    ASSERT_TRUE (run.waitForProcessToFinish (240000)) << report;
    const auto lines = juce::StringArray::fromLines (report.trimEnd());

    const char* expected[] {
        "loaded: yes",
        "has editor: yes",
        // The generic editor has another size and never writes "editorSize".
        "opened: 800x668",
        "saved size: 800x668",
        "resized: 1000x835",
        "saved size: 1000x835",
        "closed: yes",
        "program races: survived",
        "open and close while playing: 100 times",
        "done",
    };
    ASSERT_EQ (lines.size(), (int) std::size (expected)) << report;
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ (lines[i], expected[i]) << report;
    EXPECT_EQ (run.getExitCode(), 0u) << report;
}
