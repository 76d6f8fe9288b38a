// The recording controls of the mission tool bar and the mission statistics: what record, pause
// and stop do by project type, the hover swap of their pictures, the start of the balloon
// stream, the reception rate over the last 60 lines, the chrono, the signal strength, the
// text-message window timer and the rocket memory limit.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/forms.h"
#include "app/pause.h"
#include "console/form_base.h"
#include "console/led_meter.h"
#include "console/merge.h"
#include "map/form_localisation.h"
#include "measures/form_measures_n.h"
#include "serial/serial_port.h"
#include "support/app_windows.h"
#include "support/expected_recording.h"
#include "support/link_session.h"
#include "support/merge_reference.h"
#include "support/record_bar_look.h"
#include "support/temp_home.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"

namespace {

// The windows of a fresh program, no project needed.
struct Windows {
    // home is declared first, so it is built before the windows and destroyed after them.
    TempHome home;
    AppWindows windows;
};

// The default locale for the time of one test.
class DefaultLocale {
public:
    // FSaved is default-constructed before this body runs, so it holds the previous default
    // locale, which the destructor puts back.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(FSaved); }

private:
    QLocale FSaved;
};

// ---- timers

struct TTimerCase {
    const char* name;
    int interval;
};

TEST(RecordingTimers, ExistWithTheirIntervalsAndAreStoppedAtCreation) {
    Windows program;
    // Intervals in milliseconds: three one-second timers and the 30 s SMS window timer.
    const TTimerCase cases[] = {{"Timer_Chrono", 1000},
                                {"Timer_CloseFile", 1000},
                                {"Timer_StatisticsModCONT", 1000},
                                {"Timer_NodalSMS", 30000}};
    for (const TTimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The timers are looked up by object name, which also checks that each name is set.
        auto* timer = Form_Base->findChild<QTimer*>(c.name);
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->interval(), c.interval);
        EXPECT_FALSE(timer->isActive());
    }
}

// ---- record, pause and stop

enum class TAction { Record, Pause, Stop };

// The bar looks that RecordBarLook() returns for ready, recording and paused.
const char* const kReady = "1110000";
const char* const kRecording = "0011111";
const char* const kPaused = "1110011";

void Press(TAction action) {
    // As a click on the active picture does.
    TImage* image = action == TAction::Record  ? Form_Base->Image_RecordActivate
                    : action == TAction::Pause ? Form_Base->Image_PauseActivate
                                               : Form_Base->Image_StopActivate;
    // The image's clicked signal is emitted directly, so no mouse event or visible window is
    // needed.
    emit image->clicked(image);
}

bool ControlsEnabled() {
    // True only when all four controls are enabled.
    return Form_Base->BitBtn_Connexion->isEnabled() && Form_Base->Image_MissionPhase->isEnabled() &&
           Form_Base->SpeedButton_UpdateDevice->isEnabled() &&
           Form_localisation->GroupBox_TestMap->isEnabled();
}

std::vector<std::string> WindowCalls(const LinkSession& session) {
    std::vector<std::string> calls;
    for (const std::string& name : session.EventNames())
        if (name.rfind("Form_", 0) == 0) calls.push_back(name);
    return calls;
}

struct TActionCase {
    const char* label;
    const char* type;
    std::vector<TAction> actions;
    const char* look;
    const char* recordHint;
    int linkState;
    bool closeTimer;
    bool chrono;
    // The value FRocketRecState must hold afterwards. Every case of this table expects 7.
    int rocketRecState;
    bool acquiring;  // FAcquiring, set before the last action
    bool controlsEnabled;
    std::vector<std::string> calls;
};
void PrintTo(const TActionCase& c, std::ostream* out) {
    *out << c.label;
}

class RecordingActions : public testing::TestWithParam<TActionCase> {};

TEST_P(RecordingActions, ChangeThePicturesAndTheRecordingByProjectType) {
    const TActionCase& c = GetParam();
    LinkSession session;
    session.OpenNewProject(c.type);
    // A station linked over USB and identified.
    Form_Base->FDeviceKind = dkStation;
    Form_Base->FLinkState = lsIdle;
    Form_Base->FLinkMedium = lmUSB;
    Form_Base->Image_RecordEnable->show();
    Form_Base->Button_RSSIRequest->setEnabled(true);
    session.ClearEvents();

    for (std::size_t k = 0; k < c.actions.size(); ++k) {
        // Just before the last press, the acquiring flag is set and the statistics timer started,
        // so each case shows whether that last action clears them.
        if (k + 1 == c.actions.size()) {
            Form_Base->FAcquiring = true;
            Form_Base->Timer_StatisticsModCONT->start();
        }
        Press(c.actions[k]);
    }

    EXPECT_EQ(RecordBarLook(), c.look);
    EXPECT_EQ(Form_Base->Image_RecordActivate->toolTip(), QString::fromUtf8(c.recordHint));
    EXPECT_EQ(Form_Base->FLinkState, c.linkState);
    EXPECT_EQ(Form_Base->Timer_CloseFile->isActive(), c.closeTimer);
    EXPECT_EQ(Form_Base->Timer_Chrono->isActive(), c.chrono);
    EXPECT_EQ(Form_Base->FRocketRecState, c.rocketRecState);
    EXPECT_EQ(Form_Base->FAcquiring, c.acquiring);
    EXPECT_EQ(ControlsEnabled(), c.controlsEnabled);
    // Only a rocket acquisition gives it back.
    EXPECT_FALSE(Form_Base->Button_RSSIRequest->isEnabled());
    if (c.actions.back() == TAction::Stop) {
        EXPECT_FALSE(Form_Base->Timer_StatisticsModCONT->isActive());
    }
    // Only window calls are compared; pauses and other logged events are left out.
    EXPECT_EQ(WindowCalls(session), c.calls);
    EXPECT_TRUE(session.Dialogs().empty());
}

