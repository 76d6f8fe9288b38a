// Faults of the station link during a balloon mission, played by the station emulator through
// the real serial component: unplugged mid-line, garbage, a line that never ends, a silent
// station, a station that floods the line. The program goes on, records every whole good line
// it received, keeps its memory bounded and its window answering, and an unplugged adapter can
// be linked again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <filesystem>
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

    // The data journal of a recording without its header line (the channel names of the
    // project's protocol).
    std::string DataFile(int number = 1) const {
        const std::string bytes =
            ReadFileBytes(RecordFilePath(Form_Base->FDataStem, number, kDataJournalExtension));
        const std::size_t header = bytes.find("\r\n");
        return header == std::string::npos ? std::string() : bytes.substr(header + 2);
    }

    // The adapter pulled out while a line was coming in.
    void LoseTheLink() {
        station->UnplugMidLine();
        ASSERT_TRUE(WaitUntil([] { return !Form_Base->SerialPort->Active(); }, 30000));
    }
    // A station plugged in again on the same tty and linked with one click.
    void LinkAgain() {
        session.RemovePort("ttyUSB0");
        station = &session.AddUsbDevice('S', "ST123456");
        session.Click("BitBtn_Connexion");
        ASSERT_TRUE(WaitUntil(
            [] { return Form_Base->FDeviceKind == dkStation && Form_Base->FLinkState == lsIdle; },
            30000));
    }
    // The mouse brought onto the idle picture of a place of the bar, which shows the active
    // picture beneath it, then a click on that one.
    static void Press(TImage* idle, TImage* active) {
        if (active->isHidden() && !idle->isHidden()) {
            QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(idle, &enter);
        }
        EXPECT_FALSE(active->isHidden()) << active->objectName().toStdString();
        emit active->clicked(active);
    }
    static void PressRecord() {
        Press(Form_Base->Image_RecordEnable, Form_Base->Image_RecordActivate);
    }
    static void PressPause() {
        Press(Form_Base->Image_PauseEnable, Form_Base->Image_PauseActivate);
    }
    static void PressStop() { Press(Form_Base->Image_StopEnable, Form_Base->Image_StopActivate); }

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
    ASSERT_NO_FATAL_FAILURE(LoseTheLink());
    ASSERT_EQ(Form_Base->FLinkState, lsPaused);
    // Closed as a pause closes them, the merged journal built.
    ASSERT_TRUE(WaitUntil([] { return !Form_Base->FFilesOpen; }, 5000));
    EXPECT_TRUE(FileExists(Form_Base->FDataGPSStem + "001.csv"));

    ASSERT_NO_FATAL_FAILURE(LinkAgain());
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

// What the record button does after a lost link: it resumes the interrupted recording only when
// no stop came in between; a stop ends it, whenever it comes, and the next record starts the
// next number.
enum class TStep { LoseTheLink, LinkAgain, Pause, Stop };
struct TAfterALostLinkCase {
    const char* label;
    std::vector<TStep> steps;
    int recordNumber;  // of the recording that the next record opens
};
void PrintTo(const TAfterALostLinkCase& c, std::ostream* out) {
    *out << c.label;
}

class AfterALostLink : public LinkFaults,
                       public testing::WithParamInterface<TAfterALostLinkCase> {};

TEST_P(AfterALostLink, RecordResumesTheInterruptedRecordingOnlyWhenNoStopCameInBetween) {
    const TAfterALostLinkCase& c = GetParam();
    const std::vector<std::string> before = Stream(Plan(60, 41));
    for (const TStep step : c.steps) {
        switch (step) {
            case TStep::LoseTheLink:
                LoseTheLink();
                break;
            case TStep::LinkAgain:
                LinkAgain();
                break;
            case TStep::Pause:
                PressPause();
                break;
            case TStep::Stop:
                PressStop();
                break;
        }
        if (HasFatalFailure()) return;
    }
    // Closed as a pause or a stop closes them.
    ASSERT_TRUE(WaitUntil([] { return !Form_Base->FFilesOpen; }, 5000));

    const std::vector<std::string> after = Stream(Plan(60, 42));

    EXPECT_EQ(Form_Base->FRecordNumber, c.recordNumber);
    if (c.recordNumber == 1) {
        EXPECT_EQ(DataFile(1), DataLines(before) + DataLines(after));
        EXPECT_FALSE(FileExists(Form_Base->FDataStem + "002.csv"));
    } else {
        EXPECT_EQ(DataFile(1), DataLines(before));
        EXPECT_EQ(DataFile(2), DataLines(after));
    }
    EXPECT_TRUE(session.Dialogs().empty());
}

