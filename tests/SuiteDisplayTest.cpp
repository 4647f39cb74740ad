// The suite's own virtual X server: the display every test uses is served by
// a server the test process started, whatever display the environment names.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
// The whole of a /proc file (whose size reads as zero).
std::string procFile (const std::filesystem::path& path)
{
    std::ifstream in (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

// The displays that X servers started by this process serve (their ":N"
// argument), read from /proc.
juce::StringArray displaysOfOwnServers()
{
    juce::StringArray displays;
    for (const auto& entry : std::filesystem::directory_iterator ("/proc"))
    {
        if (! juce::String (entry.path().filename().string()).containsOnly ("0123456789"))
            continue;
        // "PID (name) STATE PPID ...": the name may hold spaces.
        const auto stat = procFile (entry.path() / "stat");
        const auto fields = juce::StringArray::fromTokens (juce::String (stat).fromLastOccurrenceOf (")", false, false).trim(), " ", "");
        if (fields.size() < 2 || fields[1].getIntValue() != (int) getpid())
            continue;

        // cmdline: the arguments, each ended by a zero byte.
        std::istringstream commandLine (procFile (entry.path() / "cmdline"));
        std::string program, display;
        if (std::getline (commandLine, program, '\0') && std::getline (commandLine, display, '\0') && program == "Xvfb")
            displays.add (display);
    }
    return displays;
}

juce::String output (const juce::StringArray& command)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return {};
    return process.readAllProcessOutput().trim();
}
} // namespace

TEST (SuiteDisplay, TheDisplayIsAServerThisProcessStarted)
{
    const juce::String display (std::getenv ("DISPLAY"));
    EXPECT_EQ (displaysOfOwnServers().joinIntoString (" "), display) << "DISPLAY against the displays of this process's X servers";

    // JUCE and any other X client on DISPLAY see the one screen of the size
    // the suite gives its server.
    const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (screen, nullptr);
    EXPECT_EQ ((screen->totalArea.toFloat() * (float) screen->scale).toString(), "0 0 1920 1200");
    EXPECT_EQ (output ({ "xdotool", "getdisplaygeometry" }), "1920 1200");
}

TEST (SuiteDisplay, TheSuiteKeepsToItsOwnServerWhateverDisplayTheEnvironmentNames)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    const juce::String probe = "--gtest_filter=SuiteDisplay.TheDisplayIsAServerThisProcessStarted";

    struct Case
    {
        const char* what;
        juce::StringArray environment;
        bool passes;
        const char* says;
    };
    const Case cases[] {
        { "DISPLAY=:0, whatever runs there", { "DISPLAY=:0" }, true, "[  PASSED  ] 1 test" },
        { "a display that cannot exist", { "DISPLAY=nowhere.invalid:7" }, true, "[  PASSED  ] 1 test" },
        { "no DISPLAY (where JUCE would take :0.0)", { "-u", "DISPLAY" }, true, "[  PASSED  ] 1 test" },
        { "no Xvfb to be found", { "PATH=/nonexistent" }, false, "Xvfb cannot be run" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::StringArray command { "env" };
        command.addArray (c.environment);
        command.addArray ({ self, probe });

        juce::ChildProcess run;
        ASSERT_TRUE (run.start (command));
        const auto output = run.readAllProcessOutput();
        ASSERT_TRUE (run.waitForProcessToFinish (60000)) << output;
        EXPECT_EQ (run.getExitCode() == 0, c.passes) << output;
        EXPECT_TRUE (output.contains (c.says)) << output;
    }
}
