#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Reads a value typed into a knob's value field, in the knob's own unit.
//
// Accepted: a number with an optional leading "+" or "-" (also the minus
// sign U+2212), digits with at most one decimal point written as "." or ",",
// then optionally the unit, with or without a space before it, in any case:
//   times        "375", "375 ms", "0.375 s", "1.5s", "0,375 s" (milliseconds)
//   percentages  "60", "60 %"
//   levels       "-6", "-6 dB", "+3dB"
//   rates        "2.5", "2.5 Hz"
// Spaces around the text are ignored. Everything else is not a value and
// gives nothing, so the caller keeps the value it had: an empty text,
// letters, a second separator ("1.000,5"), a unit of another kind ("2 Hz"
// for a time), thousands separators (a comma is always the decimal point,
// so "1,000" reads as 1) and exponents ("1e3" is not 1000, nor 13).
// The number is not limited to any range: the caller clamps it.
class ValueParser
{
public:
    enum class Unit
    {
        plain,        // a number alone
        milliseconds, // also "s"
        percent,
        decibels,
        hertz
    };

    // The unit whose symbol a value text ends with: " ms", "%", " dB",
    // " Hz"; plain for anything else.
    static Unit unitOfSuffix (const juce::String& suffix);

    static std::optional<double> parse (const juce::String& text, Unit unit);
};
