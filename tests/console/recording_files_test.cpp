// The recording folders and files of a balloon mission, as the main window prepares, opens and
// closes them: record and map numbers, file names, headers, a new and a resumed recording, the
// close with its merge, its errors, and the sync of a quiet second.
#include <gtest/gtest.h>

#include <QTimer>
#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/call_trace.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "console/merge.h"
#include "console/recording.h"
#include "console/recording_file.h"
#include "console/recording_folders.h"
#include "map/form_localisation.h"
#include "measures/form_8measures.h"
#include "support/app_windows.h"
#include "support/temp_home.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"

namespace fs = std::filesystem;

namespace {

// The journal header with eight numbered channel columns, as JournalChannelNames gives when the
// protocol names none, ending in CR LF.
const std::string kDataHeader = "Heure;Voie1;Voie2;Voie3;Voie4;Voie5;Voie6;Voie7;Voie8;RSSI\r\n";
const std::string kGpsHeader = "Date;Time;Latitude;Longitude;Altitude;Sat;RSSI\r\n";
// A data line of 10:03:35 and the GPS line of the next second: the merge pairs them.
const std::string kDataLine = "10:03:35;0012;0034;0056;0078;0090;0102;0304;0506;088";
const std::string kGpsLine = "090615;100336;4254.07700N;00021.42790E;00703;10";

// A balloon project "Vol" in a temporary home, with the twelve windows.
class BalloonProject : public testing::Test {
protected:
    // Project type "Ballon", named Vol, in the temporary home. Starting in lsIdle makes the first
    // OpenRecordFiles a new recording rather than a resume.
    void SetUp() override {
        FDir = FHome.ProjectsDir() + "Vol/";
        fs::create_directories(FDir);
        Form_Start->FProjectType = "Ballon";
        Form_Start->FProjectName = "Vol";
        Form_Start->FProjectDir = FDir;
        Form_Base->FLinkState = lsIdle;
    }
    void TearDown() override {
        // Turns tracing off and drains the trace so no recorded call carries over to the next
        // test.
        SetCallTraceEnabled(false);
        TakeCallTrace();
    }

    // Creates the parent folders first, then writes through TempHome with a path relative to the
    // home folder.
    void WriteProjectFile(const std::string& relativePath, const std::string& bytes = "x") {
        const fs::path path = FDir + relativePath;
        fs::create_directories(path.parent_path());
        FHome.WriteFile(fs::relative(path, FHome.Home()).string(), bytes);
    }
    std::string Path(const std::string& relativePath) const { return FDir + relativePath; }
    std::string Bytes(const std::string& relativePath) const {
        return ReadFileBytes(Path(relativePath));
    }
    // Files and folders under the project folder, relative to it.
    std::set<std::string> Tree() const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(FDir))
            names.insert(fs::relative(entry.path(), FDir).string());
        return names;
    }
    // A prepared project with its first recording open.
    void OpenFirstRecording() {
        PrepareDataFolders();
        // Makes sure the open that follows starts a new recording whatever state the preparation
        // left.
        Form_Base->FLinkState = lsIdle;
        OpenRecordFiles();
    }
    // What pause does to the files, and the close one second later.
    void PauseAndClose() {
        // Calls the close timer's handler directly, as its tick one second after a pause would.
        Form_Base->FLinkState = lsPaused;
        Form_Base->Timer_CloseFileTimer();
    }

    TempHome FHome;
    AppWindows FWindows;
    std::string FDir;
};

// ---- record number and map counter

struct TNumberCase {
    const char* label;
    std::vector<std::string> files;  // relative to the project folder
    std::vector<std::string> folders;
    int recordNumber;
    int mapNumber;
    const char* firstJournal;  // of the next recording, in Vol_Data/
};
void PrintTo(const TNumberCase& c, std::ostream* out) {
    *out << c.label;
}

class RecordNumbers : public BalloonProject, public testing::WithParamInterface<TNumberCase> {};

