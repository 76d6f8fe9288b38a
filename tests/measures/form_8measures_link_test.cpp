// The balloon measure window on the station link, through the real serial component and the
// station emulator: board programming, save, test measures, the external-data test with its
// redirection port, and a mission plotted frame by frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/forms.h"
#include "app/pause.h"
#include "console/form_base.h"
#include "console/recording_rules.h"
#include "console/station_protocol.h"
#include "measures/balloon_line_series.h"
#include "measures/form_8measures.h"
#include "serial/serial_port.h"
#include "serial/serial_port_list.h"
#include "settings/form_gsm.h"
#include "settings/form_protocole.h"
#include "station_sim/pty_peer.h"
#include "support/expected_recording.h"
#include "support/link_session.h"
#include "support/wait_until.h"
#include "workspace/form_projet.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"

namespace {

// Longest waits for what the link brings: a loaded machine may take long, and a waiter returns
// as soon as what it waits for has come.
constexpr int kTimeoutMs = 60000;
// A whole mission is streamed before anything is checked, so it gets twice the wait.
constexpr int kStreamTimeoutMs = 120000;  // a whole mission streamed

// The project's eight channels, and what loading it does to the balloon window.
void LoadChannels(const std::string& displayFile = {}) {
    // Eight integer channels with the names kNames sends; the display file, if given, is written
    // before the rebuild so the builds see it.
    Form_protocole->FProtocole.Frame.ChannelCount = 8;
    const char* names[] = {"Temp", "Pres", "Lum", "Hum", "Son", "UV", "CO2", "Bat"};
    for (int k = 1; k <= 8; ++k) {
        Form_protocole->FChannels[k].Name = names[k - 1];
        Form_protocole->FChannels[k].Format = cfInteger;
    }
    if (!displayFile.empty()) WriteFileAtomically(Form_8Measures->DisplayFilePath(), displayFile);
    Form_8Measures->ResetGraphs();
    Form_8Measures->BuildChannelControls();
    Form_8Measures->BuildGraphs();
}

// A board connected over USB, not taken into the project; what it received before is left out.
StationEmulator& ConnectBoard(LinkSession& session) {
    StationEmulator& board = session.AddUsbDevice('B', "BD123456");
    // The question asked on connecting is answered No.
    session.AnswerWith(mrNo);
    EXPECT_TRUE(session.ConnectUsb());
    session.Watch(board, "BD123456");
    // The connection's events and commands are cleared so each test counts only its own.
    session.ClearEvents();
    board.ClearCommands();
    return board;
}

// The pauses of a sequence, each with the bytes the device had received when it began.
std::vector<std::pair<std::string, std::string>> Pauses(const LinkSession& session) {
    std::vector<std::pair<std::string, std::string>> pauses;
    for (const TLinkEvent& event : session.Events())
        if (event.what.rfind("Pause ", 0) == 0) pauses.emplace_back(event.what, event.received);
    return pauses;
}

std::vector<std::string> Commands(const StationEmulator& device) {
    std::vector<std::string> commands;
    for (const ReceivedCommand& command : device.Commands()) commands.push_back(command.bytes);
    return commands;
}

// Runs the program until the peer has received exactly these bytes.
bool Receives(const PtyPeer& peer, const std::string& bytes) {
    // Exact equality: any extra byte keeps it false until the wait runs out.
    return WaitUntil([&] { return peer.Received() == bytes; }, kTimeoutMs);
}

// The pauses of the save's commands (the rebuild of the window makes others).
std::size_t CommandPauses(const LinkSession& session) {
    std::size_t count = 0;
    // The Pludo2 save below expects three of these for its four commands.
    for (const auto& pause : Pauses(session)) count += pause.first == "Pause 100";
    return count;
}

// The names command for LoadChannels' eight channels, comma-separated between $DCN and %.
const std::string kNames = "$DCN,Temp,Pres,Lum,Hum,Son,UV,CO2,Bat%\r\n";

}  // namespace

TEST(BalloonProgramming, TheBoardGetsTheSavedSettingsWithTheirPauses) {
    struct Case {
        const char* type;
        const char* mode;
    };
    // Ballon and Pludo2 boards get different mode commands at the start of the programming.
    for (const Case c : {Case{"Ballon", "$MPAK%\r\n"}, Case{"Pludo2", "$MMOB%\r\n"}}) {
        SCOPED_TRACE(c.type);
        LinkSession session;
        session.OpenNewProject(c.type);
        LoadChannels();
        StationEmulator& board = ConnectBoard(session);
        Form_8Measures->FUseSD = true;
        Form_8Measures->FUseExternSerial = false;
        Form_8Measures->CheckBox_UseExternSerialData->setChecked(true);  // unsaved: not sent
        // The 3 seconds reach only the Pludo2 board, as $P00003.
        Form_8Measures->Edit_Recurrence->setText("3");

        Form_8Measures->ProgramBoardMeasures();

        // The SD file name takes eight bytes; a shorter name is filled out with underscores, as in
        // Vol_____ here.
        const std::string mode = c.mode, sd = "$SD1%\r\n", name = "$SDN=Vol_____%\r\n",
                          ext = "$XS0%\r\n";
        // Each entry is a pause with the bytes the board had when it began: one pause of 500
        // before any command, then one of 300 after each command.
        std::vector<std::pair<std::string, std::string>> expected = {
            {"Pause 500", ""},
            {"Pause 300", mode},
            {"Pause 300", mode + sd},
            {"Pause 300", mode + sd + name},
            {"Pause 300", mode + sd + name + ext}};
        std::string all = mode + sd + name + ext;
        // Pludo2 adds the period, followed by a pause, and then the names, which no pause follows.
        if (std::string(c.type) == "Pludo2") {
            expected.emplace_back("Pause 300", all + "$P00003%\r\n");
            all += "$P00003%\r\n" + kNames;
        }
        EXPECT_EQ(Pauses(session), expected);
        // Commands reach the emulator through the link, so the test waits until all the bytes are
        // there before joining them.
        EXPECT_TRUE(
            WaitUntil([&] { return board.ReceivedBytes().size() >= all.size(); }, kTimeoutMs));
        std::string joined;
        for (const std::string& command : Commands(board)) joined += command;
        EXPECT_EQ(joined, all);
    }
}

