// The mission line handlers: what a measures, GPS, text-message or external-data line shows,
// writes to the recording files and counts, the test-measure answer and the test of the external
// serial data. Recording files are real files in a temporary folder, read back byte for byte;
// the redirection port is a pseudo-terminal.
#include "console/mission_lines.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "console/recording_file.h"
#include "console/recording_folders.h"
#include "console/station_protocol.h"
#include "map/form_localisation.h"
#include "measures/form_8measures.h"
#include "serial/serial_port.h"
#include "station_sim/station_emulator.h"
#include "support/app_windows.h"
#include "support/pty_peer.h"
#include "support/temp_home.h"
#include "support/wait_until.h"

namespace {

// Upper limit, in milliseconds, passed to every wait on a pseudo-terminal peer, the station
// emulator or the port's consumed-byte count.
constexpr int kTimeoutMs = 5000;

// A full measures line: time 10:03:35, eight values, two bytes not examined, signal 088.
const std::string kMeasure = "#M100335;0123;0456;0789;1011;1213;1415;1617;1819;R088";
// The journal form of kMeasure: "#M" dropped, 100335 split as 10:03:35, the eight values kept with
// their separators, and ";R" before the signal replaced by ";". That gives 8 + 40 + 4 = 52 bytes.
const std::string kMeasureJournal = "10:03:35;0123;0456;0789;1011;1213;1415;1617;1819;088";
// The 46 bytes after "#M": the six time digits and the eight values. This is what the raw frames
// memo shows for kMeasure.
const std::string kMeasurePart = "100335;0123;0456;0789;1011;1213;1415;1617;1819";
// The GPS line of a flight, 49 bytes: no flight state at 50.
const std::string kGps = "#G090615;100336;4254.07700N;00021.42790E;00703;10";
// Forty-eight dashes. As an external-data payload, the tests expect it to be forwarded, shown and
// written nowhere.
const std::string kNoExtData(48, '-');

// Silver is the colour the flight-state tests reset both line series to before each case.
const QColor kSilver(192, 192, 192);
// Lime is the colour the tests expect on the one series a flight state highlights.
const QColor kLime(0, 255, 0);

// The measure part the balloon window plotted last: the last line of its raw frames memo.
std::string LastPlotted() {
    // section('\n', -1) keeps only the text after the last newline, so frames plotted earlier do
    // not count. An empty memo gives an empty string.
    const QString text = Form_8Measures->Memo_RawFrames->toPlainText();
    return text.isEmpty() ? std::string() : text.section('\n', -1).toStdString();
}

// line with byte c at position p (from 1).
std::string WithAt(std::string line, std::size_t p, char c) {
    // Positions count from 1, as in the line layouts. For example, WithAt(kMeasure, 9, '0') turns
    // the first separator into a digit.
    line.replace(p - 1, 1, 1, c);
    return line;
}

std::string ReadBytes(const std::string& path) {
    // Binary mode keeps "\r\n" as written. A file that was never created fails to open and reads
    // back as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

QString Text(const QLabel* label) {
    return label->text();
}
QColor PanelColour(const QWidget* panel) {
    // The panel's background, taken from the Window role of its palette.
    return panel->palette().color(QPalette::Window);
}
std::vector<std::string> MemoLines() {
    const QString text = Form_8Measures->Memo_ExternSerialData->toPlainText();
    std::vector<std::string> lines;
    // An empty memo gives no lines rather than one empty line, so tests can compare against an
    // empty vector.
    if (text.isEmpty()) return lines;
    for (const QString& line : text.split('\n')) lines.push_back(line.toStdString());
    return lines;
}
long Count(const std::vector<std::string>& trace, const std::string& operation) {
    // Counts exact matches of an operation name in a trace taken with TakeCallTrace.
    return std::count(trace.begin(), trace.end(), operation);
}

// The windows as the program creates them, a recording running with its three files open.
class MissionLines : public ::testing::Test {
protected:
    // Each test starts from the same state: acquisition link state, no frames counted, GPS index
    // 1, three freshly created files, altitude message mode off, and an empty call trace.
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        Form_Base->FLinkState = lsAcquiring;
        Form_Base->FFramesReceived = 0;
        Form_Base->FGpsIndex = 1;
        Form_Base->FChronoSeconds = 0;
        // Replaces any recording files a previous test left, so every test reads back only its own
        // bytes.
        OpenFiles();
        // AltiSMSActive is global state that outlives the fixture, so it is reset here and again
        // in TearDown.
        AltiSMSActive = false;
        SetCallTraceEnabled(true);
        // Discards whatever setup itself recorded, so a test's trace starts with the handler it
        // calls.
        TakeCallTrace();
    }
    void TearDown() override {
        SetCallTraceEnabled(false);
        AltiSMSActive = false;
        // A test that left the redirection port open would otherwise keep it active into the next
        // test.
        if (Form_8Measures->SerialPort_Ext->Active()) Form_8Measures->SerialPort_Ext->Close();
    }

    // Assigning new unique_ptrs destroys the previous files. Creating them again leaves them
    // empty, which looped cases rely on to read back only their own bytes.
    void OpenFiles() {
        Form_Base->FDataFile = std::make_unique<TRecordingFile>(DataPath(), Mode::Create);
        Form_Base->FGpsFile = std::make_unique<TRecordingFile>(GpsPath(), Mode::Create);
        Form_Base->FExtDataFile = std::make_unique<TRecordingFile>(ExtPath(), Mode::Create);
    }
    std::string DataPath() const { return Path("Vol_Data001.csv"); }
    std::string GpsPath() const { return Path("Vol_Maps001.txt"); }
    std::string ExtPath() const { return Path("Vol_Ext001.dat"); }
    // Every recording file lives in the temporary folder FDir, so nothing outside it is touched.
    std::string Path(const char* name) const { return FDir.filePath(name).toStdString(); }

    // Every recording file still empty.
    void ExpectNothingWritten() {
        EXPECT_EQ(ReadBytes(DataPath()), "");
        EXPECT_EQ(ReadBytes(GpsPath()), "");
        EXPECT_EQ(ReadBytes(ExtPath()), "");
    }
    // The line took the next slot of the reception-rate window, good or bad.
    void ExpectRateSlot(int slot, bool good) {
        // FRateIndex points at the slot the last line used, which holds 1 for a good line and 0
        // for a bad one. FGoodFrame is expected to be cleared again once the slot is taken.
        EXPECT_EQ(Form_Base->FRateIndex, slot);
        EXPECT_EQ(Form_Base->FRateRing[slot], good ? 1 : 0);
        EXPECT_FALSE(Form_Base->FGoodFrame);
    }

    // The redirection port opened on a pseudo-terminal, as identification opens it.
    void OpenRedirectionPort(PtyPeer& peer) {
        // Opens the port on the peer's slave side and sets FExtPortOpen. Both are set because the
        // external-data handler forwards only when that flag is true.
        Form_8Measures->SerialPort_Ext->SetDevice(peer.SlavePath());
        Form_8Measures->SerialPort_Ext->Open();
        Form_Base->FExtPortOpen = true;
    }
    // What the peer got before a marker sent after it: the port is written in order, so this
    // is everything a handler sent, without waiting for "nothing more".
    static std::string ReceivedBeforeMarker(PtyPeer& peer) {
        const std::string marker = "<end>";
        // Written after the handler's bytes on the same port, so its arrival proves that
        // everything before it has arrived too.
        Form_8Measures->SerialPort_Ext->WriteData(marker);
        EXPECT_TRUE(peer.WaitForReceived(
            [&](const std::string& got) { return got.ends_with(marker); }, kTimeoutMs));
        const std::string got = peer.Received();
        return got.substr(0, got.size() - std::min(got.size(), marker.size()));
    }

    using Mode = TRecordingFile::TMode;
    // Members are built in declaration order and destroyed in reverse. The temporary home is in
    // place before AppWindows builds the windows and is removed after them.
    TempHome FHome;
    AppWindows FWindows;
    // Folder of the three recording files. SetUp asserts it was created.
    QTemporaryDir FDir;
};

// ---- measures

TEST_F(MissionLines, FullMeasureLineWritesItsFiftyTwoByteJournalLineAndIsPlotted) {
    // Taken before the call so FLastFrameTime can be bracketed between this time and the time
    // after it.
    const QDateTime before = QDateTime::currentDateTime();

    HandleFrameLine(kMeasure);

    // 8 bytes of formatted time, 40 bytes of separators and values, and ";088" make 52.
    ASSERT_EQ(kMeasureJournal.size(), 52u);
    EXPECT_EQ(ReadBytes(DataPath()), kMeasureJournal + "\r\n");
    EXPECT_EQ(ReadBytes(GpsPath()), "");
    EXPECT_EQ(LastPlotted(), kMeasurePart);
    // The three signal digits 088 show as -88dBm.
    EXPECT_EQ(Text(Form_Base->Label_RSSI), "-88dBm");
    // Positions 3 to 8 (100335) show as 10:03:35.
    EXPECT_EQ(Text(Form_localisation->Label_GPSTime), "10:03:35");
    EXPECT_GE(Form_Base->FLastFrameTime, before);
    EXPECT_LE(Form_Base->FLastFrameTime, QDateTime::currentDateTime());
    EXPECT_EQ(Form_Base->FFramesReceived, 1);
    ExpectRateSlot(1, true);
    // The whole trace, in order: the handler, then the signal display, then the plot.
    EXPECT_EQ(TakeCallTrace(), (std::vector<std::string>{"HandleFrameLine", "ShowRSSI",
                                                         "Form_8Measures.AddMeasureFrame"}));
}

TEST_F(MissionLines, JournalLinesFollowEachOtherInTheOrderReceived) {
    // Position 8 is the last seconds digit (5 becomes 6) and position 13 is the last digit of the
    // first value (3 becomes 9).
    const std::string second = WithAt(WithAt(kMeasure, 8, '6'), 13, '9');  // 10:03:36, 0129

    HandleFrameLine(kMeasure);
    HandleFrameLine(second);

    // The second line is appended after the first, and nothing earlier is rewritten.
    EXPECT_EQ(
        ReadBytes(DataPath()),
        kMeasureJournal + "\r\n" + "10:03:36;0129;0456;0789;1011;1213;1415;1617;1819;088\r\n");
    EXPECT_EQ(Form_Base->FFramesReceived, 2);
}

TEST_F(MissionLines, MeasureLineWithASeparatorOutOfPlaceShowsSignalAndTimeButIsNotRecorded) {
    // The eight separator positions, every five bytes from 9. Each case breaks one of them.
    for (const std::size_t position : {9u, 14u, 19u, 24u, 29u, 34u, 39u, 44u}) {
        SCOPED_TRACE(position);
        // Position 53 is set to 5 so the signal reads 085. This shows the label is still rewritten
        // from a line that is not recorded.
        const std::string line = WithAt(WithAt(kMeasure, position, '0'), 53, '5');
        // The rate window advances once per line, so each iteration expects the slot after the
        // previous one.
        const int slot = Form_Base->FRateIndex + 1;
        // Reset so that the check below sees the label rewritten by this line, not left over from
        // the last.
        Form_localisation->Label_GPSTime->setText("--:--:--");

        HandleFrameLine(line);

        EXPECT_EQ(Text(Form_Base->Label_RSSI), "-85dBm");
        EXPECT_EQ(Text(Form_localisation->Label_GPSTime), "10:03:35");
        EXPECT_EQ(LastPlotted(), "");
        EXPECT_EQ(Count(TakeCallTrace(), "Form_8Measures.AddMeasureFrame"), 0);
        EXPECT_EQ(Form_Base->FFramesReceived, 0);
        ExpectRateSlot(slot, false);
    }
    // Checked once after all eight cases: no broken line wrote anything.
    ExpectNothingWritten();
}

TEST_F(MissionLines, ShortMeasureLineShowsWhatItHasAndIsABadFrame) {
    struct Case {
        std::string line;
        QString rssi;
        QString time;
    };
    // 52 bytes lose the last signal digit (08 shows as -8dBm). 48 bytes end at the last value, so
    // the signal is empty. "#M1003" shows only the part of the time it carries.
    const std::vector<Case> cases = {
        {kMeasure.substr(0, 52), "-8dBm", "10:03:35"},
        {kMeasure.substr(0, 48), "-dBm", "10:03:35"},
        {"#M1003", "-dBm", "10:03:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        HandleFrameLine(c.line);
        EXPECT_EQ(Text(Form_Base->Label_RSSI), c.rssi);
        EXPECT_EQ(Text(Form_localisation->Label_GPSTime), c.time);
    }
    // 52 and 48 bytes still hold all eight separators: good frames whose journal lines carry
    // the signal digits that came.
    EXPECT_EQ(ReadBytes(DataPath()),
              kMeasureJournal.substr(0, 51) + "\r\n" + kMeasureJournal.substr(0, 49) + "\r\n");
    // Only the two longer lines count. "#M1003" has no separators and is a bad frame.
    EXPECT_EQ(Form_Base->FFramesReceived, 2);
}

TEST_F(MissionLines, GoodMeasureLineEndsTheTextMessageInProgress) {
    struct Case {
        int sent;
        int total;
        const char* caption;
    };
    // The caption depends on sent against total. 3 of 5 gives "en prep.", while reaching or
    // passing the total, even 999 of 12, gives "Terminé!".
    const std::vector<Case> cases = {
        {3, 5, "en prep."}, {5, 5, "Terminé!"}, {7, 5, "Terminé!"}, {999, 12, "Terminé!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption + std::to_string(c.sent));
        Form_Base->FSmsSent = c.sent;
        Form_Base->FSmsTotal = c.total;
        Form_Base->FSmsInProgress = true;
        Form_Base->Label_NextSMSChrono->setText("En cours");

        // Position 44 is the last separator. Breaking it makes a bad line, which must leave the
        // message in progress.
        HandleFrameLine(WithAt(kMeasure, 44, 'x'));
        EXPECT_TRUE(Form_Base->FSmsInProgress);
        EXPECT_EQ(Text(Form_Base->Label_NextSMSChrono), "En cours");

        HandleFrameLine(kMeasure);
        EXPECT_FALSE(Form_Base->FSmsInProgress);
        EXPECT_EQ(Text(Form_Base->Label_NextSMSChrono), QString::fromUtf8(c.caption));

        // With no message in progress, a further good line leaves the label as it is.
        Form_Base->Label_NextSMSChrono->setText("suivant");
        HandleFrameLine(kMeasure);
        EXPECT_EQ(Text(Form_Base->Label_NextSMSChrono), "suivant");
    }
}

// ---- GPS

TEST_F(MissionLines, AcceptedGpsLineGoesToItsTrackSlotAndTheTrackFile) {
    // The point goes to slot 7 and the index moves on to 8. Altitude mode is on, but kGps stops at
    // 49 bytes and carries no flight state.
    Form_Base->FGpsIndex = 7;
    AltiSMSActive = true;
    Form_Base->Label_NextSMSChrono->setText("avant");

    HandleFrameLine(kGps);

    EXPECT_EQ(Form_localisation->FLastPointIndex, 7);
    EXPECT_EQ(Form_Base->FGpsIndex, 8);
    EXPECT_EQ(Form_localisation->FLastGPSFrame, kGps);
    // The track file gets the line from position 3, 47 bytes, followed by "\r\n".
    EXPECT_EQ(ReadBytes(GpsPath()), kGps.substr(2) + "\r\n");
    EXPECT_EQ(ReadBytes(DataPath()), "");
    EXPECT_EQ(Form_Base->FFramesReceived, 1);
    ExpectRateSlot(1, true);
    EXPECT_EQ(TakeCallTrace(),
              (std::vector<std::string>{"HandleFrameLine", "Form_localisation.AddGPSPoint"}));
    // No flight state at position 50: nothing of it changes.
    EXPECT_EQ(Text(Form_Base->Label_NextSMSChrono), "avant");
    // White is the chart background when no flight state has been applied.
    EXPECT_EQ(Form_localisation->AltitudeChartBackColor(), QColor(Qt::white));
}

TEST_F(MissionLines, GpsTrackFileTakesPositionsThreeToFiftySixOnly) {
    // 49 + 16 = 65 bytes. Positions 3 to 56 are 54 bytes, so the tail after that is cut from the
    // file but kept in FLastGPSFrame.
    const std::string line = kGps + "!;088;MORE-BYTES";

    HandleFrameLine(line);

    EXPECT_EQ(ReadBytes(GpsPath()), line.substr(2, 54) + "\r\n");
    EXPECT_EQ(Form_localisation->FLastGPSFrame, line);
}

TEST_F(MissionLines, GpsLineFailingTheAcceptanceTestIsIgnoredAsAWhole) {
    struct Case {
        const char* what;
        std::string line;
    };
    // Acceptance needs separators at 9, 28 and 47 and an upper-case E or W at 40. Separators 16
    // and 41 are not among the positions checked.
    const std::vector<Case> cases = {
        {"N at 40", WithAt(kGps, 40, 'N')},
        {"e at 40", WithAt(kGps, 40, 'e')},
        {"no separator at 9", WithAt(kGps, 9, ',')},
        {"no separator at 28", WithAt(kGps, 28, ',')},
        {"no separator at 47", WithAt(kGps, 47, ',')},
        {"cut before 47", kGps.substr(0, 46)},
        {"kind only", "#G"},
    };
    Form_Base->FGpsIndex = 3;
    Form_localisation->FLastGPSFrame = "earlier";
    // Each case carries the flight state "!" with altitude mode on. The final check that "En Vol"
    // never appears shows that a rejected line also skips its flight state.
    AltiSMSActive = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int slot = Form_Base->FRateIndex + 1;
        HandleFrameLine(c.line + "!;088");
        ExpectRateSlot(slot, false);
    }
    ExpectNothingWritten();
    EXPECT_EQ(Form_Base->FGpsIndex, 3);
    EXPECT_EQ(Form_localisation->FLastGPSFrame, "earlier");
    // Still 0 from setup: no point was ever added.
    EXPECT_EQ(Form_localisation->FLastPointIndex, 0);
    EXPECT_EQ(Form_Base->FFramesReceived, 0);
    EXPECT_EQ(Count(TakeCallTrace(), "Form_localisation.AddGPSPoint"), 0);
    EXPECT_NE(Text(Form_Base->Label_NextSMSChrono), "En Vol");
}

TEST_F(MissionLines, WestLongitudeIsAcceptedLikeEast) {
    // W at 40 is accepted, and the index moves from 1 to 2.
    HandleFrameLine(WithAt(kGps, 40, 'W'));
    EXPECT_EQ(ReadBytes(GpsPath()), WithAt(kGps, 40, 'W').substr(2) + "\r\n");
    EXPECT_EQ(Form_Base->FGpsIndex, 2);
}

TEST_F(MissionLines, FlightStateShowsInAltitudeMessageMode) {
    struct Case {
        char state;
        const char* caption;
        QColor background;
        QColor sendSms;
        QColor level1;
    };
    // Each state byte at position 50 sets one caption and one colour, shared by the chart and the
    // GSM panel. "*" highlights the send-message series and "+" the level-1 series.
    const std::vector<Case> cases = {
        {'!', "En Vol", QColor(219, 255, 255), kSilver, kSilver},
        {'*', "SMS OK", QColor(205, 254, 208), kLime, kSilver},
        {'+', "+10000", QColor(255, 255, 204), kSilver, kLime},
        {'_', "Au Sol", QColor(255, 217, 179), kSilver, kSilver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The previous case may have turned a series lime, so both are reset before the line.
        Form_localisation->LineSeries_SendSMS->setColor(kSilver);
        Form_localisation->LineSeries_Level1->setColor(kSilver);
        AltiSMSActive = true;
        const int index = Form_Base->FGpsIndex;

        HandleFrameLine(kGps + c.state + ";088");

        EXPECT_EQ(Text(Form_Base->Label_NextSMSChrono), QString::fromUtf8(c.caption));
        EXPECT_EQ(Form_localisation->AltitudeChartBackColor(), c.background);
        EXPECT_EQ(PanelColour(Form_Base->Panel_GSM), c.background);
        EXPECT_EQ(Form_localisation->LineSeries_SendSMS->color(), c.sendSms);
        EXPECT_EQ(Form_localisation->LineSeries_Level1->color(), c.level1);
        // The point is still recorded whatever the state.
        EXPECT_EQ(Form_Base->FGpsIndex, index + 1);
    }
}

TEST_F(MissionLines, FlightStateChangesNothingOutsideAltitudeMessageModeOrWhenUnknown) {
    struct Case {
        bool altiSms;
        char state;
    };
    // Known states with altitude mode off, then bytes that are not states with it on. In both
    // groups the point is recorded but the display is left alone.
    const std::vector<Case> cases = {{false, '!'}, {false, '*'}, {false, '+'}, {false, '_'},
                                     {true, 'x'},  {true, ' '},  {true, '-'}};
    // Captured before any line so every case is compared with the untouched panel.
    const QColor panel = PanelColour(Form_Base->Panel_GSM);
    Form_Base->Label_NextSMSChrono->setText("avant");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.state) + (c.altiSms ? " on" : " off"));
        AltiSMSActive = c.altiSms;
        const int index = Form_Base->FGpsIndex;

        HandleFrameLine(kGps + c.state + ";088");

        EXPECT_EQ(Form_Base->FGpsIndex, index + 1);
        EXPECT_EQ(Text(Form_Base->Label_NextSMSChrono), "avant");
        EXPECT_EQ(Form_localisation->AltitudeChartBackColor(), QColor(Qt::white));
        EXPECT_EQ(PanelColour(Form_Base->Panel_GSM), panel);
        EXPECT_EQ(Form_localisation->LineSeries_SendSMS->color(), kSilver);
        EXPECT_EQ(Form_localisation->LineSeries_Level1->color(), kSilver);
    }
}