using A = TAction;
const std::string kBalloonColours = "Form_8Measures.ApplyChannelColors";
const std::string kNewMap = "Form_localisation.StartNewMap";
const std::string kRocketColours = "Form_Measures_n.ApplyChannelColors";
const std::string kRun = "Form_Measures_n.RunAcquisition";
const std::string kSave = "Form_Measures_n.SaveRecordFile";

// A balloon record moves the link to lsAcquiring and starts the chrono. A pause stops acquiring
// and runs the close timer. A stop after a pause leaves lsPaused and FAcquiring as they were. A
// Pludo2 project changes only the pictures and the hint: the link stays idle, no chrono, no window
// call.
INSTANTIATE_TEST_SUITE_P(MissionBar, RecordingActions,
                         testing::Values(TActionCase{"BalloonRecord",
                                                     "Ballon",
                                                     {A::Record},
                                                     kRecording,
                                                     "Enregistrer",
                                                     lsAcquiring,
                                                     false,
                                                     true,
                                                     7,
                                                     true,
                                                     false,
                                                     {kBalloonColours, kNewMap}},
                                         TActionCase{"BalloonPause",
                                                     "Ballon",
                                                     {A::Record, A::Pause},
                                                     kPaused,
                                                     "Reprise enregistrement",
                                                     lsPaused,
                                                     true,
                                                     true,
                                                     7,
                                                     false,
                                                     false,
                                                     {kBalloonColours, kNewMap}},
                                         TActionCase{"BalloonResume",
                                                     "Ballon",
                                                     {A::Record, A::Pause, A::Record},
                                                     kRecording,
                                                     "Reprise enregistrement",
                                                     lsAcquiring,
                                                     false,
                                                     true,
                                                     7,
                                                     true,
                                                     false,
                                                     {kBalloonColours, kNewMap, kBalloonColours}},
                                         TActionCase{"BalloonStop",
                                                     "Ballon",
                                                     {A::Record, A::Stop},
                                                     kReady,
                                                     "Enregistrer",
                                                     lsIdle,
                                                     true,
                                                     false,
                                                     7,
                                                     false,
                                                     true,
                                                     {kBalloonColours, kNewMap}},
                                         TActionCase{"BalloonPauseThenStopStaysPaused",
                                                     "Ballon",
                                                     {A::Record, A::Pause, A::Stop},
                                                     kReady,
                                                     "Enregistrer",
                                                     lsPaused,
                                                     true,
                                                     false,
                                                     7,
                                                     true,
                                                     true,
                                                     {kBalloonColours, kNewMap}},
                                         TActionCase{"Pludo2Record",
                                                     "Pludo2",
                                                     {A::Record},
                                                     kRecording,
                                                     "Enregistrer",
                                                     lsIdle,
                                                     false,
                                                     false,
                                                     7,
                                                     true,
                                                     false,
                                                     {}},
                                         TActionCase{"Pludo2Pause",
                                                     "Pludo2",
                                                     {A::Record, A::Pause},
                                                     kPaused,
                                                     "Reprise enregistrement",
                                                     lsIdle,
                                                     false,
                                                     false,
                                                     7,
                                                     true,
                                                     false,
                                                     {}},
                                         TActionCase{"Pludo2Stop",
                                                     "Pludo2",
                                                     {A::Record, A::Stop},
                                                     kReady,
                                                     "Enregistrer",
                                                     lsIdle,
                                                     false,
                                                     false,
                                                     7,
                                                     true,
                                                     true,
                                                     {}}),
                         [](const testing::TestParamInfo<TActionCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(RecordingMedium, OnlyTheButtonOfTheLinkInUseIsHeldDuringARecording) {
    struct Case {
        int medium;
        bool usbWhileRecording;
        bool bluetoothWhileRecording;
    };
    // Each row gives the medium and whether the USB and Bluetooth buttons are enabled while
    // recording: the button of the medium in use is disabled, the other stays enabled.
    const Case cases[] = {{lmUSB, false, true}, {lmBluetooth, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.medium);
        LinkSession session;
        session.OpenNewProject("Pludo2");
        Form_Base->FLinkMedium = c.medium;
        Form_Base->BitBtn_Connexion->setEnabled(true);
        Form_Base->BitBtn_Bluetooth->setEnabled(true);

        Press(TAction::Record);
        EXPECT_EQ(Form_Base->BitBtn_Connexion->isEnabled(), c.usbWhileRecording);
        EXPECT_EQ(Form_Base->BitBtn_Bluetooth->isEnabled(), c.bluetoothWhileRecording);

        // After a stop, both buttons are enabled again.
        Press(TAction::Stop);
        EXPECT_TRUE(Form_Base->BitBtn_Connexion->isEnabled());
        EXPECT_TRUE(Form_Base->BitBtn_Bluetooth->isEnabled());
    }
}

TEST(RecordingActionsBalloon, StopFromRecordingThenRecordStartsTheNextNumber) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    Form_Base->FLinkState = lsIdle;
    Press(TAction::Record);
    Press(TAction::Stop);
    Press(TAction::Record);
    // Record, stop, record starts a second record, so the number goes to 2.
    EXPECT_EQ(Form_Base->FRecordNumber, 2);

    Press(TAction::Pause);
    Press(TAction::Stop);
    Press(TAction::Record);
    // A stop after a pause keeps the paused state (see BalloonPauseThenStopStaysPaused), so the
    // next record resumes record 2 with its files open instead of starting a third.
    EXPECT_EQ(Form_Base->FRecordNumber, 2);
    EXPECT_TRUE(Form_Base->FFilesOpen);
    EXPECT_EQ(Form_Base->FLinkState, lsAcquiring);
}

TEST(RecordingActionsBalloon, ClickOnTheIdlePausePicturePausesAndStopsTheChrono) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    Form_Base->FDeviceKind = dkStation;
    Form_Base->FLinkState = lsIdle;
    Press(TAction::Record);
    ASSERT_TRUE(Form_Base->Timer_Chrono->isActive());
    // Set so the test can show that a pause from the idle picture leaves it set, unlike a pause
    // from the active picture.
    Form_Base->FAcquiring = true;

    emit Form_Base->Image_PauseEnable->clicked(Form_Base->Image_PauseEnable);

    // Record active over nothing, pause active, stop as it was.
    EXPECT_EQ(RecordBarLook(), "0100111");
    EXPECT_EQ(Form_Base->FLinkState, lsPaused);
    EXPECT_TRUE(Form_Base->Timer_CloseFile->isActive());
    EXPECT_FALSE(Form_Base->Timer_Chrono->isActive());
    EXPECT_TRUE(Form_Base->FAcquiring);
    // The hint stays "Enregistrer", while a pause from the active picture sets "Reprise
    // enregistrement".
    EXPECT_EQ(Form_Base->Image_RecordActivate->toolTip(), "Enregistrer");
}

