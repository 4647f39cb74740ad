/*
 * Picks each editor font by checking the installed styles of a family, and falls back in two
 * steps, so a font is returned in every case.
 */
#include "editor/EditorFonts.h"

namespace EditorFonts
{
namespace
{
bool isInstalled (const juce::String& family, const juce::String& style)
{
    // The style is matched ignoring case, so "bold" finds "Bold".
    return juce::Font::findAllTypefaceStyles (family).contains (style, true);
}
} // namespace

juce::Font choose (const juce::String& family, const juce::String& style, const juce::String& fallbackStyle)
{
    if (isInstalled (family, style))
        return { family, style, height };

    if (isInstalled (fallbackFamily, fallbackStyle))
        return { fallbackFamily, fallbackStyle, height };

    // This last fallback only distinguishes bold from plain, so a Light or Regular request ends up
    // plain.
    return { juce::Font::getDefaultSansSerifFontName(), height, fallbackStyle == "Bold" ? juce::Font::bold : juce::Font::plain };
}

juce::Font light()
{
    return choose ("Myriad Pro", "Light", "Light");
}

juce::Font book()
{
    return choose ("Stratosans", "Book", "Regular");
}

juce::Font bold()
{
    return choose ("Stratosans", "Bold", "Bold");
}
} // namespace EditorFonts