TEST_F(MissionLines, GpsLinesPastTheTrackCapacityAreStillRecordedAndCounted) {
    // Starting at the track capacity. The expected indices below show it is 10000.
    Form_Base->FGpsIndex = Form_localisation->TrackCapacity;
    std::vector<int> indices;
    // Records FGpsIndex at the moment the point is added, proving the handler passes the index
    // before incrementing it.
    SetCallObserver([&](const std::string& operation) {
        if (operation == "Form_localisation.AddGPSPoint") indices.push_back(Form_Base->FGpsIndex);
    });

    for (int k = 0; k < 3; ++k) HandleFrameLine(kGps);
    // Removed before the checks, so the observer never outlives the vector it captured.
    SetCallObserver({});

    EXPECT_EQ(indices, (std::vector<int>{10000, 10001, 10002}));
    EXPECT_EQ(Form_localisation->FLastPointIndex, 10002);
    EXPECT_EQ(Form_Base->FGpsIndex, 10003);
    const std::string track = kGps.substr(2) + "\r\n";
    EXPECT_EQ(ReadBytes(GpsPath()), track + track + track);
    EXPECT_EQ(Form_Base->FFramesReceived, 3);
}

TEST(TrackSlot, IndicesPastTheCapacityGoRoundTheStoreAndNeverLeaveIt) {
    struct Case {
        int index;
        int slot;
    };
    // Expected slots follow ((index − 1) mod 10000) + 1, taken non-negative. For example,
    // 2147483647 − 1 = 2147483646, whose remainder is 3646, giving slot 3647. An index of 0 gives
    // 10000 and −1 gives 9999.
    const std::vector<Case> cases = {
        {1, 1},         {2, 2},     {9999, 9999},       {10000, 10000}, {10001, 1}, {10002, 2},
        {20000, 10000}, {20001, 1}, {2147483647, 3647}, {0, 10000},     {-1, 9999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(TForm_localisation::TrackSlot(c.index), c.slot);
    }
}

// ---- text messages

TEST_F(MissionLines, TextMessageLineShowsItsNumberAndOpensAMessageWindow) {
    Form_Base->FSmsInProgress = false;

    // Bytes 7 to 9 ("012") are the message number. The ";R088" after them plays no part in the
    // checks below.
    HandleFrameLine("#SSMS:012;R088");

    EXPECT_EQ(Text(Form_Base->Label_SMSSent), "012");
    EXPECT_EQ(Form_Base->FSmsSent, 12);
    EXPECT_EQ(Text(Form_Base->Label_NextSMSChrono), "En cours");
    EXPECT_TRUE(Form_Base->FSmsInProgress);
    // The timer whose tick closes the latest message window, as the timer tests show.
    EXPECT_TRUE(Form_Base->Timer_NodalSMS->isActive());
    EXPECT_EQ(Form_Base->FFramesReceived, 1);
    ExpectRateSlot(1, true);
    // A text-message line counts as a good frame but writes to no recording file.
    ExpectNothingWritten();
    auto* box = qobject_cast<QMessageBox*>(Form_Base->FSmsDialog.data());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString::fromUtf8("SMS n°012 en cours d'envoi"));
    EXPECT_TRUE(box->isVisible());
    // Non-modal, so the handlers are not blocked while the window is shown.
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->icon(), QMessageBox::Information);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
}