TEST(RecordingActionsBalloon, ClickOnTheIdlePausePictureWithoutOpenFilesOnlyStopsTheChrono) {
    LinkSession session;
    session.OpenNewProject("Pludo2");
    Form_Base->FLinkState = lsIdle;
    Form_Base->Image_RecordEnable->show();
    Form_Base->Image_RecordActivate->show();
    // The chrono runs with no record open: the pause picture must stop it and start nothing else.
    Form_Base->Timer_Chrono->start();

    emit Form_Base->Image_PauseEnable->clicked(Form_Base->Image_PauseEnable);

    EXPECT_EQ(RecordBarLook(), kReady);
    EXPECT_EQ(Form_Base->FLinkState, lsIdle);
    EXPECT_FALSE(Form_Base->Timer_CloseFile->isActive());
    EXPECT_FALSE(Form_Base->Timer_Chrono->isActive());
}

// ---- hover

void SendEnter(QWidget* widget) {
    // The local, scene and global positions are all the same point inside the picture.
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(widget, &event);
}
void SendMove(QWidget* widget) {
    // A plain move, with no button held.
    QMouseEvent event(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

struct THoverCase {
    const char* label;
    // Pointers to members of the main window, so a single case table can name each idle and active
    // pair.
    TImage* TForm_Base::*idle;
    TImage* TForm_Base::*active;
    bool enter;  // else a move
};
void PrintTo(const THoverCase& c, std::ostream* out) {
    *out << c.label;
}

class HoverSwap : public testing::TestWithParam<THoverCase> {};

TEST_P(HoverSwap, MouseOverTheIdlePictureShowsTheActiveOneUntilItLeavesForThePanel) {
    const THoverCase& c = GetParam();
    Windows program;
    TImage* idle = Form_Base->*c.idle;
    TImage* active = Form_Base->*c.active;
    // The starting state: the idle picture shown and the active one hidden.
    idle->show();
    active->hide();

    c.enter ? SendEnter(idle) : SendMove(idle);
    EXPECT_TRUE(idle->isHidden());
    EXPECT_FALSE(active->isHidden());

    // Moving over the active picture keeps it.
    SendMove(active);
    EXPECT_TRUE(idle->isHidden());

    // Out on the panel: the idle picture comes back on top.
    SendMove(Form_Base->Panel_Sequence);
    EXPECT_FALSE(idle->isHidden());
    // Both are shown again; per the comment above, the idle one sits on top.
    EXPECT_FALSE(active->isHidden());
}

INSTANTIATE_TEST_SUITE_P(MissionBar, HoverSwap,
                         testing::Values(THoverCase{"RecordEnter", &TForm_Base::Image_RecordEnable,
                                                    &TForm_Base::Image_RecordActivate, true},
                                         THoverCase{"RecordMove", &TForm_Base::Image_RecordEnable,
                                                    &TForm_Base::Image_RecordActivate, false},
                                         THoverCase{"PauseEnter", &TForm_Base::Image_PauseEnable,
                                                    &TForm_Base::Image_PauseActivate, true},
                                         THoverCase{"PauseMove", &TForm_Base::Image_PauseEnable,
                                                    &TForm_Base::Image_PauseActivate, false},
                                         THoverCase{"StopEnter", &TForm_Base::Image_StopEnable,
                                                    &TForm_Base::Image_StopActivate, true},
                                         THoverCase{"StopMove", &TForm_Base::Image_StopEnable,
                                                    &TForm_Base::Image_StopActivate, false}),
                         [](const testing::TestParamInfo<THoverCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(HoverSwapPanel, LeavesPlacesWhoseActivePictureIsHidden) {
    Windows program;
    // Ready: only the record place shows its pictures.
    Form_Base->Image_RecordEnable->hide();
    Form_Base->Image_RecordActivate->show();

    // Only the record place has its active picture shown, so the move over the panel affects only
    // that place; pause and stop keep their pictures, and the bar reads as ready.
    SendMove(Form_Base->Panel_Sequence);

    EXPECT_EQ(RecordBarLook(), kReady);
}

// ---- start of the balloon stream

TEST(BalloonAcquisition, AsksForTheStream200MsAfterTheFilesAreOpen) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    StationEmulator& station = session.AddUsbDevice('S', "ST123456");
    ASSERT_TRUE(session.ConnectUsb());
    session.Watch(station, "ST123456");
    session.ClearEvents();
    // The first record of a project writes its journal with the "001" suffix.
    const std::string journal = Form_Base->FDataStem + "001.csv";
    bool filesOpenAtPause = false;
    // Runs at the 200 ms pause, before the stream request, and checks that the files are open and
    // that the journal already starts with its "Heure;" header.
    session.OnEvent([&](const TLinkEvent& event) {
        if (event.what == "Pause 200")
            filesOpenAtPause = Form_Base->FFilesOpen && FileExists(journal) &&
                               ReadFileBytes(journal).rfind("Heure;", 0) == 0;
    });

    Press(TAction::Record);
    ASSERT_TRUE(station.WaitForCommand("$X%", 5000));

    EXPECT_TRUE(filesOpenAtPause);
    const std::vector<TLinkEvent>& events = session.Events();
    const auto pause = std::find_if(events.begin(), events.end(),
                                    [](const TLinkEvent& e) { return e.what == "Pause 200"; });
    ASSERT_NE(pause, events.end());
    // The pause comes after the link moves to lsAcquiring, and nothing is logged as received at
    // that point: the stream request "$X%" goes out only after it.
    EXPECT_EQ(pause->linkState, lsAcquiring);
    EXPECT_EQ(pause->received, "");
    EXPECT_EQ(station.Commands().back().bytes, "$X%");
    EXPECT_EQ(Form_Base->FLinkState, lsAcquiring);
}

TEST(BalloonAcquisition, AResumeWhoseJournalHasGoneSendsNothing) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    StationEmulator& station = session.AddUsbDevice('S', "ST123456");
    ASSERT_TRUE(session.ConnectUsb());
    Press(TAction::Record);
    ASSERT_TRUE(station.WaitForCommand("$X%", 5000));
    Press(TAction::Pause);
    // The close-file timer's handler is called directly to close the paused record's files as the
    // timer would, so the journal can be removed.
    Form_Base->Timer_CloseFileTimer();
    std::filesystem::remove(Form_Base->FDataStem + "001.csv");
    // Clears the commands so the wait below sees only what is sent after the resume.
    station.ClearCommands();

    // Told to the user, not left to escape as an unhandled error.
    EXPECT_NO_THROW(Form_Base->Image_RecordActivateClick());

    ASSERT_EQ(session.Dialogs().size(), 1u);
    EXPECT_TRUE(session.Dialogs()[0].text.contains(QString::fromUtf8("n'a pas démarré")));
    // That recording is over: the next start is a new one.
    EXPECT_EQ(Form_Base->FLinkState, lsIdle);
    EXPECT_FALSE(Form_Base->FFilesOpen);
    // The 200 ms wait must end without a stream request.
    EXPECT_FALSE(station.WaitForCommand("$X%", 200));
}

TEST(BalloonAcquisition, EveryGoodLineTheStationPassesOnReachesTheRecordingFiles) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    StationEmulator& station = session.AddUsbDevice('S', "ST123456");
    ASSERT_TRUE(session.ConnectUsb());
    MissionPlan plan;
    plan.lines = 300;
    plan.linesPerSecond = 1000;
    // 300 lines at 1000 lines a second, with a bad line every seventh, so the files see good and
    // bad lines mixed at a fast pace.
    plan.badEvery = 7;
    station.SetMissionPlan(plan);
    // The session's log waits for the link to settle at every traced call; a stream of lines
    // is read at its own pace without it.
    SetCallObserver(nullptr);
    SetPauseObserver(nullptr);
    const unsigned long long before = session.Consumed();

    Press(TAction::Record);
    ASSERT_TRUE(station.WaitMissionSent(10000));
    const std::vector<std::string> sent = station.SentMissionLines();
    // The stop waits until the program has read every byte the station sent; an earlier stop would
    // lose the last lines.
    ASSERT_TRUE(session.WaitForConsumed(before, LinkBytes(sent), 10000));
    Press(TAction::Stop);
    // The files are closed as the close-file timer would, so they can be read whole.
    Form_Base->Timer_CloseFileTimer();

    // The plan has measure and GPS lines only (no text message, no external data).
    TExpectedRecording expected;
    expected.Add(sent);
    EXPECT_EQ(ReadFileBytes(Form_Base->FDataStem + "001.csv"), expected.data);
    EXPECT_EQ(ReadFileBytes(Form_Base->FMapsStem + "001.txt"), expected.gps);
    // The merged journal must equal the reference merge of the expected measure and GPS files.
    EXPECT_EQ(ReadFileBytes(Form_Base->FDataGPSStem + "001.csv"),
              ReferenceMergedJournal(expected.data, expected.gps));
    EXPECT_EQ(Form_Base->FFramesReceived, expected.goodFrames);
    EXPECT_TRUE(session.Dialogs().empty());
}

// ---- reception rate

// Lines handled by the frame handler: 'g' a good frame, 'b' any other line.
void HandleLines(const std::string& lines) {
    for (const char kind : lines) {
        // The good-frame flag is set for each line before the rate update, which clears it again
        // (FGoodFrame is false after each case).
        Form_Base->FGoodFrame = kind == 'g';
        if (kind == 'g') ++Form_Base->FFramesReceived;
        Form_Base->UpdateReceptionRate();
    }
}

void Tick(int seconds) {
    // Each call counts one chrono second, whatever the clock says.
    for (int k = 0; k < seconds; ++k) Form_Base->Timer_ChronoTimer();
}

// 60 lines, 45 good: the first of every four is bad.
std::string FortyFiveOfSixty() {
    std::string lines;
    for (int k = 1; k <= 60; ++k) lines += k % 4 == 1 ? 'b' : 'g';
    return lines;
}

struct TRateCase {
    const char* label;
    int ticksBefore;
    std::string lines;
    bool reset;  // then the reset button, more ticks and more lines
    int ticksAfterReset;
    std::string linesAfterReset;
    const char* shown;
};
void PrintTo(const TRateCase& c, std::ostream* out) {
    *out << c.label;
}

class ReceptionRate : public testing::TestWithParam<TRateCase> {};

TEST_P(ReceptionRate, IsTheShareOfGoodFramesAmongTheLast60LinesAfterAChronoMinute) {
    const TRateCase& c = GetParam();
    Windows program;
    // The C locale makes "." the decimal separator that the expected texts use.
    DefaultLocale locale(QLocale::c());
    Tick(c.ticksBefore);
    HandleLines(c.lines);
    if (c.reset) {
        Form_Base->Button_ChronoReset->click();
        Tick(c.ticksAfterReset);
        HandleLines(c.linesAfterReset);
    }
    EXPECT_EQ(Form_Base->Label_FramesRateValue->text(), c.shown);
    EXPECT_FALSE(Form_Base->FGoodFrame);
    // The received-frames label shows the count of good frames only.
    EXPECT_EQ(Form_Base->Label_TramesRecues->text(), QString::number(Form_Base->FFramesReceived));
}

// 59 chrono seconds still show dashes, 60 show the rate. Six good lines among 60 slots give 10.00.
// 40 good lines followed by the pattern count only the last 60, giving 75.00. In the last case, 45
// good minus the one overwritten is 44 / 60 = 73.33.
INSTANTIATE_TEST_SUITE_P(
    MissionBar, ReceptionRate,
    testing::Values(
        TRateCase{"FirstMinuteShowsDashes", 59, FortyFiveOfSixty(), false, 0, "", "-----"},
        TRateCase{"AfterAMinute", 60, FortyFiveOfSixty(), false, 0, "", "75.00"},
        TRateCase{"AllGood", 60, std::string(60, 'g'), false, 0, "", "100.00"},
        TRateCase{"NoneGood", 75, std::string(60, 'b'), false, 0, "", "0.00"},
        TRateCase{"FewerThan60LinesCountTheEmptySlotsAsBad", 60, "gggggg", false, 0, "", "10.00"},
        TRateCase{"OnlyTheLast60LinesCount", 60, std::string(40, 'g') + FortyFiveOfSixty(), false,
                  0, "", "75.00"},
        TRateCase{"AfterAResetDashesAgain", 60, FortyFiveOfSixty(), true, 59, "g", "-----"},
        // The reset starts the ring again at its second slot: the good frame that was there
        // turns bad, the bad one in the first slot stays.
        TRateCase{"AfterAResetTheRingKeepsItsEntries", 60, FortyFiveOfSixty(), true, 60, "b",
                  "73.33"}),
    [](const testing::TestParamInfo<TRateCase>& info) { return std::string(info.param.label); });

TEST(ReceptionRateFormat, UsesTheDecimalSeparatorOfTheLocale) {
    Windows program;
    DefaultLocale locale(QLocale(QLocale::French, QLocale::France));
    Tick(60);
    HandleLines(FortyFiveOfSixty());
    // The same 45 of 60 as "75,00" under the French default locale.
    EXPECT_EQ(Form_Base->Label_FramesRateValue->text(), "75,00");
}

// ---- chrono

TEST(Chrono, ShowsTheTimeElapsedSinceTheStartAndCountsItsTicks) {
    struct Case {
        qint64 elapsed;
        const char* shown;
    };
    const Case cases[] = {
        {0, "00:00:00"}, {3725, "01:02:05"}, {86399, "23:59:59"}, {86400 + 65, "00:01:05"}};
    Windows program;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Sets the start c.elapsed seconds back, so the shown time comes from the clock, not from
        // the tick count.
        Form_Base->FChronoStart = QDateTime::currentDateTime().addSecs(-c.elapsed);
        const int before = Form_Base->FChronoSeconds;
        Form_Base->Timer_ChronoTimer();
        EXPECT_EQ(Form_Base->Label_Chrono->text(), c.shown);
        // Each tick adds one to the second count, whatever elapsed time is shown.
        EXPECT_EQ(Form_Base->FChronoSeconds, before + 1);
    }
}

