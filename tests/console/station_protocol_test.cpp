// The command catalogue of the station link: every command as the bytes of one write, and the
// reading of the link-level answers. Expected bytes are spelled out by hand.
#include "console/station_protocol.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

// One labelled check: `what` names the case in failure output, `actual` holds the bytes the code
// built and `expected` the hand-written ones. Both are std::string, so embedded zero bytes and
// CR/LF are compared like any other byte.
struct BytesCase {
    const char* what;
    std::string actual;
    std::string expected;
};

// Every case runs even after one fails, because EXPECT_EQ does not return. SCOPED_TRACE adds the
// case label to any failure raised inside this iteration, so a wrong byte string can be traced to
// its case.
void ExpectBytes(const std::vector<BytesCase>& cases) {
    for (const BytesCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.actual, c.expected);
    }
}

// Builds the run of spaces that pads holder fields in the phone-book expectations; for example,
// Blanks(16) is sixteen spaces.
std::string Blanks(std::size_t count) {
    return std::string(count, ' ');
}

// Every command is framed by '$' and '%'. Only some end in CR LF: the USB handshake, the return to
// the command link, quit, stream start and the balloon test measure have none. The same handshake
// bytes differ by transport, with CR LF over Bluetooth and none over USB.
TEST(StationCommandTest, FixedCommandsAreSentWithTheirExactBytes) {
    using namespace StationCommand;
    ExpectBytes({
        {"handshake over USB", HandshakeUsb(), "$#%"},
        {"handshake over Bluetooth", HandshakeBluetooth(), "$#%\r\n"},
        {"back to the command link", BackToCommandLink(), "$#%"},
        {"version request", VersionRequest(), "$V?%\r\n"},
        {"identity request", IdentityRequest(), "$I?%\r\n"},
        {"balloon mode", ModeBallon(), "$MPAK%\r\n"},
        {"rocket mode", ModeFusee(), "$MCON%\r\n"},
        {"Pludo2 mode", ModePludo2(), "$MMOB%\r\n"},
        {"end of the link", Quit(), "$Q%"},
        {"signal-strength request", RssiRequest(), "$L%\r\n"},
        {"start of the stream", StartStream(), "$X%"},
        {"balloon test measure", TestMeasureBalloon(), "$D?%"},
        {"rocket test measure", TestMeasureRocket(), "$D?%\r\n"},
        {"external-data test on", ExtSerialTestOn(), "$XSM1%\r\n"},
        {"external-data test off", ExtSerialTestOff(), "$XSM0%\r\n"},
        {"external data forwarded", ExtSerialForward(true), "$XS1%\r\n"},
        {"external data not forwarded", ExtSerialForward(false), "$XS0%\r\n"},
        {"SD recording on", SdRecording(true), "$SD1%\r\n"},
        {"SD recording off", SdRecording(false), "$SD0%\r\n"},
        {"SMS test", SmsTest(), "$GSMT%\r\n"},
    });
}

// Matching is exact and case-sensitive. Any other text, including the empty string, gives an empty
// command, so an empty result means no mode command applies.
TEST(StationCommandTest, ModeCommandFollowsTheProjectTypeNameExactly) {
    using StationCommand::ModeForProjectType;
    ExpectBytes({
        {"Ballon", ModeForProjectType("Ballon"), "$MPAK%\r\n"},
        {"Fusee", ModeForProjectType("Fusee"), "$MCON%\r\n"},
        {"Pludo2", ModeForProjectType("Pludo2"), "$MMOB%\r\n"},
        {"lower-case ballon", ModeForProjectType("ballon"), ""},
        {"another type", ModeForProjectType("Planeur"), ""},
        {"no type", ModeForProjectType(""), ""},
    });
}

