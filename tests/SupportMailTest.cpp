// The support e-mail handed to the desktop: no child process is left behind,
// with or without a mail program.

#include "editor/SupportMail.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace
{
// Children of this process that have ended but were never waited for.
int defunctChildren()
{
    int count = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // "pid (name) state ppid ...": the name may hold spaces, so read after its ')'.
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
        if (fields.size() > 1 && fields[0] == "Z" && fields[1].getIntValue() == (int) getpid())
            ++count;
    }
    return count;
}

// Stand-ins for the desktop's tools, first on the search path.
struct FakeDesktop
{
    juce::TemporaryFile folder;
    juce::String oldPath { std::getenv ("PATH") };

    FakeDesktop (const char* mailHandler)
    {
        folder.getFile().createDirectory();
        write ("xdg-mime", juce::String ("#!/bin/sh\necho '") + mailHandler + "'\n");
        // The opener runs as long as a mail program would, then records the address.
        write ("xdg-open", "#!/bin/sh\nsleep 0.3\necho \"$1\" > \"$(dirname \"$0\")/opened\"\n");
        setenv ("PATH", (folder.getFile().getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }
    ~FakeDesktop() { setenv ("PATH", oldPath.toRawUTF8(), 1); }

    void write (const char* name, const juce::String& script)
    {
        const auto file = folder.getFile().getChildFile (name);
        file.replaceWithText (script, false, false, "\n");
        file.setExecutePermission (true);
    }

    juce::File opened() const { return folder.getFile().getChildFile ("opened"); }
};
} // namespace

TEST (SupportMail, OpensTheMailAndLeavesNoDefunctChildBehind)
{
    const auto before = defunctChildren();
    FakeDesktop desktop ("mail.desktop");
    EXPECT_TRUE (SupportMail::open());
    for (int i = 0; i < 50 && ! desktop.opened().existsAsFile(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_EQ (desktop.opened().loadFileAsString().trim(), SupportMail::mailtoAddress());
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_EQ (defunctChildren(), before);
}

TEST (SupportMail, WithoutAMailProgramStartsNothingAndLeavesNothingBehind)
{
    const auto before = defunctChildren();
    FakeDesktop desktop ("");
    EXPECT_FALSE (SupportMail::open());
    std::this_thread::sleep_for (std::chrono::milliseconds (400));
    EXPECT_FALSE (desktop.opened().existsAsFile());
    EXPECT_EQ (defunctChildren(), before);
}
