/*
 * Checks the colour text conversions both ways: named colours become their name, others "$" and
 * eight upper-case hex digits. Reading also takes lower-case names, further names, decimal and "$"
 * hexadecimal, and any other text throws EColourConvertError.
 */
#include "measures/colour_text.h"

#include <gtest/gtest.h>

TEST(ColourText, NamedColoursAreWrittenByNameAndOthersInEightHexDigits) {
    const struct {
        unsigned Colour;
        const char* Text;
    } cases[] = {
        {0x0000FF, "clRed"},     {0x00FF00, "clLime"},      {0xC0DCC0, "clMoneyGreen"},
        {0xF0CAA6, "clSkyBlue"}, {0x0065AEF6, "$0065AEF6"}, {0x000001, "$00000001"},
        {0xA4A0A0, "clMedGray"}, {0x000000, "clBlack"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ColourToText(c.Colour), c.Text);
        EXPECT_EQ(TextToColour(c.Text), c.Colour);
    }
}

TEST(ColourText, ReadsOtherNamesDecimalAndHexadecimal) {
    // Name matching ignores case.
    EXPECT_EQ(TextToColour("clred"), 0x0000FFu);
    EXPECT_EQ(TextToColour("clNone"), 0x1FFFFFFFu);
    EXPECT_EQ(TextToColour("clBtnFace"), 0x8000000Fu);
    EXPECT_EQ(TextToColour("255"), 0xFFu);
    EXPECT_EQ(TextToColour("$ff00"), 0xFF00u);
}

TEST(ColourText, TextThatIsNeitherNameNorNumberIsRefusedInFrench) {
    // Empty text, an unknown name, a bare "$", ten hex digits, trailing letters and non-hex digits
    // are all refused.
    for (const char* text : {"", "rouge", "$", "$12345678FF", "12a", "$GG"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TextToColour(text), EColourConvertError);
    }
}
