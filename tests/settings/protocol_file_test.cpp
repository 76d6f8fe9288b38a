// The protocol file: its exact text, the round trip of a text and of a binary frame, every
// numbered error with what stays in force after it, and hostile files.
#include "settings/protocol_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Ends every line, the last one too, with CR LF, so Crlf({"a", "b"}) gives "a\r\nb\r\n"; the
// writer's output is compared with this byte for byte.
std::string Crlf(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The eight-byte example frame: a constant "$", two three-byte channels, a separator.
const Lines kExample = {
    "[PROTOCOLE]",
    "BAUD_RATE = 4800",
    "NATURE = TEXT",
    "",
    "[FRAME]",
    "LENGTH = 8",
    "SEPARATOR = ;",
    "TYPE = CVVVSVVV",
    "COMPOSITION = $VVV;VVV",
    "",
    "[CHANNELS]",
    "NUMBER = 2",
    "",
    "[CHANNEL_1]",
    "NAME = Temp",
    "START = 2",
    "LENGTH = 3",
    "FORMAT = INTEGER",
    "",
    "[CHANNEL_2]",
    "NAME = Pression",
    "START = 6",
    "LENGTH = 3",
    "FORMAT = DECIMAL",
};

// The two channel sections of kExample as a table indexed from 1: channel 1 covers bytes 2 to 4,
// the VVV after the "$", and channel 2 covers bytes 6 to 8, after the ";" at byte 5.
TChannelTable ExampleChannels() {
    TChannelTable channels{};
    channels[1] = {"Temp", 2, 3, 1, cfInteger};
    channels[2] = {"Pression", 6, 3, 1, cfDecimal};
    return channels;
}

// A table that a previous protocol left: what a failed read must keep.
TChannelTable PreviousChannels() {
    // Names, places and formats all differ from the example's, and there is a third channel, so a
    // test can tell a field the file set from one that was kept.
    TChannelTable channels{};
    channels[1] = {"Old1", 1, 2, 1, cfDecimal};
    channels[2] = {"Old2", 4, 2, 1, cfLatitude};
    channels[3] = {"Old3", 7, 2, 1, cfTime};
    return channels;
}

// The captions are one per byte, and a text frame joins them as they stand into "$VVV;VVV"; the
// whole output, blank lines between sections included, must equal kExample.
TEST(ProtocolFileTest, TextFrameIsWrittenByteForByte) {
    const TChannelTable channels = ExampleChannels();
    TProtocolWriteInput input;
    input.BaudRate = "4800";
    input.TextNature = true;
    input.LengthText = "8";
    input.Separator = ";";
    input.Types = "CVVVSVVV";
    input.Captions = {"$", "V", "V", "V", ";", "V", "V", "V"};
    input.ChannelCount = 2;
    input.Channels = &channels;
    EXPECT_EQ(FormatProtocolFile(input), Crlf(kExample));
}

// Reads the example into an empty table, then hands every value back to the writer; getting
// kExample again shows that reader and writer agree on each field of this file. NATURE = TEXT
// reads as Nature 1.
TEST(ProtocolFileTest, TextFrameReadsBackWhatWasWritten) {
    const TProtocolReadResult read = ParseProtocolFile(Crlf(kExample), TChannelTable{});
    ASSERT_EQ(read.Error, peNone);
    EXPECT_EQ(read.BaudRateText, "4800");
    EXPECT_EQ(read.BaudRate, 4800);
    EXPECT_EQ(read.Nature, 1);
    EXPECT_EQ(read.Length, 8);
    EXPECT_EQ(read.Separator, ";");
    EXPECT_EQ(read.Types, "CVVVSVVV");
    EXPECT_EQ(read.Captions, (Lines{"$", "V", "V", "V", ";", "V", "V", "V"}));
    EXPECT_EQ(read.ChannelCount, 2);
    EXPECT_EQ(read.ChannelsToValidate, 2);
    const TChannelTable expected = ExampleChannels();
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read.Channels[i].Name, expected[i].Name);
        EXPECT_EQ(read.Channels[i].Start, expected[i].Start);
        EXPECT_EQ(read.Channels[i].Length, expected[i].Length);
        EXPECT_EQ(read.Channels[i].Format, expected[i].Format);
    }

    TProtocolWriteInput again;
    again.BaudRate = read.BaudRateText;
    again.TextNature = read.Nature == 1;
    // The writer takes the length as typed text, so the number read goes back through
    // std::to_string: 8 gives "8".
    again.LengthText = std::to_string(read.Length);
    again.Separator = read.Separator;
    again.Types = read.Types;
    again.Captions = read.Captions;
    again.ChannelCount = read.ChannelCount;
    again.Channels = &read.Channels;
    EXPECT_EQ(FormatProtocolFile(again), Crlf(kExample));
}

