// The merged journal of data and GPS: its format, the join rule, and the fast merge checked
// against the table walk it replaces.
#include "console/merge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/merge_reference.h"
#include "workspace/text_file.h"

namespace fs = std::filesystem;

namespace {

// Each header ends in CRLF. The joined header is the data header without its line end, a
// semicolon, then the GPS header, which is the shape every case below expects for the first merged
// line.
const std::string kDataHeader = "Heure;T;RSSI\r\n";
const std::string kGpsHeader = "Date;Time;Lat\r\n";
const std::string kJoinedHeader = "Heure;T;RSSI;Date;Time;Lat\r\n";

// One worked case. behaviour labels failures through SCOPED_TRACE, the two inputs are whole file
// contents with their own line ends, and merged is the exact expected output, CRLF line ends
// included.
struct TMergeCase {
    const char* behaviour;
    std::string dataJournal;
    std::string gpsTrack;
    std::string merged;
};

// Runs each case through both MergedJournal and ReferenceMergedJournal, so a hand-worked result
// that disagrees with either one fails with the case's behaviour attached. EXPECT rather than
// ASSERT lets the remaining cases still run after a failure.
void ExpectMerges(const std::vector<TMergeCase>& cases) {
    for (const TMergeCase& c : cases) {
        SCOPED_TRACE(c.behaviour);
        EXPECT_EQ(MergedJournal(c.dataJournal, c.gpsTrack), c.merged);
        // The hand-worked results hold for the walk the merge replaces as well.
        EXPECT_EQ(ReferenceMergedJournal(c.dataJournal, c.gpsTrack), c.merged);
    }
}

// Reads the whole file in binary mode so CR bytes reach the comparison unchanged, which the CRLF
// checks on written journals depend on.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Truncating binary write: the bytes land exactly as given, so a test can plant LF-only input or
// an older merged journal of a known size.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Counts LF bytes. Every merged line ends in CRLF, so this is the number of lines with the header
// included, and CountLines(merged) - 1 is the number of joined pairs.
std::size_t CountLines(const std::string& merged) {
    return static_cast<std::size_t>(std::count(merged.begin(), merged.end(), '\n'));
}

// Sorted file names of the folder, compared against a full expected list so that any extra file
// left beside the journals fails the test.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// A pair needs the data time with its colons dropped to equal the GPS time minus one. For example,
// 100336 - 1 = 100335, which is 10:03:35, and that data line is found even though it is the third
// one.
TEST(MergeJoinRule, GpsLinePairsWithTheDataLineOfTheSecondBefore) {
    ExpectMerges({
        {"10:03:35 pairs with 100336, the same second and the second after do not",
         kDataHeader + "10:03:36;b\r\n10:03:37;c\r\n10:03:35;a\r\n",
         kGpsHeader + "090615;100336;x\r\n", kJoinedHeader + "10:03:35;a;090615;100336;x\r\n"},
        {"a GPS line with no data line of the second before is left out",
         kDataHeader + "10:03:36;b\r\n10:03:37;c\r\n", kGpsHeader + "090615;100336;x\r\n",
         kJoinedHeader},
        {"data lines without a GPS partner do not appear, merged lines follow the GPS order",
         kDataHeader + "10:00:00;a\r\n10:00:01;b\r\n10:00:02;c\r\n10:00:03;d\r\n",
         kGpsHeader + "090615;100002;q\r\n090615;100004;p\r\n",
         kJoinedHeader + "10:00:01;b;090615;100002;q\r\n10:00:03;d;090615;100004;p\r\n"},
        {"the last GPS line and the last data line take part",
         kDataHeader + "10:00:00;a\r\n10:00:01;b\r\n10:00:07;c\r\n",
         kGpsHeader + "090615;100001;p\r\n090615;100002;q\r\n090615;100008;r\r\n",
         kJoinedHeader + "10:00:00;a;090615;100001;p\r\n10:00:01;b;090615;100002;q\r\n"
                         "10:00:07;c;090615;100008;r\r\n"},
    });
}

// Worked numbers: 10:03:59 reads as 100359, while GPS 100400 minus 1 is 100399, so there is no
// pair across the minute. GPS 100360 minus 1 is 100359, so that odd-looking time does pair.
TEST(MergeJoinRule, TimesAreComparedAsSixDigitNumbersSoAChangeOfMinuteOrHourNeverPairs) {
    ExpectMerges({
        {"10:04:00 is 41 more than 10:03:59 as numbers", kDataHeader + "10:03:59;a\r\n",
         kGpsHeader + "090615;100400;x\r\n", kJoinedHeader},
        {"11:00:00 is 4041 more than 10:59:59", kDataHeader + "10:59:59;a\r\n",
         kGpsHeader + "090615;110000;x\r\n", kJoinedHeader},
        {"a GPS time of 100360 is 1 more than 10:03:59", kDataHeader + "10:03:59;a\r\n",
         kGpsHeader + "090615;100360;x\r\n", kJoinedHeader + "10:03:59;a;090615;100360;x\r\n"},
        {"00:00:00 pairs with 000001", kDataHeader + "00:00:00;a\r\n",
         kGpsHeader + "090615;000001;x\r\n", kJoinedHeader + "00:00:00;a;090615;000001;x\r\n"},
    });
}

TEST(MergeJoinRule, SearchGoesOnFromTheLineAfterTheLastPartnerAndRestartsAfterAMiss) {
    ExpectMerges({
        {"a second GPS line of the same time pairs only with a later data line of that time, "
         "and after a miss the next GPS line searches from the first data line",
         kDataHeader + "10:00:00;a\r\n10:00:00;b\r\n10:00:05;c\r\n",
         kGpsHeader +
             "090615;100001;p\r\n090615;100001;q\r\n090615;100001;r\r\n090615;100001;s\r\n",
         kJoinedHeader + "10:00:00;a;090615;100001;p\r\n10:00:00;b;090615;100001;q\r\n"
                         "10:00:00;a;090615;100001;s\r\n"},
        {"a partner before the position is not found; the miss sends the next GPS line back",
         kDataHeader + "10:00:00;a\r\n10:00:05;b\r\n10:00:09;c\r\n",
         kGpsHeader + "090615;100006;p\r\n090615;100001;q\r\n090615;100010;r\r\n",
         kJoinedHeader + "10:00:05;b;090615;100006;p\r\n10:00:09;c;090615;100010;r\r\n"},
        {"after a pair with the last data line the next GPS line has nothing left to search",
         kDataHeader + "10:00:00;a\r\n10:00:05;b\r\n",
         kGpsHeader + "090615;100006;p\r\n090615;100001;q\r\n090615;100001;r\r\n",
         kJoinedHeader + "10:00:05;b;090615;100006;p\r\n10:00:00;a;090615;100001;r\r\n"},
        {"the first data line of the time from the position is taken, not a later one",
         kDataHeader + "10:00:00;a\r\n10:00:00;b\r\n", kGpsHeader + "090615;100001;p\r\n",
         kJoinedHeader + "10:00:00;a;090615;100001;p\r\n"},
    });
}

TEST(MergeJoinRule, GpsLineWithoutATimeIsLeftOutAndTheSearchPositionStays) {
    ExpectMerges({
        {"a letter among the time bytes; the next GPS line still searches from the position",
         kDataHeader + "10:00:00;a\r\n10:00:05;b\r\n10:00:00;c\r\n",
         kGpsHeader + "090615;100006;p\r\n090615;1000O1;q\r\n090615;100001;r\r\n",
         kJoinedHeader + "10:00:05;b;090615;100006;p\r\n10:00:00;c;090615;100001;r\r\n"},
        {"an empty GPS line and one of seven bytes have no time",
         kDataHeader + "10:00:00;a\r\n10:00:05;b\r\n10:00:00;c\r\n",
         kGpsHeader + "090615;100006;p\r\n\r\n090615;\r\n090615;100001;r\r\n",
         kJoinedHeader + "10:00:05;b;090615;100006;p\r\n10:00:00;c;090615;100001;r\r\n"},
        {"time bytes that are only blanks or a sign",
         kDataHeader + "10:00:00;a\r\n10:00:05;b\r\n10:00:00;c\r\n",
         kGpsHeader + "090615;100006;p\r\n090615;      ;q\r\n090615;-     ;r\r\n"
                      "090615;100001;s\r\n",
         kJoinedHeader + "10:00:05;b;090615;100006;p\r\n10:00:00;c;090615;100001;s\r\n"},
        {"blanks inside the time bytes", kDataHeader + "10:00:00;a\r\n",
         kGpsHeader + "090615;10 001;q\r\n", kJoinedHeader},
    });
}

TEST(MergeJoinRule, TimesAreReadAsIntegersFromFixedBytes) {
    ExpectMerges({
        {"a short GPS line gives the digits it has: 1003 pairs with 00:10:02",
         kDataHeader + "00:10:02;a\r\n", kGpsHeader + "090615;1003\r\n",
         kJoinedHeader + "00:10:02;a;090615;1003\r\n"},
        {"leading blanks and a sign are part of an integer",
         kDataHeader + " 9:03:35;a\r\n09:03:35;b\r\n",
         kGpsHeader + "090615; 90336;p\r\n090615;+90336;q\r\n",
         kJoinedHeader + " 9:03:35;a;090615; 90336;p\r\n09:03:35;b;090615;+90336;q\r\n"},
        {"a negative GPS time pairs with the data time one below it",
         kDataHeader + "-0:00:02;a\r\n", kGpsHeader + "090615;-00001;p\r\n",
         kJoinedHeader + "-0:00:02;a;090615;-00001;p\r\n"},
        {"the data time is its first eight bytes without their colons",
         kDataHeader + "10:03:35\r\n", kGpsHeader + "090615;100336;p\r\n",
         kJoinedHeader + "10:03:35;090615;100336;p\r\n"},
    });
}

TEST(MergeJoinRule, DataLineWhoseTimeCannotBeReadCountsAsMidnight) {
    ExpectMerges({
        {"letters, an empty line, a time without colons and a short time all count as 0",
         kDataHeader + "xx:yy:zz;a\r\n\r\n100335;b\r\n10:3:35;c\r\n10:00:00;d\r\n",
         kGpsHeader + "090615;000001;p\r\n090615;000001;q\r\n090615;000001;r\r\n090615;000001;s\r\n"
                      "090615;100001;t\r\n",
         kJoinedHeader +
             "xx:yy:zz;a;090615;000001;p\r\n;090615;000001;q\r\n100335;b;090615;000001;r\r\n"
             "10:3:35;c;090615;000001;s\r\n10:00:00;d;090615;100001;t\r\n"},
        {"such a line pairs with nothing else", kDataHeader + "xx:yy:zz;a\r\n",
         kGpsHeader + "090615;100336;p\r\n", kJoinedHeader},
    });
}

// An empty header still leaves its semicolon, so two empty files, or files of one empty line, give
// ";\r\n". With either file holding no line after its header, no data line can pair, so only the
// first line comes out, always ending in CRLF.
TEST(MergeFormat, FirstLineJoinsBothHeadersAndHeaderOnlyFilesGiveOnlyIt) {
    ExpectMerges({
        {"data journal holding only its header", kDataHeader, kGpsHeader + "090615;100336;p\r\n",
         kJoinedHeader},
        {"GPS track holding only its header", kDataHeader + "10:03:35;a\r\n", kGpsHeader,
         kJoinedHeader},
        {"both empty files", "", "", ";\r\n"},
        {"an empty data journal has an empty header and no data line", "",
         kGpsHeader + "090615;000001;p\r\n", ";Date;Time;Lat\r\n"},
        {"an empty GPS track", kDataHeader + "10:03:35;a\r\n", "", "Heure;T;RSSI;\r\n"},
        {"a file of one empty line has an empty header", "\r\n", "\n", ";\r\n"},
        {"headers without a line end", "Heure;T;RSSI", "Date;Time;Lat", kJoinedHeader},
    });
}

// 20 header bytes, one semicolon and 46 header bytes make 67 bytes of text, and the CRLF brings
// the size to 69.
TEST(MergeFormat, HeadersOfTwentyAndFortySixBytesGiveAFirstLineOfSixtySeven) {
    const std::string merged = MergedJournal("Heure;Temp;Pres;RSSI\r\n",
                                             "Date;Time;Latitude;Longitude;Altitude;Sat;RSSI\r\n");
    EXPECT_EQ(merged, "Heure;Temp;Pres;RSSI;Date;Time;Latitude;Longitude;Altitude;Sat;RSSI\r\n");
    EXPECT_EQ(merged.size(), 67u + 2u);
}

// The data line is 8 time bytes plus nine semicolon fields, 52 bytes in all, and lines this short
// join whole. In the 63-byte lines only the last three bytes go: HIJ of the data line and PQR of
// the GPS line. Each line is cut to 60 before the two are joined.
TEST(MergeFormat, StationLinesAreJoinedWholeAndLongerLinesAreCutToSixtyBytes) {
    const std::string data = "10:03:35;0512;0498;1023;0000;0001;0250;0333;0444;087";
    const std::string gps = "090615;100336;4254.07700N;00021.42790E;00703;10";
    const std::string longData = "10:03:40;0512;0498;1023;0000;0001;0250;0333;0444;087;ABCDEFGHIJ";
    const std::string longGps = "090615;100341;4254.07700N;00021.42790E;00703;10!123456;KLMNOPQR";
    ExpectMerges({
        {"a 52-byte data line and a 47-byte GPS line", "Heure;Temp;Pres;RSSI\r\n" + data + "\r\n",
         "Date;Time;Latitude;Longitude;Altitude;Sat;RSSI\r\n" + gps + "\r\n",
         "Heure;Temp;Pres;RSSI;Date;Time;Latitude;Longitude;Altitude;Sat;RSSI\r\n"
         "10:03:35;0512;0498;1023;0000;0001;0250;0333;0444;087;"
         "090615;100336;4254.07700N;00021.42790E;00703;10\r\n"},
        {"lines of 63 bytes keep their first 60", kDataHeader + longData + "\r\n",
         kGpsHeader + longGps + "\r\n",
         kJoinedHeader + "10:03:40;0512;0498;1023;0000;0001;0250;0333;0444;087;ABCDEFG;"
                         "090615;100341;4254.07700N;00021.42790E;00703;10!123456;KLMNO\r\n"},
    });
}

// 3 data ends × 3 GPS ends × last line ended or not gives 18 inputs, all expected to give the same
// CRLF output. A lone CR counts as a full line end here, and a last line without an end still
// pairs.
TEST(MergeFormat, InputLineEndsMayBeCrLfLfOrCrAndTheMergedJournalUsesCrLf) {
    const char* const ends[] = {"\r\n", "\n", "\r"};
    for (const char* dataEnd : ends) {
        for (const char* gpsEnd : ends) {
            for (const bool lastEnd : {true, false}) {
                // PrintToString shows the line ends as escapes in the trace, so a failing
                // combination can be read off.
                SCOPED_TRACE(testing::Message()
                             << "data " << testing::PrintToString(dataEnd) << ", GPS "
                             << testing::PrintToString(gpsEnd) << ", last line ended " << lastEnd);
                const std::string d(dataEnd);
                const std::string g(gpsEnd);
                const std::string data =
                    "Heure;T;RSSI" + d + "10:00:00;a" + d + "10:00:01;b" + (lastEnd ? d : "");
                const std::string gps = "Date;Time;Lat" + g + "090615;100001;p" + g +
                                        "090615;100002;q" + (lastEnd ? g : "");
                EXPECT_EQ(
                    MergedJournal(data, gps),
                    kJoinedHeader + "10:00:00;a;090615;100001;p\r\n10:00:01;b;090615;100002;q\r\n");
            }
        }
    }
}

// The 500-byte older journal is longer than the new one, so any of its z bytes left at the end
// would show. The LF-only inputs must come out as CRLF, and the folder check shows the inputs stay
// with nothing else created.
TEST(MergeFile, WritesTheMergedJournalAndReplacesAnOlderOneWhole) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string dir = folder.path().toStdString() + "/";
    WriteBytes(dir + "Vol_Data001.csv", kDataHeader + "10:03:35;a\n10:03:36;b\n");
    WriteBytes(dir + "Vol_Maps001.txt", kGpsHeader + "090615;100336;x\n090615;100337;y\n");
    WriteBytes(dir + "Vol_DataGPS001.csv", std::string(500, 'z') + "\r\n");