// Both counters start at 55, so a result of 0 proves PrepareDataFolders set them rather than left
// them.
TEST_P(RecordNumbers, FollowTheHighestNumberedCsvOfTheDataFolder) {
    const TNumberCase& c = GetParam();
    for (const std::string& file : c.files) WriteProjectFile(file);
    for (const std::string& folder : c.folders) fs::create_directories(Path(folder));
    Form_Base->FRecordNumber = 55;
    Form_localisation->FMapNumber = 55;

    PrepareDataFolders();

    EXPECT_EQ(Form_Base->FRecordNumber, c.recordNumber);
    EXPECT_EQ(Form_localisation->FMapNumber, c.mapNumber);
    EXPECT_TRUE(fs::is_directory(Path("Vol_Data")));
    EXPECT_TRUE(fs::is_directory(Path("Vol_Maps")));
    EXPECT_EQ(Form_Start->FDataFolder, Path("Vol_Data/"));
    EXPECT_EQ(Form_Start->FMapsFolder, Path("Vol_Maps/"));
    EXPECT_EQ(Form_Base->FDataStem, Path("Vol_Data/Vol_Data"));
    EXPECT_EQ(Form_Base->FDataGPSStem, Path("Vol_Data/Vol_DataGPS"));
    EXPECT_EQ(Form_Base->FExtStem, Path("Vol_Data/Vol_Ext"));
    EXPECT_EQ(Form_Base->FMapsStem, Path("Vol_Maps/Vol_Maps"));
    EXPECT_EQ(Form_localisation->FMapsStem, Path("Vol_Maps/Vol_Maps"));

    OpenRecordFiles();
    EXPECT_EQ(Form_Base->FDataFile->Path(), Path("Vol_Data/") + c.firstJournal);
}

// Only .csv files of Vol_Data and its subfolders set the number, a merged journal such as
// Vol_DataGPS012.csv included. The map counter follows that number when Vol_Maps exists, whatever
// maps it holds, and is 0 without it. After 999 the next name grows to four digits, and a
// four-digit name is read back as 1000.
INSTANTIATE_TEST_SUITE_P(
    BalloonProject, RecordNumbers,
    testing::Values(TNumberCase{"NewProject", {}, {}, 0, 0, "Vol_Data001.csv"},
                    TNumberCase{"JournalAndLaterMergedJournal",
                                {"Vol_Data/Vol_Data007.csv", "Vol_Data/Vol_DataGPS012.csv",
                                 "Vol_Maps/Vol_Maps007.txt"},
                                {},
                                12,
                                12,
                                "Vol_Data013.csv"},
                    TNumberCase{"NameWithoutDigitsCountsZero",
                                {"Vol_Data/notes.csv", "Vol_Data/Vol_Data003.csv"},
                                {"Vol_Maps"},
                                3,
                                3,
                                "Vol_Data004.csv"},
                    TNumberCase{"SubfolderCounts",
                                {"Vol_Data/Vol_Data002.csv", "Vol_Data/old/Vol_Data021.csv"},
                                {"Vol_Maps"},
                                21,
                                21,
                                "Vol_Data022.csv"},
                    TNumberCase{"OnlyCsvFilesCount",
                                {"Vol_Data/Vol_Ext009.dat", "Vol_Data/Vol_Data001.csv"},
                                {"Vol_Maps"},
                                1,
                                1,
                                "Vol_Data002.csv"},
                    TNumberCase{"AfterRecording999",
                                {"Vol_Data/Vol_Data999.csv"},
                                {"Vol_Maps"},
                                999,
                                999,
                                "Vol_Data1000.csv"},
                    TNumberCase{"Recording1000FoundAgain",
                                {"Vol_Data/Vol_Data999.csv", "Vol_Data/Vol_Data1000.csv"},
                                {"Vol_Maps"},
                                1000,
                                1000,
                                "Vol_Data1001.csv"},
                    TNumberCase{"MapsFolderWithoutDataFolder",
                                {"Vol_Maps/Vol_Maps005.txt"},
                                {},
                                0,
                                0,
                                "Vol_Data001.csv"},
                    TNumberCase{"DataFolderWithoutMapsFolder",
                                {"Vol_Data/Vol_Data004.csv"},
                                {},
                                4,
                                0,
                                "Vol_Data005.csv"}),
    [](const testing::TestParamInfo<TNumberCase>& info) { return std::string(info.param.label); });