// In a binary frame each caption follows a digit giving its length: "$FF" becomes "3$FF", ""
// becomes "0", ";" becomes "1;" and "A B" becomes "3A B", so an empty caption and an inner blank
// both survive the read.
TEST(ProtocolFileTest, BinaryFrameCaptionsOfUpToThreeCharactersReadBack) {
    const TChannelTable channels{};
    TProtocolWriteInput input;
    input.BaudRate = "9600";
    input.TextNature = false;
    input.LengthText = "5";
    input.Separator = ";";
    input.Types = "CVVSC";
    input.Captions = {"$FF", "$xx", "", ";", "A B"};
    input.Channels = &channels;
    const std::string text = FormatProtocolFile(input);
    // Only the composition line is checked; streaming the text shows the whole file when the check
    // fails.
    EXPECT_NE(text.find("COMPOSITION = 3$FF3$xx01;3A B\r\n"), std::string::npos) << text;

    const TProtocolReadResult read = ParseProtocolFile(text, channels);
    ASSERT_EQ(read.Error, peNone);
    EXPECT_EQ(read.Nature, 0);
    EXPECT_EQ(read.Captions, input.Captions);
}

// The example with only its nature changed: the composition has no length digits, yet it is still
// read as eight one-character captions.
TEST(ProtocolFileTest, BinaryFrameOfSingleCharacterCaptionsEndToEndIsStillRead) {
    Lines lines = kExample;
    lines[2] = "NATURE = BIN";
    const TProtocolReadResult read = ParseProtocolFile(Crlf(lines), TChannelTable{});
    ASSERT_EQ(read.Error, peNone);
    EXPECT_EQ(read.Captions, (Lines{"$", "V", "V", "V", ";", "V", "V", "V"}));
}

// The first twelve lines of the example end at "NUMBER = 2", raised here to 3. Sections numbered
// 7, 2 and 1 fill slots 1, 2 and 3 in the order they appear, values lose leading blanks but keep
// trailing ones, and a line inside a section that is no key is passed over.
TEST(ProtocolFileTest, ChannelSectionsAreTakenInFileOrderWhateverTheirNumbers) {
    Lines lines(kExample.begin(), kExample.begin() + 12);
    lines[11] = "NUMBER = 3";
    const Lines sections = {"",
                            "[CHANNEL_7]",
                            "NAME =   A",
                            "START = 1",
                            "LENGTH = 1",
                            "FORMAT = DATE",
                            "a comment line",
                            "",
                            "[CHANNEL_2]",
                            "NAME = B",
                            "START = 3",
                            "LENGTH = 2",
                            "FORMAT = TIME",
                            "",
                            "[CHANNEL_1]",
                            "NAME = C ",
                            "START = 6",
                            "LENGTH = 1",
                            "FORMAT =  LATITUDE"};
    lines.insert(lines.end(), sections.begin(), sections.end());
    const TProtocolReadResult read = ParseProtocolFile(Crlf(lines), TChannelTable{});
    ASSERT_EQ(read.Error, peNone);
    ASSERT_EQ(read.ChannelsToValidate, 3);
    EXPECT_EQ(read.Channels[1].Name, "A");
    EXPECT_EQ(read.Channels[1].Format, cfDate);
    EXPECT_EQ(read.Channels[2].Name, "B");
    EXPECT_EQ(read.Channels[2].Start, 3);
    EXPECT_EQ(read.Channels[3].Name, "C ");  // only leading blanks go
    EXPECT_EQ(read.Channels[3].Format, cfLatitude);
}