TEST(BalloonProgramming, ALongProjectNameIsCutToEightCharacters) {
    EXPECT_EQ(StationCommand::SdFileName("Stratosphere"), "$SDN=Stratosp%\r\n");
}

TEST(BalloonSave, APludo2BoardGetsAtLeastTenMinutesWhileTheFileKeepsThePeriod) {
    LinkSession session;
    session.OpenNewProject("Pludo2");
    LoadChannels();
    StationEmulator& board = ConnectBoard(session);
    Form_8Measures->SetPreparationLayout();
    EXPECT_TRUE(Form_8Measures->GroupBox_Recurrence->isEnabled());
    // Index 0 is the 2-second period; the file below holds it as 00002.
    Form_8Measures->ComboBox_Recurrence->setCurrentIndex(0);
    Form_8Measures->ComboBox_RecurrenceChange();
    Form_8Measures->CheckBox_UseSD->setChecked(true);

    Form_8Measures->BitBtn_Save->click();

    // The save sends the period, the names and the switches, but not the mode or file-name
    // commands; the 2-second period reaches the board as 600 seconds, the ten-minute least a
    // Pludo2 board is given.
    const std::string expected = "$P00600%\r\n" + kNames + "$XS0%\r\n" + "$SD1%\r\n";
    EXPECT_TRUE(WaitUntil(
        [&] { return board.ReceivedBytes().find("$SD1%\r\n") != std::string::npos; }, kTimeoutMs));
    std::string joined;
    for (const std::string& command : Commands(board)) joined += command;
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(CommandPauses(session), 3u);
    EXPECT_EQ(Form_8Measures->Label_Message->text(), "Carte et Fichier OK");
    // The file keeps the chosen period, 00002, and the window still shows 2 s.
    EXPECT_NE(ReadFileBytes(Form_8Measures->DisplayFilePath()).find("[RECURRENCE]\r\n00002\r\n"),
              std::string::npos);
    EXPECT_EQ(Form_8Measures->ComboBox_Recurrence->currentText(), "2 s");
    EXPECT_EQ(Form_8Measures->Edit_Recurrence->text(), "2");
    EXPECT_TRUE(Form_8Measures->FUseSD);
    EXPECT_FALSE(Form_8Measures->FModified);
    EXPECT_TRUE(Form_8Measures->Timer_Message->isActive());
}

TEST(BalloonSave, WithNothingConnectedOnlyTheFileIsWritten) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    LoadChannels();
    // Labels are indexed from 1, so this is channel 2, written as CHANNEL_2.
    Form_8Measures->FNameLabels[2]->setText("Pression");
    Form_8Measures->FModified = true;
    Form_8Measures->BitBtn_Save->click();
    EXPECT_EQ(Form_8Measures->Label_Message->text(), "Fichier OK");
    EXPECT_NE(ReadFileBytes(Form_8Measures->DisplayFilePath()).find("CHANNEL_2 = Pression\r\n"),
              std::string::npos);
    EXPECT_EQ(CommandPauses(session), 0u);

    // Cancel brings back what the file holds.
    Form_8Measures->FNameLabels[2]->setText("Autre");
    Form_8Measures->FModified = true;
    // The cancel rereads the file and hides the window.
    Form_8Measures->BitBtn_Annuler->click();
    EXPECT_EQ(Form_8Measures->FNameLabels[2]->text(), "Pression");
    EXPECT_FALSE(Form_8Measures->FModified);
    EXPECT_FALSE(Form_8Measures->isVisible());
}

TEST(BalloonTestMeasures, EachManualRequestIsOneBareCommandAndItsAnswerIsPlotted) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    LoadChannels();
    StationEmulator& board = ConnectBoard(session);
    SetCallObserver(nullptr);
    ASSERT_TRUE(Form_8Measures->Button_Mesure->isEnabled());

    for (int request = 1; request <= 2; ++request) {
        SCOPED_TRACE(request);
        Form_8Measures->Button_Mesure->click();
        // The link stays in lsTestMeasure until the answer arrives, then returns to lsIgnore.
        EXPECT_EQ(Form_Base->FLinkState, lsTestMeasure);
        ASSERT_TRUE(session.WaitForLinkState(lsIgnore));
        const std::string answer = board.SentTestMeasureLines().back();
        EXPECT_EQ(Form_8Measures->Memo_RawFrames->toPlainText().split('\n').last().toStdString(),
                  MeasurePart(answer));
        // Offset 9 is 4 + 5 x 1, the field of channel 1 as the mission test computes it.
        EXPECT_EQ(Form_8Measures->FValueLabels[1]->text().toStdString(), answer.substr(9, 4));
    }
    // Each click sends the bare $D?% once, with no line end.
    EXPECT_EQ(Commands(board), (std::vector<std::string>{"$D?%", "$D?%"}));
}