TEST_F(BalloonProject, PrepareDataFoldersCopiesTheAltitudeMessageMode) {
    // Both values are tried, so the flag is shown to be copied on every call and not merely set.
    for (const bool mode : {true, false}) {
        Form_localisation->FAltiSMS = mode;
        PrepareDataFolders();
        EXPECT_EQ(AltiSMSActive, mode);
    }
}

TEST_F(BalloonProject, DataFolderThatCannotBeCreatedRaisesAnInputOutputError) {
    // A file where the folder should be.
    WriteProjectFile("Vol_Data");
    EXPECT_THROW(PrepareDataFolders(), EInOutError);
}

// The project folder does not exist. Preparing must not create it and resets both counters to 0,
// and the later open throws and leaves no files open.
TEST_F(BalloonProject, ProjectFolderThatHasGoneIsNotBroughtBack) {
    Form_Start->FProjectName = "Inconnu";
    Form_Start->FProjectDir = FHome.ProjectsDir() + "Inconnu/";
    Form_Base->FRecordNumber = 55;

    EXPECT_NO_THROW(PrepareDataFolders());

    EXPECT_FALSE(fs::exists(Form_Start->FProjectDir));
    EXPECT_EQ(Form_Base->FRecordNumber, 0);
    EXPECT_EQ(Form_localisation->FMapNumber, 0);
    // The recording that follows says why it cannot start.
    EXPECT_THROW(OpenRecordFiles(), EInOutError);
    EXPECT_FALSE(Form_Base->FFilesOpen);
}

// ---- a new recording

class NewRecording : public BalloonProject, public testing::WithParamInterface<bool> {};