// The name field is always eight bytes: shorter names are padded with '_' and longer ones cut. The
// cut counts bytes, not characters, and never splits a UTF-8 sequence. Trace: in "Vol été 1" the
// eighth byte is the lead byte of the second 'é', so it is dropped, seven bytes remain and one '_'
// fills the field. '%', '$', CR and LF are removed before padding.
TEST(StationCommandTest, SdFileNameIsTheProjectNameMadeEightCharactersLong) {
    using StationCommand::SdFileName;
    ExpectBytes({
        {"4 characters get four _", SdFileName("Test"), "$SDN=Test____%\r\n"},
        {"8 characters are sent unchanged", SdFileName("Ballon01"), "$SDN=Ballon01%\r\n"},
        {"10 characters are cut to 8", SdFileName("Ballon2024"), "$SDN=Ballon20%\r\n"},
        {"no name is all _", SdFileName(""), "$SDN=________%\r\n"},
        // Bytes of UTF-8: a character that would not fit whole is left out, "_" fills up.
        {"an accent cut through", SdFileName("Vol \xC3\xA9t\xC3\xA9 1"),
         "$SDN=Vol \xC3\xA9t_%\r\n"},
        {"an accent that ends the eight bytes", SdFileName("Vol d\xC3\xA9t"),
         "$SDN=Vol d\xC3\xA9t%\r\n"},
        {"an accent right after them", SdFileName("Ballon01\xC3\xA9"), "$SDN=Ballon01%\r\n"},
        {"a short accented name", SdFileName("\xC3\xA9t\xC3\xA9"),
         "$SDN=\xC3\xA9t\xC3\xA9___%\r\n"},
        {"a three-byte character cut", SdFileName("Ballon\xE2\x82\xAC"), "$SDN=Ballon__%\r\n"},
        {"a four-byte character cut", SdFileName("Vol 1\xF0\x9F\x8E\x88"), "$SDN=Vol 1___%\r\n"},
        {"only wide characters", SdFileName("\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"),
         "$SDN=\xE2\x82\xAC\xE2\x82\xAC__%\r\n"},
        {"command bytes left out", SdFileName("Vol%$1\r\n"), "$SDN=Vol1____%\r\n"},
    });
}

// The text is left-padded with '0' to five characters but never cut. A six-character period
// therefore makes a longer field, and empty text becomes "00000".
TEST(StationCommandTest, MeasurePeriodGetsLeadingZerosUpToFiveCharacters) {
    using StationCommand::MeasurePeriod;
    ExpectBytes({
        {"2 digits get three 0", MeasurePeriod("10"), "$P00010%\r\n"},
        {"5 digits are sent unchanged", MeasurePeriod("12345"), "$P12345%\r\n"},
        {"6 characters are sent whole", MeasurePeriod("123456"), "$P123456%\r\n"},
        {"an empty text is five 0", MeasurePeriod(""), "$P00000%\r\n"},
    });
}

// There are always eight fields, each led by a comma, even for an empty list; missing names become
// empty fields. '%', ',', '$', CR and LF are removed from names while spaces are kept, so "e\r\nf"
// becomes "ef" and "%" becomes an empty field.
TEST(StationCommandTest, ChannelNamesCarryEightCommaLedFieldsEvenWhenEmpty) {
    using StationCommand::ChannelNames;
    ExpectBytes({
        {"some names", ChannelNames({"Temp", "Press", "", "", "", "", "", "Lum"}),
         "$DCN,Temp,Press,,,,,,Lum%\r\n"},
        {"no names", ChannelNames({}), "$DCN,,,,,,,,%\r\n"},
        {"names with blanks", ChannelNames({"T ext", "", "", "", "", "", "", ""}),
         "$DCN,T ext,,,,,,,%\r\n"},
        {"names that would end or split it",
         ChannelNames({"a%b", "c,d", "$SD1", "e\r\nf", "%", "", "", "Lum"}),
         "$DCN,ab,cd,SD1,ef,,,,Lum%\r\n"},
    });
}

