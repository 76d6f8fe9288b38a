/*
 * Checks the text helpers case by case through tables of inputs and expected outputs. Each test
 * walks its vector, opens a SCOPED_TRACE naming the input so a failing expectation shows which row
 * broke, and compares each helper's result with EXPECT_EQ. Shown renders those inputs byte by
 * byte, so markers, UTF-8 bytes and control characters stay readable in the trace. The cases treat
 * the helpers as byte functions: widths, markers and removed characters count bytes, not letters,
 * and only the plain space counts as a blank. ParseDuration and GetField rows go through the
 * shared CheckDurations and CheckFields loops.
 */
#include "workspace/text_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Shows a byte string with its non-printable bytes escaped, for the trace of a failing case.
std::string Shown(const std::string& text) {
    // Indexed by a nibble value 0..15 to give its upper-case hex digit; byte 0xC3 gives
    // kDigits[12] 'C' and kDigits[3] '3', so it is shown as \xC3.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Printable ASCII is copied as is except the backslash, which is escaped too, so a literal
        // backslash in the text cannot be mistaken for the start of an escape written here.
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += kDigits[byte >> 4];
            out += kDigits[byte & 0x0F];
        }
    }
    return out + "\"";
}

// --- TextAfter / TextBefore -----------------------------------------------------------------

struct MarkerCase {
    // One row carries both expected results, so TextAfter and TextBefore are always checked on
    // identical marker and text.
    std::string marker;
    std::string text;
    std::string after;
    std::string before;
};

TEST(TextHelpers, TextAfterAndTextBeforeSplitAtTheFirstMarker) {
    const std::vector<MarkerCase> cases = {
        {"=", "key=value", "value", "key"},
        {"=", "a=b=c", "b=c", "a"},            // first occurrence only
        {"ab", "xxabyyab", "yyab", "xx"},      // a marker of several bytes
        {"=", "key=", "", "key"},              // marker at the very end
        {"=", "=value", "value", ""},          // marker as the first characters
        {"=", "=", "", ""},                    // marker is the whole text
        {"\xC3\xA9", "a\xC3\xA9z", "z", "a"},  // a UTF-8 letter as marker
    };
    for (const auto& c : cases) {
        // The trace names the marker and the text, since several rows share a marker and would be
        // indistinguishable from the failing value alone.
        SCOPED_TRACE("marker " + Shown(c.marker) + " text " + Shown(c.text));
        EXPECT_EQ(TextAfter(c.marker, c.text), c.after);
        EXPECT_EQ(TextBefore(c.marker, c.text), c.before);
    }
}