// Runs with and without external data. Vol_Data004.csv already exists, so the new recording is
// number 5, and the counters start nonzero to show that a new recording resets them.
TEST_P(NewRecording, CreatesTheFilesOfTheNextNumberWithTheirHeaders) {
    const bool externalData = GetParam();
    Form_8Measures->FUseExternSerial = externalData;
    WriteProjectFile("Vol_Data/Vol_Data004.csv");
    PrepareDataFolders();
    Form_Base->FFramesReceived = 42;
    Form_Base->FGpsIndex = 17;
    Form_Base->FLinkState = lsIdle;
    SetCallTraceEnabled(true);

    OpenRecordFiles();

    // A new recording opens exactly one new map page and makes no other traced call.
    EXPECT_EQ(TakeCallTrace(), std::vector<std::string>{"Form_localisation.StartNewMap"});
    EXPECT_EQ(Form_Base->FRecordNumber, 5);
    EXPECT_EQ(Bytes("Vol_Data/Vol_Data005.csv"), kDataHeader);
    EXPECT_EQ(Bytes("Vol_Maps/Vol_Maps005.txt"), kGpsHeader);
    // The merged journal is only named: the close writes it.
    EXPECT_EQ(Form_Base->FMergedPath, Path("Vol_Data/Vol_DataGPS005.csv"));
    EXPECT_FALSE(fs::exists(Form_Base->FMergedPath));
    // The external data file exists only when external serial data is in use, and it gets no
    // header.
    EXPECT_EQ(fs::exists(Path("Vol_Data/Vol_Ext005.dat")), externalData);
    if (externalData) {
        EXPECT_EQ(Bytes("Vol_Data/Vol_Ext005.dat"), "");
        ASSERT_NE(Form_Base->FExtDataFile, nullptr);
    } else {
        EXPECT_EQ(Form_Base->FExtDataFile, nullptr);
    }
    EXPECT_TRUE(Form_Base->FFilesOpen);
    EXPECT_EQ(Form_Base->FFramesReceived, 0);
    EXPECT_EQ(Form_Base->FGpsIndex, 1);
    EXPECT_EQ(Form_Base->FLinkState, lsAcquiring);
    EXPECT_TRUE(Form_Base->Timer_Chrono->isActive());
    // The chrono restarts now, within a second.
    EXPECT_LE(Form_Base->FChronoStart.secsTo(QDateTime::currentDateTime()), 1);

    // Lines go straight to the files.
    Form_Base->FDataFile->WriteLine(kDataLine);
    EXPECT_EQ(Bytes("Vol_Data/Vol_Data005.csv"), kDataHeader + kDataLine + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(BalloonProject, NewRecording, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ExternalDataOn" : "ExternalDataOff");
                         });

// An empty or missing name becomes Voie plus its 1-based position. The count sets the length, so
// extra names are dropped and a count of 0 gives an empty list.
TEST_F(BalloonProject, HeaderNamesEveryChannelByNumberUntilTheProtocolNamesThem) {
    EXPECT_EQ(JournalChannelNames({}, 3), (std::vector<std::string>{"Voie1", "Voie2", "Voie3"}));
    EXPECT_EQ(JournalChannelNames({"Temp", "", "Pression"}, 4),
              (std::vector<std::string>{"Temp", "Voie2", "Pression", "Voie4"}));
    EXPECT_EQ(JournalChannelNames({"Temp"}, 0), std::vector<std::string>{});
}

// A test measure or the external-data test leaves the link in a state that is neither paused
// nor idle; a start from there is a new recording whose files are open.
class StartFromAnotherState : public BalloonProject, public testing::WithParamInterface<int> {};

// Each parameter is a link state other than paused or idle. From each, a start creates file 1 with
// its header and moves to lsAcquiring.
TEST_P(StartFromAnotherState, BeginsANewRecording) {
    PrepareDataFolders();
    Form_Base->FLinkState = GetParam();

    OpenRecordFiles();

    EXPECT_EQ(Form_Base->FRecordNumber, 1);
    EXPECT_TRUE(Form_Base->FFilesOpen);
    ASSERT_NE(Form_Base->FDataFile, nullptr);
    ASSERT_NE(Form_Base->FGpsFile, nullptr);
    EXPECT_TRUE(Form_Base->FDataFile->IsOpen());
    EXPECT_EQ(Bytes("Vol_Data/Vol_Data001.csv"), kDataHeader);
    EXPECT_EQ(Form_Base->FLinkState, lsAcquiring);
}

INSTANTIATE_TEST_SUITE_P(BalloonProject, StartFromAnotherState,
                         testing::Values(lsIgnore, lsTestMeasure, lsExtSerialTest, lsWaitHandshake),
                         [](const testing::TestParamInfo<int>& info) {
                             return "LinkState" + std::to_string(info.param);
                         });

// ---- a resumed recording

class ResumedRecording : public BalloonProject, public testing::WithParamInterface<bool> {};

// A recording is written, paused and closed, which builds the merged journal. Reopening from
// lsPaused keeps the number and counters, adds no map page, appends to the same files and empties
// the merged journal until the next close rebuilds it.
TEST_P(ResumedRecording, AppendsToTheSameFilesAndEmptiesTheMergedJournal) {
    const bool externalData = GetParam();
    Form_8Measures->FUseExternSerial = externalData;
    OpenFirstRecording();
    Form_Base->FDataFile->WriteLine(kDataLine);
    Form_Base->FGpsFile->WriteLine(kGpsLine);
    if (externalData) Form_Base->FExtDataFile->Write("abc");
    PauseAndClose();
    ASSERT_NE(Bytes("Vol_Data/Vol_DataGPS001.csv"), "");
    Form_Base->FFramesReceived = 9;
    Form_Base->FGpsIndex = 4;
    SetCallTraceEnabled(true);

    OpenRecordFiles();

    EXPECT_EQ(TakeCallTrace(), std::vector<std::string>{});  // no new map page
    EXPECT_EQ(Form_Base->FRecordNumber, 1);
    EXPECT_EQ(Bytes("Vol_Data/Vol_DataGPS001.csv"), "");
    EXPECT_EQ(Form_Base->FFramesReceived, 9);
    EXPECT_EQ(Form_Base->FGpsIndex, 4);
    EXPECT_EQ(Form_Base->FLinkState, lsAcquiring);
    EXPECT_TRUE(Form_Base->FFilesOpen);
    EXPECT_TRUE(Form_Base->Timer_Chrono->isActive());

    Form_Base->FDataFile->WriteLine("second");
    Form_Base->FGpsFile->WriteLine("second");
    EXPECT_EQ(Bytes("Vol_Data/Vol_Data001.csv"), kDataHeader + kDataLine + "\r\nsecond\r\n");
    EXPECT_EQ(Bytes("Vol_Maps/Vol_Maps001.txt"), kGpsHeader + kGpsLine + "\r\nsecond\r\n");
    if (externalData) {
        Form_Base->FExtDataFile->Write("def");
        EXPECT_EQ(Bytes("Vol_Data/Vol_Ext001.dat"), "abcdef");
    } else {
        EXPECT_EQ(Form_Base->FExtDataFile, nullptr);
        EXPECT_FALSE(fs::exists(Path("Vol_Data/Vol_Ext001.dat")));
    }
}

INSTANTIATE_TEST_SUITE_P(BalloonProject, ResumedRecording, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ExternalDataOn" : "ExternalDataOff");
                         });

