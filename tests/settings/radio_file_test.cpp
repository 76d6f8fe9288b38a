// The radio settings file and the channel tables: structure errors and what survives them, the
// ten-channel limit, the written form, and the synthesiser words sent to the board.
#include "settings/radio_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/station_protocol.h"

namespace {

using namespace std::string_literals;

// What a project held before the file was read.
TRadio EarlierProject() {
    // Its values differ from those of every file below, so a test can tell a field the file
    // replaced from one it kept.
    TRadio radio;
    radio.Count = 2;
    radio.Frequency = "868.800 MHz";
    radio.Power = "14";
    radio.List = {"868.800 MHz", "868.950 MHz"};
    return radio;
}

TEST(RadioFile, ValueLineIsReadWhateverTheBlanksAroundItsEqualSign) {
    // Any run of blanks around "=" is accepted; the reader adds " MHz" to the value and to each
    // list line, and Count is the number of list lines.
    for (const char* value : {"VALUE = 869.450", "VALUE=869.450", "VALUE   =    869.450"}) {
        SCOPED_TRACE(value);
        TRadio radio;
        const std::string file = "[RADIO]\r\n"s + value + "\r\nPOWER = 20\r\n[LIST]\r\n869.450\r\n";
        EXPECT_EQ(ParseRadioFile(file, radio), 0);
        EXPECT_EQ(radio.Frequency, "869.450 MHz");
        EXPECT_EQ(radio.Power, "20");
        EXPECT_EQ(radio.Count, 1);
        EXPECT_EQ(radio.List, std::vector<std::string>{"869.450 MHz"});
    }
}

// frequencyRead and powerRead say whether the file's 869.450 and 20 had replaced the earlier
// project's values when the read stopped.
struct TErrorCase {
    const char* label;
    std::string file;
    int error;
    bool frequencyRead;
    bool powerRead;
};

// The error number names the first line found wrong: 1 the section, 2 VALUE, 3 POWER, 4 [LIST].
// Fields from lines before it are taken, later ones keep the earlier project's, and Count and List
// stay as they were in every case.
TEST(RadioFile, FirstWrongLineStopsTheReadingAndKeepsTheLaterFieldsOfTheEarlierProject) {
    const TErrorCase cases[] = {
        {"SectionInLowerCase", "[radio]\r\nVALUE = 869.450\r\nPOWER = 20\r\n[LIST]\r\n869.450\r\n",
         1, false, false},
        {"EmptyFile", "", 1, false, false},
        {"ValueKeyInLowerCase", "[RADIO]\r\nvalue = 869.450\r\nPOWER = 20\r\n[LIST]\r\n869.450\r\n",
         2, false, false},
        {"FileEndsAfterSection", "[RADIO]\r\n", 2, false, false},
        {"PowerKeyMisspelt", "[RADIO]\r\nVALUE = 869.450\r\nPOWR = 20\r\n[LIST]\r\n", 3, true,
         false},
        {"ListSectionMissing", "[RADIO]\r\nVALUE = 869.450\r\nPOWER = 20\r\n869.450\r\n", 4, true,
         true},
    };
    for (const TErrorCase& c : cases) {
        SCOPED_TRACE(c.label);
        TRadio radio = EarlierProject();
        EXPECT_EQ(ParseRadioFile(c.file, radio), c.error);
        EXPECT_EQ(radio.Frequency, c.frequencyRead ? "869.450 MHz" : "868.800 MHz");
        EXPECT_EQ(radio.Power, c.powerRead ? "20" : "14");
        EXPECT_EQ(radio.Count, 2);
        EXPECT_EQ(radio.List, EarlierProject().List);
    }
}

TEST(RadioFile, TwelveListLinesGiveTenChannelsAndTenAreWrittenBack) {
    // LF-only line ends; the twelve list lines run from 869.010 to 869.021.
    std::string file = "[RADIO]\nVALUE = 869.000\nPOWER = 10\n[LIST]\n";
    for (int i = 0; i < 12; ++i) file += "869.0" + std::to_string(10 + i) + "\n";
    TRadio radio;
    ASSERT_EQ(ParseRadioFile(file, radio), 0);
    // Only the first ten lines are kept, so the last is 869.019; the writer then uses CR LF and
    // drops the " MHz" the reader added.
    EXPECT_EQ(radio.Count, 10);
    ASSERT_EQ(radio.List.size(), 10u);
    EXPECT_EQ(radio.List.back(), "869.019 MHz");

    std::string expected = "[RADIO]\r\nVALUE = 869.000\r\nPOWER = 10\r\n[LIST]\r\n";
    for (int i = 0; i < 10; ++i) expected += "869.0" + std::to_string(10 + i) + "\r\n";
    EXPECT_EQ(FormatRadioFile(radio), expected);
}

TEST(RadioFile, ListLinesAreKeptAsTheyAreSoATrailingBlankNeverMatchesTheChannelInUse) {
    TRadio radio;
    // CR-only line ends and a list line with a trailing blank: " MHz" is added after that blank,
    // giving two, so the entry no longer equals the channel in use.
    ASSERT_EQ(ParseRadioFile("[RADIO]\rVALUE = 869.450\rPOWER = 20\r[LIST]\r869.450 \r", radio), 0);
    EXPECT_EQ(radio.List, std::vector<std::string>{"869.450  MHz"});
    EXPECT_NE(radio.List[0], radio.Frequency);
}

TEST(RadioFile, EmptyListSectionLeavesNoChannelOfTheEarlierProject) {
    TRadio radio = EarlierProject();
    // An empty [LIST] replaces the earlier list with nothing and Count with 0, rather than keeping
    // them.
    ASSERT_EQ(ParseRadioFile("[RADIO]\r\nVALUE = 869.450\r\nPOWER = 20\r\n[LIST]\r\n", radio), 0);
    EXPECT_EQ(radio.Count, 0);
    EXPECT_TRUE(radio.List.empty());
}

// " MHz" comes off the frequency and each list entry, while POWER is written as held, words
// included.
TEST(RadioFile, WriterDropsTheUnitAndWritesThePowerWhole) {
    TRadio radio;
    radio.Frequency = "869.525 MHz";
    radio.Power = "14 dBm max";
    radio.Count = 2;
    radio.List = {"869.450 MHz", "869.525 MHz"};
    EXPECT_EQ(FormatRadioFile(radio),
              "[RADIO]\r\nVALUE = 869.525\r\nPOWER = 14 dBm max\r\n[LIST]\r\n869.450\r\n"
              "869.525\r\n");
}

// Values keep their width, trailing blanks and emptiness through read and write: the written file
// equals the one read, and reading it again gives an equal TRadio.
TEST(RadioFile, SavingWhatWasReadWritesTheSameFileWhateverTheWidthOfItsValues) {
    const struct {
        const char* label;
        std::string value;
        std::vector<std::string> list;
    } cases[] = {
        {"Short", "869.45", {"869.45", "869.5", "869.525"}},
        {"Long", "869.4500", {"869.4500", "868.95000"}},
        {"TrailingBlanks", "869.450  ", {"869.450  ", " 869.6"}},
        {"Empty", "", {""}},
        {"NoList", "869.450", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string file = "[RADIO]\r\nVALUE = " + c.value + "\r\nPOWER = 20\r\n[LIST]\r\n";
        for (const std::string& line : c.list) file += line + "\r\n";
        TRadio radio;
        ASSERT_EQ(ParseRadioFile(file, radio), 0);
        EXPECT_EQ(FormatRadioFile(radio), file);
        TRadio again;
        ASSERT_EQ(ParseRadioFile(FormatRadioFile(radio), again), 0);
        EXPECT_EQ(again, radio);
    }
    // The channel in use still matches its list entry after the save.
    TRadio radio;
    // 869.45 is written as read, not widened to three decimals, so after the save the frequency
    // and its list entry stay equal.
    ParseRadioFile("[RADIO]\r\nVALUE = 869.45\r\nPOWER = 20\r\n[LIST]\r\n869.45\r\n", radio);
    TRadio again;
    ParseRadioFile(FormatRadioFile(radio), again);
    EXPECT_EQ(again.Frequency, "869.45 MHz");
    EXPECT_EQ(again.List[0], again.Frequency);
}

// The command is the channel code between "$F=" and "%\r\n"; a '$' or '%' inside the frequency
// never reaches it, and "%%%" leaves an empty code.
TEST(RadioChannels, ChoiceLeavesOutBytesThatWouldEndOrStartACommand) {
    const struct {
        const char* frequency;
        const char* command;
    } cases[] = {{"869.450 MHz", "$F=9450%\r\n"},
                 {"869.4%50 MHz", "$F=9450%\r\n"},
                 {"8$69.450 MHz", "$F=9450%\r\n"},
                 {"$%869.450 MHz", "$F=9450%\r\n"},
                 {"%%%", "$F=%\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frequency);
        EXPECT_EQ(RadioChannelChoiceCommand(c.frequency), c.command);
    }
}

TEST(RadioChannels, WordsFollowFromTheFrequencyAndMatchTheBoardsTable) {
    const struct {
        long long hertz;
        unsigned long word;
    } cases[] = {{869450000, 0xD95CCD}, {869525000, 0xD9619A}, {869600000, 0xD96666},
                 {868800000, 0xD93333}, {868950000, 0xD93CCD}, {869100000, 0xD94666}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hertz);
        EXPECT_EQ(SynthesiserWord(c.hertz), c.word);
    }
}

// The 27 bytes are "$F&", three entries of a four-digit code and three word bytes, highest first,
// then "%\r\n": 3 + 3 × 7 + 3. The literals are split after each word because a hex escape would
// swallow the digits after it.
TEST(RadioChannels, TablesOfBothTypesAreSentAsTwentySevenBytes) {
    const struct {
        const char* type;
        std::string bytes;
    } cases[] = {
        {"Ballon",
         "$F&9450\xD9\x5C\xCD"
         "9525\xD9\x61\x9A"
         "9600\xD9\x66\x66%\r\n"s},
        {"Fusee",
         "$F&8800\xD9\x33\x33"
         "8950\xD9\x3C\xCD"
         "9100\xD9\x46\x66%\r\n"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto table = RadioChannelTableOf(c.type);
        ASSERT_TRUE(table.has_value());
        const std::string sent = StationCommand::RadioChannelTable(*table);
        EXPECT_EQ(sent.size(), 27u);
        EXPECT_EQ(sent, c.bytes);
    }
    // Only the two types above have a table.
    for (const char* type : {"Pludo2", "Autre", ""}) EXPECT_FALSE(RadioChannelTableOf(type));
}

TEST(RadioChannels, ChoiceCarriesTheChannelCodeOfTheFrequency) {
    // As these cases show, 868.950 MHz gives 8950, 869.4 gives 94 and 86 gives nothing; an empty
    // frequency gives an empty code and a command with no digits.
    EXPECT_EQ(StationCommand::RadioChannelChoice(RadioChannelCode("868.950 MHz")), "$F=8950%\r\n");
    EXPECT_EQ(RadioChannelCode("869.450 MHz"), "9450");
    // No file ever read: no digits at all.
    EXPECT_EQ(StationCommand::RadioChannelChoice(RadioChannelCode("")), "$F=%\r\n");
    EXPECT_EQ(RadioChannelCode("86"), "");
    EXPECT_EQ(RadioChannelCode("869.4"), "94");
}

}  // namespace