TEST(BalloonTestMeasures, AnAutomaticRunCountsDownAndSendsOneRequestPerPeriod) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    LoadChannels();
    StationEmulator& board = ConnectBoard(session);
    SetCallObserver(nullptr);
    // In automatic mode with a count of 3, the run lasts until three requests have been sent.
    Form_8Measures->RadioButton_Automatique->click();
    Form_8Measures->Edit_nFrames->setText("3");
    Form_8Measures->Button_Mesure->click();
    ASSERT_EQ(Form_8Measures->Button_Mesure->text(), "Stop");
    // External data cannot be changed while the run lasts.
    EXPECT_FALSE(Form_8Measures->GroupBox_ExternSerialData->isEnabled());
    // The ticks are given here rather than waited for.
    Form_8Measures->Timer_TestMeasures->stop();

    std::vector<std::string> labels;
    std::vector<std::size_t> requests;
    for (int tick = 0; tick < 6; ++tick) {
        Form_8Measures->Timer_TestMeasuresTimer();
        labels.push_back(Form_8Measures->Label_NbSecondes->text().toStdString());
        requests.push_back(board.ReceivedBytes().size());
        // A tick that asked for a measure: its answer is handled before the next tick.
        if (Form_Base->FLinkState == lsTestMeasure) {
            ASSERT_TRUE(session.WaitForLinkState(lsIgnore, kTimeoutMs));
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "0", "1", "0", "1", "2"}));
    EXPECT_TRUE(WaitUntil([&] { return board.Commands().size() == 3; }, kTimeoutMs));
    EXPECT_EQ(Form_8Measures->Button_Mesure->text(), "Start");
    // Ending the run puts the count box back at the count it started with.
    EXPECT_EQ(Form_8Measures->Edit_nFrames->text(), "3");
    EXPECT_TRUE(Form_8Measures->GroupBox_ExternSerialData->isEnabled());
    EXPECT_FALSE(Form_8Measures->Timer_TestMeasures->isActive());
}

TEST(BalloonTestMeasures, ACountThatIsNotANumberStartsNoRun) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    LoadChannels();
    Form_8Measures->RadioButton_Automatique->click();
    Form_8Measures->Edit_nFrames->clear();
    // No board is linked here, so the button is enabled by hand to reach the count check.
    Form_8Measures->Button_Mesure->setEnabled(true);
    Form_8Measures->Button_Mesure->click();
    EXPECT_EQ(Form_8Measures->Button_Mesure->text(), "Start");
    EXPECT_TRUE(Form_8Measures->GroupBox_ExternSerialData->isEnabled());
    EXPECT_FALSE(Form_8Measures->Timer_TestMeasures->isActive());
    ASSERT_FALSE(session.Dialogs().empty());
    EXPECT_EQ(session.Dialogs().back().text,
              QString::fromUtf8("Le nombre de mesures doit être un nombre entier."));
}

TEST(BalloonExternalData, TheTestForwardsTheBoardLinesToTheRedirectionPort) {
    LinkSession session;
    PtyPeer instrument;
    // The instrument is a pseudo-terminal whose slave end is mapped as an FTDI port named ttyUSB7;
    // PortOf gives the name the program lists for it.
    session.Map().AddFtdi("ttyUSB7", instrument.SlavePath());
    session.OpenNewProject("Ballon");
    LoadChannels();
    StationEmulator& board = ConnectBoard(session);
    const std::string port = session.PortOf("ttyUSB7");

    // Use external data, redirect it to the instrument's port, open that port, save.
    Form_8Measures->FormActivate();
    // Using external data sets the period to 3, and clearing it below sets 2 again.
    Form_8Measures->CheckBox_UseExternSerialData->click();
    EXPECT_EQ(Form_Base->Label_ExternSerialDataUsage->text(), "OUI");
    EXPECT_EQ(Form_8Measures->Edit_Recurrence->text(), "3");
    EXPECT_FALSE(Form_8Measures->Memo_ExternSerialData->isHidden());
    Form_8Measures->CheckBox_Redirection->click();
    ASSERT_FALSE(Form_8Measures->SerialPortList_Ext->isHidden());
    Form_8Measures->SerialPortList_Ext->SetText(QString::fromStdString(port));
    // Connecting opens the redirection port, which announces itself to the instrument at once.
    Form_8Measures->BitBtn_Connexion->click();
    ASSERT_TRUE(Form_8Measures->SerialPort_Ext->Active());
    EXPECT_TRUE(Receives(instrument, "Redirection trame externe\r\n"));
    // The save keeps the chosen port as FExternPortName and leaves the port open; with SD off it
    // ends with $SD0.
    Form_8Measures->BitBtn_Save->click();
    ASSERT_EQ(Form_8Measures->FExternPortName, port);
    ASSERT_TRUE(Form_8Measures->SerialPort_Ext->Active());
    EXPECT_TRUE(board.WaitForCommand("$SD0%\r\n", kTimeoutMs));
    // The save's commands, events and forwarded bytes are cleared, so the test part starts from
    // nothing.
    board.ClearCommands();
    session.Watch(board, "BD123456");
    instrument.ClearReceived();
    session.ClearEvents();

    Form_8Measures->Button_StartTest->click();
    EXPECT_EQ(Form_8Measures->Button_StartTest->text(), "Stop");
    EXPECT_EQ(Form_Base->FLinkState, lsExtSerialTest);
    // During the test the main port's end string is "%" instead of "%\r\n", and the measure button
    // is locked.
    EXPECT_EQ(Form_Base->SerialPort->EndString(), "%");
    EXPECT_FALSE(Form_8Measures->Button_Mesure->isEnabled());
    const std::string forwarded = "Start Extern Serial Data\r\nExt data 1Ext data 2Ext data 3";
    // After a start notice, the board's lines are forwarded as they come, with no line ends
    // between them.
    EXPECT_TRUE(Receives(instrument, forwarded)) << Visible(instrument.Received());
    // The pause before the command: the instrument has been told, the board not yet.
    const auto pauses = Pauses(session);
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_EQ(pauses[0], (std::pair<std::string, std::string>{"Pause 200", ""}));
    // The memo shows the same lines, one per row.
    EXPECT_EQ(Form_8Measures->Memo_ExternSerialData->toPlainText(),
              "Ext data 1\nExt data 2\nExt data 3");

    Form_8Measures->Button_StartTest->click();
    EXPECT_TRUE(Receives(instrument, forwarded + "End of Extern Serial Data\r\n"));
    // Starting sent $XSM1 and stopping sent $XSM0; the link state and the end string are back as
    // before the test.
    EXPECT_EQ(Commands(board), (std::vector<std::string>{"$XSM1%\r\n", "$XSM0%\r\n"}));
    EXPECT_EQ(Form_Base->FLinkState, lsIgnore);
    EXPECT_EQ(Form_Base->SerialPort->EndString(), "%\r\n");
    EXPECT_TRUE(Form_8Measures->Button_Mesure->isEnabled());

    // Hexadecimal from now on; unchecking the data closes the redirection port.
    Form_8Measures->ToggleBox_Hexa->click();
    EXPECT_FALSE(Form_8Measures->ToggleBox_Text->isChecked());
    // FExternDataAsText 0 means hexadecimal; the two toggles exclude each other.
    EXPECT_EQ(Form_8Measures->FExternDataAsText, 0);
    Form_8Measures->CheckBox_UseExternSerialData->click();
    EXPECT_FALSE(Form_8Measures->SerialPort_Ext->Active());
    EXPECT_EQ(Form_8Measures->Edit_Recurrence->text(), "2");
    EXPECT_EQ(Form_Base->Label_ExternSerialDataUsage->text(), "NON");
    EXPECT_TRUE(Form_8Measures->FModified);
}