// Neither text holds a CR LF pair: one ends its lines with LF alone, the other with CR alone.
TEST(ProtocolFileTest, LineEndsOfAnyKindAreRead) {
    std::string lf, cr;
    for (const std::string& line : kExample) {
        lf += line + "\n";
        cr += line + "\r";
    }
    for (const std::string& text : {lf, cr}) {
        const TProtocolReadResult read = ParseProtocolFile(text, TChannelTable{});
        EXPECT_EQ(read.Error, peNone);
        EXPECT_EQ(read.ChannelsToValidate, 2);
    }
}

// ---- errors, one changed line each, and how far the read got

// How far a read got: each stage, in file order, is in force or not.
enum TReached { rNothing, rRate, rNature, rLength, rSeparator, rTypes, rFrame, rCount, rChannels };

// Checks the flags in file order and stops at the first that is false, so a read that fails at
// LENGTH gives rNature. Past the count, rChannels needs every counted channel: NUMBER = 3 with two
// sections validates 2 and gives rCount.
TReached Reached(const TProtocolReadResult& read) {
    if (!read.BaudRateRead) return rNothing;
    if (!read.NatureRead) return rRate;
    if (!read.LengthRead) return rNature;
    if (!read.SeparatorRead) return rLength;
    if (!read.TypesRead) return rSeparator;
    if (!read.FrameBuilt) return rTypes;
    if (!read.CountRead) return rFrame;
    return read.ChannelsToValidate == read.ChannelCount ? rChannels : rCount;
}

// One numbered error: kExample with one line changed or cut short, and what the read must then
// report.
struct TErrorCase {
    const char* what;
    // A negative value gives the number of lines kept: -10 keeps indices 0 to 9, through the blank
    // after COMPOSITION, so [CHANNELS] and all after it go.
    int line;  // index in kExample of the line replaced, or -1 to cut the file there
    const char* replacement;
    int error;
    TReached reached;
    int validated;  // channels read before the first channel error
};

// Runs the one test below once for each entry of kErrorCases.
class ProtocolErrorTest : public ::testing::TestWithParam<TErrorCase> {};

TEST_P(ProtocolErrorTest, ReportsItsNumberAndKeepsWhatWasReadBefore) {
    const TErrorCase& c = GetParam();
    Lines lines = kExample;
    // A line of zero or more is the index replaced and leaves cut at -1.
    const int cut = c.line < 0 ? -c.line : -1;
    if (cut > 0) {
        lines.resize(static_cast<std::size_t>(cut));
    } else {
        lines[static_cast<std::size_t>(c.line)] = c.replacement;
    }
    const TChannelTable previous = PreviousChannels();
    // The previous table is passed in so the test can see which of its fields the failed read left
    // in place.
    const TProtocolReadResult read = ParseProtocolFile(Crlf(lines), previous);
    EXPECT_EQ(read.Error, c.error);
    EXPECT_EQ(Reached(read), c.reached);
    EXPECT_EQ(read.ChannelsToValidate, c.validated);
    // The head errors leave the previous table whole.
    if (c.reached < rCount)
        for (int i = 1; i <= 3; ++i) {
            // Before the count is read no channel section has been reached, so the names and
            // starts of all three previous channels must be as they were.
            EXPECT_EQ(read.Channels[i].Name, previous[i].Name);
            EXPECT_EQ(read.Channels[i].Start, previous[i].Start);
        }
}

