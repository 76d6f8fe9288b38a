// Faults of the station link during a balloon mission, played by the station emulator through
// the real serial component: unplugged mid-line, garbage, a line that never ends, a silent
// station, a station that floods the line. The program goes on, records every whole good line
// it received, keeps its memory bounded and its window answering, and an unplugged adapter can
// be linked again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/forms.h"
#include "app/pause.h"
#include "console/form_base.h"
#include "console/recording_rules.h"
#include "serial/serial_port.h"
#include "support/link_session.h"
#include "support/record_bar_look.h"
#include "support/wait_until.h"
#include "workspace/text_file.h"

namespace {

// The data journal lines of the good measure lines among those sent.
std::string DataLines(const std::vector<std::string>& sent) {
    std::string lines;
    for (const std::string& line : sent)
        if (LineKind(line) == 'M' && MeasureSeparatorsOk(line))
            lines += DataJournalLine(line) + "\r\n";
    return lines;
}

std::size_t StreamBytes(const std::vector<std::string>& sent) {
    std::size_t bytes = 0;
    for (const std::string& line : sent) bytes += line.size() + kNormal.size();
    return bytes;
}

// A balloon project linked to a station over USB, ready to record.
class LinkFaults : public ::testing::Test {
protected:
    void SetUp() override {
        session.OpenNewProject("Ballon");
        station = &session.AddUsbDevice('S', "ST123456");
        ASSERT_TRUE(session.ConnectUsb());
        // The session's log settles the link at every traced call; a stream is read at its pace.
        SetCallObserver(nullptr);
        SetPauseObserver(nullptr);
    }

    // Streams a plan (recording starts or resumes with it) and waits until the program has
    // read every byte of it.
    std::vector<std::string> Stream(const MissionPlan& plan, int timeout_ms = 20000) {
        station->SetMissionPlan(plan);
        const unsigned long long before = session.Consumed();
        emit Form_Base->Image_RecordActivate->clicked(Form_Base->Image_RecordActivate);
        EXPECT_TRUE(station->WaitMissionSent(timeout_ms));
        const std::vector<std::string> sent = station->SentMissionLines();
        EXPECT_TRUE(session.WaitForConsumed(before, StreamBytes(sent), timeout_ms));
        return sent;
    }

    // The data journal without its header line (the channel names of the project's protocol).
    std::string DataFile() const {
        const std::string bytes = ReadFileBytes(Form_Base->FDataStem + "001.csv");
        const std::size_t header = bytes.find("\r\n");
        return header == std::string::npos ? std::string() : bytes.substr(header + 2);
    }

    LinkSession session;
    StationEmulator* station = nullptr;
};

MissionPlan Plan(int lines, unsigned seed) {
    MissionPlan plan;
    plan.lines = lines;
    plan.linesPerSecond = 1000;
    plan.badEvery = 7;
    plan.seed = seed;
    return plan;
}

}  // namespace

TEST_F(LinkFaults, UnpluggedMidLineLosesNoWholeLineIsToldInFrenchAndLinksAgainWithoutRestart) {
    const std::vector<std::string> sent = Stream(Plan(150, 3));
    station->UnplugMidLine();

    QLabel* message = session.Label("Label_ConnexionMessage");
    ASSERT_TRUE(WaitUntil([&] { return !Form_Base->SerialPort->Active(); }, 5000));
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QString::fromUtf8("Liaison perdue : le matériel a été débranché. "
                                                 "Rebranchez-le puis connectez-vous de nouveau."));
    EXPECT_EQ(Form_Base->FDeviceKind, dkNone);
    EXPECT_FALSE(session.Label("Label_DeviceConnected")->isVisible());
    EXPECT_TRUE(session.Button("BitBtn_Connexion")->isEnabled());
    EXPECT_TRUE(session.Button("BitBtn_Bluetooth")->isEnabled());
    // Every whole line reached the file; the half line did not.
    EXPECT_EQ(DataFile(), DataLines(sent));
    EXPECT_TRUE(session.Dialogs().empty());

    // The adapter plugged in again (a new station on the same tty): one click links it.
    session.RemovePort("ttyUSB0");
    session.AddUsbDevice('S', "ST654321");
    session.Click("BitBtn_Connexion");
    ASSERT_TRUE(WaitUntil(
        [&] {
            return Form_Base->FDeviceKind == dkStation &&
                   session.Label("Label_DeviceConnected")->text() == "ST654321";
        },
        5000));
    EXPECT_FALSE(message->isVisible());
}

