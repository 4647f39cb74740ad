// Typed values: what each kind of knob reads from a text, and what it refuses.

#include "editor/ValueParser.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using Unit = ValueParser::Unit;

// One row of the table: the unit the text is read as, the text itself, and the value parse must
// return, or no value where it must refuse the text.
struct Case
{
    Unit unit;
    const char* text;
    // Empty means the text must be refused. A number here is in the unit itself, so "0.375 s" read
    // as milliseconds expects 375.
    std::optional<double> expected;
};

// Each unit has forms it accepts followed by forms it refuses. The refusals cover stray signs,
// lone units, separators, exponents, hex, inf and nan, and the units of other kinds.
const Case cases[] {
    // Times, in milliseconds.
    { Unit::milliseconds, "375", 375.0 },
    { Unit::milliseconds, "375 ms", 375.0 },
    { Unit::milliseconds, "375ms", 375.0 },
    { Unit::milliseconds, "375 MS", 375.0 },
    { Unit::milliseconds, "0.375 s", 375.0 },
    { Unit::milliseconds, "1.5s", 1500.0 },
    { Unit::milliseconds, "0,375 s", 375.0 },
    { Unit::milliseconds, "  450  ", 450.0 },
    { Unit::milliseconds, "+450", 450.0 },
    { Unit::milliseconds, ".5 s", 500.0 },
    { Unit::milliseconds, "5.", 5.0 },
    { Unit::milliseconds, "-20", -20.0 },
    { Unit::milliseconds, "5000", 5000.0 },            // the caller clamps
    { Unit::milliseconds, "1,000", 1.0 },               // a comma is the decimal point
    { Unit::milliseconds, "1.000,5", std::nullopt },    // two separators
    { Unit::milliseconds, "1 000", std::nullopt },      // no thousands separators
    { Unit::milliseconds, "1e3", std::nullopt },        // no exponents: neither 1000 nor 13
    { Unit::milliseconds, "2 Hz", std::nullopt },       // a unit of another kind
    { Unit::milliseconds, "375 m", std::nullopt },
    { Unit::milliseconds, "375 mss", std::nullopt },
    { Unit::milliseconds, "ms", std::nullopt },
    { Unit::milliseconds, "", std::nullopt },
    { Unit::milliseconds, "   ", std::nullopt },
    { Unit::milliseconds, "abc", std::nullopt },
    { Unit::milliseconds, "-", std::nullopt },
    { Unit::milliseconds, "+", std::nullopt },
    { Unit::milliseconds, ".", std::nullopt },
    { Unit::milliseconds, "--5", std::nullopt },
    { Unit::milliseconds, "+-5", std::nullopt },
    { Unit::milliseconds, "5-", std::nullopt },
    { Unit::milliseconds, "inf", std::nullopt },
    { Unit::milliseconds, "nan", std::nullopt },
    { Unit::milliseconds, "0x10", std::nullopt },
    // Percentages.
    { Unit::percent, "60", 60.0 },
    { Unit::percent, "60 %", 60.0 },
    { Unit::percent, "60%", 60.0 },
    { Unit::percent, "12,5 %", 12.5 },
    { Unit::percent, "60 ms", std::nullopt },
    { Unit::percent, "60 %%", std::nullopt },
    // Levels.
    { Unit::decibels, "-6", -6.0 },
    { Unit::decibels, "-6 dB", -6.0 },
    { Unit::decibels, "+3dB", 3.0 },
    { Unit::decibels, "-3,5 db", -3.5 },
    { Unit::decibels, "\xe2\x88\x92" "6 dB", -6.0 },  // the minus sign
    { Unit::decibels, "3 d", std::nullopt },
    // Rates.
    { Unit::hertz, "2.5", 2.5 },
    { Unit::hertz, "2.5 Hz", 2.5 },
    { Unit::hertz, "2,5hz", 2.5 },
    { Unit::hertz, "2.5 s", std::nullopt },
    // A number alone.
    { Unit::plain, "7", 7.0 },
    { Unit::plain, "7 ms", std::nullopt },
};
} // namespace

TEST (ValueParser, ReadsEachUnitsFormsAndRefusesEverythingElse)
{
    for (const auto& c : cases)
    {
        // The text is decoded as UTF-8 so that the three bytes of the minus sign reach parse as
        // one character.
        const auto read = ValueParser::parse (juce::String::fromUTF8 (c.text), c.unit);
        // Acceptance is checked before the value, and the text is quoted in the message, so a
        // wrong accept or refuse names the row that failed.
        EXPECT_EQ (read.has_value(), c.expected.has_value()) << "\"" << c.text << "\"";
        // The value is compared only when both sides hold one; a mismatch has already been
        // reported above.
        if (read.has_value() && c.expected.has_value())
        {
            // The comparison allows a few units in the last place, so a scaled result such as 1.5
            // s to 1500 passes despite rounding.
            EXPECT_DOUBLE_EQ (*read, *c.expected) << "\"" << c.text << "\"";
        }
    }
}

// Suffixes are given as they are displayed, with their leading space where there is one, and an
// empty suffix means a bare number.
TEST (ValueParser, KnowsTheUnitOfEachValueSuffix)
{
    EXPECT_EQ (ValueParser::unitOfSuffix (" ms"), Unit::milliseconds);
    EXPECT_EQ (ValueParser::unitOfSuffix ("%"), Unit::percent);
    EXPECT_EQ (ValueParser::unitOfSuffix (" dB"), Unit::decibels);
    EXPECT_EQ (ValueParser::unitOfSuffix (" Hz"), Unit::hertz);
    EXPECT_EQ (ValueParser::unitOfSuffix (""), Unit::plain);
}