TEST(BalloonExternalData, TheTestNeedsABoard) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    Form_8Measures->Button_StartTest->setEnabled(true);
    Form_8Measures->Button_StartTest->click();
    ASSERT_EQ(session.Dialogs().size(), 1u);
    EXPECT_EQ(session.Dialogs()[0].text,
              QString::fromUtf8("Vous devez être connecté à une carte Zobalu pour faire ce test"));
    // The refused test leaves the button caption as it was.
    EXPECT_EQ(Form_8Measures->Button_StartTest->text(), "Tester");
}

TEST(BalloonMission, EveryGoodFrameOfTheStationIsPlottedInEachSeriesOfItsChannel) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    // Channel 2 is drawn in both graphs; channels 5 to 8 in none.
    LoadChannels(
        "[DATA STORAGE]\r\nSDCard=FALSE\r\n[EXTERN DATA]\r\nSerial=FALSE\r\n"
        "SerialPortRedirection=COM---\r\n[DISPLAY]\r\n[CHANNELS]\r\nCHANNEL_1 = Temp\r\n\r\n"
        "COLOR_1 = clRed\r\n\r\n[GRAPHS]\r\nNUMBER = 2\r\n"
        "[GRAPH_1]\r\nCURVE_1 = 1\r\nCURVE_2 = 2\r\nCURVE_3 =\r\nCURVE_4 =\r\n"
        "[GRAPH_2]\r\nCURVE_1 = 2\r\nCURVE_2 = 3\r\nCURVE_3 = 4\r\nCURVE_4 =\r\n");
    StationEmulator& station = session.AddUsbDevice('S', "ST123456");
    ASSERT_TRUE(session.ConnectUsb());
    SetCallObserver(nullptr);
    SetPauseObserver(nullptr);
    // Renamed in the window only; the journal header below takes this name.
    Form_8Measures->FNameLabels[3]->setText("Lumiere");

    MissionPlan plan;
    plan.lines = 200;
    // 200 lines at up to 1000 a second, one bad line in seven, from seed 5 so the run repeats.
    plan.linesPerSecond = 1000;
    plan.badEvery = 7;
    plan.seed = 5;
    station.SetMissionPlan(plan);
    const unsigned long long before = session.Consumed();
    // The record button's click signal is emitted directly to start the mission.
    emit Form_Base->Image_RecordActivate->clicked(Form_Base->Image_RecordActivate);
    ASSERT_TRUE(station.WaitMissionSent(kStreamTimeoutMs));
    std::size_t bytes = 0;
    std::vector<std::string> good;
    for (const std::string& line : station.SentMissionLines()) {
        // Each line counts as its length plus 3 bytes on the link, which is what WaitForConsumed
        // counts from before.
        bytes += line.size() + 3;
        // Only lines of kind 'M' with correct separators count as good, and these are the ones
        // expected in the curves.
        if (LineKind(line) == 'M' && MeasureSeparatorsOk(line)) good.push_back(line);
    }
    ASSERT_TRUE(session.WaitForConsumed(before, bytes, kStreamTimeoutMs));
    // More than 50 good lines keep the check from passing on a near-empty run.
    ASSERT_GT(good.size(), 50u);

    // From the file: graph 1 draws channels 1 and 2 in series 1 and 2, and graph 2 draws channels
    // 2, 3 and 4 in series 5, 6 and 7.
    const int curves[][2] = {{1, 1}, {2, 2}, {5, 2}, {6, 3}, {7, 4}};  // series, channel
    for (const auto& [series, channel] : curves) {
        SCOPED_TRACE(series);
        const TLineSeries* curve = Form_8Measures->FSeries[series];
        ASSERT_EQ(curve->Count(), good.size());
        for (std::size_t i = 0; i < good.size(); ++i) {
            const int value =
                std::stoi(good[i].substr(static_cast<std::size_t>(4 + 5 * channel), 4));
            // Plotted as value / 1000, as in the graphs tests.
            ASSERT_DOUBLE_EQ(curve->Point(i).y(), value / 1000.0) << good[i];
        }
    }
    for (int series : {3, 4, 8}) EXPECT_EQ(Form_8Measures->FSeries[series]->Count(), 0u);
    // The journal names its columns after the window's name labels.
    const std::string journal = ReadFileBytes(Form_Base->FDataStem + "001.csv");
    EXPECT_EQ(journal.substr(0, journal.find("\r\n")),
              "Heure;Temp;Pres;Lumiere;Hum;Son;UV;CO2;Bat;RSSI");
}