// An empty marker behaves like one that is not found: nothing after it and the whole text before
// it, even when the text itself is empty.
TEST(TextHelpers, AbsentOrEmptyMarkerGivesEmptyAfterAndWholeTextBefore) {
    const std::vector<MarkerCase> cases = {
        {"", "abc", "", "abc"},     {"#", "abc", "", "abc"},
        {"A", "xay", "", "xay"},     // compared case-sensitively
        {"abcd", "abc", "", "abc"},  // marker longer than the text
        {"=", "", "", ""},          {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("marker " + Shown(c.marker) + " text " + Shown(c.text));
        EXPECT_EQ(TextAfter(c.marker, c.text), c.after);
        EXPECT_EQ(TextBefore(c.marker, c.text), c.before);
    }
}

// --- PadRightSpaces / PadLeftZeros ----------------------------------------------------------

TEST(TextHelpers, PaddingReachesTheWidthInBytesAndNeverShortens) {
    // width is a signed int so that zero and negative widths can be given; the rows expect both to
    // leave the text unchanged.
    struct Case {
        std::string text;
        int width;
        std::string right;
        std::string left;
    };
    // Widths count bytes: the two-byte UTF-8 "é" reaches width 3 with a single space or a single
    // zero, and four bytes already exceed width 3, so that text comes back unchanged.
    const std::vector<Case> cases = {
        {"7", 3, "7  ", "007"},
        {"42", 5, "42   ", "00042"},
        {"", 2, "  ", "00"},
        {"123", 3, "123", "123"},     // already at width
        {"1234", 3, "1234", "1234"},  // longer: not cut
        {"ab", 0, "ab", "ab"},
        {"ab", -4, "ab", "ab"},
        {"\xC3\xA9", 3, "\xC3\xA9 ", "0\xC3\xA9"},  // "é" counts as two characters
        {"\xC3\xA9\xC3\xA9", 3, "\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.text) + " to width " + std::to_string(c.width));
        EXPECT_EQ(PadRightSpaces(c.text, c.width), c.right);
        EXPECT_EQ(PadLeftZeros(c.text, c.width), c.left);
    }
}

// --- Trimming and removing blanks -----------------------------------------------------------

TEST(TextHelpers, OnlyTheSpaceCharacterIsTrimmedOrRemovedAsABlank) {
    struct Case {
        std::string text;
        std::string trimRight;
        std::string trimLeft;
        std::string removed;
    };
    // Only byte 0x20 is treated as a blank: tabs, carriage returns, line feeds and the two-byte
    // no-break space survive, and a tab between spaces stops trimming from that side.
    const std::vector<Case> cases = {
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"abc", "abc", "abc", "abc"},
        {" a b ", " a b", "a b ", "ab"},
        {"  x  y  ", "  x  y", "x  y  ", "xy"},
        {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},  // tabs are ordinary characters
        {" \t ", " \t", "\t ", "\t"},
        {"\xC2\xA0"
         "a",
         "\xC2\xA0"
         "a",
         "\xC2\xA0"
         "a",
         "\xC2\xA0"
         "a"},  // no-break space
        {"\r\n ", "\r\n", "\r\n ", "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.text));
        EXPECT_EQ(TrimRightSpaces(c.text), c.trimRight);
        EXPECT_EQ(TrimLeftSpaces(c.text), c.trimLeft);
        EXPECT_EQ(RemoveSpaces(c.text), c.removed);
    }
}

TEST(TextHelpers, StripLeadingZerosRemovesOnlyTheLeadingZeros) {
    // Every leading '0' byte goes, so an all-zero text becomes empty rather than "0"; the first
    // other byte, even a blank or an 'x', ends the stripping.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},      {"0", ""},       {"000", ""},                     // not "0"
        {"007", "7"},  {"0070", "70"},  {"100", "100"}, {" 07", " 07"},  // a blank stops it
        {"0 7", " 7"}, {"0x1F", "x1F"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(Shown(text));
        EXPECT_EQ(StripLeadingZeros(text), expected);
    }
}

TEST(TextHelpers, RemoveCharRemovesEveryOccurrenceOfThatByte) {
    struct Case {
        std::string text;
        char character;
        std::string expected;
    };
    // '\xA9' is the second byte of the UTF-8 "é", so removing it leaves the lone 0xC3 bytes: the
    // match is on single bytes, never on whole letters.
    const std::vector<Case> cases = {
        {"", ';', ""},
        {"abc", 'x', "abc"},
        {"a;b;;c;", ';', "abc"},
        {";;;", ';', ""},
        {"AaA", 'a', "AA"},  // case-sensitive
        {"a b\tc", ' ', "ab\tc"},
        {"\xC3\xA9t\xC3\xA9", '\xA9', "\xC3t\xC3"},  // works on bytes, not on letters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.text) + " without " + Shown(std::string(1, c.character)));
        EXPECT_EQ(RemoveChar(c.text, c.character), c.expected);
    }
}

// --- LastPathComponent ----------------------------------------------------------------------

TEST(TextHelpers, LastPathComponentIsWhatFollowsTheLastBackslash) {
    // Only the backslash separates; a text with none, a Unix path included, gives an empty result
    // rather than the whole text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Zobalu\\Projets\\vol1.proj", "vol1.proj"},
        {"\\name", "name"},
        {"a\\b/c", "b/c"},              // "/" is not a separator
        {"C:\\Zobalu\\Projets\\", ""},  // ends with the separator
        {"\\", ""},
        {"vol1.proj", ""},             // no separator at all
        {"/home/user/vol1.proj", ""},  // "/" only
        {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(Shown(path));
        EXPECT_EQ(LastPathComponent(path), expected);
    }
}

// --- FormatDuration -------------------------------------------------------------------------

TEST(TextHelpers, FormatDurationWritesTwoDigitPartsInBothStyles) {
    struct Case {
        long long seconds;
        std::string colons;
        std::string units;
    };
    // Style 0 joins the parts with colons, style 1 writes h, mn and s; each part has at least two
    // digits. Example: 3725 s is 1 h (3600) + 2 min (120) + 5 s, so 01:02:05.
    const std::vector<Case> cases = {
        {0, "00:00:00", "00h 00mn 00s"},     {9, "00:00:09", "00h 00mn 09s"},
        {10, "00:00:10", "00h 00mn 10s"},    {59, "00:00:59", "00h 00mn 59s"},
        {60, "00:01:00", "00h 01mn 00s"},    {3599, "00:59:59", "00h 59mn 59s"},
        {3600, "01:00:00", "01h 00mn 00s"},  {3725, "01:02:05", "01h 02mn 05s"},
        {36610, "10:10:10", "10h 10mn 10s"}, {86399, "23:59:59", "23h 59mn 59s"},
        {86400, "24:00:00", "24h 00mn 00s"}, {359999, "99:59:59", "99h 59mn 59s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(FormatDuration(c.seconds, 0), c.colons);
        EXPECT_EQ(FormatDuration(c.seconds, 1), c.units);
    }
}

TEST(TextHelpers, FormatDurationDoesNotCapHoursBeyondNinetyNine) {
    struct Case {
        long long seconds;
        std::string colons;
        std::string units;
    };
    // Hours are neither capped nor reduced modulo 24: 3600061 s is 1000 h plus 61 s, that is
    // 1000:01:01, so the hours field widens past two digits.
    const std::vector<Case> cases = {
        {360000, "100:00:00", "100h 00mn 00s"},
        {442805, "123:00:05", "123h 00mn 05s"},  // 123 * 3600 + 5
        {3600000 + 61, "1000:01:01", "1000h 01mn 01s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(FormatDuration(c.seconds, 0), c.colons);
        EXPECT_EQ(FormatDuration(c.seconds, 1), c.units);
    }
}

// --- ParseDuration --------------------------------------------------------------------------

struct DurationCase {
    std::string text;
    long long seconds;
};

// Shared by the ParseDuration tests so that every row's trace shows the exact text that was
// parsed.
void CheckDurations(const std::vector<DurationCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(Shown(c.text));
        EXPECT_EQ(ParseDuration(c.text), c.seconds);
    }
}

// Hours, minutes and seconds come from fixed two-character slots and the third and sixth
// characters are never read; nothing is range-checked, so "00:90:75" gives 90 * 60 + 75 = 5475.
// The last line checks that FormatDuration style 0 reads back to the same seconds.
TEST(TextHelpers, ParseDurationReadsFixedPositionsWithAnySeparator) {
    CheckDurations({
        {"00:00:00", 0},
        {"01:02:05", 3725},
        {"99:59:59", 359999},
        {"00:90:75", 5475},           // no range check: 90 * 60 + 75
        {"01h02m05", 3725},           // positions 3 and 6 are not looked at
        {"01902905", 3725},           // even when they are digits
        {"01:02:05 and more", 3725},  // beyond position 8 is ignored
        {"01:02:5", 3725},            // a seconds part cut short by the end of the text
    });
    EXPECT_EQ(ParseDuration(FormatDuration(3725, 0)), 3725);
}

// A part may start with blanks or a sign and the signed parts are summed: "01:00:-5" gives 3600 -
// 5 = 3595.
TEST(TextHelpers, ParseDurationPartsMayBeginWithBlanksOrASign) {
    CheckDurations({
        {" 1: 2: 5", 3725},
        {"+1:+2:+5", 3725},
        {"-1:00:00", -3600},
        {"00:-1:00", -60},
        {"01:00:-5", 3595},
    });
}

// An unreadable hours part counts as zero instead of failing the whole parse, so "xx:02:05" still
// gives 2 * 60 + 5 = 125; a trailing blank, a tab, or blanks or a sign without digits all make the
// part unreadable.
TEST(TextHelpers, ParseDurationWithBadHoursKeepsMinutesAndSeconds) {
    CheckDurations({
        {"xx:02:05", 125},
        {"1a:02:05", 125},
        {"1 :02:05", 125},   // a blank after the digits is not accepted
        {"  :02:05", 125},   // blanks without digits
        {"+ :02:05", 125},   // a sign without digits
        {"\t1:02:05", 125},  // a tab is not a blank
        {":::02:05", 125},   // separators as hours
    });
}

// A bad minutes part drops the hours along with it, so only the seconds remain, even when the
// hours were readable.
TEST(TextHelpers, ParseDurationWithBadMinutesKeepsOnlySeconds) {
    CheckDurations({
        {"01:xx:05", 5},
        {"01:2 :05", 5},
        {"xx:xx:05", 5},
    });
}

// A bad, cut or missing seconds part makes the whole result zero whatever the other parts hold;
// three-digit hours shift the slots so the seconds part is no longer readable.
TEST(TextHelpers, ParseDurationWithBadOrMissingSecondsGivesZero) {
    CheckDurations({
        {"", 0},
        {"01:02:xx", 0},
        {"01:02:5 ", 0},
        {"01:02:-", 0},
        {"01:02", 0},  // five characters: the seconds part is empty
        {"01:02:", 0},
        {"01", 0},
        {"100:00:00", 0},  // hours of three digits shift the other parts
    });
}

// --- GetField -------------------------------------------------------------------------------

struct FieldCase {
    // n counts fields from 1 and delimiter is a single byte.
    std::string text;
    int n;
    char delimiter;
    std::string expected;
};

void CheckFields(const std::vector<FieldCase>& cases) {
    for (const auto& c : cases) {
        // The trace names the field number, the text and the delimiter, since the same text is cut
        // at different delimiters and field numbers.
        SCOPED_TRACE("field " + std::to_string(c.n) + " of " + Shown(c.text) + " cut at " +
                     Shown(std::string(1, c.delimiter)));
        EXPECT_EQ(GetField(c.text, c.n, c.delimiter), c.expected);
    }
}

// Field n is the text between the (n-1)th and nth delimiter; field 2 of "a=b=c" is "b", and any
// other byte, such as ';' when cutting at '=', stays inside a field.
TEST(TextHelpers, GetFieldCountsFieldsFromOne) {
    CheckFields({
        {"key=value", 1, '=', "key"},
        {"key=value", 2, '=', "value"},
        {"a=b=c", 2, '=', "b"},  // two "=": the text between them
        {"a=b=c", 3, '=', "c"},
        {"a;b;c", 2, ';', "b"},
        {"a=b;c=d", 2, ';', "c=d"},  // only the given delimiter cuts
        {"a=b;c=d", 2, '=', "b;c"},
    });
}

// With no delimiter in the text, every field number yields the whole text, and an empty text
// yields empty.
TEST(TextHelpers, GetFieldWithoutDelimiterYieldsWholeTextForEveryField) {
    CheckFields({
        {"abc", 1, '=', "abc"},
        {"abc", 2, '=', "abc"},
        {"abc", 3, '=', "abc"},
        {"a;b", 2, '=', "a;b"},
        {"", 1, '=', ""},
        {"", 2, '=', ""},
    });
}

// A field number past the end is not an error: it yields the last field, so field 7 of "a;b;c" is
// "c".
TEST(TextHelpers, GetFieldBeyondTheLastFieldYieldsTheLastField) {
    CheckFields({
        {"a;b", 3, ';', "b"},
        {"first=second", 3, '=', "second"},
        {"a;b;c", 7, ';', "c"},
    });
}

// Once the walk reaches an empty field, every higher field number yields empty even if later
// fields have content, so field 3 of "a==c" is empty, not "c".
TEST(TextHelpers, GetFieldAfterAnEmptyFieldYieldsEmpty) {
    CheckFields({
        {"key=", 2, '=', ""},  // line ending with its only "="
        {"a==c", 2, '=', ""},
        {"a==c", 3, '=', ""},  // field 3 has content but field 2 is empty
        {"a;;c;d", 4, ';', ""},
        {"a;b;", 3, ';', ""},
        {"a;b;", 4, ';', ""},
        {"==", 2, '=', ""},
        {";;c", 2, ';', ""},  // empty first and second fields
    });
}

// An empty first field does not stop the walk: "=b=c" gives "", "b" and "c" for fields 1 to 3, and
// field 3 of "=b" falls back to the last field, "b".
TEST(TextHelpers, GetFieldWithEmptyFirstFieldStillWalks) {
    CheckFields({
        {"=b=c", 1, '=', ""},
        {"=b=c", 2, '=', "b"},
        {"=b=c", 3, '=', "c"},
        {"=b", 3, '=', "b"},
    });
}

// Blanks around the delimiter stay in the field; a caller that wants them gone trims afterwards,
// as the last check does with TrimLeftSpaces.
TEST(TextHelpers, GetFieldCutsTheValueAtTheNextDelimiterAndKeepsBlanks) {
    CheckFields({
        {"url=http://host/?a=1", 2, '=', "http://host/?a"},
        {"key = value", 1, '=', "key "},
        {"key = value", 2, '=', " value"},
        {" a ; b ", 2, ';', " b "},
        {"k=\xC3\xA9t\xC3\xA9", 2, '=', "\xC3\xA9t\xC3\xA9"},
    });
    EXPECT_EQ(TrimLeftSpaces(GetField("key = value", 2, '=')), "value");
}

// --- BytesToHex -----------------------------------------------------------------------------

TEST(TextHelpers, BytesToHexWritesUpperCasePairsJoinedByOneBlank) {
    // Each byte becomes two upper-case hex digits, and pairs are joined by one blank with none at
    // either end. The s suffix keeps the embedded zero bytes, which a plain literal would cut at
    // its first \0.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"A", "41"},  // one byte: no blank
        {" ", "20"},
        {"AB", "41 42"},
        {"\x0A\xFF", "0A FF"},
        {"\x7F\x80", "7F 80"},
        {"\xAB\xCD\xEF", "AB CD EF"},
        {"\x01\x10", "01 10"},
        {"\0"s, "00"},
        {"\0\0A"s, "00 00 41"},  // zero bytes are bytes like any other
        {"\xC3\xA9", "C3 A9"},   // "é" is two bytes
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(Shown(text));
        EXPECT_EQ(BytesToHex(text), expected);
    }
}

}  // namespace

// A text is accepted only when it is a whole decimal integer: leading blanks and one sign are
// allowed, while a trailing blank, a tab, a blank after the sign, letters, a '$' prefix and a
// value too large for long long are refused.
TEST(TryReadInteger, ReadsAWholeDecimalIntegerOnly) {
    struct Case {
        const char* text;
        bool read;
        long long value;
    };
    const Case cases[] = {
        {"088", true, 88},   {"  7", true, 7},     {"+5", true, 5},      {"-12", true, -12},
        {"", false, 0},      {" ", false, 0},      {"-", false, 0},      {"5 ", false, 0},
        {"- 5", false, 0},   {"\t5", false, 0},    {"1a", false, 0},     {"$1F", false, 0},
        {"99999999999999999999", false, 0},  // too long: refused, not wrapped round
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // -999 is only a starting value; it is compared only when the read succeeds, so nothing is
        // asserted about value after a refusal.
        long long value = -999;
        EXPECT_EQ(TryReadInteger(c.text, value), c.read);
        if (c.read) {
            EXPECT_EQ(value, c.value);
        }
    }
}