// The close timer is still pending when the user resumes. OpenRecordFiles runs that close first
// and stops the timer, so the tick cannot close the reopened files later.
TEST_F(BalloonProject, ResumeWithinTheSecondOfThePauseKeepsTheReopenedFilesOpen) {
    OpenFirstRecording();
    Form_Base->FDataFile->WriteLine(kDataLine);
    Form_Base->FLinkState = lsPaused;
    Form_Base->Timer_CloseFile->start();

    OpenRecordFiles();

    // The pending close ran before the files were opened again, and will not run after.
    EXPECT_FALSE(Form_Base->Timer_CloseFile->isActive());
    EXPECT_TRUE(Form_Base->FFilesOpen);
    EXPECT_EQ(Bytes("Vol_Data/Vol_DataGPS001.csv"), "");
    Form_Base->FDataFile->WriteLine("second");
    EXPECT_EQ(Bytes("Vol_Data/Vol_Data001.csv"), kDataHeader + kDataLine + "\r\nsecond\r\n");
}

// The journal was deleted during the pause. The resume opens it for appending, which fails for a
// missing file, so nothing is recreated, no file stays open and the link remains paused.
TEST_F(BalloonProject, ResumeWhoseJournalHasGoneIsAbandonedWithAnInputOutputError) {
    OpenFirstRecording();
    PauseAndClose();
    fs::remove(Path("Vol_Data/Vol_Data001.csv"));

    EXPECT_THROW(OpenRecordFiles(), EInOutError);

    EXPECT_FALSE(Form_Base->FFilesOpen);
    EXPECT_EQ(Form_Base->FDataFile, nullptr);
    EXPECT_EQ(Form_Base->FGpsFile, nullptr);
    EXPECT_EQ(Form_Base->FLinkState, lsPaused);
    EXPECT_FALSE(fs::exists(Path("Vol_Data/Vol_Data001.csv")));
}

// Pause and stop, in the orders a user may press them, and the number the next start takes.
struct TSequenceCase {
    const char* label;
    // The link state the test sets before the close tick, standing for what the user's pause or
    // stop left.
    int stateAfter;  // what pause and stop left
    int nextNumber;
};
void PrintTo(const TSequenceCase& c, std::ostream* out) {
    *out << c.label;
}

class NextStart : public BalloonProject, public testing::WithParamInterface<TSequenceCase> {};