using S = TStep;
INSTANTIATE_TEST_SUITE_P(
    LinkFaults, AfterALostLink,
    testing::Values(
        TAfterALostLinkCase{"LinkedAgain", {S::LoseTheLink, S::LinkAgain}, 1},
        TAfterALostLinkCase{"StoppedWhileUnlinked", {S::LoseTheLink, S::Stop, S::LinkAgain}, 2},
        TAfterALostLinkCase{"StoppedOnceLinkedAgain", {S::LoseTheLink, S::LinkAgain, S::Stop}, 2},
        TAfterALostLinkCase{
            "PausedAndStoppedBeforeTheLoss", {S::Pause, S::Stop, S::LoseTheLink, S::LinkAgain}, 2}),
    [](const testing::TestParamInfo<TAfterALostLinkCase>& info) { return info.param.label; });

// A recording to resume, paused by the user or cut by a lost link, whose files were moved away:
// the record button cannot resume it, says that the next record starts a new recording, and the
// next record does.
class ResumeOfFilesMovedAway : public LinkFaults, public testing::WithParamInterface<bool> {};

TEST_P(ResumeOfFilesMovedAway, EndsThatRecordingAndTheNextRecordStartsTheNextNumber) {
    const bool linkLost = GetParam();
    Stream(Plan(40, 51));
    if (linkLost) {
        LoseTheLink();
        LinkAgain();
    } else {
        PressPause();
    }
    ASSERT_TRUE(WaitUntil([] { return !Form_Base->FFilesOpen; }, 5000));
    const std::string journal = Form_Base->FDataStem + "001.csv";
    const std::filesystem::path elsewhere = session.Home().Home() + "moved";
    std::filesystem::create_directory(elsewhere);
    for (const std::string& file : {journal, Form_Base->FMapsStem + "001.txt"})
        std::filesystem::rename(file, elsewhere / std::filesystem::path(file).filename());
    ASSERT_EQ(Form_Base->Image_RecordActivate->toolTip(), "Reprise enregistrement");

    PressRecord();

    ASSERT_EQ(session.Dialogs().size(), 1u);
    const QString message = session.Dialogs()[0].text;
    EXPECT_TRUE(message.contains(QString::fromStdString(journal))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QString::fromUtf8(
        "\r\nL'enregistrement interrompu ne peut pas reprendre : le prochain clic sur "
        "Enregistrer démarrera un nouvel enregistrement.\r\nL'enregistrement n'a pas démarré.")))
        << message.toStdString();
    // Left as a stop leaves it: ready to record anew, the controls given back.
    EXPECT_EQ(RecordBarLook(), "1110000");
    EXPECT_EQ(Form_Base->Image_RecordActivate->toolTip(), "Enregistrer");
    EXPECT_EQ(Form_Base->FLinkState, lsIdle);
    EXPECT_TRUE(session.Button("BitBtn_Connexion")->isEnabled());
    EXPECT_TRUE(Form_Base->Image_MissionPhase->isEnabled());
    EXPECT_FALSE(Form_Base->FFilesOpen);
    EXPECT_FALSE(FileExists(journal));

    const std::vector<std::string> next = Stream(Plan(40, 52));

    EXPECT_EQ(session.Dialogs().size(), 1u);
    EXPECT_EQ(Form_Base->FRecordNumber, 2);
    EXPECT_EQ(DataFile(2), DataLines(next));
    EXPECT_FALSE(FileExists(journal));
}

INSTANTIATE_TEST_SUITE_P(LinkFaults, ResumeOfFilesMovedAway, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "CutByALostLink" : "PausedByTheUser");
                         });