// ---- what a save keeps of a project opened from the start window

namespace {

// A project folder as a user leaves it: the type's templates, a description and a display file.
void MakeProject(LinkSession& session, const std::string& type, const std::string& name,
                 const std::string& displayFile) {
    const std::filesystem::path folder = session.Home().ProjectsDir() + type + "/" + name;
    std::filesystem::create_directories(folder);
    // The protocol, radio and GSM files are copies of the type's templates, named after the
    // project.
    for (const char* extension : {".prot", ".radio", ".gsm"})
        std::filesystem::copy_file(session.Home().TypesDir() + type + "/" + type + extension,
                                   folder / (name + extension));
    WriteFileAtomically((folder / (name + ".proj")).string(),
                        "[PROJECT]\r\nBOARD = xxxx-xxxx\r\nSTATION = xxxx-xxxx\r\nNAME = " + name +
                            "\r\nTEAM = \r\nNOTE = \r\n");
    WriteFileAtomically((folder / (name + ".disp")).string(), displayFile);
}

// The project opened as the user opens it: its type chosen on the start window, the project
// picked in the list and opened, the project dialog confirmed.
void OpenProjectAsUser(const std::string& type, const std::string& name) {
    Form_Start->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form_Start));
    // Type icons are indexed from 1 to FTypeCount, and the one with the given type name is
    // clicked.
    for (int i = 1; i <= Form_Start->FTypeCount; ++i)
        if (Form_Start->FTypeNames[i] == type)
            QTest::mouseClick(Form_Start->FTypeIcons[i], Qt::LeftButton);
    QTest::mouseClick(Form_Start->findChild<QWidget*>("Image_OpenProject"), Qt::LeftButton);
    auto* list = Form_Start->findChild<QListWidget*>("ListBox_Open");
    ASSERT_NE(list, nullptr);
    const auto items = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    // The item is clicked at the centre of its rectangle in the list's viewport, as a mouse would.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
    QTest::mouseClick(Form_Start->findChild<QWidget*>("Button_Open"), Qt::LeftButton);
    // Opening shows the project dialog, which OK confirms.
    ASSERT_TRUE(Form_Projet->isVisible());
    Form_Projet->BitBtn_OK->click();
    ASSERT_EQ(Form_Start->FProjectName, name);
}

// A display file with every switch on, a redirection port and a period of 30 minutes.
std::string SwitchesOnFile(const std::vector<std::string>& names, const std::string& port) {
    // 01800 is 1800 seconds, 30 minutes; both switches are TRUE and the redirection names the
    // given port.
    std::string file =
        "[RECURRENCE]\r\n01800\r\n[DATA STORAGE]\r\nSDCard=TRUE\r\n[EXTERN DATA]\r\n"
        "Serial=TRUE\r\nSerialPortRedirection=" +
        port + "\r\n[DISPLAY]\r\n[CHANNELS]\r\n";
    for (std::size_t k = 1; k <= names.size(); ++k)
        file += "CHANNEL_" + std::to_string(k) + " = " + names[k - 1] + "\r\n";
    file += "\r\n";
    for (std::size_t k = 1; k <= names.size(); ++k)
        file += "COLOR_" + std::to_string(k) + " = clNavy\r\n";
    return file +
           "\r\n[GRAPHS]\r\nNUMBER = 1\r\n\r\n[GRAPH_1]\r\nCURVE_1 = 1\r\nCURVE_2 = 2\r\n"
           "CURVE_3 =\r\nCURVE_4 =\r\n";
}

// The SD and external-data commands among those a device received, in order.
std::vector<std::string> Flags(const StationEmulator& device) {
    // The SD flags ($SD but not the file-name command $SDN) are gathered before the $XS flags,
    // whatever order they were sent in, so a save and a later update can be compared.
    std::vector<std::string> flags;
    for (const std::string& command : Commands(device))
        if (command.rfind("$SD", 0) == 0 && command.rfind("$SDN", 0) != 0) flags.push_back(command);
    for (const std::string& command : Commands(device))
        if (command.rfind("$XS", 0) == 0) flags.push_back(command);
    return flags;
}

}  // namespace

