// The balloon layout of the display file: written byte for byte, read back line by line with
// every rule of the reader, including the rocket layout it also meets.
#include "measures/display_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workspace/text_file.h"

namespace {

// Three channels, default colours, period 60 s, SD off, no external data, one graph of 1 and 3.
const std::string kExample =
    "[RECURRENCE]\r\n"
    "00060\r\n"
    "[DATA STORAGE]\r\n"
    "SDCard=FALSE\r\n"
    "[EXTERN DATA]\r\n"
    "Serial=FALSE\r\n"
    "SerialPortRedirection=COM---\r\n"
    "[DISPLAY]\r\n"
    "[CHANNELS]\r\n"
    "CHANNEL_1 = Temp\r\n"
    "CHANNEL_2 = Pression\r\n"
    "CHANNEL_3 = Lum\r\n"
    "\r\n"
    "COLOR_1 = clRed\r\n"
    "COLOR_2 = clLime\r\n"
    "COLOR_3 = clAqua\r\n"
    "\r\n"
    "[GRAPHS]\r\n"
    "NUMBER = 1\r\n"
    "\r\n"
    "[GRAPH_1]\r\n"
    "CURVE_1 = 1\r\n"
    "CURVE_2 = 3\r\n"
    "CURVE_3 =\r\n"
    "CURVE_4 =\r\n";

// Matches kExample: "60" is written padded as "00060", the three colours by name (clRed, clLime,
// clAqua), and graph {1, 3, 0, 0} as CURVE_1 = 1, CURVE_2 = 3 and two empty curves, channel 0
// standing for none.
TDisplayFileContent ExampleContent() {
    TDisplayFileContent content;
    content.PeriodText = "60";
    content.Names = {"Temp", "Pression", "Lum"};
    content.Colours = {0x0000FF, 0x00FF00, 0xFFFF00};
    content.Graphs = {{1, 3, 0, 0}};
    return content;
}

// A file from its lines, with CR LF.
std::string File(const std::vector<std::string>& lines) {
    return JoinCrLfLines(lines);
}

// The header lines of a complete file up to "[CHANNELS]".
std::vector<std::string> Head(const std::string& period = "00060") {
    // The period line is a parameter so the period tests can put any text there; SD is on in every
    // file built from it.
    return {"[RECURRENCE]",
            period,
            "[DATA STORAGE]",
            "SDCard=TRUE",
            "[EXTERN DATA]",
            "Serial=FALSE",
            "SerialPortRedirection=COM---",
            "[DISPLAY]",
            "[CHANNELS]"};
}

// Takes the left list by value and appends, so chains like Head() + kOneChannel + ... build new
// lists and leave the constants unchanged.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A channel with its colour, each run ended by its empty line.
const std::vector<std::string> kOneChannel = {"CHANNEL_1 = A", "", "COLOR_1 = clRed", ""};

using Curves = std::vector<std::vector<int>>;  // graph, curve, channel

// Flattens each curve to {graph, curve, channel} so a whole read compares in one expectation.
Curves CurvesOf(const TDisplayFileRead& read) {
    Curves curves;
    for (const auto& c : read.Curves) curves.push_back({c.Graph, c.Curve, c.Channel});
    return curves;
}

}  // namespace

TEST(DisplayFile, TheExampleIsWrittenByteForByteAndReadBack) {
    EXPECT_EQ(DisplayFileText(ExampleContent()), kExample);

    const TDisplayFileRead read = ReadDisplayFileText(kExample);
    // Item 2 is the "1 mn" entry of kPeriodItems, the range holding 60 seconds.
    EXPECT_EQ(read.PeriodItem, 2);
    EXPECT_EQ(read.UseSD, false);
    EXPECT_EQ(read.UseExternSerial, false);
    EXPECT_EQ(read.ExternPortName, "COM---");
    EXPECT_EQ(read.Names,
              (std::vector<std::pair<int, std::string>>{{1, "Temp"}, {2, "Pression"}, {3, "Lum"}}));
    EXPECT_EQ(read.Colours,
              (std::vector<std::pair<int, unsigned>>{{1, 0x0000FF}, {2, 0x00FF00}, {3, 0xFFFF00}}));
    EXPECT_EQ(read.GraphCount, 1);
    // Each graph reads four curves, the empty ones as channel 0.
    EXPECT_EQ(CurvesOf(read), (Curves{{1, 1, 1}, {1, 2, 3}, {1, 3, 0}, {1, 4, 0}}));
    EXPECT_EQ(read.Error, "");
}

