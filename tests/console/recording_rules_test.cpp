/*
 * Checks the text rules the console applies to station lines and record files. These cover the
 * position checks and copies taken from measure, GPS, text-message and external-data lines, the
 * journal line built from a measure line, and the folders, names, headers and numbers of record
 * files. Most cases start from kMeasureLine or kGpsLine, and WithByte changes a single byte at a
 * 1-based position so that each check can be made to fail on its own. Table cases are labelled
 * with SCOPED_TRACE. The RecordNumber tests scan real files, each in a fresh TempFolder that is
 * removed on destruction.
 */
#include "console/recording_rules.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Positions 3-8 time, 9-48 eight ";" + values, 49-50 not examined, 51-53 signal strength.
const std::string kMeasureLine = "$M120530;0001;0002;0003;0004;0005;0006;0007;0008ab087";
// 49 bytes: the time sits at 3-8, separators at 9, 16, 28, 41 and 47, the latitude hemisphere 'N'
// at 27 and the longitude hemisphere 'E' at 40.
const std::string kGpsLine = "#G090615;100336;4254.07700N;00021.42790E;00703;10";
// The payload that IsNoExtDataPayload takes as "no external data". It must be exactly this length:
// 47 or 49 dashes are refused.
const std::string kNoExtData(48, '-');

// kMeasureLine with the byte at position (from 1) replaced.
std::string WithByte(std::string line, std::size_t position, char byte) {
    // Positions count from 1, hence the minus one. The position must lie inside the line.
    line[position - 1] = byte;
    return line;
}

// Every position used by the tests below rests on these two lengths. The GPS tests append bytes to
// reach position 50 and beyond.
TEST(RecordingLineSamples, HaveTheLengthsOfTheStationLayouts) {
    ASSERT_EQ(kMeasureLine.size(), 53u);
    ASSERT_EQ(kGpsLine.size(), 49u);
}

// ---- Measures lines ----