TEST(BalloonSave, AProjectOpenedAndSavedUnchangedKeepsItsFileAndItsBoardFlags) {
    struct Case {
        const char* type;
        std::vector<std::string> names;  // of the type's template protocol
        std::vector<std::string> periodAndNames;
    };
    // Ballon's save sends no period or names; Pludo2's adds its 30-minute period, kept as 01800
    // since it is over ten minutes, and the names, with four empty fields after the template's
    // four.
    const Case cases[] = {
        {"Ballon",
         {"Temp_Int", "Temp_Ext", "Pression", "Humidite", "Lumiere", "UV", "CO2", "Batterie"},
         {}},
        {"Pludo2",
         {"Temp", "Lumiere", "Son", "Distance"},
         {"$P01800%\r\n", "$DCN,Temp,Lumiere,Son,Distance,,,,%\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        LinkSession session;
        PtyPeer instrument;
        session.Map().AddFtdi("ttyUSB7", instrument.SlavePath());
        const std::string port = session.PortOf("ttyUSB7");
        const std::string file = SwitchesOnFile(c.names, port);
        MakeProject(session, c.type, "Vol", file);
        OpenProjectAsUser(c.type, "Vol");
        // A project can open in mission phase; the test moves to preparation before the board is
        // connected.
        if (Form_Base->FPhase == mpMission) session.EnterPreparation();
        StationEmulator& board = ConnectBoard(session);
        Form_Base->BitBtn_Mesures->click();
        ASSERT_TRUE(Form_8Measures->isVisible());

        // The window shows what the file says.
        const auto expectFileSettings = [&] {
            EXPECT_TRUE(Form_8Measures->CheckBox_UseSD->isChecked());
            EXPECT_TRUE(Form_8Measures->CheckBox_UseExternSerialData->isChecked());
            EXPECT_TRUE(Form_8Measures->CheckBox_Redirection->isChecked());
            EXPECT_FALSE(Form_8Measures->SerialPortList_Ext->isHidden());
            EXPECT_EQ(Form_8Measures->SerialPortList_Ext->Text().toStdString(), port);
            EXPECT_EQ(Form_8Measures->ComboBox_Recurrence->currentText(), "30 mn");
            EXPECT_EQ(Form_8Measures->Edit_Recurrence->text(), "1800");
            EXPECT_FALSE(Form_8Measures->FModified);
        };
        expectFileSettings();

        Form_8Measures->BitBtn_Save->click();
        std::vector<std::string> sent = c.periodAndNames;
        // The switches follow, external data before SD, both on as in the file.
        sent.insert(sent.end(), {"$XS1%\r\n", "$SD1%\r\n"});
        EXPECT_TRUE(board.WaitForCommand("$SD1%\r\n", kTimeoutMs));
        EXPECT_EQ(Commands(board), sent);
        EXPECT_EQ(ReadFileBytes(Form_8Measures->DisplayFilePath()), file);
        expectFileSettings();

        // The board update sends the same flags.
        const std::vector<std::string> saved = Flags(board);
        board.ClearCommands();
        Form_8Measures->ProgramBoardMeasures();
        // The update sends four commands (mode, SD, file name and external data), plus the period
        // and the names for Pludo2.
        const std::size_t update = 4 + c.periodAndNames.size();
        EXPECT_TRUE(WaitUntil([&] { return board.Commands().size() == update; }, kTimeoutMs));
        EXPECT_EQ(Flags(board), saved);

        // Switches changed and cancelled: the window is the file's again, and so is a save.
        Form_Base->BitBtn_Mesures->click();
        Form_8Measures->CheckBox_UseSD->click();
        Form_8Measures->CheckBox_UseExternSerialData->click();
        // Clearing external data sets the period to 2, so the cancel must bring 1800 back.
        ASSERT_EQ(Form_8Measures->Edit_Recurrence->text(), "2");
        Form_8Measures->BitBtn_Annuler->click();
        expectFileSettings();
        board.ClearCommands();
        // Reopened and saved without changes, the window sends and writes exactly what the first
        // save did.
        Form_Base->BitBtn_Mesures->click();
        Form_8Measures->BitBtn_Save->click();
        EXPECT_TRUE(board.WaitForCommand("$SD1%\r\n", kTimeoutMs));
        EXPECT_EQ(Commands(board), sent);
        EXPECT_EQ(ReadFileBytes(Form_8Measures->DisplayFilePath()), file);
    }
}

// ---- names that would break the board's commands

TEST(BalloonSave, EveryChannelNameReachesTheBoardInOneWellFormedCommand) {
    LinkSession session;
    session.OpenNewProject("Pludo2");
    // The names hold %, a comma and a $-command, bytes that frame or separate the board's
    // commands; NUMBER = 0 gives no graph.
    const std::string file =
        "[RECURRENCE]\r\n00600\r\n[DATA STORAGE]\r\nSDCard=FALSE\r\n[EXTERN DATA]\r\n"
        "Serial=FALSE\r\nSerialPortRedirection=COM---\r\n[DISPLAY]\r\n[CHANNELS]\r\n"
        "CHANNEL_1 = a%b\r\nCHANNEL_2 = c,d\r\nCHANNEL_3 = $SD1\r\n\r\nCOLOR_1 = clRed\r\n\r\n"
        "[GRAPHS]\r\nNUMBER = 0\r\n";
    LoadChannels(file);
    StationEmulator& board = ConnectBoard(session);
    // %, commas and $ are dropped from each name sent, and channels 4 to 8 keep the protocol's
    // names.
    const std::string names = "$DCN,ab,cd,SD1,Hum,Son,UV,CO2,Bat%\r\n";

    Form_8Measures->ProgramBoardMeasures();
    ASSERT_TRUE(board.WaitForCommand(names, kTimeoutMs));
    const std::vector<std::string> update = Commands(board);
    ASSERT_FALSE(update.empty());
    EXPECT_EQ(update.back(), names);
    // No name was cut into a command of its own.
    EXPECT_EQ(std::count(update.begin(), update.end(), "$SD1%\r\n"), 0);

    // Typed and pasted names lose those bytes as they go into the editor.
    board.ClearCommands();
    Form_8Measures->show();
    // Clicking name label 4 opens the editor on it.
    QTest::mouseClick(Form_8Measures->FNameLabels[4], Qt::LeftButton);
    QLineEdit* editor = Form_8Measures->Edit_ChannelName;
    editor->selectAll();
    QTest::keyClicks(editor, "H%u,m$");
    // The typed %, comma and $ never reach the editor, so selecting all and typing these keys
    // leaves Hum.
    EXPECT_EQ(editor->text(), "Hum");
    QApplication::clipboard()->setText(QStringLiteral("i%\r\n,$d"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    // Of the pasted text only i and d remain, added after Hum.
    EXPECT_EQ(editor->text(), "Humid");
    // Return commits the edit to label 4.
    QTest::keyClick(editor, Qt::Key_Return);
    Form_8Measures->BitBtn_Save->click();
    ASSERT_TRUE(board.WaitForCommand("$SD0%\r\n", kTimeoutMs));
    // The Pludo2 save sends the file's 00600 period, then the names, then the switches, both off.
    EXPECT_EQ(Commands(board),
              (std::vector<std::string>{"$P00600%\r\n", "$DCN,ab,cd,SD1,Humid,Son,UV,CO2,Bat%\r\n",
                                        "$XS0%\r\n", "$SD0%\r\n"}));
    // The file keeps the names as they were read.
    const std::string saved = ReadFileBytes(Form_8Measures->DisplayFilePath());
    // Only the edited name changed in the file; the others keep the bytes the board did not get.
    for (const char* line : {"CHANNEL_1 = a%b\r\n", "CHANNEL_2 = c,d\r\n", "CHANNEL_3 = $SD1\r\n",
                             "CHANNEL_4 = Humid\r\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
}

TEST(BalloonSave, ANameStillBeingTypedIsSavedAndSentButDroppedByTheCancel) {
    LinkSession session;
    session.OpenNewProject("Pludo2");
    LoadChannels();
    StationEmulator& board = ConnectBoard(session);
    Form_Base->BitBtn_Mesures->click();
    QLineEdit* editor = Form_8Measures->Edit_ChannelName;

    QTest::mouseClick(Form_8Measures->FNameLabels[3], Qt::LeftButton);
    editor->selectAll();
    QTest::keyClicks(editor, "Autre");
    Form_8Measures->BitBtn_Annuler->click();
    EXPECT_EQ(Form_8Measures->FNameLabels[3]->text(), "Lum");

    Form_Base->BitBtn_Mesures->click();
    QTest::mouseClick(Form_8Measures->FNameLabels[2], Qt::LeftButton);
    editor->selectAll();
    QTest::keyClicks(editor, "Dist2");  // no Enter
    // The save commits the editor's text itself, so Dist2 goes to the board, to the file and to
    // label 2.
    Form_8Measures->BitBtn_Save->click();
    ASSERT_TRUE(board.WaitForCommand("$SD0%\r\n", kTimeoutMs));
    // Command 0 is the period and command 1 is the names.
    EXPECT_EQ(Commands(board)[1], "$DCN,Temp,Dist2,Lum,Hum,Son,UV,CO2,Bat%\r\n");
    const std::string saved = ReadFileBytes(Form_8Measures->DisplayFilePath());
    EXPECT_NE(saved.find("CHANNEL_2 = Dist2\r\nCHANNEL_3 = Lum\r\n"), std::string::npos);
    EXPECT_EQ(Form_8Measures->FNameLabels[2]->text(), "Dist2");
}

TEST(BalloonProgramming, AnAccentedProjectNameIsCutBetweenTwoCharacters) {
    LinkSession session;
    // The new project's name typed key by key, accents included, as a keyboard sends them.
    const QString name = QString::fromUtf8("Vol \xC3\xA9t\xC3\xA9 1");
    Form_Start->FProjectType = "Ballon";
    Form_Start->FTypeTemplateDir = Form_Start->FProjectTypesDir + "Ballon/";
    Form_Start->hide();
    Form_Base->FProjectDialogMode = pdmNewProject;
    Form_Projet->show();
    Form_Projet->LabeledEdit_Name->selectAll();
    for (const QChar character : name) {
        // Each key event carries one character as its text, with no key code.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(Form_Projet->LabeledEdit_Name, &press);
    }
    Form_Projet->BitBtn_OK->click();
    ASSERT_EQ(Form_Start->FProjectName, name.toStdString());
    LoadChannels();
    StationEmulator& board = ConnectBoard(session);
    Form_8Measures->ProgramBoardMeasures();
    ASSERT_TRUE(board.WaitForCommand("$XS0%\r\n", kTimeoutMs));
    const std::vector<std::string> commands = Commands(board);
    // For a Ballon project the update is mode, SD, file name and external data, so the file name
    // is command 2.
    ASSERT_EQ(commands.size(), 4u);
    // The eight-byte field holds "Vol ", a two-byte accented letter and t, seven bytes in all; the
    // next two-byte letter does not fit, so one underscore fills the last byte.
    EXPECT_EQ(commands[2], "$SDN=Vol \xC3\xA9t_%\r\n") << Visible(commands[2]);
}

// ---- a series of test measures and the end of the link

namespace {

// A series of requests without end, started with the board linked.
void StartEndlessSeries() {
    Form_8Measures->RadioButton_Automatique->click();
    // A count of 0 gives a run that never ends by itself.
    Form_8Measures->Edit_nFrames->setText("0");
    Form_8Measures->Button_Mesure->click();
    ASSERT_EQ(Form_8Measures->Button_Mesure->text(), "Stop");
    ASSERT_TRUE(Form_8Measures->Timer_TestMeasures->isActive());
}

void ExpectSeriesStopped() {
    EXPECT_FALSE(Form_8Measures->Timer_TestMeasures->isActive());
    EXPECT_EQ(Form_8Measures->Button_Mesure->text(), "Start");
    EXPECT_EQ(Form_8Measures->Edit_nFrames->text(), "0");
    EXPECT_TRUE(Form_8Measures->GroupBox_ExternSerialData->isEnabled());
}

}  // namespace

TEST(BalloonTestMeasures, ASeriesEndsWithTheLinkAndTheMissionRecordsEveryLine) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    SetCallObserver(nullptr);
    SetPauseObserver(nullptr);

    {
        SCOPED_TRACE("disconnected");
        ConnectBoard(session);
        StartEndlessSeries();
        // Clicking the connection button while a board is linked takes the board off the link.
        session.Click("BitBtn_Connexion");
        ASSERT_EQ(Form_Base->FDeviceKind, dkNone);
        ExpectSeriesStopped();
        // The board's port is removed so that the next case connects a device again.
        session.RemovePort("ttyUSB0");
    }
    {
        SCOPED_TRACE("unplugged");
        StationEmulator& board = ConnectBoard(session);
        StartEndlessSeries();
        // The unplugged board drops the link, which the wait below detects.
        board.Unplug();
        ASSERT_TRUE(WaitUntil([] { return Form_Base->FDeviceKind == dkNone; }, kTimeoutMs));
        ExpectSeriesStopped();
        session.RemovePort("ttyUSB0");
    }
    {
        SCOPED_TRACE("mission begins");
        ConnectBoard(session);
        StartEndlessSeries();
        // Entering mission stops the series, and the board is then disconnected by hand.
        session.EnterMission();
        ExpectSeriesStopped();
        session.Click("BitBtn_Connexion");
        ASSERT_EQ(Form_Base->FDeviceKind, dkNone);
        session.RemovePort("ttyUSB0");
    }

    // A station linked and a mission of a few seconds recorded: the journal holds every good
    // measure line, none taken for a test answer.
    StationEmulator& station = session.AddUsbDevice('S', "ST123456");
    ASSERT_TRUE(session.ConnectUsb());
    MissionPlan plan;
    plan.lines = 300;
    // 300 lines at up to 100 a second, one bad line in nine.
    plan.linesPerSecond = 100;
    plan.badEvery = 9;
    plan.seed = 3;
    station.SetMissionPlan(plan);
    const unsigned long long before = session.Consumed();
    emit Form_Base->Image_RecordActivate->clicked(Form_Base->Image_RecordActivate);
    ASSERT_TRUE(station.WaitMissionSent(kStreamTimeoutMs));
    const std::vector<std::string> sent = station.SentMissionLines();
    ASSERT_TRUE(session.WaitForConsumed(before, LinkBytes(sent), kStreamTimeoutMs));
    EXPECT_EQ(Form_Base->FLinkState, lsAcquiring);
    emit Form_Base->Image_StopActivate->clicked(Form_Base->Image_StopActivate);
    // The close-file timer's handler is called directly, so the journal is finished before it is
    // read.
    Form_Base->Timer_CloseFileTimer();
    TExpectedRecording expected;
    expected.Add(sent);
    EXPECT_EQ(ReadFileBytes(Form_Base->FDataStem + "001.csv"), expected.data);
    for (const std::string& command : Commands(station)) EXPECT_NE(command, "$D?%");
}

TEST(BalloonTestMeasures, ARequestWaitsWhileAnotherExchangeHoldsTheLink) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    StationEmulator& board = ConnectBoard(session);
    SetCallObserver(nullptr);
    Form_8Measures->RadioButton_Automatique->click();
    Form_8Measures->Edit_nFrames->setText("1");
    Form_8Measures->Button_Mesure->click();
    // The ticks are given here rather than waited for.
    Form_8Measures->Timer_TestMeasures->stop();
    ASSERT_EQ(Form_8Measures->Edit_Recurrence->text(), "2");

    // The text-message test owns the lines of the board while it lasts.
    Form_Base->BitBtn_GSM->click();
    Form_GSM->ToggleBox_SMSTest->click();
    ASSERT_EQ(Form_Base->FLinkState, lsSmsTest);
    // Two ticks while the link is held: no request is sent and the run goes on.
    Form_8Measures->Timer_TestMeasuresTimer();
    Form_8Measures->Timer_TestMeasuresTimer();
    EXPECT_EQ(Form_Base->FLinkState, lsSmsTest);
    EXPECT_EQ(Form_8Measures->Button_Mesure->text(), "Stop");

    Form_GSM->ToggleBox_SMSTest->click();
    // Once the SMS test stops, two more ticks send the one request and end the run.
    Form_8Measures->Timer_TestMeasuresTimer();
    Form_8Measures->Timer_TestMeasuresTimer();
    EXPECT_EQ(Form_8Measures->Button_Mesure->text(), "Start");
    ASSERT_TRUE(board.WaitForCommand("$D?%", kTimeoutMs));
    // Stopping the SMS test sends no command; the board got only the test's start and the request.
    EXPECT_EQ(Commands(board), (std::vector<std::string>{"$GSMT%\r\n", "$D?%"}));
}
