#include "editor/EditorFonts.h"
#include "editor/SupportMail.h"

#include <gtest/gtest.h>

TEST (EditorFonts, MissingFamiliesFallBackToTheInstalledCondensedFamily)
{
    // The setup installs the fallback family; the families the views ask for
    // are not free fonts and are not installed on a build machine.
    ASSERT_TRUE (juce::Font::findAllTypefaceNames().contains (EditorFonts::fallbackFamily)) << "run scripts/setup-packages.sh";

    struct FontCase
    {
        juce::Font font;
        const char* style;
    };
    const FontCase cases[] { { EditorFonts::light(), "Light" }, { EditorFonts::book(), "Regular" }, { EditorFonts::bold(), "Bold" } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.font.getTypefaceName(), EditorFonts::fallbackFamily);
        EXPECT_EQ (c.font.getTypefaceStyle(), c.style);
        EXPECT_FLOAT_EQ (c.font.getHeight(), EditorFonts::height);
        // The typeface really loaded is the fallback's, not the system default.
        EXPECT_EQ (c.font.getTypefacePtr()->getName(), EditorFonts::fallbackFamily);
    }
}

TEST (EditorFonts, AnInstalledFamilyIsTakenAsAskedFor)
{
    const auto font = EditorFonts::choose ("DejaVu Sans", "Bold", "Regular");
    EXPECT_EQ (font.getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ (font.getTypefaceStyle(), "Bold");
}

TEST (SupportMail, AddressCarriesRecipientSubjectAndBodyIntact)
{
    const auto address = SupportMail::mailtoAddress();
    ASSERT_TRUE (address.startsWith ("mailto:support@example.com?subject="));

    const auto query = address.fromFirstOccurrenceOf ("?", false, false);
    const auto subject = query.fromFirstOccurrenceOf ("subject=", false, false).upToFirstOccurrenceOf ("&", false, false);
    const auto body = query.fromFirstOccurrenceOf ("&body=", false, false);

    EXPECT_EQ (juce::URL::removeEscapeChars (subject), "Plugin Support :: Orvane :: Nebulon :: v1.1.1");
    EXPECT_EQ (juce::URL::removeEscapeChars (body), "<please insert issue here>\n\n");
    // Nothing in the encoded parts that a mail program would read as syntax.
    EXPECT_FALSE (subject.containsAnyOf (" &?<>\n+"));
    EXPECT_FALSE (body.containsAnyOf (" &?<>\n+"));
}