TEST(Chrono, ResetStartsItAgainAndHidesTheRate) {
    Windows program;
    Tick(70);
    Form_Base->FChronoStart = QDateTime::currentDateTime().addSecs(-500);
    // 33 is an arbitrary index; the reset must bring it back to 1.
    Form_Base->FRateIndex = 33;
    Form_Base->Label_FramesRateValue->setText("75.00");

    Form_Base->Button_ChronoReset->click();

    EXPECT_EQ(Form_Base->FChronoSeconds, 0);
    EXPECT_EQ(Form_Base->FRateIndex, 1);
    EXPECT_EQ(Form_Base->Label_FramesRateValue->text(), "-----");
    // The new start is now, within a second's rounding.
    EXPECT_LE(Form_Base->FChronoStart.secsTo(QDateTime::currentDateTime()), 1);
}

// ---- signal strength

struct TRssiCase {
    const char* text;
    const char* shown;
    int meter;  // -1: left where it was
};

TEST(SignalStrength, ShowsTheLevelInDbmAndOnTheMeter) {
    const TRssiCase cases[] = {
        {"088", "-88dBm", 88},  {"000", "-dBm", -1},   {"100", "-100dBm", 100}, {"7", "-7dBm", 7},
        {"abc", "-abcdBm", -1}, {"0x5", "-x5dBm", -1}, {"", "-dBm", -1}};
    Windows program;
    for (const TRssiCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Moved to 42 first, so a reading that leaves the meter is seen as 42.
        Form_Base->LEDMeter->SetPosition(42);
        Form_Base->ShowRSSI(c.text);
        EXPECT_EQ(Form_Base->Label_RSSI->text(), c.shown);
        EXPECT_EQ(Form_Base->LEDMeter->Position(), c.meter < 0 ? 42 : c.meter);
    }
}

