// The LV2 comparison script (scripts/lv2-compare.sh), run on the built bundle
// with a few blocks of audio and without the peers: it prints every model's
// realtime factor, and it refuses to print any when its per-model copies of the
// bundle do not each select their own model.

#include "processor/Effects.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Run
{
    int exitCode = -1;
    std::string output;
};

Run runScript (const juce::String& bundle)
{
    juce::ChildProcess process;
    Run run;
    if (! process.start ({ "bash", NEBULON_SOURCE_DIR "/scripts/lv2-compare.sh", "--nebulon-only", "--frames", "4096", "--repeats", "1",
                           bundle },
                         juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    run.output = process.readAllProcessOutput().toStdString();
    if (process.waitForProcessToFinish (60000))
        run.exitCode = (int) process.getExitCode();
    return run;
}

bool toolsInstalled()
{
    juce::ChildProcess probe;
    return probe.start (juce::StringArray { "sh", "-c", "command -v lv2bench && command -v lv2apply" }) && (probe.readAllProcessOutput(), probe.getExitCode() == 0);
}

struct ModelLine
{
    int number = 0;
    std::string name;
    double factor = 0.0;
    bool hasFactor = false;
};

// The lines "  N Name   1234×" under the Nebulon heading.
std::vector<ModelLine> modelLines (const std::string& output)
{
    std::vector<ModelLine> lines;
    std::istringstream text (output);
    for (std::string line; std::getline (text, line);)
    {
        std::istringstream words (line);
        ModelLine parsed;
        if (line.rfind ("  ", 0) != 0 || ! (words >> parsed.number))
            continue;
        std::vector<std::string> rest;
        for (std::string word; words >> word;)
            rest.push_back (word);
        if (rest.empty())
            continue;
        const std::string times = "\xc3\x97";
        const auto& last = rest.back();
        if (last.size() > times.size() && last.compare (last.size() - times.size(), times.size(), times) == 0)
        {
            parsed.factor = std::stod (last.substr (0, last.size() - times.size()));
            parsed.hasFactor = true;
        }
        rest.pop_back();
        for (const auto& word : rest)
            parsed.name += (parsed.name.empty() ? "" : " ") + word;
        lines.push_back (parsed);
    }
    return lines;
}
} // namespace

TEST (Lv2CompareScript, PrintsAFiniteRealtimeFactorForEveryModelInProgramOrder)
{
    if (! toolsInstalled())
        GTEST_SKIP() << "lv2bench and lv2apply are not installed (Debian package lilv-utils; scripts/setup.sh installs it)";

    const auto run = runScript (NEBULON_LV2_BUNDLE);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto lines = modelLines (run.output);
    ASSERT_EQ (lines.size(), effectDisplayNames.size()) << run.output;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE (effectDisplayNames[i]);
        EXPECT_EQ (lines[i].number, (int) i + 1);
        EXPECT_EQ (lines[i].name, effectDisplayNames[i]);
        EXPECT_TRUE (lines[i].hasFactor) << run.output;
        EXPECT_TRUE (std::isfinite (lines[i].factor) && lines[i].factor > 0.0) << lines[i].factor;
    }
    EXPECT_EQ (run.output.find ("Peers"), std::string::npos) << run.output;
}

// A bundle whose "Program" port names its default before its symbol: the
// script's edit of the default lands on the next port, so no copy but the
// first sounds as its model, and the script must stop before measuring.
TEST (Lv2CompareScript, StopsWithoutFiguresWhenTheCopiesDoNotSelectTheirModels)
{
    if (! toolsInstalled())
        GTEST_SKIP() << "lv2bench and lv2apply are not installed (Debian package lilv-utils; scripts/setup.sh installs it)";

    const juce::File built (NEBULON_LV2_BUNDLE);
    auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("nebulon-lv2-compare", "");
    const auto bundle = scratch.getChildFile ("Nebulon.lv2");
    ASSERT_TRUE (bundle.createDirectory());
    ASSERT_TRUE (built.getChildFile ("manifest.ttl").copyFileTo (bundle.getChildFile ("manifest.ttl")));
    ASSERT_TRUE (built.getChildFile ("Nebulon.so").createSymbolicLink (bundle.getChildFile ("Nebulon.so"), true));

    auto lines = juce::StringArray::fromLines (built.getChildFile ("Nebulon.ttl").loadFileAsString());
    const int symbol = lines.indexOf ("        lv2:symbol \"program\" ;");
    ASSERT_GE (symbol, 0);
    const int defaultLine = symbol + 2;
    ASSERT_TRUE (lines[defaultLine].contains ("lv2:default"));
    lines.move (defaultLine, symbol);
    ASSERT_TRUE (bundle.getChildFile ("Nebulon.ttl").replaceWithText (lines.joinIntoString ("\n")));

    const auto run = runScript (bundle.getFullPathName());
    EXPECT_NE (run.exitCode, 0) << run.output;
    EXPECT_NE (run.output.find ("does not sound like the bundle set to program 2"), std::string::npos) << run.output;
    EXPECT_TRUE (modelLines (run.output).empty()) << run.output;
    scratch.deleteRecursively();
}