// Errors up to 25 carry no channel number; the others carry it in their hundreds, so 101 and 104
// belong to channel 1 and 202 to 206 to channel 2. A LENGTH too large to hold reads as not a
// number (5), while -1 and 100 both fail the range (7); each channel 2 error leaves 1 validated,
// channel 1 having been read whole.
const TErrorCase kErrorCases[] = {
    {"rate with a blank after it", 1, "BAUD_RATE = 4800 ", 1, rNothing, 0},
    {"rate not offered", 1, "BAUD_RATE = 4801", 1, rNothing, 0},
    {"nature BINARY", 2, "NATURE = BINARY", 2, rRate, 0},
    {"nature with a blank after it", 2, "NATURE = TEXT ", 2, rRate, 0},
    {"no [FRAME]", 4, "[FRAMES]", 3, rNature, 0},
    {"LENGTH key missing", 5, "LONG = 8", 4, rNature, 0},
    {"LENGTH not a number", 5, "LENGTH = 8a", 5, rNature, 0},
    {"LENGTH beyond the 99 bytes", 5, "LENGTH = 100", 7, rNature, 0},
    {"LENGTH huge", 5, "LENGTH = 99999999999999999999", 5, rNature, 0},
    {"LENGTH negative", 5, "LENGTH = -1", 7, rNature, 0},
    {"SEPARATOR key missing", 6, "SEP = ;", 6, rLength, 0},
    {"TYPE key missing", 7, "TYP = CVVVSVVV", 8, rSeparator, 0},
    {"TYPE one letter short", 7, "TYPE = CVVVSVV", 9, rTypes, 0},
    {"COMPOSITION key missing", 8, "COMPO = $VVV;VVV", 10, rTypes, 0},
    {"COMPOSITION with a blank caption", 8, "COMPOSITION = $VVV VVV", 11, rTypes, 0},
    {"no [CHANNELS]", -10, "", 20, rFrame, 0},
    {"NUMBER key missing", 11, "NUMBRE = 2", 21, rFrame, 0},
    {"NUMBER not a number", 11, "NUMBER = two", 21, rFrame, 0},
    {"NUMBER negative", 11, "NUMBER = -1", 23, rFrame, 0},
    {"NUMBER beyond the 99 channels", 11, "NUMBER = 100", 23, rFrame, 0},
    {"more channels than sections", 11, "NUMBER = 3", 22, rCount, 2},
    {"NAME key missing", 14, "NOM = Temp", 25, rCount, 0},
    {"channel 1 START not a number", 15, "START = x", 101, rCount, 0},
    {"channel 1 START 0", 15, "START = 0", 104, rCount, 0},
    {"channel 2 LENGTH missing", 22, "", 202, rCount, 1},
    {"channel 2 LENGTH 0", 22, "LENGTH = 0", 205, rCount, 1},
    {"channel 2 LENGTH huge", 22, "LENGTH = 1000000", 205, rCount, 1},
    {"channel 2 past byte 99", 21, "START = 98", 206, rCount, 1},
    {"channel 2 FORMAT lower case", 23, "FORMAT = decimal", 203, rCount, 1},
};