TEST_F(MissionLines, TextMessageNumberThatIsNotANumberCounts999) {
    struct Case {
        std::string line;
        QString label;
        int sent;
    };
    // Leading spaces are accepted ("  7" gives 7), and a single digit works. Any other byte, or no
    // number at all, counts 999, while the label and window show the bytes as they came.
    const std::vector<Case> cases = {
        {"#SSMS:012", "012", 12},  {"#SSMS:  7", "  7", 7}, {"#SSMS:x12", "x12", 999},
        {"#SSMS:1 2", "1 2", 999}, {"#SSMS:4", "4", 4},     {"#SSMS", "", 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        HandleFrameLine(c.line);
        EXPECT_EQ(Text(Form_Base->Label_SMSSent), c.label);
        EXPECT_EQ(Form_Base->FSmsSent, c.sent);
        // Each case opens a new window, and FSmsDialog points at the newest one.
        ASSERT_NE(Form_Base->FSmsDialog, nullptr);
        EXPECT_EQ(qobject_cast<QMessageBox*>(Form_Base->FSmsDialog.data())->text(),
                  QString::fromUtf8("SMS n°") + c.label + QString::fromUtf8(" en cours d'envoi"));
    }
}

TEST_F(MissionLines, EachTextMessageOpensItsOwnWindowAndTheTimerClosesTheLast) {
    HandleFrameLine("#SSMS:001");
    const QPointer<QWidget> first = Form_Base->FSmsDialog;
    HandleFrameLine("#SSMS:002");
    const QPointer<QWidget> second = Form_Base->FSmsDialog;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);

    // Calls the timer's handler directly instead of waiting for a tick.
    Form_Base->Timer_NodalSMSTimer();
    // Runs pending deleteLater requests so the closed window is actually freed and its QPointer
    // becomes null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(second, nullptr);  // closed and freed
    EXPECT_EQ(Form_Base->FSmsDialog, nullptr);
    ASSERT_NE(first, nullptr);
    // Only the newest window is closed. The earlier one stays open.
    EXPECT_TRUE(first->isVisible());
}

