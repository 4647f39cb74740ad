// The LV2 build's editor, opened as an LV2 host opens it (instance access,
// the host's idle calls) in a real window on the suite's virtual X server:
// it writes a control only when the user changes it.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

TEST (Lv2Editor, OpensAsOursReportsItsSizeAndWritesOnlyWhatTheUserChanges)
{
    juce::ChildProcess run;
    ASSERT_TRUE (run.start (juce::StringArray { NEBULON_LV2_UI_CHECK, NEBULON_LV2_BUNDLE }));
    const auto report = run.readAllProcessOutput();
    ASSERT_TRUE (run.waitForProcessToFinish (120000)) << report;

    const char* expected[] {
        "ui: found",
        "opened: yes",
        // The plug-in's own editor opens in the Pedal view; the framework's
        // generic editor would have another size.
        "size: 800x668",
        "writes while nothing changed: 0",
        "writes while the host moved controls: 0",
        "writes after a restore: 0",
        "a click on bypass wrote: effectState 0, 1 writes",
        "writes after the host took it: 1",
        "closed: yes",
        "done",
    };
    const auto lines = juce::StringArray::fromLines (report.trimEnd());
    ASSERT_EQ (lines.size(), (int) std::size (expected)) << report;
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ (lines[i], expected[i]) << report;
    EXPECT_EQ (run.getExitCode(), 0u) << report;
}

// A host that gives its ui:scaleFactor option gets a window of that many
// pixels per editor pixel; without the option the window keeps its size.
TEST (Lv2Editor, TakesTheHostsScaleFactor)
{
    for (const auto& [scale, size] : { std::pair { "2", "size: 1600x1336" }, std::pair { "1.5", "size: 1200x1002" } })
    {
        juce::ChildProcess run;
        ASSERT_TRUE (run.start (juce::StringArray { NEBULON_LV2_UI_CHECK, NEBULON_LV2_BUNDLE, scale }));
        const auto report = run.readAllProcessOutput();
        ASSERT_TRUE (run.waitForProcessToFinish (120000)) << report;
        EXPECT_EQ (juce::StringArray::fromLines (report.trimEnd()), (juce::StringArray { "ui: found", "opened: yes", size, "closed: yes" })) << report;
        EXPECT_EQ (run.getExitCode(), 0u) << report;
    }
}