// The boolean alone decides whether CR LF is appended. The count is written in decimal with no
// padding.
TEST(StationCommandTest, ChannelCountIsSentWithOrWithoutCrLfAsTheSenderAsks) {
    using StationCommand::ChannelCount;
    ExpectBytes({
        {"display settings saved", ChannelCount(3, false), "$C3%"},
        {"board update", ChannelCount(3, true), "$C3%\r\n"},
        {"eight channels", ChannelCount(8, false), "$C8%"},
        {"no leading zero", ChannelCount(1, true), "$C1%\r\n"},
    });
}

// Each entry is its four-character code followed by the low 24 bits of the word, most significant
// byte first. Bits above those are dropped, so 0x12000025 gives 00 00 25. The `s` literals keep
// the embedded zero bytes in the expected strings.
TEST(StationCommandTest, RadioChannelTableIsTwentySevenBytesWithWordsMostSignificantFirst) {
    using StationCommand::RadioChannelTable;
    const std::string ballon =
        RadioChannelTable({{{"9450", 0xD95CCD}, {"9525", 0xD9619A}, {"9600", 0xD96666}}});
    const std::string fusee =
        RadioChannelTable({{{"8800", 0xD93333}, {"8950", 0xD93CCD}, {"9100", 0xD94666}}});
    ExpectBytes({
        {"balloon table", ballon,
         "$F&9450\xD9\x5C\xCD"
         "9525\xD9\x61\x9A"
         "9600\xD9\x66\x66"
         "%\r\n"s},
        {"rocket table", fusee,
         "$F&8800\xD9\x33\x33"
         "8950\xD9\x3C\xCD"
         "9100\xD9\x46\x66"
         "%\r\n"s},
        {"zero bytes and bytes above the word are kept and dropped",
         RadioChannelTable({{{"0001", 0x000000}, {"0002", 0x12000025}, {"0003", 0xFFFFFF}}}),
         "$F&0001\x00\x00\x00"
         "0002\x00\x00\x25"
         "0003\xFF\xFF\xFF"
         "%\r\n"s},
    });
    // "$F&" is 3 bytes, each entry is 4 + 3 = 7 bytes and "%\r\n" is 3, so 3 + 3×7 + 3 = 27.
    EXPECT_EQ(ballon.size(), 27u);
    EXPECT_EQ(fusee.size(), 27u);
}

// The code is inserted as given, with no length check, so an empty code yields "$F=%\r\n".
TEST(StationCommandTest, RadioChannelChoiceCarriesTheFourDigitCode) {
    using StationCommand::RadioChannelChoice;
    ExpectBytes({
        {"869.450 MHz", RadioChannelChoice("9450"), "$F=9450%\r\n"},
        {"868.950 MHz", RadioChannelChoice("8950"), "$F=8950%\r\n"},
        {"no channel read yet", RadioChannelChoice(""), "$F=%\r\n"},
    });
}

// The PIN is neither padded nor checked; an empty box still sends the frame.
TEST(StationCommandTest, SimPinIsSentAsTyped) {
    using StationCommand::SimPin;
    ExpectBytes({
        {"four digits", SimPin("1234"), "$GSMPIN1234%\r\n"},
        {"two digits", SimPin("07"), "$GSMPIN07%\r\n"},
        {"empty box", SimPin(""), "$GSMPIN%\r\n"},
    });
}