TEST(SignalStrength, RequestAsksTheStationAndShowsItsAnswer) {
    LinkSession session;
    session.OpenNewProject("Fusee");
    StationEmulator& station = session.AddUsbDevice('S', "ST123456");
    station.SetRssi("072");
    ASSERT_TRUE(session.ConnectUsb());
    ASSERT_TRUE(Form_Base->Button_RSSIRequest->isEnabled());
    // Cleared so the request is the first command recorded.
    station.ClearCommands();

    session.Click("Button_RSSIRequest");
    // The state changes at the click, before any answer; the answer then returns the link to idle.
    EXPECT_EQ(Form_Base->FLinkState, lsWaitRssi);
    ASSERT_TRUE(session.WaitForLinkState(lsIdle));

    EXPECT_EQ(station.Commands().at(0).bytes, "$L%\r\n");
    EXPECT_EQ(Form_Base->Label_RSSI->text(), "-72dBm");
    EXPECT_EQ(Form_Base->LEDMeter->Position(), 72);
}

TEST(SignalStrength, RequestOnAClosedLinkWaitsForAnAnswerWithoutError) {
    Windows program;
    // No device and no open port: only the program's windows exist.
    Form_Base->Button_RSSIRequest->setEnabled(true);
    Form_Base->FLinkState = lsIdle;

    EXPECT_NO_THROW(Form_Base->Button_RSSIRequest->click());

    // The request still moves the link to lsWaitRssi, with no error box.
    EXPECT_EQ(Form_Base->FLinkState, lsWaitRssi);
    EXPECT_TRUE(program.windows.Dialogs().empty());
}