// ---- external serial data

TEST_F(MissionLines, NoExternalDataPayloadIsAGoodFrameOnlyWhenExternalDataIsInUse) {
    struct Case {
        bool inUse;
        bool good;
    };
    // With external data in use, the dash payload is a good frame that goes nowhere. Without it,
    // the line is a bad frame.
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.inUse);
        // A new peer for each case. The port is closed at the end of the case so the next one can
        // open on the new device.
        PtyPeer peer;
        OpenRedirectionPort(peer);
        Form_8Measures->FUseExternSerial = c.inUse;
        // Display is on, so the empty memo shows the dash payload was deliberately not displayed.
        Form_8Measures->FShowExternData = true;
        const int slot = Form_Base->FRateIndex + 1;
        const long long frames = Form_Base->FFramesReceived;

        HandleFrameLine("#X" + kNoExtData + "088");

        EXPECT_EQ(Form_Base->FFramesReceived, frames + (c.good ? 1 : 0));
        ExpectRateSlot(slot, c.good);
        EXPECT_EQ(ReceivedBeforeMarker(peer), "");
        EXPECT_EQ(MemoLines(), std::vector<std::string>{});
        Form_8Measures->SerialPort_Ext->Close();
    }
    ExpectNothingWritten();
}

TEST_F(MissionLines, ExternalDataIsForwardedShownAndLogged) {
    struct Case {
        const char* what;
        bool portOpen;  // FExtPortOpen: the redirection port was opened at identification
        bool show;
        int asText;
        std::vector<std::string> memo;
    };
    const std::string first = "T=21.5;H=40";
    const std::string second = "\x01\x02 ok";
    // Hexadecimal mode shows each byte as two upper-case digits, separated by spaces. Each line
    // gives one memo line in both modes.
    const std::vector<Case> cases = {
        {"text", true, true, 1, {first, second}},
        {"hexadecimal", true, true, 0, {"54 3D 32 31 2E 35 3B 48 3D 34 30", "01 02 20 6F 6B"}},
        {"not shown", true, false, 1, {}},
        {"no redirection port", false, true, 1, {first, second}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPeer peer;
        OpenRedirectionPort(peer);
        // Overrides the flag OpenRedirectionPort set. The port is open in every case, and only the
        // flag decides whether bytes are forwarded.
        Form_Base->FExtPortOpen = c.portOpen;
        Form_8Measures->FUseExternSerial = true;
        Form_8Measures->FShowExternData = c.show;
        Form_8Measures->FExternDataAsText = c.asText;
        Form_8Measures->Memo_ExternSerialData->clear();
        // Fresh files per case, so the external data file holds only this case's two payloads.
        OpenFiles();
        const long long frames = Form_Base->FFramesReceived;

        HandleFrameLine("#X" + first + "088");
        // The payload is everything between "#X" and the last three bytes, so "101" here is not
        // part of it.
        HandleFrameLine("#X" + second + "101");

        EXPECT_EQ(ReceivedBeforeMarker(peer), c.portOpen ? first + second : "");
        EXPECT_EQ(MemoLines(), c.memo);
        // Payloads are appended with nothing between them, whatever the display and forwarding
        // settings.
        EXPECT_EQ(ReadBytes(ExtPath()), first + second);
        EXPECT_EQ(ReadBytes(DataPath()), "");
        EXPECT_EQ(Form_Base->FFramesReceived, frames + 2);
        Form_8Measures->SerialPort_Ext->Close();
    }
}

TEST_F(MissionLines, ExternalDataLineIsIgnoredWhenExternalDataIsNotInUse) {
    PtyPeer peer;
    OpenRedirectionPort(peer);
    Form_8Measures->FUseExternSerial = false;
    Form_8Measures->FShowExternData = true;

    HandleFrameLine("#Xpayload088");

    EXPECT_EQ(ReceivedBeforeMarker(peer), "");
    EXPECT_EQ(MemoLines(), std::vector<std::string>{});
    ExpectNothingWritten();
    EXPECT_EQ(Form_Base->FFramesReceived, 0);
    // Not in use, the line takes slot 1 as a bad frame and is otherwise dropped.
    ExpectRateSlot(1, false);
}

// ---- every line

TEST_F(MissionLines, EveryLineTakesOneSlotOfTheReceptionRateAndGoodOnesAreCounted) {
    struct Case {
        const char* what;
        std::string line;
        bool good;
    };
    // Unknown or lower-case kinds and lines without a leading byte before the kind are bad. A line
    // missing the "#" has '1' at position 2.
    const std::vector<Case> cases = {
        {"measures", kMeasure, true},
        {"measures, bad separator", WithAt(kMeasure, 24, '1'), false},
        {"GPS", kGps, true},
        {"GPS, N at 40", WithAt(kGps, 40, 'N'), false},
        {"text message", "#SSMS:003", true},
        {"external data", "#Xabc088", true},
        {"unknown kind", "#Z100335;0123", false},
        {"kind in lower case", "#m" + kMeasure.substr(2), false},
        {"one byte", "#", false},
        {"kind at position 1 only", "M100335;0123;0456;0789;1011;1213;1415;1617;1819;R088", false},
    };
    // Needed for the "#Xabc088" case to count as good.
    Form_8Measures->FUseExternSerial = true;
    Form_Base->FRateIndex = 58;  // the window goes round after slot 60
    long long frames = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from 58, the cases use slots 59 and 60, then 1 to 8.
        const int slot = Form_Base->FRateIndex % 60 + 1;
        HandleFrameLine(c.line);
        if (c.good) ++frames;
        EXPECT_EQ(Form_Base->FFramesReceived, frames);
        ExpectRateSlot(slot, c.good);
    }
}