TEST(MeasureLine, SeparatorsAreInPlaceOnlyWhenAllEightAre) {
    struct Case {
        std::string name;
        std::string line;
        bool ok;
    };
    // Cutting at 44 keeps the last separator, which is at 44, so the line still passes. Cutting at
    // 43 loses it.
    std::vector<Case> cases = {
        {"full line", kMeasureLine, true},
        {"cut just after the last separator", kMeasureLine.substr(0, 44), true},
        {"cut before the last separator", kMeasureLine.substr(0, 43), false},
        {"empty", "", false},
        {"kind not examined", WithByte(kMeasureLine, 2, 'Z'), true},
        {"positions 49-50 not examined", WithByte(kMeasureLine, 49, ';'), true},
    };
    // The separators are at 9 + 5k for k = 0..7, from 9 up to 44. Each case replaces one of them
    // with ',' and leaves the other seven in place.
    for (std::size_t position : {9, 14, 19, 24, 29, 34, 39, 44})
        cases.push_back({"separator at " + std::to_string(position) + " missing",
                         WithByte(kMeasureLine, position, ','), false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the eight separator positions decide the result, so the kind byte and positions
        // 49-50 can hold anything.
        EXPECT_EQ(MeasureSeparatorsOk(c.line), c.ok);
    }
}

// MeasurePart is positions 3-48, the time is positions 3-8 shown as HH:MM:SS, and the RSSI is
// positions 51-53. Each copy keeps whatever part of its range exists. The colons are put in even
// when their digits are missing, so "$M1" gives "1::" and an empty line gives "::".
TEST(MeasureLine, CopiesTakeTheirPositionsAndWhatExistsOfThem) {
    struct Case {
        std::string line;
        std::string measurePart, time, rssi;
    };
    // substr(2, 46) covers positions 3 to 48.
    const std::string part = kMeasureLine.substr(2, 46);
    const Case cases[] = {
        {kMeasureLine, part, "12:05:30", "087"},
        {kMeasureLine.substr(0, 52), part, "12:05:30", "08"},
        {kMeasureLine.substr(0, 50), part, "12:05:30", ""},
        {"$M1205", "1205", "12:05:", ""},
        {"$M1", "1", "1::", ""},
        {"", "", "::", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(MeasurePart(c.line), c.measurePart);
        EXPECT_EQ(FrameTimeText(c.line), c.time);
        EXPECT_EQ(FrameRssi(c.line), c.rssi);
    }
}

// 52 bytes: the 8-byte time, eight ";value" groups of 5 bytes (40 in all), then ";" and the 3 RSSI
// digits.
TEST(MeasureLine, FullLineGivesA52ByteJournalLine) {
    const std::string journal = DataJournalLine(kMeasureLine);
    EXPECT_EQ(journal, "12:05:30;0001;0002;0003;0004;0005;0006;0007;0008;087");
    EXPECT_EQ(journal.size(), 52u);
}

// Cut at 44, the last value is empty, so its separator and the one before the RSSI meet as ";;".
// Cut at 48 every value is there and the RSSI is empty. Cut at 51 only the first RSSI digit "0"
// remains.
TEST(MeasureLine, JournalLineOfShorterLinesKeepsWhatExists) {
    struct Case {
        std::string line, journal;
    };
    const Case cases[] = {
        {kMeasureLine.substr(0, 51), "12:05:30;0001;0002;0003;0004;0005;0006;0007;0008;0"},
        {kMeasureLine.substr(0, 48), "12:05:30;0001;0002;0003;0004;0005;0006;0007;0008;"},
        {kMeasureLine.substr(0, 44), "12:05:30;0001;0002;0003;0004;0005;0006;0007;;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(DataJournalLine(c.line), c.journal);
    }
}

// BuildDataJournalLine replaces the buffer's content rather than appending to it, which lets a
// caller reuse one buffer line after line.
TEST(MeasureLine, JournalBufferIsRebuiltFromEmpty) {
    std::string buffer = "left over from the previous line";
    BuildDataJournalLine(kMeasureLine, buffer);
    EXPECT_EQ(buffer, DataJournalLine(kMeasureLine));
}

// ---- GPS lines ----

TEST(GpsLine, IsAcceptedOnlyWithItsKindSeparatorsAndLongitudeHemisphere) {
    struct Case {
        std::string name, line;
        bool accepted;
    };
    // A line is accepted with 'G' at 2, ';' at 9, 28 and 47, and an upper-case 'E' or 'W' at 40.
    // Byte 1 and positions 16 and 41 are never examined, and a line too short to reach 40 or 47 is
    // refused.
    const Case cases[] = {
        {"the station's example", kGpsLine, true},
        {"west", WithByte(kGpsLine, 40, 'W'), true},
        {"north at 40", WithByte(kGpsLine, 40, 'N'), false},
        {"lower-case east", WithByte(kGpsLine, 40, 'e'), false},
        {"kind M", WithByte(kGpsLine, 2, 'M'), false},
        {"no separator at 9", WithByte(kGpsLine, 9, ','), false},
        {"no separator at 28", WithByte(kGpsLine, 28, ','), false},
        {"no separator at 47", WithByte(kGpsLine, 47, ','), false},
        {"16 not tested", WithByte(kGpsLine, 16, ','), true},
        {"41 not tested", WithByte(kGpsLine, 41, ','), true},
        {"first byte not examined", WithByte(kGpsLine, 1, 'G'), true},
        {"cut before 47", kGpsLine.substr(0, 46), false},
        {"cut before 40", kGpsLine.substr(0, 39), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GpsLineAccepted(c.line), c.accepted);
    }
}

// The track line is positions 3-56. From the 49-byte sample it is positions 3-49, which is 47
// bytes. From the 58-byte line it stops at 56 and drops the final "78". The flight state is
// present only when the line reaches position 50.
TEST(GpsLine, TrackLineIsPositions3To56AndFlightStateIsPosition50) {
    struct Case {
        std::string line, track;
        std::optional<char> flightState;
    };
    // Appended to the 49-byte sample, the '*' lands at position 50 and the digits at 51-58.
    const std::string tail = "*12345678";  // 50 and 51-58
    const Case cases[] = {
        {kGpsLine, kGpsLine.substr(2), std::nullopt},
        {kGpsLine + "!", kGpsLine.substr(2) + "!", '!'},
        {kGpsLine + tail, kGpsLine.substr(2) + "*123456", '*'},
        {"#G", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(GpsTrackLine(c.line), c.track);
        EXPECT_EQ(FlightStateChar(c.line), c.flightState);
    }
    EXPECT_EQ(GpsTrackLine(kGpsLine).size(), 47u);
}

// ---- Text-message lines ----

TEST(SmsLine, NumberIsPositions7To9AsReceivedAnd999WhenNotAnInteger) {
    struct Case {
        std::string line, text;
        int number;
    };
    const Case cases[] = {
        {"$S1234012%", "012", 12},  {"$S1234x1y%", "x1y", 999}, {"$S1234 12%", " 12", 12},
        {"$S1234+07", "+07", 7},    {"$S123401", "01", 1},      {"$S1234", "", 999},
        {"$S1234 - %", " - ", 999}, {"$S12341 2", "1 2", 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SmsNumberText(c.line), c.text);
        EXPECT_EQ(SmsNumber(c.line), c.number);
    }
}

// ---- External-data lines ----

TEST(ExtDataLine, PayloadStopsThreeBytesBeforeTheEnd) {
    struct Case {
        std::string line, payload;
    };
    const Case cases[] = {
        {"$Xhello%\r!", "hello"},
        {"$X" + kNoExtData + "087", kNoExtData},
        {"$Xa123", "a"},
        {"$Xab", ""},
        {"$X", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ExtPayload(c.line), c.payload);
    }
}

// Only exactly 48 '-' bytes count. One byte changed, one dash more or fewer, or an empty payload
// all mean data is present.
TEST(ExtDataLine, OnlyFortyEightDashesMeanNoExternalData) {
    struct Case {
        std::string payload;
        bool none;
    };
    const Case cases[] = {
        {kNoExtData, true},
        {std::string(47, '-'), false},
        {std::string(49, '-'), false},
        {WithByte(kNoExtData, 20, '_'), false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        EXPECT_EQ(IsNoExtDataPayload(c.payload), c.none);
    }
}

// Positions 2-49, or whatever part of them exists. The 52-byte line drops its trailing "bcd".
TEST(ExtDataLine, TestPayloadIsPositions2To49) {
    const std::string longLine = "$" + std::string(48, 'a') + "bcd";
    EXPECT_EQ(ExtTestPayload("$hello"), "hello");
    EXPECT_EQ(ExtTestPayload(longLine), std::string(48, 'a'));
    EXPECT_EQ(ExtTestPayload("$"), "");
}

// A line shorter than 2 bytes gives '\0' instead of a kind.
TEST(LineKind, IsTheSecondByte) {
    EXPECT_EQ(LineKind(kMeasureLine), 'M');
    EXPECT_EQ(LineKind(kGpsLine), 'G');
    EXPECT_EQ(LineKind("M"), '\0');
    EXPECT_EQ(LineKind(""), '\0');
}

// ---- Names and formats ----

TEST(RecordFiles, NumberHasAtLeastThreeDigits) {
    struct Case {
        int number;
        std::string text;
    };
    // Numbers are zero-padded to three digits, and wider numbers are kept whole: 1000 gives
    // "1000".
    const Case cases[] = {{0, "000"}, {1, "001"}, {13, "013"}, {999, "999"}, {1000, "1000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(RecordFileNumberText(c.number), c.text);
    }
}

// The folders are the project directory plus the project name and "_Data/" or "_Maps/". Stems add
// the project name and "_Data", "_DataGPS", "_Ext" or "_Maps". RecordFilePath then appends the
// padded number and the extension. The directory passed in ends with '/'.
TEST(RecordFiles, FoldersStemsAndPathsFollowTheProjectName) {
    const std::string dir = "/home/u/ZobaluData/Projects/Ballon/Vol1/";
    const std::string data = DataFolderPath(dir, "Vol1");
    const std::string maps = MapsFolderPath(dir, "Vol1");
    EXPECT_EQ(data, dir + "Vol1_Data/");
    EXPECT_EQ(maps, dir + "Vol1_Maps/");
    EXPECT_EQ(RecordFilePath(DataStem(data, "Vol1"), 1, kDataJournalExtension),
              dir + "Vol1_Data/Vol1_Data001.csv");
    EXPECT_EQ(RecordFilePath(DataGpsStem(data, "Vol1"), 12, kDataJournalExtension),
              dir + "Vol1_Data/Vol1_DataGPS012.csv");
    EXPECT_EQ(RecordFilePath(ExtStem(data, "Vol1"), 7, kExtDataLogExtension),
              dir + "Vol1_Data/Vol1_Ext007.dat");
    EXPECT_EQ(RecordFilePath(MapsStem(maps, "Vol1"), 1000, kGpsTrackExtension),
              dir + "Vol1_Maps/Vol1_Maps1000.txt");
}

// The header is "Heure;", the names joined by ';', then ";RSSI". An empty name list still gives
// both separators: "Heure;;RSSI".
TEST(RecordFiles, DataJournalHeaderFramesTheChannelNames) {
    struct Case {
        std::vector<std::string> names;
        std::string header;
    };
    const Case cases[] = {
        {{"Temp", "Pression", "Lum"}, "Heure;Temp;Pression;Lum;RSSI"},
        {{"A"}, "Heure;A;RSSI"},
        {{}, "Heure;;RSSI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(DataJournalHeader(c.names), c.header);
    }
    EXPECT_EQ(GpsTrackHeader(), "Date;Time;Latitude;Longitude;Altitude;Sat;RSSI");
}

// ---- Record numbers ----

TEST(RecordNumber, OfANameIsEveryDigitJustBeforeTheExtension) {
    struct Case {
        std::string name;
        std::string extension;
        int number;
    };
    // All digits that end just before the extension are read, so leading zeros vanish ("...0042"
    // gives 42). The extension must end the name and match in case. Giving 0: no digit before the
    // extension, a non-digit right before it, or a value beyond int range, as with 12345678901.
    const Case cases[] = {
        {"Vol1_Data007.csv", ".csv", 7},
        {"Vol1_DataGPS012.csv", ".csv", 12},
        {"Vol1_Data999.csv", ".csv", 999},
        {"Vol1_Data1000.csv", ".csv", 1000},
        {"Vol1_Data12345.csv", ".csv", 12345},
        {"12.csv", ".csv", 12},
        {"Vol1_Data0000000000042.csv", ".csv", 42},
        {"abc.csv", ".csv", 0},
        {"Vol1_Data.csv", ".csv", 0},
        {"Vol1_Data7a.csv", ".csv", 0},
        {".csv", ".csv", 0},
        {"Vol1_Data12345678901.csv", ".csv", 0},
        {"Vol1_Data007.txt", ".csv", 0},
        {"Vol1_Data007.CSV", ".csv", 0},
        {"Vol1_Data007.csv.bak", ".csv", 0},
        {"Vol1_Data005.bin", ".bin", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecordNumberOfName(c.name, c.extension), c.number);
    }
}

// Each instance is a new, uniquely named directory under the system temporary directory. Its path
// ends with '/' so tests can append relative names.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "zobalu_rules_XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, which is why the writable buffer of pattern is
        // passed.
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        FPath = pattern + "/";
    }
    ~TempFolder() {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(FPath, error);
    }
    const std::string& Path() const { return FPath; }
    void Touch(const std::string& relative) const {
        // Parent folders are made first, so nested names such as "old/copy/V_Data021.csv" can be
        // touched.
        fs::create_directories(fs::path(FPath + relative).parent_path());
        std::ofstream(FPath + relative) << "x";
    }

private:
    std::string FPath;
};

// The default extension is ".csv". Files in subfolders count, files with other extensions do not,
// and a directory whose name looks like a journal is not read as one.
TEST(RecordNumber, OfAFolderIsTheHighestAmongItsCsvFilesAndSubfolders) {
    struct Case {
        std::string name;
        std::vector<std::string> files;
        std::vector<std::string> folders;
        int number;
    };
    const Case cases[] = {
        {"empty folder", {}, {}, 0},
        {"journal 007 and merged 012", {"V_Data007.csv", "V_DataGPS012.csv"}, {}, 12},
        {"subfolder counts", {"V_Data003.csv", "old/copy/V_Data021.csv"}, {}, 21},
        {"names without digits count 0", {"notes.csv", "V_Data.csv"}, {}, 0},
        {"999 and 1000", {"V_Data999.csv", "V_Data1000.csv"}, {}, 1000},
        {"other extensions ignored", {"V_Maps050.txt", "V_Ext060.dat", "V_Data002.csv"}, {}, 2},
        {"a folder named like a journal is not one", {"V_Data004.csv"}, {"V_Data077.csv"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder per case keeps files from one case out of the next.
        TempFolder folder;
        for (const std::string& file : c.files) folder.Touch(file);
        for (const std::string& sub : c.folders) fs::create_directories(folder.Path() + sub);
        EXPECT_EQ(RecordNumber(folder.Path()), c.number);
    }
}

TEST(RecordNumber, OfAMissingFolderIsZero) {
    TempFolder folder;
    // A folder that does not exist gives 0 rather than an error.
    EXPECT_EQ(RecordNumber(folder.Path() + "absent/"), 0);
}

TEST(RecordNumber, AppliesToRocketRecordsByTheirExtension) {
    TempFolder folder;
    folder.Touch("R_Data004.bin");
    folder.Touch("R_Data009.csv");
    // With ".bin" given, only .bin files are counted, so R_Data009.csv is passed over.
    EXPECT_EQ(RecordNumber(folder.Path(), ".bin"), 4);
}

TEST(RecordNumber, NextRecordingNeverTakesAnExistingFile) {
    // 999 checks the step from three to four digits. Files 1, last - 1 and last exist, so the next
    // number must be last + 1 and must not name an existing file.
    for (int last : {7, 999, 1000, 1234}) {
        SCOPED_TRACE(last);
        TempFolder folder;
        const std::string stem = DataStem(folder.Path(), "V");
        for (int number : {1, last - 1, last})
            folder.Touch(fs::path(RecordFilePath(stem, number, ".csv")).filename().string());
        const int next = RecordNumber(folder.Path()) + 1;
        EXPECT_EQ(next, last + 1);
        EXPECT_FALSE(fs::exists(RecordFilePath(stem, next, ".csv")));
    }
}

}  // namespace