// ---- text-message window

TEST(TextMessageWindow, TimerClosesTheLastWindowAndKeepsRunning) {
    Windows program;
    auto first = std::make_unique<QMessageBox>(QMessageBox::Information, "", "SMS n°011");
    auto second = std::make_unique<QMessageBox>(QMessageBox::Information, "", "SMS n°012");
    first->show();
    second->show();
    // Only the second box is the program's SMS window; the timer must close that box and leave the
    // other alone.
    Form_Base->FSmsDialog = second.get();
    Form_Base->Timer_NodalSMS->start();

    Form_Base->Timer_NodalSMSTimer();

    EXPECT_FALSE(second->isVisible());
    EXPECT_TRUE(first->isVisible());
    // The timer keeps running after closing the window.
    EXPECT_TRUE(Form_Base->Timer_NodalSMS->isActive());

    // Later ticks, and a window the user closed and that has gone, change nothing.
    second.reset();
    EXPECT_NO_THROW(Form_Base->Timer_NodalSMSTimer());
    EXPECT_TRUE(first->isVisible());
}

// ---- rocket statistics and memory limit

struct TMemoryCase {
    const char* label;
    int stored;
    bool stops;
};
void PrintTo(const TMemoryCase& c, std::ostream* out) {
    *out << c.label;
}

// Ends the running rocket acquisition the way pause and stop do, from its message pumping.
void EndAcquisitionFromItsPumping() {
    // A parentless timer that deletes itself from its own slot once it has fired.
    auto* poll = new QTimer;
    // 1 ms, so it fires on almost every pass of the acquisition's message pumping.
    poll->setInterval(1);
    // poll is the context object, so the connection ends when the timer is deleted.
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        // The read loop runs once the raw port has taken the line over.
        if (!Form_Base->FAcquiring || !Form_Measures_n->FRawPort) return;
        // Clearing this flag is what ends the acquisition's loop.
        Form_Base->FAcquiring = false;
        poll->deleteLater();
        // Stopped at once, so no further tick fires before the deferred delete.
        poll->stop();
    });
    poll->start();
}

// The name of the dialog event for the memory message: "Dialog " followed by the box's full text.
const std::string kMemoryMessage =
    "Dialog Fin mémoire des données atteinte.\r\nEnregistrement arrêté automatiquement.\r\n"
    "Fichier de données fermé.";

// A station on the line of a "Fusee" project, for the raw acquisition to take over.
void ConnectRocketStation(LinkSession& session) {
    // The emulator's station; only its identification matters here.
    session.AddUsbDevice('S', "12345678");
    ASSERT_TRUE(session.ConnectUsb());
    // Each acquisition that starts ends as soon as it pumps messages.
    session.OnEvent([](const TLinkEvent& event) {
        if (event.what == kRun) EndAcquisitionFromItsPumping();
    });
    // Clears the events of the connection.
    session.ClearEvents();
}

class RocketStatistics : public testing::TestWithParam<TMemoryCase> {};