TEST_F(LinkFaults, GarbageAndALineThatNeverEndsCostNoLineAroundThemAndNoUnboundedMemory) {
    std::vector<std::string> sent = Stream(Plan(100, 5));
    // A burst of garbage, then ten megabytes without a line end (ended, at last, by one).
    station->SendGarbage(4000);
    const std::size_t endless = 10 * 1024 * 1024;
    station->SendUnterminatedLine(endless);
    station->Peer().Send(kNormal);
    std::size_t mostHeld = 0;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        mostHeld = std::max(mostHeld, Form_Base->SerialPort->SynSer().HeldBytes());
    });
    sampler.start(1);
    // Read by the window's own event loop, which the wait runs.
    ASSERT_TRUE(WaitUntil([&] { return Form_Base->SerialPort->DroppedBytes() >= endless; }, 60000));
    RunEventsFor(200);
    sampler.stop();
    EXPECT_LE(mostHeld, SerialLayer::kMaxLineBytes + SerialLayer::kMaxPullBytes);

    // The station goes on: the lines after the fault are recorded as before it.
    const std::vector<std::string> after = MissionLines(Plan(100, 6));
    const unsigned long long before = session.Consumed();
    for (const std::string& line : after) station->Peer().Send(line + kNormal);
    ASSERT_TRUE(session.WaitForConsumed(before, StreamBytes(after), 20000));
    EXPECT_EQ(DataFile(), DataLines(sent) + DataLines(after));
    EXPECT_TRUE(Form_Base->SerialPort->Active());
    EXPECT_TRUE(session.Dialogs().empty());
}

TEST_F(LinkFaults, AStationFloodingTheLineLeavesTheWindowAnsweringAndLosesNoLine) {
    // As fast as the pseudo-terminal takes them: the window handles one line per turn of its
    // event loop, so its timers still run while the flood lasts.
    MissionPlan plan = Plan(20000, 9);
    plan.linesPerSecond = 1000000;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    station->SetMissionPlan(plan);
    const unsigned long long before = session.Consumed();
    emit Form_Base->Image_RecordActivate->clicked(Form_Base->Image_RecordActivate);
    int ticksWhileStreaming = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (station->MissionStreaming()) ticksWhileStreaming = ticks;
            return !station->MissionStreaming() && station->WaitMissionSent(0);
        },
        60000));
    const std::vector<std::string> sent = station->SentMissionLines();
    ASSERT_TRUE(session.WaitForConsumed(before, StreamBytes(sent), 60000));
    ticker.stop();
    EXPECT_GT(ticksWhileStreaming, 0);
    EXPECT_EQ(DataFile(), DataLines(sent));
    EXPECT_EQ(Form_Base->SerialPort->DroppedBytes(), 0u);
}

TEST_F(LinkFaults, ASilentStationBlocksNothingAndWhatItSaysWhenItSpeaksAgainIsRecorded) {
    const std::vector<std::string> sent = Stream(Plan(50, 12));
    station->GoSilent();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    EXPECT_TRUE(WaitUntil([&] { return ticks >= 20; }, 5000));
    EXPECT_TRUE(Form_Base->SerialPort->Active());
    EXPECT_EQ(Form_Base->FLinkState, lsAcquiring);

    station->Resume();
    const std::vector<std::string> after = MissionLines(Plan(50, 13));
    const unsigned long long before = session.Consumed();
    for (const std::string& line : after) station->Peer().Send(line + kNormal);
    ASSERT_TRUE(session.WaitForConsumed(before, StreamBytes(after), 20000));
    EXPECT_EQ(DataFile(), DataLines(sent) + DataLines(after));
}