// Only the first five characters of the time (hh:mm) are sent, and a shorter time goes whole. The
// period is padded to five digits and the count to three, but neither is cut. Trace: 5400 gives
// "05400" and 2 gives "002". A typed count is also padded only up to three, so "0002" stays as
// typed. The altitude flag becomes A=0 or A=1.
TEST(StationCommandTest, GsmScheduleFillsPeriodAndCountWithLeadingZeros) {
    using StationCommand::GsmSchedule;
    ExpectBytes({
        {"period 01:30:00, two messages, no altitude",
         GsmSchedule("15/06/2024", "10:05:00", 5400, 2, false),
         "$GSMPD=15/06/2024@10:05R=05400N=002A=0%\r\n"},
        {"altitude messages on", GsmSchedule("01/01/2025", "23:59:59", 60, 120, true),
         "$GSMPD=01/01/2025@23:59R=00060N=120A=1%\r\n"},
        {"a period of six digits is sent whole",
         GsmSchedule("15/06/2024", "10:05:00", 123456, 1, false),
         "$GSMPD=15/06/2024@10:05R=123456N=001A=0%\r\n"},
        {"a count of four digits is sent whole",
         GsmSchedule("15/06/2024", "10:05:00", 0, 1000, false),
         "$GSMPD=15/06/2024@10:05R=00000N=1000A=0%\r\n"},
        {"a time shorter than hh:mm is sent as it is",
         GsmSchedule("15/06/2024", "9:5", 10, 1, false),
         "$GSMPD=15/06/2024@9:5R=00010N=001A=0%\r\n"},
        {"typed count 02", GsmSchedule("15/06/2024", "10:05:00", 5400, "02"s, false),
         "$GSMPD=15/06/2024@10:05R=05400N=002A=0%\r\n"},
        {"typed count 0002 is sent whole",
         GsmSchedule("15/06/2024", "10:05:00", 5400, "0002"s, true),
         "$GSMPD=15/06/2024@10:05R=05400N=0002A=1%\r\n"},
    });
}

// The count is padded with a leading zero to two digits.
TEST(StationCommandTest, PhoneCountIsTwoDigits) {
    using StationCommand::PhoneCount;
    ExpectBytes({
        {"no phone", PhoneCount(0), "$GSMS00%\r\n"},
        {"three phones", PhoneCount(3), "$GSMS03%\r\n"},
        {"five phones", PhoneCount(5), "$GSMS05%\r\n"},
        {"two digits already", PhoneCount(12), "$GSMS12%\r\n"},
    });
}

// Each entry is the number padded with 'x' to 12 characters, then the holder padded with spaces to
// 22, and neither is ever cut. Trace: a ten-digit number gets "xx" to make 12, and a six-letter
// holder gets 16 spaces to make 22. An empty list sends only "$GSMF%\r\n", and entries keep their
// order.
TEST(StationCommandTest, PhoneBookPadsNumbersWithXAndHoldersWithBlanksNeverCutting) {
    using StationCommand::PhoneBook;
    ExpectBytes({
        {"no phone", PhoneBook({}), "$GSMF%\r\n"},
        {"one ten-digit number", PhoneBook({{"0612345678", "Dupont"}}),
         "$GSMF0612345678xxDupont" + Blanks(16) + "%\r\n"},
        {"a twelve-digit number and a 22-character holder",
         PhoneBook({{"003361234567", "Club Espace Toulouse 1"}}),
         "$GSMF003361234567Club Espace Toulouse 1%\r\n"},
        {"a longer number and a longer holder are sent whole",
         PhoneBook({{"00336123456789", "Association des parents"}}),
         "$GSMF00336123456789Association des parents%\r\n"},
        {"an empty holder is all blanks", PhoneBook({{"112", ""}}),
         "$GSMF112xxxxxxxxx" + Blanks(22) + "%\r\n"},
        {"two phones in order", PhoneBook({{"0611111111", "A"}, {"0622222222", "B"}}),
         "$GSMF0611111111xxA" + Blanks(21) + "0622222222xxB" + Blanks(21) + "%\r\n"},
    });
}

// "$GSMF" is 5 bytes, each entry is 12 + 22 = 34 bytes and "%\r\n" is 3, so 5 + 102 + 3 = 110.
TEST(StationCommandTest, ThreePhonesMakeThirtyFourBytesEachAfterTheCode) {
    const std::string book = StationCommand::PhoneBook(
        {{"0611111111", "Un"}, {"0622222222", "Deux"}, {"0633333333", "Trois"}});
    EXPECT_EQ(book.size(), 5u + 3u * 34u + 3u);
}