// Builds each test's name from its what text, turning every character that is not a letter or
// digit into '_': "LENGTH beyond the 99 bytes" becomes LENGTH_beyond_the_99_bytes. The cast to
// unsigned char keeps std::isalnum defined for bytes above 127.
INSTANTIATE_TEST_SUITE_P(EachNumberedError, ProtocolErrorTest, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) {
                             std::string name;
                             for (char c : std::string(info.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Channel 2 has a bad START and channel 3 an unknown FORMAT. The read goes on past the first
// fault: ChannelsToValidate stops at 1, yet channel 2's name and format and channel 3's start come
// from the file, each bad field keeps the previous table's value (start 4 of Old2, cfTime of
// Old3), and the later error, 303, is the one reported.
TEST(ProtocolFileTest, ChannelErrorsLeaveTheirFieldsAndTheLastNumberIsReported) {
    Lines lines(kExample.begin(), kExample.begin() + 12);
    lines[11] = "NUMBER = 3";
    const Lines sections = {"[CHANNEL_1]",      "NAME = A",         "START = 1",   "LENGTH = 2",
                            "FORMAT = INTEGER", "[CHANNEL_2]",      "NAME = B",    "START = x",
                            "LENGTH = 2",       "FORMAT = DECIMAL", "[CHANNEL_3]", "NAME = C",
                            "START = 7",        "LENGTH = 1",       "FORMAT = HEX"};
    lines.insert(lines.end(), sections.begin(), sections.end());
    const TProtocolReadResult read = ParseProtocolFile(Crlf(lines), PreviousChannels());
    EXPECT_EQ(read.Error, 303);
    EXPECT_EQ(read.ChannelsToValidate, 1);
    EXPECT_EQ(read.Channels[2].Name, "B");
    EXPECT_EQ(read.Channels[2].Start, 4);  // the previous start stays
    EXPECT_EQ(read.Channels[2].Format, cfDecimal);
    EXPECT_EQ(read.Channels[3].Start, 7);
    EXPECT_EQ(read.Channels[3].Format, cfTime);  // the previous format stays
}

// Start 60 with length 50 reaches byte 109, past the 99 a frame may have, giving 106; start and
// length both stay the previous 1 and 2 while the name is still taken from the file.
TEST(ProtocolFileTest, AChannelPastTheLastByteKeepsThePreviousStartAndLength) {
    Lines lines = kExample;
    lines[15] = "START = 60";
    lines[16] = "LENGTH = 50";
    const TProtocolReadResult read = ParseProtocolFile(Crlf(lines), PreviousChannels());
    EXPECT_EQ(read.Error, 106);
    EXPECT_EQ(read.Channels[1].Start, 1);
    EXPECT_EQ(read.Channels[1].Length, 2);
    EXPECT_EQ(read.Channels[1].Name, "Temp");
}

// Empty text, ten megabytes with no line end, a composition that size for a 99-byte frame, a
// binary composition whose "9" promises nine characters but holds one under NUMBER = 99 with no
// channel section, and NUL bytes: each must fail while Length and ChannelCount stay within their
// limits.
TEST(ProtocolFileTest, HostileFilesAreReadWithinTheTables) {
    const std::string huge(10 * 1024 * 1024, 'V');
    const std::vector<std::string> files = {
        std::string(),
        huge,
        Crlf({"[PROTOCOLE]", "BAUD_RATE = 4800", "NATURE = TEXT", "[FRAME]", "LENGTH = 99",
              "SEPARATOR = ;", "TYPE = " + std::string(99, 'V'), "COMPOSITION = " + huge}),
        Crlf({"[PROTOCOLE]", "BAUD_RATE = 4800", "NATURE = BIN", "[FRAME]", "LENGTH = 2",
              "SEPARATOR =", "TYPE = VV", "COMPOSITION = 9$", "[CHANNELS]", "NUMBER = 99"}),
        std::string("\0\r\n\0", 4),
    };
    for (const std::string& file : files) {
        const TProtocolReadResult read = ParseProtocolFile(file, TChannelTable{});
        EXPECT_NE(read.Error, peNone);
        EXPECT_LE(read.Length, kMaxFrameBytes);
        EXPECT_LE(read.ChannelCount, kMaxChannels);
        // Captions hold exactly one entry per byte once the frame is built, and none before.
        EXPECT_EQ(read.Captions.size(), read.FrameBuilt ? std::size_t(read.Length) : 0u);
    }
}

// After the leading blanks only the first byte is kept: "  , " gives ",", nothing gives "", and of
// the two bytes "\xC3\xA9" only "\xC3" stays.
TEST(ProtocolFileTest, SeparatorKeepsItsFirstByteOrNothing) {
    const struct {
        const char* line;
        const char* separator;
    } cases[] = {{"SEPARATOR = ;", ";"},
                 {"SEPARATOR =  , ", ","},
                 {"SEPARATOR = ", ""},
                 {"SEPARATOR = \xC3\xA9x", "\xC3"},
                 {"SEPARATOR = \xB0", "\xB0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Lines lines = kExample;
        lines[6] = c.line;
        EXPECT_EQ(ParseProtocolFile(Crlf(lines), TChannelTable{}).Separator, c.separator);
    }
}

TEST(ProtocolFileTest, FormatKeywordsAndByteLettersGoBothWays) {
    // Takes every integer from cfBigEndian to cfTime as a format code, each of which must come
    // back through its keyword; cfNone alone has the empty keyword.
    for (int code = cfBigEndian; code <= cfTime; ++code)
        EXPECT_EQ(ChannelFormatFromKeyword(ChannelFormatKeyword(code)), code);
    EXPECT_EQ(ChannelFormatKeyword(cfNone), "");
    // Each of C, V, S and U must come back through its colour, while 'X' has no colour and
    // kColorChannelBar has no letter, so gives 0.
    for (char letter : std::string("CVSU")) {
        std::uint32_t colour = 0;
        ASSERT_TRUE(ByteTypeColour(letter, colour));
        EXPECT_EQ(ByteTypeLetter(colour), letter);
    }
    std::uint32_t colour = 0;
    EXPECT_FALSE(ByteTypeColour('X', colour));
    EXPECT_EQ(ByteTypeLetter(kColorChannelBar), 0);
}

// ---- what a save may write

// The example as the window would hand it to the writer, for a case to change.
struct TExampleInput {
    // Declared before input, so the table exists when input.Channels is pointed at it; as that
    // pointer is into this very object, each case builds its own example rather than copying one.
    TChannelTable channels = ExampleChannels();
    TProtocolWriteInput input;
    TExampleInput() {
        input.BaudRate = "4800";
        input.LengthText = "8";
        input.Separator = ";";
        input.Types = "CVVVSVVV";
        input.Captions = {"$", "V", "V", "V", ";", "V", "V", "V"};
        input.ChannelCount = 2;
        input.Channels = &channels;
    }
};

// Each case changes the example one way and names the fault the writer's check should report,
// compared on its beginning only; an empty fault means the file must load as written.
TEST(ProtocolWriteFault, NamesWhatTheLoaderWouldRefuseOrReadOtherwise) {
    const struct {
        const char* what;
        void (*change)(TExampleInput&);
        const char* fault;  // the beginning of the sentence; "" when the file loads as it stands
    } cases[] = {
        {"the example", [](TExampleInput&) {}, ""},
        {"a name with leading blanks, trimmed as the reader always did",
         [](TExampleInput& e) { e.channels[1].Name = "  Temp"; }, ""},
        {"a binary frame of three-character captions",
         [](TExampleInput& e) {
             e.input.TextNature = false;
             e.input.Captions = {"$FF", "$xx", "$xx", "$xx", ";", "$xx", "$xx", "$xx"};
         },
         ""},
        {"a rate that is not offered", [](TExampleInput& e) { e.input.BaudRate = "2400"; },
         "D\u00E9bit : \u00AB 2400 \u00BB n'est pas l'un des d\u00E9bits propos\u00E9s"},
        {"a length that is not the boxes'", [](TExampleInput& e) { e.input.LengthText = "9"; },
         "Nombre d'octets : \u00AB 9 \u00BB ne correspond pas aux cases de la trame (8 octets)"},
        {"a blank separator", [](TExampleInput& e) { e.input.Separator = " "; },
         "S\u00E9parateur : il faut un seul caract\u00E8re"},
        {"binary captions left in a text frame",
         [](TExampleInput& e) {
             // Bytes 7 and 8 are V bytes of a text frame, where a three-character caption does not
             // fit.
             e.input.Captions[6] = "$xx";
             e.input.Captions[7] = "$xx";
         },
         "Octets 7 et 8 : une trame texte a un seul caract\u00E8re par octet"},
        {"an empty and a blank byte",
         [](TExampleInput& e) {
             // An empty byte 1, a blank byte 3 and an empty byte 5 are all listed in one message.
             e.input.Captions[0] = "";
             e.input.Captions[2] = " ";
             e.input.Captions[4] = "";
         },
         "Octets 1, 3 et 5 : une trame texte"},
        {"a binary caption too long for its length digit",
         [](TExampleInput& e) {
             e.input.TextNature = false;
             // Ten characters, against the three at most that the message allows a binary caption.
             e.input.Captions[1] = std::string(10, 'x');
         },
         "Octet 2 : une valeur binaire tient en trois caract\u00E8res au plus"},
        {"a channel never filled", [](TExampleInput& e) { e.channels[2] = TChannel{}; },
         "Voie 2 \u00AB  \u00BB : d\u00E9but, longueur ou format manquant"},
        {"a channel without a format", [](TExampleInput& e) { e.channels[1].Format = cfNone; },
         "Voie 1 \u00AB Temp \u00BB : d\u00E9but, longueur ou format manquant"},
        {"a channel past the frame", [](TExampleInput& e) { e.channels[2].Start = 7; },
         "Voie 2 \u00AB Pression \u00BB : elle occupe les octets 7 \u00E0 9, au-del\u00E0 de "
         "la trame (8 octets)"},
        {"two channels over the same byte", [](TExampleInput& e) { e.channels[2].Start = 4; },
         "Voie 2 \u00AB Pression \u00BB : ses octets recouvrent ceux de la Voie 1 \u00AB Temp "
         "\u00BB"},
        {"a name that splits its line, which only the reader finds",
         [](TExampleInput& e) { e.channels[1].Name = "Te\rmp"; },
         "Le fichier ne se relirait pas : Erreur protocole n\u00B0103"},
        {"a blank type letter, which the reader removes",
         [](TExampleInput& e) { e.input.Types[4] = ' '; },
         "Le fichier ne se relirait pas : Erreur protocole n\u00B09"},
    };
    // Moved to start 7 with length 3, channel 2 covers bytes 7 to 9, past byte 8; moved to 4 it
    // shares byte 4 with channel 1's bytes 2 to 4. The last two cases pass every check but fail
    // the read-back: "Te\rmp" splits its NAME line and gives 103, and a blank type letter is
    // removed, leaving seven letters and error 9 as in kErrorCases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TExampleInput example;
        c.change(example);
        const std::string fault = ProtocolWriteFault(example.input);
        EXPECT_EQ(fault.substr(0, std::string(c.fault).size()), c.fault) << fault;
        // A prefix of "" matches any text, so this check is what makes an empty expectation mean
        // no fault at all.
        EXPECT_EQ(fault.empty(), std::string(c.fault).empty()) << fault;
        // What passes loads as written: no error, every channel.
        if (fault.empty()) {
            // A passing input is written, then read again into an empty table.
            const TProtocolReadResult read =
                ParseProtocolFile(FormatProtocolFile(example.input), TChannelTable{});
            EXPECT_EQ(read.Error, peNone);
            EXPECT_EQ(read.ChannelsToValidate, example.input.ChannelCount);
            EXPECT_EQ(read.Captions, example.input.Captions);
        }
    }
}

TEST(ProtocolWriteFault, ADefinedChannelIsOneTheFileCarriesBack) {
    // Defined means start and length of at least 1, a last byte within 99 and a format: start 1
    // with length 99 ends at byte 99, start 2 ends at 100.
    EXPECT_TRUE(IsDefinedChannel({"A", 1, 99, 1, cfTime}));
    EXPECT_FALSE(IsDefinedChannel({"A", 2, 99, 1, cfTime}));
    EXPECT_FALSE(IsDefinedChannel({"A", 0, 3, 1, cfInteger}));
    EXPECT_FALSE(IsDefinedChannel({"A", 1, 0, 1, cfInteger}));
    EXPECT_FALSE(IsDefinedChannel({"A", 1, 3, 1, cfNone}));
}

}  // namespace