TEST_F(LinkFaults, ARecordingCutByALostLinkIsPausedAndNothingIsOfferedWithoutADevice) {
    Stream(Plan(60, 21));
    station->UnplugMidLine();
    ASSERT_TRUE(WaitUntil([&] { return !Form_Base->SerialPort->Active(); }, 5000));

    // Paused from that moment: record greyed (no device to record from), stop still offered.
    EXPECT_EQ(RecordBarLook(), "0010011");
    EXPECT_EQ(Form_Base->FLinkState, lsPaused);
    EXPECT_TRUE(session.Button("BitBtn_Connexion")->isEnabled());

    // The message shows whole, on top of what lies beside the connection block.
    QLabel* message = session.Label("Label_ConnexionMessage");
    const int textWidth = message->fontMetrics().horizontalAdvance(message->text());
    EXPECT_GE(message->contentsRect().width(), textWidth);
    EXPECT_LE(message->geometry().right(), Form_Base->width());
    for (const int x :
         {message->x() + 4, message->x() + textWidth / 2, message->x() + textWidth - 4})
        EXPECT_EQ(Form_Base->childAt(x, message->geometry().center().y()), message) << x;

    // Stopped: still nothing to record from, so record is not offered.
    emit Form_Base->Image_StopActivate->clicked(Form_Base->Image_StopActivate);
    EXPECT_EQ(RecordBarLook(), "0010000");
    ASSERT_TRUE(WaitUntil([] { return !Form_Base->FFilesOpen; }, 5000));
    EXPECT_TRUE(FileExists(Form_Base->FDataGPSStem + "001.csv"));
    EXPECT_FALSE(FileExists(Form_Base->FDataStem + "002.csv"));
    EXPECT_TRUE(session.Dialogs().empty());

    // Linked again: record is offered again.
    session.RemovePort("ttyUSB0");
    station = &session.AddUsbDevice('S', "ST654321");
    session.Click("BitBtn_Connexion");
    ASSERT_TRUE(WaitUntil([] { return Form_Base->FDeviceKind == dkStation; }, 5000));
    EXPECT_EQ(RecordBarLook(), "1010000");
    EXPECT_FALSE(message->isVisible());
}

TEST_F(LinkFaults, ARecordingCutByALostLinkResumesInItsOwnFilesOnceLinkedAgain) {
    const std::vector<std::string> before = Stream(Plan(80, 31));
    station->UnplugMidLine();
    ASSERT_TRUE(WaitUntil([&] { return !Form_Base->SerialPort->Active(); }, 5000));
    ASSERT_EQ(Form_Base->FLinkState, lsPaused);
    // Closed as a pause closes them, the merged journal built.
    ASSERT_TRUE(WaitUntil([] { return !Form_Base->FFilesOpen; }, 5000));
    EXPECT_TRUE(FileExists(Form_Base->FDataGPSStem + "001.csv"));

    session.RemovePort("ttyUSB0");
    station = &session.AddUsbDevice('S', "ST123456");
    session.Click("BitBtn_Connexion");
    ASSERT_TRUE(WaitUntil(
        [] { return Form_Base->FDeviceKind == dkStation && Form_Base->FLinkState == lsIdle; },
        5000));
    // Still shown paused, record offered to resume it.
    EXPECT_EQ(RecordBarLook(), "1010011");
    EXPECT_EQ(Form_Base->Image_RecordActivate->toolTip(), "Reprise enregistrement");

    const std::vector<std::string> after = Stream(Plan(80, 32));

    EXPECT_EQ(Form_Base->FRecordNumber, 1);
    EXPECT_EQ(Form_Base->FLinkState, lsAcquiring);
    EXPECT_EQ(DataFile(), DataLines(before) + DataLines(after));
    EXPECT_FALSE(FileExists(Form_Base->FDataStem + "002.csv"));
    EXPECT_TRUE(session.Dialogs().empty());
}
