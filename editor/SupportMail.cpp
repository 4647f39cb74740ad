#include "editor/SupportMail.h"

namespace SupportMail
{
namespace
{
constexpr int childWaitMs = 5000;

// Percent-encodes every byte of the UTF-8 text except the unreserved
// characters, so spaces, line breaks, '&' and '<' survive as they are.
juce::String percentEncoded (const char* text)
{
    juce::String encoded;
    for (const auto* c = text; *c != 0; ++c)
    {
        const auto byte = (unsigned char) *c;
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte == '-' || byte == '_' || byte == '.' || byte == '~')
            encoded << (char) byte;
        else
            encoded << "%" << juce::String::toHexString ((int) byte).paddedLeft ('0', 2).toUpperCase();
    }
    return encoded;
}
} // namespace

juce::String mailtoAddress()
{
    return juce::String ("mailto:") + recipient + "?subject=" + percentEncoded (subject) + "&body=" + percentEncoded (body);
}

bool open()
{
#if JUCE_LINUX || JUCE_BSD
    // The desktop's handler, asked first: handing the address to xdg-open
    // without one would open a web browser instead of nothing.
    // Every child is waited for, so none is left behind as a defunct process.
    juce::ChildProcess query;
    if (! query.start (juce::StringArray { "xdg-mime", "query", "default", "x-scheme-handler/mailto" }, juce::ChildProcess::wantStdOut))
        return false;
    const auto handler = query.readAllProcessOutput().trim();
    query.waitForProcessToFinish (childWaitMs);
    if (handler.isEmpty())
        return false;

    // The opener may run as long as the mail program does: a shell starts it
    // on its own and exits at once, so the opener is not this process's
    // child, and the shell is waited for here.
    juce::ChildProcess launcher;
    if (! launcher.start (juce::StringArray { "sh", "-c", "xdg-open \"$1\" < /dev/null > /dev/null 2>&1 &", "sh", mailtoAddress() }, 0))
        return false;
    return launcher.waitForProcessToFinish (childWaitMs) && launcher.getExitCode() == 0;
#else
    return juce::URL (mailtoAddress()).launchInDefaultBrowser();
#endif
}
} // namespace SupportMail