TEST_F(MissionLines, LinesOfARecordingWithoutOpenFilesAreHandledAndWriteNothing) {
    struct Case {
        const char* what;
        std::function<void(MissionLines&)> prepare;
    };
    const std::vector<Case> cases = {
        {"no files",
         [](MissionLines&) {
             // No file objects at all. The handlers still run and count.
             Form_Base->FDataFile.reset();
             Form_Base->FGpsFile.reset();
             Form_Base->FExtDataFile.reset();
         }},
        {"files closed",
         [](MissionLines&) {
             // File objects exist but are closed, which must also write nothing.
             Form_Base->FDataFile->Close();
             Form_Base->FGpsFile->Close();
             Form_Base->FExtDataFile->Close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh files each time, since the first case destroys them and the second needs open ones
        // to close.
        OpenFiles();
        c.prepare(*this);
        // Reset because the previous case already counted its three lines and moved the GPS index.
        Form_Base->FFramesReceived = 0;
        Form_Base->FGpsIndex = 1;
        Form_8Measures->FUseExternSerial = true;

        HandleFrameLine(kMeasure);
        HandleFrameLine(kGps);
        HandleFrameLine("#Xdata088");

        EXPECT_EQ(Form_Base->FFramesReceived, 3);
        EXPECT_EQ(Form_Base->FGpsIndex, 2);
        EXPECT_EQ(LastPlotted(), kMeasurePart);
        ExpectNothingWritten();
    }
}

// ---- test measure

TEST_F(MissionLines, TestMeasureAnswerIsPlottedAndCountedWhateverItsKind) {
    // The kind byte at position 2 is ignored: even 'x' is plotted.
    for (const char kind : {'M', 'D', 'x'}) {
        SCOPED_TRACE(kind);
        const std::string line = WithAt(kMeasure, 2, kind);
        Form_8Measures->Memo_RawFrames->clear();
        const long long frames = Form_Base->FFramesReceived;
        // The test-measure handler leaves the rate window where it was.
        const int slot = Form_Base->FRateIndex;
        const QDateTime before = QDateTime::currentDateTime();

        HandleTestMeasureLine(line);

        EXPECT_EQ(LastPlotted(), kMeasurePart);
        EXPECT_EQ(Form_Base->FFramesReceived, frames + 1);
        EXPECT_GE(Form_Base->FLastFrameTime, before);
        // Kept for the next reception-rate update, which this handler does not make.
        EXPECT_TRUE(Form_Base->FGoodFrame);
        EXPECT_EQ(Form_Base->FRateIndex, slot);
        // Cleared so the next case sees the handler set it again.
        Form_Base->FGoodFrame = false;
    }
    ExpectNothingWritten();
    const std::vector<std::string> trace = TakeCallTrace();
    EXPECT_EQ(Count(trace, "Form_8Measures.AddMeasureFrame"), 3);
    // No signal display: the test answer shows neither the signal nor the time label, which keeps
    // its initial "--:--:--".
    EXPECT_EQ(Count(trace, "ShowRSSI"), 0);
    EXPECT_EQ(Text(Form_localisation->Label_GPSTime), "--:--:--");
}

TEST_F(MissionLines, TestMeasureAnswerNeedsOnlyItsSeparatorsUpToPosition48) {
    struct Case {
        const char* what;
        std::string line;
        bool plotted;
    };
    // Only the eight separators up to position 44 and the values up to 48 matter. A 43-byte line
    // lacks separator 44 and is not plotted.
    const std::vector<Case> cases = {
        {"cut after the last value", kMeasure.substr(0, 48), true},
        {"signal bytes of any kind", kMeasure.substr(0, 48) + "zzzzz", true},
        {"separator 9 missing", WithAt(kMeasure, 9, '0'), false},
        {"separator 44 missing", WithAt(kMeasure, 44, '0'), false},
        {"cut before separator 44", kMeasure.substr(0, 43), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form_8Measures->Memo_RawFrames->clear();
        Form_Base->FFramesReceived = 0;
        Form_Base->FGoodFrame = false;
        const QDateTime before = QDateTime::currentDateTime();

        HandleTestMeasureLine(c.line);

        EXPECT_EQ(LastPlotted(), c.plotted ? kMeasurePart : "");
        EXPECT_EQ(Form_Base->FFramesReceived, c.plotted ? 1 : 0);
        EXPECT_EQ(Form_Base->FGoodFrame, c.plotted);
        // The frame time is set even when the answer is not plotted.
        EXPECT_GE(Form_Base->FLastFrameTime, before);
    }
}

// ---- test of the external serial data

TEST_F(MissionLines, ExternalSerialTestShowsAndForwardsPositionsTwoTo49) {
    struct Case {
        const char* what;
        std::string line;
        int asText;
        bool show;  // FShowExternData, which this test does not look at
        std::string memo;
        std::string sent;
    };
    // 52 bytes. Positions 2 to 49 keep the 48 'a's and drop "bcd".
    const std::string fifty = "$" + std::string(48, 'a') + "bcd";
    // The memo shows the text, while the port gets each character as a single byte, or "?" for one
    // that has no single-byte form.
    const std::vector<Case> cases = {
        {"text", "$Hello", 1, false, "Hello", "Hello"},
        {"hexadecimal", "$Hi!", 0, true, "48 69 21", "Hi!"},
        {"cut at 49", fifty, 1, true, std::string(48, 'a'), std::string(48, 'a')},
        {"48 dashes are data here", "$" + kNoExtData, 1, false, kNoExtData, kNoExtData},
        {"accented text, single-byte on the port", "$Température", 1, true, "Température",
         "Temp\xE9rature"},
        {"a character outside the code page", "$5 \xE2\x82\xAC", 1, true, "5 €", "5 ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPeer peer;
        Form_8Measures->SerialPort_Ext->SetDevice(peer.SlavePath());
        Form_8Measures->SerialPort_Ext->Open();
        // Cleared on purpose: for this handler, forwarding depends only on the port being active.
        Form_Base->FExtPortOpen = false;  // the port itself decides
        Form_8Measures->FExternDataAsText = c.asText;
        // Varied across cases to show the memo is written either way.
        Form_8Measures->FShowExternData = c.show;
        Form_8Measures->Memo_ExternSerialData->clear();

        HandleExtSerialLine(c.line);

        EXPECT_EQ(MemoLines(), std::vector<std::string>{c.memo});
        EXPECT_EQ(ReceivedBeforeMarker(peer), c.sent);
        Form_8Measures->SerialPort_Ext->Close();
    }
    ExpectNothingWritten();
    // The test handler counts no frames and writes no recording file.
    EXPECT_EQ(Form_Base->FFramesReceived, 0);
}

TEST_F(MissionLines, ExternalSerialTestWithTheRedirectionPortClosedOnlyShows) {
    // The flag is set but the port was never opened, so nothing can be forwarded.
    Form_Base->FExtPortOpen = true;
    Form_8Measures->FExternDataAsText = 1;

    HandleExtSerialLine("$Bonjour");

    EXPECT_FALSE(Form_8Measures->SerialPort_Ext->Active());
    EXPECT_EQ(MemoLines(), std::vector<std::string>{"Bonjour"});
}

// ---- a whole mission from the station emulator

// What the recording files must hold after a mission, worked out from the lines sent with the
// layouts read position by position.
struct TExpectedRecording {
    std::string data;
    std::string gps;
    std::string ext;
    // Number of lines expected to count as good frames.
    long long good = 0;
};

bool SeparatorsAt(const std::string& line, std::initializer_list<std::size_t> positions) {
    // Positions count from 1, and a line too short for any position fails the check.
    return std::all_of(positions.begin(), positions.end(),
                       [&](std::size_t p) { return line.size() >= p && line[p - 1] == ';'; });
}

// Applies, line by line, the same acceptance and layout rules the earlier tests pin down. This
// lets a generated mission be checked without knowing in advance which of its lines are good.
TExpectedRecording ExpectedRecording(const std::vector<std::string>& lines) {
    TExpectedRecording expected;
    for (const std::string& line : lines) {
        // Lines shorter than 2 bytes get '\0', which matches no branch and counts nothing.
        const char kind = line.size() >= 2 ? line[1] : '\0';
        if (kind == 'M' && SeparatorsAt(line, {9, 14, 19, 24, 29, 34, 39, 44})) {
            // For kMeasure this builds kMeasureJournal. On a 52-byte line, substr(50, 3) yields
            // only two signal digits, as in the short-line test.
            expected.data += line.substr(2, 2) + ":" + line.substr(4, 2) + ":" + line.substr(6, 2) +
                             line.substr(8, 40) + ";" + line.substr(50, 3) + "\r\n";
            ++expected.good;
        } else if (kind == 'G' && SeparatorsAt(line, {9, 28, 47}) && line.size() >= 40 &&
                   (line[39] == 'E' || line[39] == 'W')) {
            // substr clamps, so a 49-byte GPS line gives its 47 bytes and a longer one only 54.
            expected.gps += line.substr(2, 54) + "\r\n";
            ++expected.good;
        } else if (kind == 'S') {
            // A text-message line counts as good whatever follows its kind.
            ++expected.good;
        } else if (kind == 'X') {
            // Drops "#X" and the three trailing signal bytes: "#Xabc088" gives "abc". The dash
            // payload still counts as good, because external data is in use in the mission test.
            const std::string payload = line.substr(2, line.size() - 5);
            if (payload != kNoExtData) expected.ext += payload;
            ++expected.good;
        }
    }
    return expected;
}

TEST_F(MissionLines, StreamedMissionReachesTheRecordingFilesWhole) {
    MissionPlan plan;
    plan.lines = 400;
    plan.linesPerSecond = 1000;
    plan.badEvery = 9;
    plan.withGps = plan.withSms = plan.withExt = true;
    plan.seed = 7;
    StationEmulator station('S', "12345678");
    station.SetMissionPlan(plan);
    // External-data lines count as good only with this set, which is what ExpectedRecording
    // assumes.
    Form_8Measures->FUseExternSerial = true;
    TSerialPort* port = Form_Base->SerialPort;
    port->SetDevice(station.SlavePath());
    port->SetEndString(EndString::kNormal);
    port->Open();

    port->WriteData(StationCommand::StartStream());
    ASSERT_TRUE(station.WaitMissionSent(kTimeoutMs));
    const std::vector<std::string> sent = station.SentMissionLines();
    std::size_t bytes = 0;
    // Every line sent is counted with three more bytes. The wait lasts until the port's reader has
    // consumed at least that many, so every line has been handled before the port closes.
    for (const std::string& line : sent) bytes += line.size() + 3;
    ASSERT_TRUE(WaitUntil([&] { return port->SynSer().ConsumedBytes() >= bytes; }, kTimeoutMs));
    // Closed before the files are read back, so no line can still be arriving during the
    // comparison.
    port->Close();

    ASSERT_EQ(sent.size(), 400u);
    const TExpectedRecording expected = ExpectedRecording(sent);
    EXPECT_EQ(ReadBytes(DataPath()), expected.data);
    EXPECT_EQ(ReadBytes(GpsPath()), expected.gps);
    EXPECT_EQ(ReadBytes(ExtPath()), expected.ext);
    EXPECT_EQ(Form_Base->FFramesReceived, expected.good);
    // These make sure the mission produced each kind of recorded line, so equal files cannot be
    // equal merely by being empty.
    EXPECT_FALSE(expected.data.empty());
    EXPECT_FALSE(expected.gps.empty());
    EXPECT_FALSE(expected.ext.empty());
}

}  // namespace

// Messages 10 s apart against the 30 s timer, on a clock shortened a hundred times: the timer
// keeps its own rhythm and closes the newest window at each tick.
TEST_F(MissionLines, TextMessagesCloserThanTheTimerStillHaveTheirWindowsClosedOnItsTicks) {
    // 300 ms stands for the 30 s of the comment above: ten messages 100 ms apart span about a
    // second, so at least two ticks fall inside.
    Form_Base->Timer_NodalSMS->setInterval(300);
    QSignalSpy ticks(Form_Base->Timer_NodalSMS, &QTimer::timeout);
    std::vector<QPointer<QWidget>> windows;
    for (int i = 1; i <= 10; ++i) {
        HandleFrameLine("#SSMS:" + std::to_string(100 + i));
        // Each message's window is kept through a QPointer, which becomes null once that window is
        // freed.
        windows.push_back(Form_Base->FSmsDialog);
        QTest::qWait(100);
    }
    // Frees the windows the ticks closed with deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_GE(ticks.count(), 2);
    // The timer is not restarted or stopped by new messages, so it keeps ticking at its own
    // interval.
    EXPECT_TRUE(Form_Base->Timer_NodalSMS->isActive());
    const auto closed = std::count_if(windows.begin(), windows.end(),
                                      [](const QPointer<QWidget>& w) { return w.isNull(); });
    // Each tick closes only the window that is newest at that moment, so at least two windows are
    // freed and the rest stay open.
    EXPECT_GE(closed, 2);
}
