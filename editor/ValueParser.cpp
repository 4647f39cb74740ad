#include "editor/ValueParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace
{
struct Symbol
{
    const char* text;
    double scale; // to the control's own unit
};

// The unit symbols each kind of value takes, longest first so that "ms" is
// not read as "s" after an "m".
std::vector<Symbol> symbolsOf (ValueParser::Unit unit)
{
    switch (unit)
    {
        case ValueParser::Unit::milliseconds: return { { "ms", 1.0 }, { "s", 1000.0 } };
        case ValueParser::Unit::percent: return { { "%", 1.0 } };
        case ValueParser::Unit::decibels: return { { "db", 1.0 } };
        case ValueParser::Unit::hertz: return { { "hz", 1.0 } };
        case ValueParser::Unit::plain: break;
    }
    return {};
}

bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }
} // namespace

ValueParser::Unit ValueParser::unitOfSuffix (const juce::String& suffix)
{
    const auto symbol = suffix.trim().toLowerCase();
    if (symbol == "ms")
        return Unit::milliseconds;
    if (symbol == "%")
        return Unit::percent;
    if (symbol == "db")
        return Unit::decibels;
    if (symbol == "hz")
        return Unit::hertz;
    return Unit::plain;
}

std::optional<double> ValueParser::parse (const juce::String& text, Unit unit)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();

    double sign = 1.0;
    if (*p == '+')
        ++p;
    else if (*p == '-' || *p == 0x2212)
    {
        sign = -1.0;
        ++p;
    }

    // The number, as plain ASCII for the C library, with "." as its point.
    std::string number;
    bool point = false, digits = false;
    for (;; ++p)
    {
        const auto c = *p;
        if (isDigit (c))
        {
            number += (char) c;
            digits = true;
        }
        else if ((c == '.' || c == ',') && ! point)
        {
            number += '.';
            point = true;
        }
        else
            break;
    }
    if (! digits)
        return std::nullopt;

    const auto rest = juce::String (p).trimStart().toLowerCase();
    double scale = 1.0;
    if (rest.isNotEmpty())
    {
        const auto symbols = symbolsOf (unit);
        const auto match = std::find_if (symbols.begin(), symbols.end(), [&rest] (const Symbol& s) { return rest == s.text; });
        if (match == symbols.end())
            return std::nullopt;
        scale = match->scale;
    }

    // Read without regard to the C locale, which may want a comma.
    double magnitude = 0.0;
    const auto read = std::from_chars (number.data(), number.data() + number.size(), magnitude);
    const auto value = sign * magnitude * scale;
    if (read.ec != std::errc() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}
