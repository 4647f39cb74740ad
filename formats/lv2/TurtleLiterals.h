#pragma once

// Values written into the LV2 bundle's Turtle files (the plug-in's
// description and its presets) as Turtle reads them back.

#include <juce_core/juce_core.h>

#include <sstream>
#include <string>

namespace turtle
{
// A float exactly as the plug-in holds it (nine significant digits), with a
// point or an exponent so Turtle reads a decimal rather than an integer.
inline std::string decimal (float value)
{
    std::ostringstream text;
    text.precision (9);
    text << value;
    const auto s = text.str();
    return s.find_first_of (".e") == std::string::npos ? s + ".0" : s;
}

// A quoted string literal, its backslashes and quotes escaped.
inline std::string quoted (const juce::String& text)
{
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"").toStdString() + "\"";
}
} // namespace turtle