TEST_P(RocketStatistics, ShowTheRoomLeftAndRestartTheRecordWhenTheBufferIsFull) {
    const TMemoryCase& c = GetParam();
    LinkSession session;
    session.OpenNewProject("Fusee");
    ConnectRocketStation(session);
    Form_Base->FFramesReceived = 1234;
    Form_Base->FChronoSeconds = 3724;
    // The number of stored entries. The memory bar is expected to show 10000000 minus this value.
    Form_Measures_n->FBufferIndex = c.stored;
    Form_Base->Timer_StatisticsModCONT->start();
    session.ClearEvents();
    // What the tick showed, read when the stop saves the record (the new record that follows
    // starts its counts afresh), or after the tick when it does not stop.
    struct {
        QString frames, chrono;
        int memory = 0;
        int seconds = 0;
    } seen;
    // Copies what the labels and the counters show at the moment of the call.
    auto look = [&seen] {
        seen = {Form_Base->Label_TramesRecues->text(), Form_Base->Label_Chrono->text(),
                Form_Base->ColorProgress_Memory->value(), Form_Base->FChronoSeconds};
    };
    session.OnEvent([&](const TLinkEvent& event) {
        // Read at the save, because the new record started after it resets the counts.
        if (event.what == kSave) look();
        if (event.what == kRun) EndAcquisitionFromItsPumping();
    });

    // One tick: 3724 s becomes 3725, shown as "01:02:05".
    Form_Base->Timer_StatisticsModCONTTimer();
    if (!c.stops) look();

    EXPECT_EQ(seen.frames, "1234");
    // The memory limit lies 5000 short of 10000000: 9994999 stored keeps recording, 9995000 stops
    // it.
    EXPECT_EQ(seen.memory, 10000000 - c.stored);
    EXPECT_EQ(seen.seconds, 3725);
    EXPECT_EQ(seen.chrono, "01:02:05");
    std::vector<std::string> expected;
    // On a stop, the record is saved, the user is told, and a new acquisition is prepared and
    // started.
    if (c.stops) expected = {kSave, kMemoryMessage, kRocketColours, kRun};
    std::vector<std::string> events;
    for (const std::string& name : session.EventNames())
        if (name.rfind("Pause", 0) != 0) events.push_back(name);
    EXPECT_EQ(events, expected);
    // Stopped by the limit, then running again for the new record.
    EXPECT_TRUE(Form_Base->Timer_StatisticsModCONT->isActive());
    // The restart makes record 1. With room left, the number stays 0.
    EXPECT_EQ(Form_Base->FRecordNumber, c.stops ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(MissionBar, RocketStatistics,
                         testing::Values(TMemoryCase{"RoomLeft", 9994999, false},
                                         TMemoryCase{"AtTheLimit", 9995000, true},
                                         TMemoryCase{"Full", 10000000, true}),
                         [](const testing::TestParamInfo<TMemoryCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(RocketStatisticsRestart, WaitsForTheRunningAcquisitionToReturn) {
    LinkSession session;
    session.OpenNewProject("Fusee");
    ConnectRocketStation(session);
    int runs = 0;
    std::vector<std::string> seenInFirstRun;
    session.OnEvent([&](const TLinkEvent& event) {
        if (event.what != kRun) return;
        EndAcquisitionFromItsPumping();
        // Only the first run fills the buffer and fires the statistics tick from inside itself.
        if (++runs != 1) return;
        // The buffer fills up during the first acquisition; the timer fires from its pumping.
        Form_Measures_n->FBufferIndex = 9995000;
        Form_Base->Timer_StatisticsModCONTTimer();
        seenInFirstRun = session.EventNames();
    });
    session.ClearEvents();

    Press(TAction::Record);

    // The tick fired inside run one, and a second run followed it.
    EXPECT_EQ(runs, 2);
    // Stopped and told inside the first run, started again only after it.
    EXPECT_EQ(seenInFirstRun,
              (std::vector<std::string>{kRocketColours, kRun, kSave, kMemoryMessage}));
    // The second colour set-up and run come only after the first run has returned, not nested
    // inside it.
    EXPECT_EQ(WindowCalls(session),
              (std::vector<std::string>{kRocketColours, kRun, kSave, kRocketColours, kRun}));
    // The bar shows a recording again, the one of the new record.
    EXPECT_EQ(RecordBarLook(), kRecording);
}

}  // namespace

// ---- a recording that cannot start

namespace {

std::size_t Count(const std::string& bytes, const std::string& what) {
    std::size_t count = 0;
    // The next search starts one byte after each match, so overlapping matches count: "aa" is
    // found twice in "aaa".
    for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1))
        ++count;
    return count;
}

// What the mission bar shows and offers, and the link state behind it.
struct TBarSeen {
    std::string look;
    QString recordHint;
    bool connexion, bluetooth, phase, update, rssi, testMap, chrono;
    int linkState;
    // A defaulted comparison (C++20) compares every field in order.
    bool operator==(const TBarSeen&) const = default;
};
// Prints each field with a short tag, so a failed comparison shows which part differs.
void PrintTo(const TBarSeen& bar, std::ostream* out) {
    *out << bar.look << " \"" << bar.recordHint.toStdString() << "\" usb " << bar.connexion
         << " bt " << bar.bluetooth << " phase " << bar.phase << " update " << bar.update
         << " rssi " << bar.rssi << " map " << bar.testMap << " chrono " << bar.chrono << " state "
         << bar.linkState;
}
TBarSeen Bar() {
    return {RecordBarLook(),
            Form_Base->Image_RecordActivate->toolTip(),
            Form_Base->BitBtn_Connexion->isEnabled(),
            Form_Base->BitBtn_Bluetooth->isEnabled(),
            Form_Base->Image_MissionPhase->isEnabled(),
            Form_Base->SpeedButton_UpdateDevice->isEnabled(),
            Form_Base->Button_RSSIRequest->isEnabled(),
            Form_localisation->GroupBox_TestMap->isEnabled(),
            Form_Base->Timer_Chrono->isActive(),
            Form_Base->FLinkState};
}

// A project linked to a station of the emulator over USB, ready to record.
class RecordingStart : public testing::Test {
protected:
    void Link(const std::string& type) {
        session.OpenNewProject(type);
        station = &session.AddUsbDevice('S', "ST123456");
        ASSERT_TRUE(session.ConnectUsb());
        // The observers are removed after the connection, so later traced calls do not wait for
        // the link to settle.
        SetCallObserver(nullptr);
        SetPauseObserver(nullptr);
    }

    std::string DataFolder() const {
        // The data files' stem ends in a file-name prefix; its parent path is the folder.
        return std::filesystem::path(Form_Base->FDataStem).parent_path().string();
    }
    // The data folder replaced by a file, as a full or broken medium can leave it.
    void BreakDataFolder() {
        // A file with the folder's name in its place makes every file creation inside it fail.
        std::filesystem::remove_all(DataFolder());
        std::ofstream(DataFolder()) << "x";
    }
    // Removes the file and creates the folder again, empty.
    void MendDataFolder() {
        std::filesystem::remove(DataFolder());
        std::filesystem::create_directory(DataFolder());
    }

    // How many stream starts the station had received before a request sent now: the link is
    // a queue, so once that request has arrived, everything sent before it has too.
    std::size_t StreamStartsReceived() {
        station->ClearCommands();
        Form_Base->SerialPort->WriteData(StationCommand::RssiRequest());
        EXPECT_TRUE(station->WaitForCommand(StationCommand::RssiRequest(), 5000));
        // Counts every stream start in all the bytes received since connecting, not only in the
        // commands since the clear.
        return Count(station->ReceivedBytes(), StationCommand::StartStream());
    }

    const TDialogRequest* LastDialog() const {
        // Null when no dialog was raised.
        return session.Dialogs().empty() ? nullptr : &session.Dialogs().back();
    }

    LinkSession session;
    StationEmulator* station = nullptr;
};

TEST_F(RecordingStart, FilesThatCannotBeCreatedStartNothingAndTheBarIsAsBefore) {
    Link("Ballon");
    const TBarSeen before = Bar();
    // The bar of a linked station before any recording; it differs from kReady.
    ASSERT_EQ(before.look, "1010000");
    ASSERT_TRUE(before.connexion);
    BreakDataFolder();

    Press(TAction::Record);

    // Exactly one box, saying the file cannot be created and that recording has not started.
    ASSERT_EQ(session.Dialogs().size(), 1u);
    EXPECT_TRUE(LastDialog()->text.startsWith(
        QString::fromUtf8("Impossible de créer le fichier d'enregistrement")))
        << LastDialog()->text.toStdString();
    EXPECT_TRUE(LastDialog()->text.endsWith(QString::fromUtf8("L'enregistrement n'a pas démarré.")))
        << LastDialog()->text.toStdString();
    // Every field of the bar is as before, the link state included.
    EXPECT_EQ(Bar(), before);
    EXPECT_FALSE(Form_Base->FFilesOpen);
    EXPECT_EQ(Form_Base->FRecordNumber, 0);
    // No stream request was sent to the station.
    EXPECT_EQ(StreamStartsReceived(), 0u);

    // The folder back, the same click records.
    MendDataFolder();
    Press(TAction::Record);
    EXPECT_EQ(RecordBarLook(), kRecording);
    EXPECT_FALSE(Form_Base->BitBtn_Connexion->isEnabled());
    EXPECT_TRUE(station->WaitForCommand(StationCommand::StartStream(), 5000));
    // The failed attempt used no number: this successful record is number 1.
    EXPECT_EQ(Form_Base->FRecordNumber, 1);
    EXPECT_TRUE(FileExists(Form_Base->FDataStem + "001.csv"));
    // The successful start raises no further box.
    EXPECT_EQ(session.Dialogs().size(), 1u);
}

TEST_F(RecordingStart, AResumeWhoseFilesHaveGoneAsksNothingAndEndsAsAStop) {
    Link("Ballon");
    Press(TAction::Record);
    Press(TAction::Pause);
    // Closes the paused record's files as the close timer would, so the journal can be removed.
    Form_Base->Timer_CloseFileTimer();
    // One stream start, from the first record.
    ASSERT_EQ(StreamStartsReceived(), 1u);
    std::filesystem::remove(Form_Base->FDataStem + "001.csv");
    const TBarSeen before = Bar();
    ASSERT_EQ(before.look, kPaused);
    ASSERT_EQ(before.linkState, lsPaused);

    Press(TAction::Record);

    ASSERT_EQ(session.Dialogs().size(), 1u);
    // The box names the journal that has gone.
    EXPECT_TRUE(
        LastDialog()->text.contains(QString::fromStdString(Form_Base->FDataStem + "001.csv")));
    EXPECT_TRUE(
        LastDialog()->text.endsWith(QString::fromUtf8("L'enregistrement n'a pas démarré.")));
    // The paused recording is over: the bar as a stop leaves it, the next start a new one.
    TBarSeen stopped = before;
    stopped.look = kReady;
    stopped.recordHint = "Enregistrer";
    // A stop enables the connection, phase, update and test-map controls again, stops the chrono
    // and returns to idle. Bluetooth and the signal request keep their values from before.
    stopped.connexion = stopped.phase = stopped.update = stopped.testMap = true;
    stopped.chrono = false;
    stopped.linkState = lsIdle;
    EXPECT_EQ(Bar(), stopped);
    EXPECT_FALSE(Form_Base->FFilesOpen);
    EXPECT_FALSE(FileExists(Form_Base->FDataStem + "001.csv"));
    // Still one stream start: the resume sent no new one.
    EXPECT_EQ(StreamStartsReceived(), 1u);
}

TEST_F(RecordingStart, ARocketRecordThatCannotBeCreatedKeepsTheLinkAndStartsNothing) {
    Link("Fusee");
    const TBarSeen before = Bar();
    ASSERT_EQ(before.look, "1010000");
    BreakDataFolder();

    Press(TAction::Record);

    ASSERT_EQ(session.Dialogs().size(), 1u);
    // The message names the rocket's .bin record file.
    EXPECT_TRUE(LastDialog()->text.contains(".bin")) << LastDialog()->text.toStdString();
    EXPECT_TRUE(
        LastDialog()->text.endsWith(QString::fromUtf8("L'enregistrement n'a pas démarré.")));
    EXPECT_EQ(Bar(), before);
    // Neither a record number nor the acquiring flag was taken.
    EXPECT_EQ(Form_Base->FRecordNumber, 0);
    EXPECT_FALSE(Form_Base->FAcquiring);
    // The station link was never handed over to the acquisition.
    EXPECT_TRUE(Form_Base->SerialPort->Active());
    // No stream request was sent either.
    EXPECT_EQ(StreamStartsReceived(), 0u);
}

}  // namespace