TEST(DisplayFile, WithoutChannelsTheChannelsHeaderIsFollowedByOneEmptyLine) {
    TDisplayFileContent content;
    content.PeriodText = "2";
    content.UseSD = true;
    content.UseExternSerial = true;
    content.ExternPortName = "/dev/ttyUSB1";
    // Channels are counted from the names, so with none the lone colour is dropped, "[CHANNELS]"
    // is followed by one empty line and the graph section holds only NUMBER = 0; "2" is padded to
    // "00002".
    content.Colours = {0x65AEF6};  // no name: written only with its channel
    EXPECT_EQ(DisplayFileText(content),
              File({"[RECURRENCE]", "00002", "[DATA STORAGE]", "SDCard=TRUE", "[EXTERN DATA]",
                    "Serial=TRUE", "SerialPortRedirection=/dev/ttyUSB1", "[DISPLAY]", "[CHANNELS]",
                    "", "[GRAPHS]", "NUMBER = 0"}));
}

TEST(DisplayFile, AFileWithoutChannelsReadsBackItsGraphs) {
    TDisplayFileContent content;
    content.PeriodText = "600";
    content.UseSD = true;
    // Graph 1 uses channel 2 only, graph 2 channels 1, 3 and 4; the same curves must read back
    // with or without channels before them, and 600 s falls in item 3.
    content.Graphs = {{2, 0, 0, 0}, {1, 3, 4, 0}};
    for (const bool withChannels : {false, true}) {
        SCOPED_TRACE(withChannels ? "with channels" : "without channels");
        // The second pass adds names and colours to the same content, so the first pass writes a
        // file with no channel at all.
        if (withChannels) {
            content.Names = {"A", "B"};
            content.Colours = {0x0000FF, 0x00FF00};
        }
        const TDisplayFileRead read = ReadDisplayFileText(DisplayFileText(content));
        EXPECT_EQ(read.PeriodItem, 3);
        EXPECT_EQ(read.UseSD, true);
        EXPECT_EQ(read.Names.size(), content.Names.size());
        EXPECT_EQ(read.Colours.size(), content.Colours.size());
        EXPECT_EQ(read.GraphCount, 2);
        EXPECT_EQ(CurvesOf(read), (Curves{{1, 1, 2},
                                          {1, 2, 0},
                                          {1, 3, 0},
                                          {1, 4, 0},
                                          {2, 1, 1},
                                          {2, 2, 3},
                                          {2, 3, 4},
                                          {2, 4, 0}}));
        EXPECT_EQ(read.Error, "");
    }
}

TEST(DisplayFile, ColoursWithoutANameAreWrittenInHexadecimalAndReadBack) {
    TDisplayFileContent content = ExampleContent();
    // Colours[1] is channel 2; its value has no name, so it is written as "$0065AEF6".
    content.Colours[1] = 0x0065AEF6;
    const std::string text = DisplayFileText(content);
    EXPECT_NE(text.find("COLOR_2 = $0065AEF6\r\n"), std::string::npos);
    EXPECT_EQ(ReadDisplayFileText(text).Colours[1], (std::pair<int, unsigned>{2, 0x0065AEF6}));
}