// LineKind returns the second byte, or '\0' when the line has fewer than two bytes. The first byte
// is not checked, so "\r\n$S" yields '\n'.
TEST(StationLineTest, KindIsTheSecondByteAndShortLinesHaveNone) {
    const std::vector<std::pair<std::string, char>> cases = {
        {"", '\0'},    {"$", '\0'},         {"#", '\0'},    {"$#", '#'},
        {"$#OK", '#'}, {"#G090615;1", 'G'}, {"xM123", 'M'}, {"\r\n$S", '\n'},
    };
    for (const auto& [line, kind] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(LineKind(line), kind);
    }
}

// A line counts as a handshake answer when its second byte is '#', whatever comes before or after.
// "$V#" fails because its '#' is the third byte.
TEST(StationLineTest, HandshakeAnswerIsAnyLineWhoseSecondByteIsHash) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"$#", true}, {"$#OK", true}, {"x#", true},   {"##", true},
        {"#", false}, {"", false},    {"$V#", false}, {"#$#", false},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(IsHandshakeAnswer(line), expected);
    }
}

// The result starts with "v", then takes the characters after the first lowercase 'v' in the line,
// cut so the whole result is at most five characters. Trace: in "$Vdev v2.01" the first 'v' is in
// "dev", so " v2." follows and the result is "v v2.". An uppercase 'V' never matches, and a line
// without a lowercase 'v' gives "v".
TEST(StationLineTest, VersionTextIsVAndWhatFollowsTheFirstLowerCaseVCutToFive) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"$VZobalu station v1.23", "v1.23"},
        {"$VFW v1.2", "v1.2"},
        {"$VFW v1.234567", "v1.23"},
        {"$VFW v", "v"},
        {"$VNONE", "v"},
        {"$VFIRMWARE V2.0", "v"},
        {"", "v"},
        {"$Vdev v2.01", "v v2."},
        {"v9\r", "v9\r"},
    };
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(VersionText(line), expected);
    }
}

// The second byte must be uppercase 'S', 'K' or 'B', and the first byte is not checked. The
// identifier is the rest of the line cut to eight characters. "$S" still parses, with an empty
// identifier, while a lowercase or unknown letter, or a line under two bytes, gives no value.
TEST(StationLineTest, IdentityAnswerNamesStationKeyOrBoardAndTheirIdentifier) {
    struct Case {
        std::string line;
        std::optional<char> kind;
        std::string identifier;
    };
    const std::vector<Case> cases = {
        {"$S12345678", 'S', "12345678"},
        {"$K87654321", 'K', "87654321"},
        {"$BABCD-EFG", 'B', "ABCD-EFG"},
        {"#S12345678", 'S', "12345678"},
        {"$S1234", 'S', "1234"},
        {"$S", 'S', ""},
        {"$S123456789012", 'S', "12345678"},
        {"$s12345678", std::nullopt, ""},
        {"$X12345678", std::nullopt, ""},
        {"S", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto answer = ParseIdentityAnswer(c.line);
        // ASSERT_EQ ends the whole test on a mismatch, so `*c.kind` is never read from an empty
        // optional; any later cases are then not checked.
        ASSERT_EQ(answer.has_value(), c.kind.has_value());
        if (!answer) continue;
        EXPECT_EQ(answer->kind, *c.kind);
        EXPECT_EQ(answer->identifier, c.identifier);
    }
}

// RssiDigits takes the third to fifth characters, fewer if the line is shorter, and does not check
// that they are digits. RssiText is '-' + those characters with leading zeros stripped + "dBm", so
// "000" strips to nothing and gives "-dBm", while "abc" passes through unchanged.
TEST(StationLineTest, SignalStrengthIsCharactersThreeToFiveShownWithoutLeadingZeros) {
    struct Case {
        std::string line;
        std::string digits;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"$L088", "088", "-88dBm"}, {"$L100", "100", "-100dBm"}, {"$L000", "000", "-dBm"},
        {"$L08", "08", "-8dBm"},    {"$L", "", "-dBm"},          {"$L0881", "088", "-88dBm"},
        {"", "", "-dBm"},           {"$Labc", "abc", "-abcdBm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(RssiDigits(c.line), c.digits);
        EXPECT_EQ(RssiText(c.line), c.text);
    }
}

}  // namespace