// After a pause the next start appends to recording 1. After a stop it creates recording 2 with
// only its header.
TEST_P(NextStart, ResumesAPausedRecordingAndNumbersAStoppedOneAfresh) {
    const TSequenceCase& c = GetParam();
    OpenFirstRecording();
    Form_Base->FDataFile->WriteLine(kDataLine);
    Form_Base->FLinkState = c.stateAfter;
    Form_Base->Timer_CloseFileTimer();

    OpenRecordFiles();

    EXPECT_EQ(Form_Base->FRecordNumber, c.nextNumber);
    const std::string journal = c.nextNumber == 1 ? kDataHeader + kDataLine + "\r\n" : kDataHeader;
    EXPECT_EQ(Bytes(c.nextNumber == 1 ? "Vol_Data/Vol_Data001.csv" : "Vol_Data/Vol_Data002.csv"),
              journal);
}

INSTANTIATE_TEST_SUITE_P(BalloonProject, NextStart,
                         testing::Values(TSequenceCase{"Paused", lsPaused, 1},
                                         TSequenceCase{"Stopped", lsIdle, 2}),
                         [](const testing::TestParamInfo<TSequenceCase>& info) {
                             return std::string(info.param.label);
                         });

// ---- the close

TEST_F(BalloonProject, CloseTimerClosesTheFilesAndBuildsTheMergedJournal) {
    // The close stops its timer, closes and releases all three files and leaves the external data
    // as written. It builds the merged journal: the data header without its CR LF, a semicolon,
    // the GPS header, then each data line joined to its GPS line by a semicolon.
    Form_8Measures->FUseExternSerial = true;
    OpenFirstRecording();
    Form_Base->FDataFile->WriteLine(kDataLine);
    Form_Base->FGpsFile->WriteLine(kGpsLine);
    Form_Base->FExtDataFile->Write("payload");
    Form_Base->FLinkState = lsIdle;
    Form_Base->Timer_CloseFile->start();

    Form_Base->Timer_CloseFileTimer();

    EXPECT_FALSE(Form_Base->Timer_CloseFile->isActive());
    EXPECT_FALSE(Form_Base->FFilesOpen);
    EXPECT_EQ(Form_Base->FDataFile, nullptr);
    EXPECT_EQ(Form_Base->FGpsFile, nullptr);
    EXPECT_EQ(Form_Base->FExtDataFile, nullptr);
    EXPECT_EQ(Bytes("Vol_Data/Vol_Ext001.dat"), "payload");
    EXPECT_EQ(Bytes("Vol_Data/Vol_DataGPS001.csv"), kDataHeader.substr(0, kDataHeader.size() - 2) +
                                                        ";" + kGpsHeader + kDataLine + ";" +
                                                        kGpsLine + "\r\n");
    EXPECT_TRUE(FWindows.Dialogs().empty());
}

TEST_F(BalloonProject, ClosingTheMainWindowClosesAndMergesAnOpenRecording) {
    OpenFirstRecording();
    Form_Base->FDataFile->WriteLine(kDataLine);
    Form_Base->FGpsFile->WriteLine(kGpsLine);

    // Closing the main window closes the open recording and merges it like the close timer does.
    Form_Base->FormClose();

    EXPECT_FALSE(Form_Base->FFilesOpen);
    EXPECT_EQ(Form_Base->FDataFile, nullptr);
    EXPECT_EQ(Bytes("Vol_Data/Vol_DataGPS001.csv"), kDataHeader.substr(0, kDataHeader.size() - 2) +
                                                        ";" + kGpsHeader + kDataLine + ";" +
                                                        kGpsLine + "\r\n");
}

TEST_F(BalloonProject, CloseTimerWithoutOpenFilesOnlyStops) {
    PrepareDataFolders();
    Form_Base->Timer_CloseFile->start();

    // With no files open the tick only stops the timer: no merged journal and no dialog.
    Form_Base->Timer_CloseFileTimer();

    EXPECT_FALSE(Form_Base->Timer_CloseFile->isActive());
    EXPECT_FALSE(fs::exists(Path("Vol_Data/Vol_DataGPS001.csv")));
    EXPECT_TRUE(FWindows.Dialogs().empty());
}

