#pragma once

#include <juce_core/juce_core.h>

// The support e-mail that the settings window's "Help" button starts: a new
// message to the vendor's support address with a fixed subject and body.
namespace SupportMail
{
inline constexpr const char* recipient = "support@example.com";
inline constexpr const char* subject = "Plugin Support :: Orvane :: Nebulon :: v1.1.1";
inline constexpr const char* body = "<please insert issue here>\n\n";

// The message as a mailto: address, subject and body percent-encoded.
juce::String mailtoAddress();

// Hands the address to the desktop's handler of mailto: addresses. Returns
// false, and starts nothing, when the desktop has no mail program (the
// caller then shows the recipient for copying). Leaves no child process
// behind.
bool open();
} // namespace SupportMail
