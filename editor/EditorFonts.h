#pragma once

#include <juce_graphics/juce_graphics.h>

// The three typefaces the editor asks for by family and style. When a family
// is not installed, the editor does not leave the choice to whatever the
// system offers: it takes the matching style of one free condensed family
// that the setup installs, so the window looks the same on every machine.
namespace EditorFonts
{
inline constexpr const char* fallbackFamily = "Roboto Condensed";
inline constexpr float height = 12.0f;

// "Myriad Pro" Light, "Stratosans" Book and "Stratosans" Bold, or their
// stand-ins.
juce::Font light();
juce::Font book();
juce::Font bold();

// The family and style asked for when installed, else the fallback family's
// `fallbackStyle`, else the framework's default sans-serif (bold when the
// style is bold).
juce::Font choose (const juce::String& family, const juce::String& style, const juce::String& fallbackStyle);
} // namespace EditorFonts
