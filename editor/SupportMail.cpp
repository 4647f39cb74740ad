#include "editor/SupportMail.h"

namespace SupportMail
{
namespace
{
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
    juce::ChildProcess query;
    if (! query.start (juce::StringArray { "xdg-mime", "query", "default", "x-scheme-handler/mailto" }, juce::ChildProcess::wantStdOut))
        return false;
    if (query.readAllProcessOutput().trim().isEmpty())
        return false;

    juce::ChildProcess launcher;
    return launcher.start (juce::StringArray { "xdg-open", mailtoAddress() }, 0);
#else
    return juce::URL (mailtoAddress()).launchInDefaultBrowser();
#endif
}
} // namespace SupportMail