TEST_F(BalloonProject, MergeErrorIsShownOnceAndTheCloseIsNotTriedAgain) {
    OpenFirstRecording();
    Form_Base->FDataFile->WriteLine(kDataLine);
    Form_Base->FGpsFile->WriteLine(kGpsLine);
    // The merged journal cannot be replaced: a folder holds its name.
    fs::create_directories(Path("Vol_Data/Vol_DataGPS001.csv"));
    const std::set<std::string> before = Tree();
    Form_Base->FLinkState = lsIdle;
    Form_Base->Timer_CloseFile->start();

    Form_Base->Timer_CloseFileTimer();

    // One error dialog with some text. The files are still closed and released, the timer is
    // stopped, and the tree is unchanged.
    ASSERT_EQ(FWindows.Dialogs().size(), 1u);
    EXPECT_EQ(FWindows.Dialogs()[0].kind, TDialogKind::Error);
    EXPECT_FALSE(FWindows.Dialogs()[0].text.isEmpty());
    EXPECT_FALSE(Form_Base->Timer_CloseFile->isActive());
    EXPECT_FALSE(Form_Base->FFilesOpen);
    EXPECT_EQ(Form_Base->FDataFile, nullptr);
    // The journals are whole, and nothing half-written is left beside them.
    EXPECT_EQ(Bytes("Vol_Data/Vol_Data001.csv"), kDataHeader + kDataLine + "\r\n");
    EXPECT_EQ(Bytes("Vol_Maps/Vol_Maps001.txt"), kGpsHeader + kGpsLine + "\r\n");
    EXPECT_EQ(Tree(), before);

    // A tick that came anyway changes nothing and shows nothing more.
    Form_Base->Timer_CloseFileTimer();
    EXPECT_EQ(FWindows.Dialogs().size(), 1u);

    // The next recording starts normally.
    Form_Base->FLinkState = lsIdle;
    // The failed merge does not block numbering: the next start takes 2.
    OpenRecordFiles();
    EXPECT_EQ(Form_Base->FRecordNumber, 2);
    EXPECT_TRUE(Form_Base->FFilesOpen);
}

// ---- sync of a quiet second

std::chrono::steady_clock::time_point g_now;
// Stands in for the steady clock of the recording files. It returns g_now, which only Advance
// moves.
std::chrono::steady_clock::time_point FakeNow() {
    return g_now;
}

// While it exists, files opened for recordings use FakeNow, starting an hour past the clock's
// epoch. Its destructor passes nullptr to SetRecordingClock.
class FakeRecordingClock {
public:
    FakeRecordingClock() {
        g_now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
        SetRecordingClock(&FakeNow);
    }
    ~FakeRecordingClock() { SetRecordingClock(nullptr); }
    void Advance(std::chrono::milliseconds step) { g_now += step; }
};

// Each chrono tick syncs every open file whose pending writes are a second old. At 999 ms none is
// due. At 1000 ms all three sync, the GPS track too, since its header was written at creation.
// Five seconds later nothing new was written, so nothing syncs.
TEST_F(BalloonProject, ChronoTickSyncsTheFilesWrittenSinceTheirLastSyncASecondAgo) {
    FakeRecordingClock clock;
    Form_8Measures->FUseExternSerial = true;
    OpenFirstRecording();
    Form_Base->FDataFile->WriteLine(kDataLine);
    Form_Base->FExtDataFile->Write("x");
    // The GPS track holds its header, written when it was created.

    clock.Advance(std::chrono::milliseconds(999));
    Form_Base->Timer_ChronoTimer();
    EXPECT_EQ(Form_Base->FDataFile->SyncCount(), 0);

    clock.Advance(std::chrono::milliseconds(1));
    Form_Base->Timer_ChronoTimer();
    EXPECT_EQ(Form_Base->FDataFile->SyncCount(), 1);
    EXPECT_EQ(Form_Base->FGpsFile->SyncCount(), 1);
    EXPECT_EQ(Form_Base->FExtDataFile->SyncCount(), 1);

    // Nothing written since: nothing to sync.
    clock.Advance(std::chrono::seconds(5));
    Form_Base->Timer_ChronoTimer();
    EXPECT_EQ(Form_Base->FDataFile->SyncCount(), 1);
}

}  // namespace
