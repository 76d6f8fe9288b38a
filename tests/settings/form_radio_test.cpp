// The radio window: reading the project's radio file into the selector, the radio commands and
// their pause, saving and cancelling, and what the window shows of the connected device.
#include "settings/form_radio.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/forms.h"
#include "app/pause.h"
#include "console/form_base.h"
#include "settings/form_radio_selector.h"
#include "settings_bench.h"
#include "support/wait_until.h"
#include "workspace/form_projet.h"

namespace {

using namespace std::string_literals;

// The save bar's resting colour; while the choice differs from the file, Timer_BlinkTimer
// alternates the panel between this and kBlink.
const QColor kButtons(0xE1, 0xE1, 0xE1);
const QColor kBlink(0x80, 0x80, 0x80);

// Builds a radio file in the form the reader takes: a [RADIO] section with VALUE and POWER, then a
// [LIST] section with one channel per line, every line ended by CR LF. An empty list leaves the
// [LIST] header with nothing under it.
std::string RadioFile(const std::string& value, const std::string& power,
                      const std::vector<std::string>& list) {
    std::string file = "[RADIO]\r\nVALUE = " + value + "\r\nPOWER = " + power + "\r\n[LIST]\r\n";
    for (const std::string& line : list) file += line + "\r\n";
    return file;
}

// The channel in use is the first of three, so the selector starts on index 0 and a turn to 1 or 2
// is a change.
const std::string kBallonRadio = RadioFile("869.450", "20", {"869.450", "869.525", "869.600"});

// Both steps are needed: reading fills Radio() and the labels, and the fill puts the list on the
// selector and points it at the channel in use.
void Load() {
    Form_Radio->ReadRadioFile();
    Form_Radio->FillFrequencySelector();
}

// A click on the selector at the position of an item, as the user turns the knob.
void TurnTo(int index) {
    TuESelector* selector = Form_Radio->uESelector_Frequency;
    // PositionAngle is in tenths of a degree, so it is divided by 10 before being turned into
    // radians; 1800 gives 180 degrees.
    const double radians = selector->PositionAngle(index) / 10.0 * std::numbers::pi / 180.0;
    const QPointF centre = QRectF(selector->rect()).center();
    // The click point is 60 pixels from the centre, with angle zero straight below it. For 180
    // degrees, sin is 0 and cos is -1, so the click lands 60 pixels above the centre.
    const QPointF at = centre + QPointF(-std::sin(radians), std::cos(radians)) * 60.0;
    QTest::mouseClick(selector, Qt::LeftButton, {}, at.toPoint());
}

// The colour of the save bar, compared with kButtons and kBlink.
QColor PanelColour(const QWidget* panel) {
    return panel->palette().color(QPalette::Window);
}

TEST(RadioWindow, SendsTheTypeTableThenHalfASecondLaterTheChannelInUse) {
    const struct {
        const char* type;
        std::string radio;
        std::string table;
        std::string choice;
    } cases[] = {
        {"Ballon", kBallonRadio,
         "$F&9450\xD9\x5C\xCD"
         "9525\xD9\x61\x9A"
         "9600\xD9\x66\x66%\r\n"s,
         "$F=9450%\r\n"},
        {"Fusee", RadioFile("868.950", "14", {"868.800", "868.950", "869.100"}),
         "$F&8800\xD9\x33\x33"
         "8950\xD9\x3C\xCD"
         "9100\xD9\x46\x66%\r\n"s,
         "$F=8950%\r\n"},
        // No table for this type: only the choice, still after the pause.
        {"Pludo2", RadioFile("869.525", "10", {"869.525"}), "", "$F=9525%\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        SettingsBench bench;
        bench.OpenProject(c.type, c.radio, "");
        Load();
        bench.Connect(DeviceKind::Station);
        std::vector<std::string> atPause;
        // The observer gets each pause's length in milliseconds. Recording what the device has
        // received at that moment shows that the whole table went out before the pause and the
        // choice only after it.
        SetPauseObserver(
            [&](int ms) { atPause.push_back(std::to_string(ms) + " " + bench.Received()); });

        Form_Radio->SendRadioSettings();
        SetPauseObserver(nullptr);

        // Exactly one pause of 500 ms. For Pludo2 the entry is "500 " because nothing has been
        // sent yet, but the pause still happens.
        EXPECT_EQ(atPause, std::vector<std::string>{"500 " + c.table});
        EXPECT_EQ(bench.Received(), c.table + c.choice);
        // The radio window and the main window both show the frequency held in Radio().
        const QString frequency = QString::fromStdString(Form_Radio->Radio().Frequency);
        EXPECT_EQ(Form_Radio->Label_Frequency->text(), frequency);
        EXPECT_EQ(Form_Base->Label_Frequency->text(), frequency);
    }
}

TEST(RadioWindow, SelectorTakesItsAnglesFromTheChannelCountAndPointsAtTheSavedChannel) {
    const struct {
        std::vector<std::string> list;
        int minAngle, maxAngle, index;
    } cases[] = {{{"869.450"}, 1800, 1800, 0},
                 {{"869.300", "869.450"}, 1350, 2250, 1},
                 {{"869.300", "869.450", "869.600", "869.700"}, 600, 3000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.size());
        SettingsBench bench;
        bench.OpenProject("Ballon", RadioFile("869.450", "14", c.list), "");
        Load();
        TuESelector* selector = Form_Radio->uESelector_Frequency;
        EXPECT_EQ(selector->MinAngle(), c.minAngle);
        EXPECT_EQ(selector->MaxAngle(), c.maxAngle);
        EXPECT_EQ(selector->Items().size(), static_cast<int>(c.list.size()));
        EXPECT_EQ(selector->ItemIndex(), c.index);
        EXPECT_EQ(Form_Radio->Label_Frequency->text(), "869.450 MHz");
        EXPECT_EQ(Form_Base->Label_Frequency->text(), "869.450 MHz");
        EXPECT_EQ(Form_Radio->Label_Power->text(), "14dBm");
        // Loading is not a change: Modified stays false until the knob moves.
        EXPECT_FALSE(Form_Radio->Modified());
    }
}

TEST(RadioWindow, ChannelMissingFromTheListStaysInUseAndNothingOutsideTheListIsRead) {
    SettingsBench bench;
    bench.OpenProject("Ballon", kBallonRadio, "");
    Load();
    ASSERT_EQ(Form_Radio->uESelector_Frequency->ItemIndex(), 0);
    // Leaves ItemIndex at 2, so the loads below show that the old position is not carried into a
    // list that no longer has it.
    TurnTo(2);  // the knob left on the third channel

    // A project whose list is shorter and does not hold its channel, then one with no list.
    for (const std::vector<std::string>& list :
         {std::vector<std::string>{"868.800 "}, std::vector<std::string>{}}) {
        bench.OpenProject("Ballon", RadioFile("868.800", "14", list), "");
        Load();
        // -1 means no item is chosen. The channel in use still shows in Radio().Selected and in
        // the label.
        EXPECT_EQ(Form_Radio->uESelector_Frequency->ItemIndex(), -1);
        EXPECT_EQ(Form_Radio->uESelector_Frequency->Items().size(), static_cast<int>(list.size()));
        EXPECT_EQ(Form_Radio->Radio().Selected, "868.800 MHz");
        EXPECT_EQ(Form_Radio->Label_Frequency->text(), "868.800 MHz");
    }
}

TEST(RadioWindow, WrongFileShowsItsErrorNumberAndKeepsTheChannelsOfTheLastGoodFile) {
    SettingsBench bench;
    bench.OpenProject("Ballon", kBallonRadio, "");
    Load();
    // The lowercase "[radio]" header makes the reader refuse the whole file.
    bench.OpenProject("Fusee", "[radio]\r\nVALUE = 868.800\r\nPOWER = 14\r\n[LIST]\r\n868.800\r\n",
                      "");
    Load();
    // Only one dialog, carrying the error number. Radio() and the selector keep the three channels
    // of kBallonRadio.
    ASSERT_EQ(bench.Windows().Dialogs().size(), 1u);
    EXPECT_EQ(bench.Windows().Dialogs()[0].text, "Radio Error #1");
    EXPECT_EQ(Form_Radio->Radio().Frequency, "869.450 MHz");
    EXPECT_EQ(Form_Radio->uESelector_Frequency->Items().size(), 3);

    // A missing file: nothing at all.
    bench.OpenProject("Fusee", "", "", "Other");
    Load();
    EXPECT_EQ(bench.Windows().Dialogs().size(), 1u);
    EXPECT_EQ(Form_Radio->Radio().Frequency, "869.450 MHz");
}

TEST(RadioWindow, TurningTheKnobMarksTheChoiceAndTheSaveBarBlinksUntilTurnedBack) {
    SettingsBench bench;
    bench.OpenProject("Ballon", kBallonRadio, "");
    Load();
    Form_Radio->show();

    TurnTo(1);
    EXPECT_EQ(Form_Radio->Label_Frequency->text(), "869.525 MHz");
    EXPECT_TRUE(Form_Radio->Modified());
    // While Modified is true, each tick flips the panel colour: blink, then resting, then blink
    // again. The panel is therefore left blinking before the knob is turned back.
    Form_Radio->Timer_BlinkTimer();
    EXPECT_EQ(PanelColour(Form_Radio->Panel_Buttons), kBlink);
    Form_Radio->Timer_BlinkTimer();
    EXPECT_EQ(PanelColour(Form_Radio->Panel_Buttons), kButtons);
    Form_Radio->Timer_BlinkTimer();

    // Back on the file's channel, Modified clears, and the next tick restores the resting colour
    // instead of flipping it.
    TurnTo(0);
    EXPECT_FALSE(Form_Radio->Modified());
    Form_Radio->Timer_BlinkTimer();
    EXPECT_EQ(PanelColour(Form_Radio->Panel_Buttons), kButtons);
}

TEST(RadioWindow, SaveSendsWritesAndHidesASecondLaterTellingWhatWasProgrammed) {
    const struct {
        const char* label;
        int kind;  // 0: nothing connected
        const char* message;
    } cases[] = {{"Nothing", 0, "Fichier OK"},
                 {"Board", 1, "Carte et Fichier OK"},
                 {"Station", 2, "Station et Fichier OK"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SettingsBench bench;
        bench.OpenProject("Ballon", kBallonRadio, "");
        Load();
        if (c.kind != 0) bench.Connect(c.kind == 1 ? DeviceKind::Board : DeviceKind::Station);
        Form_Radio->show();
        TurnTo(1);
        // Clears anything recorded earlier, so the trace holds only what the save calls.
        SetCallTraceEnabled(true);
        TakeCallTrace();

        Form_Radio->BitBtn_Save->click();

        // The commands go out whatever is connected.
        EXPECT_EQ(TakeCallTrace(),
                  (std::vector<std::string>{"SendRadioSettings", "FillFrequencySelector"}));
        SetCallTraceEnabled(false);
        // The file gets the new VALUE; POWER and the list are written back as they were read.
        EXPECT_EQ(bench.ReadProjectFile(".radio"),
                  RadioFile("869.525", "20", {"869.450", "869.525", "869.600"}));
        EXPECT_FALSE(Form_Radio->Modified());
        // The message names what was programmed besides the file, so it depends on the device
        // connected.
        EXPECT_EQ(Form_Radio->Label_Message->text(), c.message);
        EXPECT_FALSE(Form_Radio->Label_Message->isHidden());
        EXPECT_EQ(Form_Radio->uESelector_Frequency->ItemIndex(), 1);
        if (c.kind != 0) {
            // Written by now; the device's side of the line reads it a moment later.
            const std::string choice = "$F=9525%\r\n";
            // Waits until the received bytes end with the command for the new channel; 15000 is
            // only a time limit.
            EXPECT_TRUE(WaitUntil(
                [&] {
                    const std::string received = bench.Received();
                    return received.size() >= choice.size() &&
                           received.compare(received.size() - choice.size(), choice.size(),
                                            choice) == 0;
                },
                15000))
                << bench.Received();
        }
        // The window and its message hide on their own after a successful save.
        EXPECT_TRUE(WaitUntil([] { return Form_Radio->isHidden(); }, 15000));
        EXPECT_TRUE(Form_Radio->Label_Message->isHidden());
    }
}

// Each command the device received holds one "$", at its start, and one "%", before its CR LF.
void ExpectWholeCommands(const StationEmulator& device) {
    for (const ReceivedCommand& command : device.Commands()) {
        SCOPED_TRACE(command.bytes);
        // At least four bytes: the "$" plus "%\r\n".
        ASSERT_GE(command.bytes.size(), 4u);
        EXPECT_EQ(command.bytes[0], '$');
        // The search from index 1 must first hit the "%" at size minus 3, so no "$", "%", CR or LF
        // occurs inside the command.
        EXPECT_EQ(command.bytes.find_first_of("$%\r\n", 1), command.bytes.size() - 3);
        EXPECT_EQ(command.bytes.substr(command.bytes.size() - 3), "%\r\n");
    }
}

TEST(RadioWindow, ValuesFromTheFileGoOutAsOneWholeCommandAndASaveKeepsTheFileAsItWas) {
    const struct {
        const char* label;
        std::string radio;
        const char* choice;
        int index;  // of the channel in use on the selector
    } cases[] = {
        {"PercentInTheValue", RadioFile("869.4%50", "20", {"869.450", "869.4%50"}), "$F=9450%\r\n",
         1},
        // The code's last place falls on the unit's blank, as for any short value.
        {"DollarInTheValue", RadioFile("$869.45", "20", {"$869.45"}), "$F=945 %\r\n", 0},
        {"ShortValue", RadioFile("869.45", "20", {"869.45", "869.5"}), "$F=945 %\r\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SettingsBench bench;
        bench.OpenProject("Ballon", c.radio, "");
        Load();
        StationEmulator& board = bench.Connect(DeviceKind::Board);
        // Activation updates the window for the board just connected before Save is clicked.
        Form_Radio->FormActivate();
        Form_Radio->show();

        Form_Radio->BitBtn_Save->click();

        // Two commands are expected: the table and then the channel in use. Events run 50 ms more
        // so that a third command would fail the size check.
        ASSERT_TRUE(WaitUntil([&] { return board.Commands().size() >= 2; }, 15000));
        RunEventsFor(50);
        const std::vector<ReceivedCommand> commands = board.Commands();
        ASSERT_EQ(commands.size(), 2u);
        ExpectWholeCommands(board);
        // "%" and "$" are left out of the value: "869.4%50" gives 9450, and "$869.45" gives the
        // same code as "869.45".
        EXPECT_EQ(commands[1].bytes, c.choice);
        // With no turn, the save writes the file back byte for byte, odd values included.
        EXPECT_EQ(bench.ReadProjectFile(".radio"), c.radio);
        // VALUE is matched against the list as written, so "869.4%50" is found at index 1.
        EXPECT_EQ(Form_Radio->uESelector_Frequency->ItemIndex(), c.index);
        EXPECT_FALSE(Form_Radio->Modified());
    }
}

TEST(RadioWindow, FileThatCannotBeReadIsToldAndWhatIsOnShowIsNeitherSavedNorSent) {
    const struct {
        const char* label;
        std::string radio;  // empty: none
        bool folder;        // a folder in the file's place
    } cases[] = {
        {"Missing", "", false},
        {"Folder", "", true},
        {"WrongStructure", "[RADIO]\r\nvalue = 868.800\r\nPOWER = 14\r\n[LIST]\r\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SettingsBench bench;
        bench.OpenProject("Ballon", kBallonRadio, "");
        Load();
        // The fourth argument moves to a project named "Other", so the earlier good file is not
        // the one read.
        bench.OpenProject("Fusee", c.radio, "", "Other");
        const std::string path = bench.ProjectFile(".radio");
        // A directory in the file's place cannot be read as the radio file.
        if (c.folder) std::filesystem::create_directories(path + "/inside");
        Load();
        // RadioRead tells whether the last load succeeded. The problem label shows the reason
        // after a fixed French prefix.
        EXPECT_FALSE(Form_Radio->RadioRead());
        EXPECT_FALSE(Form_Radio->Label_FileProblem->isHidden());
        EXPECT_TRUE(Form_Radio->Label_FileProblem->text().startsWith("Fichier radio non lu : "))
            << Form_Radio->Label_FileProblem->text().toStdString();
        StationEmulator& board = bench.Connect(DeviceKind::Board);
        Form_Radio->FormActivate();
        Form_Radio->show();

        // Neither the board update nor a station's identification sends it.
        std::string reason;
        // With no file read, SendRadioSettings returns false and fills the reason it is given.
        EXPECT_FALSE(Form_Radio->SendRadioSettings(&reason));
        EXPECT_EQ(reason, "Fichier radio non lu : aucun canal envoyé");
        // A change followed by Save: the label then says nothing is saved or sent, no success
        // message shows, and the message timer does not start.
        TurnTo(1);
        Form_Radio->BitBtn_Save->click();

        EXPECT_EQ(Form_Radio->Label_FileProblem->text(),
                  QString::fromUtf8("Fichier radio non lu : rien n'est enregistré ni envoyé"));
        EXPECT_TRUE(Form_Radio->Label_Message->isHidden());
        EXPECT_FALSE(Form_Radio->Timer_Message->isActive());
        // ReadProjectFile gives "<no file>" when there is none. A badly structured file keeps its
        // content.
        if (c.folder)
            EXPECT_TRUE(std::filesystem::is_directory(path));
        else
            EXPECT_EQ(bench.ReadProjectFile(".radio"), c.radio.empty() ? "<no file>" : c.radio);
        // Lets any delayed command come out before checking that the device got nothing.
        RunEventsFor(100);
        EXPECT_EQ(bench.Received(), "");
        EXPECT_TRUE(board.ProgrammingLog().empty());
    }

    // A file read whole again clears the complaint.
    SettingsBench bench;
    // An empty radio argument leaves the project without a radio file, so the complaint shows
    // first.
    bench.OpenProject("Ballon", "", "");
    Load();
    ASSERT_FALSE(Form_Radio->Label_FileProblem->isHidden());
    bench.OpenProject("Ballon", kBallonRadio, "", "Good");
    Load();
    EXPECT_TRUE(Form_Radio->RadioRead());
    EXPECT_TRUE(Form_Radio->Label_FileProblem->isHidden());
}

TEST(RadioWindow, SaveThatCannotWriteTheFileSendsNothingAndSaysSoInFrench) {
    SettingsBench bench;
    bench.OpenProject("Ballon", kBallonRadio, "");
    Load();
    StationEmulator& board = bench.Connect(DeviceKind::Board);
    Form_Radio->FormActivate();
    Form_Radio->show();
    TurnTo(1);
    // A folder has taken the file's place: the file cannot be replaced.
    const std::string path = bench.ProjectFile(".radio");
    // Removing the file and making a directory at its path means the save cannot write there.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path + "/inside");

    Form_Radio->BitBtn_Save->click();

    const auto& dialogs = bench.Windows().Dialogs();
    // A single error dialog, whose text starts with the French sentence.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, TDialogKind::Error);
    EXPECT_TRUE(dialogs[0].text.startsWith(
        QString::fromUtf8("Les réglages radio n'ont pas été enregistrés ni envoyés.\n"
                          "Impossible d'écrire le fichier ")))
        << dialogs[0].text.toStdString();
    EXPECT_FALSE(Form_Radio->Label_FileProblem->isHidden());
    // The choice stays a pending change, and Radio() keeps the file's channel.
    EXPECT_TRUE(Form_Radio->Modified());
    EXPECT_EQ(Form_Radio->Radio().Frequency, "869.450 MHz");
    EXPECT_TRUE(Form_Radio->Label_Message->isHidden());
    // This waits longer than the second after which a successful save hides the window; here the
    // window stays shown.
    RunEventsFor(1200);
    EXPECT_FALSE(Form_Radio->isHidden());
    EXPECT_EQ(bench.Received(), "");
    EXPECT_TRUE(board.Commands().empty());
}

TEST(RadioWindow, CancelGoesBackToTheSavedChannelAndHidesAtOnce) {
    SettingsBench bench;
    bench.OpenProject("Ballon", kBallonRadio, "");
    Load();
    Form_Radio->show();
    TurnTo(2);

    // Cancel puts the selector back on the file's channel and writes nothing.
    Form_Radio->BitBtn_Cancel->click();

    EXPECT_TRUE(Form_Radio->isHidden());
    EXPECT_FALSE(Form_Radio->Modified());
    EXPECT_EQ(Form_Radio->uESelector_Frequency->ItemIndex(), 0);
    EXPECT_EQ(Form_Radio->Label_Frequency->text(), "869.450 MHz");
    EXPECT_EQ(bench.ReadProjectFile(".radio"), kBallonRadio);
}

TEST(RadioWindow, ActivationShowsTheConnectedDeviceAndWhatSaveDoes) {
    SettingsBench bench;
    // The tooltips are built from the project's identifiers and from the main window's device type
    // and connected-device labels.
    Form_Projet->Label_BoardId->setText("BRD-0007");
    Form_Projet->Label_StationId->setText("ST123456");
    Form_Base->Label_DeviceType->setText("CARTE");
    Form_Base->Label_DeviceConnected->setText("BRD-0007");
    const struct {
        int kind;
        bool board, station;
        int width;
        const char* caption;
    } cases[] = {{dkNone, false, false, 100, "Enregistrer"},
                 {dkBoard, true, false, 250, "Enregistrer et Programmer"},
                 {dkStation, false, true, 250, "Enregistrer et Programmer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // FDeviceKind is set directly, so each case changes only what activation reads.
        Form_Base->FDeviceKind = c.kind;
        Form_Radio->FormActivate();
        // One image of each pair shows. Image_BoardToUpdate stays hidden in every case.
        EXPECT_EQ(Form_Radio->Image_BoardConnected->isHidden(), !c.board);
        EXPECT_EQ(Form_Radio->Image_BoardNoConnected->isHidden(), c.board);
        EXPECT_TRUE(Form_Radio->Image_BoardToUpdate->isHidden());
        EXPECT_EQ(Form_Radio->Image_StationConnected->isHidden(), !c.station);
        EXPECT_EQ(Form_Radio->Image_StationNoConnected->isHidden(), c.station);
        // Save gets the wider button and the longer caption when a board or a station is
        // connected.
        EXPECT_EQ(Form_Radio->BitBtn_Save->width(), c.width);
        EXPECT_EQ(Form_Radio->BitBtn_Save->text(), c.caption);
        EXPECT_TRUE(Form_Radio->BitBtn_Save->isEnabled());
    }
    EXPECT_EQ(Form_Radio->Image_BoardNoConnected->toolTip(),
              QString::fromUtf8("Carte BRD-0007 non connectée"));
    EXPECT_EQ(Form_Radio->Image_StationNoConnected->toolTip(),
              QString::fromUtf8("Station ST123456 non connectée"));
    EXPECT_EQ(Form_Radio->Image_BoardConnected->toolTip(), "CARTE BRD-0007");
}

TEST(RadioWindow, JournalSlidesOpenOverTheGroupBoxAndClosedAgain) {
    SettingsBench bench;
    Form_Radio->show();
    // The height the journal reaches when fully open.
    const int full = Form_Radio->GroupBox_Frequency->height();

    QTest::mouseClick(Form_Radio->Image_JournalRadio, Qt::LeftButton);
    // The states seen here are 1 while opening, 0 when open, 3 while closing and 2 when closed.
    EXPECT_EQ(Form_Radio->JournalState(), 1);
    // One tick grows the memo to 20 pixels.
    Form_Radio->Timer_JournalTimer();
    EXPECT_EQ(Form_Radio->Memo_Journal->height(), 20);
    // A click while it opens only lets it go on.
    QTest::mouseClick(Form_Radio->Image_JournalRadio, Qt::LeftButton);
    EXPECT_EQ(Form_Radio->JournalState(), 1);
    // The timer keeps growing the memo until it matches the group box, then stops.
    ASSERT_TRUE(WaitUntil([] { return Form_Radio->JournalState() == 0; }, 15000));
    EXPECT_EQ(Form_Radio->Memo_Journal->height(), full);
    EXPECT_FALSE(Form_Radio->Timer_Journal->isActive());

    QTest::mouseClick(Form_Radio->Image_JournalRadio, Qt::LeftButton);
    EXPECT_EQ(Form_Radio->JournalState(), 3);
    ASSERT_TRUE(WaitUntil([] { return Form_Radio->JournalState() == 2; }, 15000));
    EXPECT_EQ(Form_Radio->Memo_Journal->height(), 0);
}

TEST(RadioWindow, MenuIconsAreUncoveredUnderTheMouseAndCoveredWhenItLeaves) {
    SettingsBench bench;
    Form_Radio->show();
    // Panel_Cache covers the menu icons at first.
    ASSERT_FALSE(Form_Radio->Panel_Cache->isHidden());
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // A mouse move over the cover hides it; a Leave event on Panel_Menu shows it again.
    QCoreApplication::sendEvent(Form_Radio->Panel_Cache, &move);
    EXPECT_TRUE(Form_Radio->Panel_Cache->isHidden());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Form_Radio->Panel_Menu, &leave);
    EXPECT_FALSE(Form_Radio->Panel_Cache->isHidden());
}

}  // namespace
