// The manual's plot script, run on short responses into a scratch folder: it
// renders every model through the built renderer and writes one picture each.
// The pictures themselves are reviewed by eye in docs/plots.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>

TEST (PlotScript, WritesAPictureOfEveryModel)
{
    juce::ChildProcess probe;
    if (! probe.start ({ "/usr/bin/python3", "-c", "import matplotlib, numpy" }) || (probe.readAllProcessOutput(), probe.getExitCode() != 0))
        GTEST_SKIP() << "Debian's python3-matplotlib and python3-numpy are not installed (scripts/setup-packages.sh installs them)";

    juce::TemporaryFile scratch;
    const auto folder = scratch.getFile();
    juce::ChildProcess run;
    ASSERT_TRUE (run.start ({ "/usr/bin/python3", NEBULON_SOURCE_DIR "/docs/plots/make_plots.py", "--renderer", NEBULON_RENDER_TOOL,
                              "--out", folder.getFullPathName(), "--seconds", "0.7" }));
    const auto output = run.readAllProcessOutput();
    ASSERT_TRUE (run.waitForProcessToFinish (120000));
    ASSERT_EQ (run.getExitCode(), 0u) << output;

    const auto pictures = folder.findChildFiles (juce::File::findFiles, false, "*.png");
    EXPECT_EQ (pictures.size(), 11) << output;
    for (const auto& picture : pictures)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (picture.loadFileAsData (bytes));
        EXPECT_GT (bytes.getSize(), 10000u) << picture.getFileName();
        const auto* header = static_cast<const char*> (bytes.getData());
        EXPECT_EQ (std::string (header + 1, 3), "PNG") << picture.getFileName();
    }
    folder.deleteRecursively();
}