// Items by seconds, as the cases show: 0 to 2 give 0, 3 gives 1, 4 to 299 give 2, 300 to 1099 give
// 3, 1100 gives 4, 2400 gives 5, 5000 to 14999 give 6, 15000 to 49999 give 7 and 50000 up give 8;
// -5 gives 0, " 600" still reads 600, and text that is no number, or too big a one, falls back to
// item 2.
TEST(DisplayFile, APeriodSelectsTheItemOfItsRange) {
    const struct {
        const char* Text;
        int Item;
    } cases[] = {
        {"00000", 0}, {"00002", 0},
        {"00003", 1}, {"00004", 2},
        {"00045", 2}, {"00299", 2},
        {"00300", 3}, {"01099", 3},
        {"01100", 4}, {"02400", 5},
        {"05000", 6}, {"14999", 6},
        {"15000", 7}, {"49999", 7},
        {"50000", 8}, {"86400", 8},
        {"-5", 0},    {"abc", 2},
        {"", 2},      {"60 ", 2},
        {" 600", 3},  {"99999999999999999999", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // Head(c.Text) puts the case's text on the period line of an otherwise complete file.
        EXPECT_EQ(ReadDisplayFileText(File(Head(c.Text))).PeriodItem, c.Item);
    }
    EXPECT_EQ(kPeriodItems[2].Text, std::string("1 mn"));
    EXPECT_EQ(kPeriodItems[2].Seconds, 60);
}

// A switch reads on when its line's eighth character is 'T', whatever key stands before it;
// "SDCard=" and an empty line are too short and read off.
TEST(DisplayFile, SwitchesReadTheEighthCharacter) {
    const struct {
        const char* Line;
        bool On;
    } cases[] = {{"SDCard=TRUE", true}, {"SDCard=T", true}, {"SDCard=FALSE", false},
                 {"SDCard=", false},    {"XXXXXXXT", true}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        // The serial line reuses the SD line from its eighth character on, so both switches must
        // read alike; the trailing "x" stands on the port line.
        const TDisplayFileRead read =
            ReadDisplayFileText(File({"[DATA STORAGE]", c.Line, "[EXTERN DATA]",
                                      "Serial=" + std::string(c.Line).substr(std::min<std::size_t>(
                                                      7, std::string(c.Line).size())),
                                      "x"}));
        EXPECT_EQ(read.UseSD, c.On);
        EXPECT_EQ(read.UseExternSerial, c.On);
    }
}

// Every blank is removed, inner ones too, and a port left empty becomes "COM---"; the line after
// the serial switch is taken as the port whatever it holds, even "[CHANNELS]".
TEST(DisplayFile, TheRedirectionPortLosesItsBlanksAndDefaultsToNone) {
    const struct {
        const char* Line;
        const char* Port;
    } cases[] = {{"SerialPortRedirection= /dev/tty USB0 ", "/dev/ttyUSB0"},
                 {"SerialPortRedirection=", "COM---"},
                 {"SerialPortRedirection=   ", "COM---"},
                 {"[CHANNELS]", "[CHANNELS]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        const TDisplayFileRead read = ReadDisplayFileText(
            File({"[DATA STORAGE]", "SDCard=FALSE", "[EXTERN DATA]", "Serial=TRUE", c.Line}));
        EXPECT_EQ(read.ExternPortName, c.Port);
    }
}

// As the cases show, a blank before '=' is required ("CHANNEL_1=Temp" and "COLOR_1=clRed" are
// dropped), two-digit numbers read, channel 0 is dropped, a name loses its leading blanks, keeps
// its trailing ones and stops at the next '=', and COLOR_11 is dropped while COLOR_10 reads the
// decimal 255.
TEST(DisplayFile, ChannelAndColourLinesNeedTheirNumberAtFixedPlaces) {
    const TDisplayFileRead read = ReadDisplayFileText(
        File(Head() + std::vector<std::string>{"CHANNEL_1=Temp", "CHANNEL_2 =   Pres sion  ",
                                               "CHANNEL_10 = X", "CHANNEL_3 = a=b",
                                               "CHANNEL_0 = Zero", "", "COLOR_1=clRed",
                                               "COLOR_2 = $0000FF00", "COLOR_11 = clRed",
                                               "COLOR_10 = 255", "", "[GRAPHS]", "NUMBER = 0"}));
    // Names keep file order, 2, 10, 3, not channel order.
    EXPECT_EQ(read.Names,
              (std::vector<std::pair<int, std::string>>{{2, "Pres sion  "}, {10, "X"}, {3, "a"}}));
    EXPECT_EQ(read.Colours, (std::vector<std::pair<int, unsigned>>{{2, 0x0000FF00}, {10, 255}}));
    EXPECT_EQ(read.GraphCount, 0);
    EXPECT_EQ(read.Error, "");
}

// Reading stops at the bad colour: clRed before it is kept, clLime after it is not, the graph
// count stays unset and the message quotes the text.
TEST(DisplayFile, AColourThatIsNoColourStopsTheReadingWithAFrenchMessage) {
    const TDisplayFileRead read = ReadDisplayFileText(
        File(Head() + std::vector<std::string>{"CHANNEL_1 = Temp", "", "COLOR_1 = clRed",
                                               "COLOR_2 = rouge", "COLOR_3 = clLime", "",
                                               "[GRAPHS]", "NUMBER = 1"}));
    EXPECT_EQ(read.Names.size(), 1u);
    EXPECT_EQ(read.Colours, (std::vector<std::pair<int, unsigned>>{{1, 0x0000FF}}));
    EXPECT_FALSE(read.GraphCount.has_value());
    EXPECT_NE(read.Error.find("rouge"), std::string::npos) << read.Error;
}

// "[EXTERNDATA]" in place of "[EXTERN DATA]" stops the read, so period and SD are kept while both
// serial values stay unset.
TEST(DisplayFile, AMisplacedHeaderStopsTheReadingAndKeepsWhatCameBefore) {
    const auto read = ReadDisplayFileText(
        File({"[RECURRENCE]", "00300", "[DATA STORAGE]", "SDCard=TRUE", "[EXTERNDATA]"}));
    EXPECT_EQ(read.PeriodItem, 3);
    EXPECT_EQ(read.UseSD, true);
    EXPECT_FALSE(read.UseExternSerial.has_value());
    EXPECT_FALSE(read.ExternPortName.has_value());

    // A file starting at "[DATA STORAGE]" still reads its switches and port; "[CHANNELS]" where
    // "[DISPLAY]" is expected then stops it before any name.
    const auto noDisplay =
        ReadDisplayFileText(File({"[DATA STORAGE]", "SDCard=TRUE", "[EXTERN DATA]", "Serial=TRUE",
                                  "SerialPortRedirection=COM---", "[CHANNELS]", "CHANNEL_1 = A"}));
    EXPECT_FALSE(noDisplay.PeriodItem.has_value());
    EXPECT_EQ(noDisplay.UseExternSerial, true);
    EXPECT_TRUE(noDisplay.Names.empty());
}

// The line after "Serial=TRUE" is read as the port, so "[CHANNELS]" becomes the port name, and no
// "[DISPLAY]" follows, so no name, colour or graph count is read.
TEST(DisplayFile, TheRocketLayoutSetsTheSwitchesAndTakesItsChannelsLineForAPort) {
    const std::string rocket = File({"[DATA STORAGE]", "SDCard=TRUE", "[EXTERN DATA]",
                                     "Serial=TRUE", "[CHANNELS]", "NUMBER = 3", "CHANNEL_1 = Acc",
                                     "CHANNEL_2 = Gyr", "COLOR_1 = clRed", "COLOR_2 = clLime"});
    const TDisplayFileRead read = ReadDisplayFileText(rocket);
    EXPECT_FALSE(read.PeriodItem.has_value());
    EXPECT_EQ(read.UseSD, true);
    EXPECT_EQ(read.UseExternSerial, true);
    EXPECT_EQ(read.ExternPortName, "[CHANNELS]");
    EXPECT_TRUE(read.Names.empty());
    EXPECT_TRUE(read.Colours.empty());
    EXPECT_FALSE(read.GraphCount.has_value());
}

TEST(DisplayFile, GraphsAreReadByTheirHeadersAndCurveLines) {
    // Each tail follows one named channel with its colour and the "[GRAPHS]" header.
    const auto graphsOf = [](const std::vector<std::string>& tail) {
        return ReadDisplayFileText(
            File(Head() + kOneChannel + std::vector<std::string>{"[GRAPHS]"} + tail));
    };
    // Two graphs: the empty line before a header or a curve line is skipped once.
    EXPECT_EQ(CurvesOf(graphsOf({"NUMBER = 2", "", "[GRAPH_1]", "CURVE_1 = 1", "CURVE_2 = 2",
                                 "CURVE_3 =", "CURVE_4 =", "", "[GRAPH_2]", "", "CURVE_1 = 3  ",
                                 "CURVE_2 = 4", "CURVE_3 = x", "CURVE_4 = 5"})),
              (Curves{{1, 1, 1},
                      {1, 2, 2},
                      {1, 3, 0},
                      {1, 4, 0},
                      {2, 1, 3},
                      {2, 2, 4},
                      {2, 3, 0},
                      {2, 4, 5}}));
    // [GRAPH_2] where [GRAPH_1] is expected skips graph 1; graph 2 then meets a curve line.
    EXPECT_EQ(CurvesOf(graphsOf({"NUMBER = 2", "[GRAPH_2]", "CURVE_1 = 1", "CURVE_2 = 2"})),
              Curves{});
    // A short graph: the next header ends it and is consumed, so the next graph is skipped.
    EXPECT_EQ(
        CurvesOf(graphsOf({"NUMBER = 2", "[GRAPH_1]", "CURVE_1 = 1", "[GRAPH_2]", "CURVE_1 = 2"})),
        (Curves{{1, 1, 1}}));
    // No blank before the number: the curve line is taken without its channel.
    EXPECT_EQ(CurvesOf(graphsOf({"NUMBER = 1", "[GRAPH_1]", "CURVE_1=2", "CURVE_2 = 3"})),
              (Curves{{1, 2, 3}}));
    // A count that is no number reads as 0, and so does an empty one.
    EXPECT_EQ(graphsOf({"NUMBER = x"}).GraphCount, 0);
    EXPECT_EQ(graphsOf({"NUMBER ="}).GraphCount, 0);
    // "NUMBERS = 4" still reads 4, while "NUMBR = 4" leaves the count unset.
    EXPECT_EQ(graphsOf({"NUMBERS = 4"}).GraphCount, 4);
    EXPECT_FALSE(graphsOf({"NUMBR = 4"}).GraphCount.has_value());
}

// With 2147483647 graphs announced, the read ends when the lines run out after graph 1's single
// curve.
TEST(DisplayFile, AHugeGraphCountEndsWithTheFile) {
    const TDisplayFileRead read = ReadDisplayFileText(File(
        Head() + kOneChannel +
        std::vector<std::string>{"[GRAPHS]", "NUMBER = 2147483647", "[GRAPH_1]", "CURVE_1 = 1"}));
    EXPECT_EQ(read.GraphCount, 2147483647);
    EXPECT_EQ(CurvesOf(read), (Curves{{1, 1, 1}}));
}

// One copy turns each CR LF into LF, the other into CR; both must give the example's three names
// and four curves.
TEST(DisplayFile, ReadsLineFeedAndCarriageReturnEndsAlike) {
    std::string lf = kExample, cr = kExample;
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
    for (std::size_t at; (at = cr.find("\r\n")) != std::string::npos;) cr.replace(at, 2, "\r");
    for (const std::string& text : {lf, cr}) {
        const TDisplayFileRead read = ReadDisplayFileText(text);
        EXPECT_EQ(read.Names.size(), 3u);
        EXPECT_EQ(CurvesOf(read).size(), 4u);
    }
}