    MergeGpsIntoData(dir + "Vol_Data001.csv", dir + "Vol_Maps001.txt", dir + "Vol_DataGPS001.csv");

    EXPECT_EQ(FileBytes(dir + "Vol_DataGPS001.csv"),
              kJoinedHeader + "10:03:35;a;090615;100336;x\r\n10:03:36;b;090615;100337;y\r\n");
    EXPECT_EQ(FolderEntries(dir), (std::vector<std::string>{"Vol_Data001.csv", "Vol_DataGPS001.csv",
                                                            "Vol_Maps001.txt"}));
}

TEST(MergeFile, AFileThatCannotBeReadOrWrittenRaisesAFrenchErrorAndLeavesTheOldJournalWhole) {
    // Each case gives the three paths passed to MergeGpsIntoData and the text the error message
    // must begin with.
    struct Case {
        const char* behaviour;
        std::string data;
        std::string gps;
        std::string merged;
        const char* message;
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string dir = folder.path().toStdString() + "/";
    const std::string older = "older journal\r\n";
    WriteBytes(dir + "Data.csv", kDataHeader + "10:03:35;a\r\n");
    WriteBytes(dir + "Maps.txt", kGpsHeader + "090615;100336;x\r\n");
    // An empty folder with a journal's name, used as a merge target that cannot be opened for
    // writing.
    fs::create_directory(dir + "Folder.csv");
    const Case cases[] = {
        {"missing data journal", dir + "Absent.csv", dir + "Maps.txt", dir + "Merged.csv",
         "Impossible de lire le fichier"},
        {"missing GPS track", dir + "Data.csv", dir + "Absent.txt", dir + "Merged.csv",
         "Impossible de lire le fichier"},
        {"merged journal in a missing folder", dir + "Data.csv", dir + "Maps.txt",
         dir + "Absent/Merged.csv", "Impossible d'écrire le fichier"},
        {"merged journal name taken by a folder", dir + "Data.csv", dir + "Maps.txt",
         dir + "Folder.csv", "Impossible d'écrire le fichier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // The older journal is planted again before each case, so every case checks on its own
        // that a failure leaves it byte for byte.
        WriteBytes(dir + "Merged.csv", older);
        try {
            MergeGpsIntoData(c.data, c.gps, c.merged);
            ADD_FAILURE() << "no error raised";
        } catch (const EInOutError& error) {
            // rfind at position 0 only matches at the start, so this checks that the message
            // begins with the expected text and lets any further text follow.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
        EXPECT_EQ(FileBytes(dir + "Merged.csv"), older);
        // The same four names after every case mean no partial output appears beside the inputs
        // and the Absent folder is not created.
        EXPECT_EQ(FolderEntries(dir),
                  (std::vector<std::string>{"Data.csv", "Folder.csv", "Maps.txt", "Merged.csv"}));
        // The folder used as a target stays empty, so nothing was written inside it.
        EXPECT_TRUE(fs::is_empty(dir + "Folder.csv"));
    }
}

TEST(MergeFile, FilesAreReadToTheirEndWhateverSizeTheSystemReportsForThem) {
    // A pipe reports no size at all: the track comes through it in pieces.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string dir = folder.path().toStdString() + "/";
    // The fixed seed 11 makes the recording, and so any failure, repeatable with the same bytes.
    const TRecordingFiles files =
        MakeRecording(11, {.dataLines = 3000, .gpsLines = 3000, .lostFrames = 10});
    WriteBytes(dir + "Data.csv", files.dataJournal);
    // mkfifo makes Maps.txt a named pipe. The feeder's open for writing blocks until the merge
    // opens the pipe for reading, then the track streams through it.
    ASSERT_EQ(::mkfifo((dir + "Maps.txt").c_str(), 0600), 0);
    std::thread feeder([&] { WriteBytes(dir + "Maps.txt", files.gpsTrack); });
    try {
        MergeGpsIntoData(dir + "Data.csv", dir + "Maps.txt", dir + "Merged.csv");
    } catch (const EInOutError& error) {
        ADD_FAILURE() << error.what();
        std::ifstream release(dir + "Maps.txt");  // lets the feeder finish
    }
    feeder.join();
    // The expected text comes from the in-memory files, so any part of the track lost in the pipe
    // shows up as a difference.
    EXPECT_EQ(FileBytes(dir + "Merged.csv"), MergedJournal(files.dataJournal, files.gpsTrack));
    // More than 2000 of the 3000 GPS lines pairing shows the comparison above covered a real join,
    // not just a header line.
    EXPECT_GT(CountLines(FileBytes(dir + "Merged.csv")), 2000u);
}

// The fast merge against the table walk on made-up recordings of at most 50,000 lines per file,
// where the walk's tables hold everything: the two must agree byte for byte.
TEST(MergeEquivalence, GivesTheTableWalksJournalOnRecordingsUpToFiftyThousandLines) {
    // Each case runs seeds firstSeed to firstSeed + seeds - 1 through MakeRecording with one
    // shape, so the second case covers seeds 100 to 139.
    struct Case {
        const char* behaviour;
        TRecordingShape shape;
        unsigned firstSeed;
        unsigned seeds;
    };
    // Shapes range from 12 data lines to 50,000 per file. None exceeds the 50,000 lines the walk's
    // tables hold, so the two merges must agree exactly.
    const Case cases[] = {
        {"times drawn around a change of hour, many duplicates, bad lines, mixed line ends",
         {.dataLines = 1500,
          .gpsLines = 1500,
          .badLines = 100,
          .randomTimes = true,
          .mixedLineEnds = true},
         1,
         12},
        {"few lines of random times",
         {.dataLines = 12, .gpsLines = 9, .badLines = 150, .randomTimes = true},
         100,
         40},
        {"a flight with lost frames, repeats, gaps, clock jumps and bad lines",
         {.dataLines = 3000,
          .gpsLines = 3000,
          .lostFrames = 30,
          .lostGps = 30,
          .repeatedTimes = 30,
          .gaps = 10,
          .clockJumps = 3,
          .badLines = 30},
         200,
         12},
        {"a flight whose lines end every which way",
         {.dataLines = 2000,
          .gpsLines = 2500,
          .lostFrames = 20,
          .lostGps = 5,
          .repeatedTimes = 20,
          .gaps = 5,
          .clockJumps = 2,
          .badLines = 20,
          .mixedLineEnds = true},
         300,
         6},
        {"fifty thousand lines each, the most the tables hold",
         {.dataLines = 50'000,
          .gpsLines = 50'000,
          .lostFrames = 4,
          .lostGps = 4,
          .repeatedTimes = 4,
          .gaps = 1,
          .clockJumps = 1,
          .badLines = 4},
         400,
         2},
        {"a long data journal and a short GPS track",
         {.dataLines = 50'000,
          .gpsLines = 800,
          .lostFrames = 10,
          .repeatedTimes = 10,
          .gaps = 10,
          .clockJumps = 10,
          .badLines = 10},
         500,
         2},
        {"a short data journal and a long GPS track",
         {.dataLines = 300,
          .gpsLines = 50'000,
          .lostGps = 10,
          .repeatedTimes = 10,
          .clockJumps = 10,
          .badLines = 10},
         600,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        std::size_t pairs = 0;
        for (unsigned seed = c.firstSeed; seed < c.firstSeed + c.seeds; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed);
            const TRecordingFiles files = MakeRecording(seed, c.shape);
            const std::string merged = MergedJournal(files.dataJournal, files.gpsTrack);
            // ASSERT stops at the first seed whose outputs differ and leaves that seed in the
            // trace, so the recording can be rebuilt.
            ASSERT_EQ(merged, ReferenceMergedJournal(files.dataJournal, files.gpsTrack));
            // With the header excluded, each remaining line is one joined pair.
            pairs += CountLines(merged) - 1;
        }
        // Each kind of recording gives both outcomes of the join: pairs, and GPS lines left out.
        EXPECT_GT(pairs, 0u);
        // A GPS line pairs at most once, so gpsLines × seeds is the ceiling. For the second case
        // that is 9 × 40 = 360, and staying below it means some GPS lines were left out.
        EXPECT_LT(pairs, static_cast<std::size_t>(c.shape.gpsLines) * c.seeds);
    }
}

TEST(MergeEquivalence, FileMergeWritesWhatTheTableWalkWrites) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string dir = folder.path().toStdString() + "/";
    // 20,000 lines per file stays within the walk's tables, so the reference file is complete.
    const TRecordingFiles files = MakeRecording(7, {.dataLines = 20'000,
                                                    .gpsLines = 20'000,
                                                    .lostFrames = 10,
                                                    .lostGps = 10,
                                                    .repeatedTimes = 10,
                                                    .gaps = 2,
                                                    .clockJumps = 1,
                                                    .badLines = 10});
    WriteBytes(dir + "Data.csv", files.dataJournal);
    WriteBytes(dir + "Maps.txt", files.gpsTrack);

    MergeGpsIntoData(dir + "Data.csv", dir + "Maps.txt", dir + "Fast.csv");
    // Both merges read the same two files and write under separate names, so the comparison covers
    // file reading and writing as well as the join.
    MergeGpsIntoDataReference(dir + "Data.csv", dir + "Maps.txt", dir + "Walk.csv");

    // More than 10,000 lines means the two files are not equal merely for being near empty.
    EXPECT_GT(CountLines(FileBytes(dir + "Fast.csv")), 10'000u);
    EXPECT_EQ(FileBytes(dir + "Fast.csv"), FileBytes(dir + "Walk.csv"));
}

// Past 50,000 lines nothing is lost: every line of both files takes part in the join whatever
// its rank, so the merged journal is what the join rule gives over the whole files (the walk
// with tables large enough for them), and the GPS lines past the 50,000th that find a partner
// are in it.
TEST(MergeLongRecording, EveryLinePastTheFiftyThousandthTakesPartInTheJoin) {
    // 80,000 seconds from midnight, one data line and one GPS line a second, the GPS one a
    // second later: every GPS line pairs except those of a new minute (second 00).
    constexpr int kSeconds = 80'000;
    std::string data = "Heure;Temp;RSSI\r\n";
    std::string gps = "Date;Time;Latitude;Longitude;Altitude;Sat;RSSI\r\n";
    std::string expected = "Heure;Temp;RSSI;Date;Time;Latitude;Longitude;Altitude;Sat;RSSI\r\n";
    // Data line t carries time t and GPS line t carries t + 1, so each GPS line's partner is the
    // data line at its own index. The t % 60 == 59 rows are exactly those whose GPS line falls on
    // second 00, so they stay out of expected.
    for (int t = 0; t < kSeconds; ++t) {
        data += DataLineAt(t) + "\r\n";
        gps += GpsLineAt(t + 1) + "\r\n";
        if (t % 60 != 59) expected += DataLineAt(t) + ";" + GpsLineAt(t + 1) + "\r\n";
    }

    const std::string merged = MergedJournal(data, gps);

    EXPECT_EQ(merged, expected);
    // 80,000 / 60 = 1,333 rows have t % 60 == 59, so 1 + 80,000 - 1,333 = 78,668 lines.
    EXPECT_EQ(CountLines(merged), 1u + kSeconds - kSeconds / 60);
    // Tables of 50,000 lines would have dropped the last 30,000 seconds.
    EXPECT_LT(CountLines(ReferenceMergedJournal(data, gps)), 1u + 50'000u);
}

TEST(MergeLongRecording, LongRecordingsGiveTheTableWalkOverTablesLargeEnoughForThem) {
    struct Case {
        const char* behaviour;
        TRecordingShape shape;
        unsigned seed;
    };
    const Case cases[] = {
        {"sixty thousand lines each",
         {.dataLines = 60'000,
          .gpsLines = 60'000,
          .lostFrames = 3,
          .lostGps = 3,
          .repeatedTimes = 3,
          .gaps = 1,
          .clockJumps = 1,
          .badLines = 3},
         700},
        {"ninety thousand lines each: past a day the times of the day come back",
         {.dataLines = 90'000,
          .gpsLines = 90'000,
          .lostFrames = 2,
          .lostGps = 2,
          .repeatedTimes = 2,
          .badLines = 2},
         701},
    };
    // The largest size_t, passed as the third argument, lets the reference build tables for every
    // line, so it gives the join over the whole files.
    constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        const TRecordingFiles files = MakeRecording(c.seed, c.shape);
        const std::string merged = MergedJournal(files.dataJournal, files.gpsTrack);
        EXPECT_EQ(merged, ReferenceMergedJournal(files.dataJournal, files.gpsTrack, kUnbounded));
        // More than 50,001 lines (header plus 50,000 pairs) means pairs from GPS lines beyond the
        // 50,000th are present, which 50,000-line tables could not give.
        EXPECT_GT(CountLines(merged), 1u + 50'000u);
    }
}
