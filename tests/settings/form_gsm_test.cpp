// The GSM window: the .gsm file shown here and in the main window, saving (and a save refused by
// a bad number), the grid's keys, and the board operations on a board played by the emulator:
// programming, the text-message test and the SIM PIN.
#include "settings/form_gsm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "map/form_localisation.h"
#include "serial/serial_port.h"
#include "settings/form_settings_look.h"
#include "settings_bench.h"
#include "support/unreadable_file.h"
#include "support/wait_until.h"

namespace {

// Builds a .gsm text with CR LF line ends: the GSM and PHONES headers, the phone records given,
// then a CALLS section with a fixed start of 12/05/2019 at 10:05:00 and a period of 01:30:00, then
// the SMS count given. An AltiSMS line is added only when alti is not null, so nullptr gives a
// file with no alti-SMS line.
std::string GsmFile(const std::string& phones, const std::string& count, const char* alti) {
    std::string file = "[GSM]\r\n[PHONES]\r\n" + phones +
                       "[CALLS]\r\nStart=12/05/2019@10:05:00\r\nPeriod=01:30:00\r\nSMSNb=" + count +
                       "\r\n";
    if (alti) file += std::string("AltiSMS=") + alti + "\r\n";
    return file;
}

// Three number;identity records. The ten-digit numbers carry two trailing x to fill twelve places,
// and the grid shows them without these (0612345678xx appears as 0612345678). The twelve-digit
// number has no padding.
const std::string kPhones = "0612345678xx;Marie\r\n336123456789;Paul\r\n0698765432xx;Sol\r\n";

// Reads the project's .gsm file and then fills this window and the main window from it. The tests
// call these two steps in this order after each OpenProject.
void Load() {
    Form_GSM->ReadGSMFile();
    Form_GSM->ShowGSMConfig();
}

// Returns the text of a grid cell, or an empty string when the cell holds no item, so rows past
// the last record compare equal to "".
QString Cell(int row, int column) {
    const QTableWidgetItem* item = Form_GSM->Grid_GSM->item(row, column);
    return item ? item->text() : QString();
}

// The message colours the tests expect: red for refusals and unreadable files, green for a save or
// a programming that went through.
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kGreen(0x00, 0x80, 0x00);

using settings_look::FontColour;

// Sets a cell's text directly, bypassing the editor and its key filter. The cell must already have
// an item, because the pointer is not checked.
void SetCell(int row, int column, const QString& text) {
    Form_GSM->Grid_GSM->item(row, column)->setText(text);
}

// Types text into an empty cell as the user does: the first key opens the cell's editor, which
// takes the rest, and Tab leaves it.
void TypeInCell(int row, int column, const QString& text) {
    // Each TypeInCell call works on the one shared window, through its grid.
    QTableWidget* grid = Form_GSM->Grid_GSM;
    grid->setCurrentCell(row, column);
    // The first character goes to the grid itself, which opens the cell's line editor. toLatin1
    // means this character must have a Latin-1 code.
    QTest::keyClick(grid, text.at(0).toLatin1());
    // The editor is found as the index widget of the current cell. A null pointer here means the
    // key did not open one.
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Tab);
    // After Tab the cell must hold the whole text, so any character the key filter dropped makes
    // the test fail here.
    ASSERT_EQ(Cell(row, column), text);
}

// A guard for waits on the window's timers, long enough for a loaded machine: the waits end as
// soon as what they wait for has happened.
constexpr int kGuardMs = 15000;

TEST(GsmWindow, BalloonSettingsAreShownHereAndInTheMainWindowsMessagePanel) {
    // The same checks run with alti-SMS off and then on. alti[0] decides the expected checkbox,
    // flag and main-window labels.
    for (const char* alti : {"0", "1"}) {
        SCOPED_TRACE(alti);
        // Each pass gets its own bench, so nothing from the first project carries into the second.
        SettingsBench bench;
        bench.OpenProject("Ballon", "", GsmFile(kPhones, "12", alti));
        Load();

        // The stored 0612345678xx is shown without its padding, and the identity is shown after
        // the semicolon.
        EXPECT_EQ(Cell(0, 0), "0612345678");
        EXPECT_EQ(Cell(0, 1), "Marie");
        EXPECT_EQ(Cell(1, 0), "336123456789");
        // The fourth row has no record and reads as empty.
        EXPECT_EQ(Cell(3, 0), "");
        // A balloon project shows the balloon schedule panel and hides the rocket and mobile ones.
        EXPECT_FALSE(Form_GSM->Panel_PremierEnvoiSMSBallon->isHidden());
        EXPECT_TRUE(Form_GSM->Panel_PremierEnvoiSMSFusee->isHidden());
        EXPECT_TRUE(Form_GSM->Panel_HideMobile->isHidden());
        // Start=12/05/2019@10:05:00 is read day first, so it gives 12 May 2019.
        EXPECT_EQ(Form_GSM->ZVDate->date(), QDate(2019, 5, 12));
        EXPECT_EQ(Form_GSM->ZVTime->time().toString("HH:mm"), "10:05");
        EXPECT_EQ(Form_GSM->ZVPeriod->time().toString("HH:mm"), "01:30");
        EXPECT_EQ(Form_GSM->Edit_NombreEnvois->text(), "12");
        EXPECT_EQ(Form_GSM->CheckBox_AltiSMS->isChecked(), alti[0] == '1');
        EXPECT_EQ(Form_localisation->FAltiSMS, alti[0] == '1');
        // The count is also shown in the main window, and FSmsTotal holds it as a number.
        EXPECT_EQ(Form_Base->Label_SMSToSend->text(), "12");
        EXPECT_EQ(Form_Base->FSmsTotal, 12);
        // With alti-SMS on, the chrono label reads "Alti SMS", the start moves into its tooltip
        // and the period into the sent-count label's tooltip. With alti-SMS off, the label shows
        // the start time in T.U. and its tooltip shows the period.
        if (alti[0] == '1') {
            EXPECT_EQ(Form_Base->Label_NextSMSChrono->text(), "Alti SMS");
            EXPECT_EQ(Form_Base->Label_NextSMSChrono->toolTip(),
                      "Envois sans condition : 12/05/2019 @ 10:05:00 T.U.");
            EXPECT_EQ(Form_Base->Label_SMSSent->toolTip(), QString::fromUtf8("Période : 01:30:00"));
        } else {
            EXPECT_EQ(Form_Base->Label_NextSMSChrono->text(), "10:05:00 T.U.");
            EXPECT_EQ(Form_Base->Label_NextSMSChrono->toolTip(),
                      QString::fromUtf8("Période : 01:30:00"));
        }
        // Loading does not count as an edit, so the window stays unmodified. With no board
        // connected, the PIN and test-SMS groups are disabled.
        EXPECT_FALSE(Form_GSM->Modified());
        EXPECT_FALSE(Form_GSM->GroupBox_PinCode->isEnabled());
        EXPECT_FALSE(Form_GSM->GroupBox_TestSMS->isEnabled());
    }
}

TEST(GsmWindow, RocketAndPludoProjectsShowTheirOwnSchedulePart) {
    SettingsBench bench;
    // The balloon project is loaded first with AltiSMS=1, so the rocket file, which has no such
    // line, has to switch the flag off.
    bench.OpenProject("Ballon", "", GsmFile("", "5", "1"));
    Load();
    // The fourth argument names the project, so each OpenProject call in this test opens a new
    // project of another type.
    bench.OpenProject("Fusee", "", GsmFile("", "5", nullptr), "Fusee1");
    Load();
    EXPECT_FALSE(Form_GSM->Panel_PremierEnvoiSMSFusee->isHidden());
    EXPECT_TRUE(Form_GSM->Panel_PremierEnvoiSMSBallon->isHidden());
    // For a rocket, the start time goes into the time-after-start field, and the main window shows
    // it without the T.U. suffix.
    EXPECT_EQ(Form_GSM->ZVTimeAfterStart->time().toString("HH:mm"), "10:05");
    EXPECT_EQ(Form_Base->Label_NextSMSChrono->text(), "10:05:00");
    // A rocket file has no alti-SMS line: the flag is off, whatever the balloon project set.
    EXPECT_FALSE(Form_localisation->FAltiSMS);
    EXPECT_FALSE(Form_GSM->CheckBox_AltiSMS->isChecked());

    bench.OpenProject("Pludo2", "", GsmFile("", "5", nullptr), "Mobile");
    Load();
    // For Pludo2, the mobile panel is shown and placed at the window's left edge.
    EXPECT_FALSE(Form_GSM->Panel_HideMobile->isHidden());
    EXPECT_EQ(Form_GSM->Panel_HideMobile->x(), 0);
}

TEST(GsmWindow, CountThatIsNoNumberShowsDashesAndProgramsNoMessage) {
    SettingsBench bench;
    bench.OpenProject("Ballon", "", GsmFile(kPhones, "12a", "1"));
    Load();
    // "12a" is not a number: the main window shows dashes and the total is zero. The edit keeps
    // the text as read, so the user can see it and correct it.
    EXPECT_EQ(Form_Base->Label_SMSToSend->text(), "---");
    EXPECT_EQ(Form_Base->FSmsTotal, 0);
    EXPECT_EQ(Form_GSM->Edit_NombreEnvois->text(), "12a");
    // The alti-SMS value after the bad count is not read.
    EXPECT_FALSE(Form_GSM->CheckBox_AltiSMS->isChecked());
}

TEST(GsmWindow, FileProblemsAreToldInFrenchInTheCommentAndClearedByAGoodFile) {
    SettingsBench bench;
    // An empty content writes no .gsm file, and the comment reports the file as not found.
    bench.OpenProject("Ballon", "", "");
    Load();
    EXPECT_EQ(Form_GSM->Label_Commentaire->text(),
              "Erreur du fichier de configuration GSM : fichier introuvable");
    // A file with only the GSM and PHONES headers and no CALLS section is reported as having no
    // phone numbers.
    bench.OpenProject("Ballon", "", "[GSM]\r\n[PHONES]\r\n", "NoCalls");
    Load();
    EXPECT_EQ(Form_GSM->Label_Commentaire->text(),
              QString::fromUtf8(
                  "Erreur du fichier de configuration GSM : numéros de téléphone introuvables"));
    // A good file replaces the error with dashes, so the error does not stay after a file that
    // reads correctly.
    bench.OpenProject("Ballon", "", GsmFile(kPhones, "3", "0"), "Good");
    Load();
    EXPECT_EQ(Form_GSM->Label_Commentaire->text(), "----");
}

TEST(GsmWindow, SaveRefusedForABadNumberLeavesTheStoredFileWhole) {
    SettingsBench bench;
    const std::string stored = GsmFile(kPhones, "12", "0");
    bench.OpenProject("Ballon", "", stored);
    Load();
    Form_GSM->show();
    SetCell(1, 0, "06-12");
    SetCell(3, 0, "06 34");

    Form_GSM->BitBtn_Save->click();

    // Two dialogs come in this order: the error naming the line, then the warning that the
    // configuration file was not saved.
    const auto& dialogs = bench.Windows().Dialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].kind, TDialogKind::Error);
    EXPECT_EQ(dialogs[0].text, QString::fromUtf8("Erreur dans le numéro de téléphone ligne :4"));
    EXPECT_EQ(dialogs[1].kind, TDialogKind::Warning);
    EXPECT_EQ(dialogs[1].text, "Erreur de sauvagarde du fichier de configuration GSM");
    // The stored file is byte for byte what it was before the click.
    EXPECT_EQ(bench.ReadProjectFile(".gsm"), stored);
    // The message timer that hides the window after a save is not started.
    EXPECT_FALSE(Form_GSM->Timer_Message->isActive());
    // Told as a failure, never as an "OK".
    EXPECT_FALSE(Form_GSM->Label_Message->isHidden());
    EXPECT_EQ(Form_GSM->Label_Message->text(),
              QString::fromUtf8("Erreur dans le numéro de téléphone ligne :4"));
    EXPECT_EQ(settings_look::FontColour(Form_GSM->Label_Message), kRed);
    // The edits stay marked as unsaved.
    EXPECT_TRUE(Form_GSM->Modified());
    // Runs the event loop for 50 ms, so any hiding that the save had scheduled would have happened
    // before the check below.
    RunEventsFor(50);
    EXPECT_FALSE(Form_GSM->isHidden());

    // Once the numbers are right, the next save is told in green.
    SetCell(1, 0, "0612000000");
    // With ten-digit numbers in both rows, this save goes through.
    SetCell(3, 0, "0634000000");
    Form_GSM->BitBtn_Save->click();
    EXPECT_EQ(Form_GSM->Label_Message->text(), "Fichier OK");
    EXPECT_EQ(settings_look::FontColour(Form_GSM->Label_Message), kGreen);
}

TEST(GsmWindow, SaveRefusesNumbersThatTheFileWouldNotGiveBackAndWritesNothing) {
    const struct {
        const char* label;
        const char* row1;
        const char* row2;
        const char* refusal;
    } cases[] = {{"NineDigits", "061234567", "0612345678", "ligne :1"},
                 {"ThirteenDigits", "0612345678", "3361234567890", "ligne :2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SettingsBench bench;
        const std::string stored = GsmFile("", "2", "0");
        bench.OpenProject("Ballon", "", stored);
        Load();
        Form_GSM->show();
        // Typed through the cell editor, so the numbers pass the grid's key filter before the save
        // sees them.
        TypeInCell(0, 0, QString::fromLatin1(c.row1));
        TypeInCell(1, 0, QString::fromLatin1(c.row2));

        Form_GSM->BitBtn_Save->click();

        // The refusal is the fixed French text followed by the case's line.
        const QString refusal = QString::fromUtf8("Erreur dans le numéro de téléphone ") +
                                QString::fromLatin1(c.refusal);
        const auto& dialogs = bench.Windows().Dialogs();
        ASSERT_EQ(dialogs.size(), 2u);
        EXPECT_EQ(dialogs[0].text, refusal);
        EXPECT_EQ(dialogs[1].text, "Erreur de sauvagarde du fichier de configuration GSM");
        EXPECT_EQ(Form_GSM->Label_Message->text(), refusal);
        EXPECT_EQ(FontColour(Form_GSM->Label_Message), kRed);
        // The refused save writes nothing, and the file is still the one stored at the start.
        EXPECT_EQ(bench.ReadProjectFile(".gsm"), stored);
        EXPECT_TRUE(Form_GSM->Modified());

        // Numbers of 10 and 12 digits are saved, and the next opening shows them both.
        SetCell(0, 0, "0612345678");
        SetCell(1, 0, "336123456789");
        Form_GSM->BitBtn_Save->click();
        EXPECT_EQ(Form_GSM->Label_Message->text(), "Fichier OK");
        // Loading reads back the file just written, so the cells show what reopening the project
        // would show.
        Load();
        EXPECT_EQ(Cell(0, 0), "0612345678");
        EXPECT_EQ(Cell(1, 0), "336123456789");
    }
}

TEST(GsmWindow, OpeningAProjectStartsFromANewProjectsSettingsNeverTheLastProjects) {
    SettingsBench bench;
    // This first project sets a phone list and alti-SMS on. None of the cases below may inherit
    // them.
    bench.OpenProject("Ballon", "", GsmFile(kPhones, "12", "1"));
    Load();
    ASSERT_TRUE(Form_localisation->FAltiSMS);
    ASSERT_EQ(Cell(0, 0), "0612345678");

    // The cases are a rocket with no file, a balloon file with no PHONES section, and a Pludo2
    // file whose CALLS section has an empty Start.
    const struct {
        const char* type;
        const char* name;
        std::string gsm;  // empty: no file
    } cases[] = {{"Fusee", "NoFile", ""},
                 {"Ballon", "NoPhones", "[GSM]\r\n[CALLS]\r\nStart=01/01/2030@08:00:00\r\n"},
                 {"Pludo2", "CallsOnlyStart", "[GSM]\r\n[PHONES]\r\n[CALLS]\r\nStart=\r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bench.OpenProject(c.type, "", c.gsm, c.name);
        Load();
        // The first five rows are all checked, and each must be empty.
        for (int row = 0; row < 5; ++row) EXPECT_EQ(Cell(row, 0), "");
        // The settings record is reset as well as the controls: no phone, and a zero start and
        // period.
        EXPECT_EQ(Form_GSM->Gsm().PhoneCount, 0);
        EXPECT_EQ(Form_GSM->Gsm().StartTime, "00:00:00");
        EXPECT_EQ(Form_GSM->Gsm().Period, "00:00:00");
        EXPECT_EQ(Form_GSM->ZVPeriod->time(), QTime(0, 0));
        // A new project starts with a count of "2", and the date picker shows today.
        EXPECT_EQ(Form_GSM->Edit_NombreEnvois->text(), "2");
        EXPECT_EQ(Form_GSM->ZVDate->date(), QDate::currentDate());
        EXPECT_FALSE(Form_GSM->CheckBox_AltiSMS->isChecked());
        EXPECT_FALSE(Form_localisation->FAltiSMS);
    }
}

TEST(GsmWindow, SaveRefusesToReplaceAFileItCouldNotRead) {
    SettingsBench bench;
    // A file with the GSM header but no PHONES or CALLS section, so its Start line and its record
    // sit outside any section.
    const std::string broken = "[GSM]\r\nStart=01/06/2025@09:00:00\r\n0612345678xx;Marie\r\n";
    bench.OpenProject("Ballon", "", broken);
    Load();
    // Loading this file turns the comment red.
    EXPECT_EQ(FontColour(Form_GSM->Label_Commentaire), kRed);
    Form_GSM->show();
    SetCell(0, 0, "0700000000");

    Form_GSM->BitBtn_Save->click();

    // The click leaves the unread file as it was and does not replace it with the grid's contents.
    EXPECT_EQ(bench.ReadProjectFile(".gsm"), broken);
    EXPECT_EQ(Form_GSM->Label_Message->text(),
              QString::fromUtf8("Fichier GSM illisible : rien n'est enregistré"));
    EXPECT_EQ(FontColour(Form_GSM->Label_Message), kRed);
    // The message timer does not start, so the window does not hide after a refused save.
    EXPECT_FALSE(Form_GSM->Timer_Message->isActive());

    // A project with no file at all gets one from what the user typed.
    bench.OpenProject("Ballon", "", "", "Fresh");
    Load();
    Form_GSM->show();
    SetCell(0, 0, "0700000000");
    Form_GSM->BitBtn_Save->click();
    EXPECT_EQ(Form_GSM->Label_Message->text(), "Fichier OK");
    // The typed number is written padded with xx to twelve places, followed by an empty identity.
    EXPECT_NE(bench.ReadProjectFile(".gsm").find("0700000000xx;\r\n"), std::string::npos);
}

TEST(GsmWindow, SaveWritesTheControlsAndHidesAfterTheMessage) {
    // Each case gives the project type and the whole file expected after the edits below. The
    // <date> marker is filled in from the picker after the save.
    const struct {
        const char* type;
        std::string expected;
    } cases[] = {
        {"Ballon",
         "[GSM]\r\n[PHONES]\r\n0612345678xx;Marie\r\n0700000000xx;Nouveau\r\n[CALLS]\r\n"
         "Start=12/05/2019@11:45:00\r\nPeriod=00:20:00\r\nSMSNb=7\r\nAltiSMS=1\r\n"},
        // No alti-SMS line, and the start time stays as read (the date is the picker's, which
        // this type does not show).
        {"Pludo2",
         "[GSM]\r\n[PHONES]\r\n0612345678xx;Marie\r\n0700000000xx;Nouveau\r\n[CALLS]\r\n"
         "Start=<date>@10:05:00\r\nPeriod=00:20:00\r\nSMSNb=7\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        SettingsBench bench;
        // One record is in row 0, and row 1 is filled by SetCell below.
        bench.OpenProject(c.type, "", GsmFile("0612345678xx;Marie\r\n", "12", "0"));
        Load();
        Form_GSM->show();
        SetCell(1, 0, "0700000000");
        SetCell(1, 1, "Nouveau");
        Form_GSM->ZVTime->setTime(QTime(11, 45));
        Form_GSM->ZVPeriod->setTime(QTime(0, 20));
        Form_GSM->Edit_NombreEnvois->setText("7");
        Form_GSM->CheckBox_AltiSMS->setChecked(true);
        // Changing the controls from code also marks the window as modified.
        EXPECT_TRUE(Form_GSM->Modified());

        Form_GSM->BitBtn_Save->click();

        std::string expected = c.expected;
        // "<date>" is six characters long, which is the length given to replace.
        if (const auto at = expected.find("<date>"); at != std::string::npos)
            expected.replace(at, 6, Form_GSM->ZVDate->date().toString("dd/MM/yyyy").toStdString());
        EXPECT_EQ(bench.ReadProjectFile(".gsm"), expected);
        EXPECT_EQ(Form_GSM->Label_Message->text(), "Fichier OK");
        EXPECT_FALSE(Form_GSM->Modified());
        // The 00:20 period is kept as 1200 seconds.
        EXPECT_EQ(Form_GSM->Gsm().PeriodSeconds, 1200);
        // A save that goes through opens no dialog.
        EXPECT_TRUE(bench.Windows().Dialogs().empty());
        // After "Fichier OK" the window hides by itself within the guard time.
        EXPECT_TRUE(WaitUntil([] { return Form_GSM->isHidden(); }, kGuardMs));
    }
}

TEST(GsmWindow, GridTakesLettersDigitsAndBlanksOnlyAndEnterMarksTheSettings) {
    SettingsBench bench;
    bench.OpenProject("Ballon", "", GsmFile("", "2", "0"));
    Load();
    Form_GSM->show();
    QTableWidget* grid = Form_GSM->Grid_GSM;
    grid->setCurrentCell(0, 1);
    // On the grid itself, a semicolon neither opens an editor nor gets typed, so findChild finds
    // no line edit.
    QTest::keyClick(grid, ';');
    EXPECT_EQ(grid->findChild<QLineEdit*>(), nullptr);
    QTest::keyClick(grid, 'A');  // opens the cell's editor
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // In "b;+1 -z", the semicolon, plus and minus are dropped, while letters, digits and the blank
    // stay. After the A this gives "Ab1 z".
    QTest::keyClicks(editor, "b;+1 -z");
    EXPECT_EQ(editor->text(), "Ab1 z");

    Form_GSM->ShowGSMConfig();  // loading clears the mark
    ASSERT_FALSE(Form_GSM->Modified());
    // Once the mark is cleared, Return on the grid sets it again.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(Form_GSM->Modified());
}

TEST(GsmWindow, GridKeepsOutWhatWouldBreakTheBoardCommandWhetherTypedOrPasted) {
    SettingsBench bench;
    bench.OpenProject("Ballon", "", GsmFile("", "2", "0"));
    Load();
    // With a board connected, the save also programs it. FormActivate reads the device kind that
    // Connect sets.
    StationEmulator& board = bench.Connect(DeviceKind::Board);
    Form_GSM->FormActivate();
    Form_GSM->show();
    QTableWidget* grid = Form_GSM->Grid_GSM;

    // The number, typed then pasted with Ctrl+V.
    const auto openEditor = [grid] {
        return qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    };
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, '0');
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    // The clipboard holds the rest of the number mixed with $, %, ; and a line break. Ctrl+V keeps
    // only the digits, which gives 0612345678 after the typed 0.
    QGuiApplication::clipboard()->setText("6%12$34;\r\n5678");
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), "0612345678");
    QTest::keyClick(editor, Qt::Key_Tab);

    // The identity, typed, then pasted from the editor's context menu.
    ASSERT_EQ(grid->currentColumn(), 1);
    editor = openEditor();  // Tab goes on editing the next cell
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Ma%;$");
    EXPECT_EQ(editor->text(), "Ma");
    // Pasting "r;ie%$\r\nX" after "Ma" keeps only "rieX".
    QGuiApplication::clipboard()->setText("r;ie%$\r\nX");
    // The paste action is found by its French menu text, including its accelerator. The test
    // deletes the menu, because createStandardContextMenu hands it to the caller.
    QMenu* menu = editor->createStandardContextMenu();
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith("Co&ller")) paste = action;
    ASSERT_NE(paste, nullptr);
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    delete menu;
    EXPECT_EQ(editor->text(), "MarieX");
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(Cell(0, 1), "MarieX");

    Form_GSM->BitBtn_Save->click();

    // ConfigStep going back to 0 means the programming sequence has finished.
    ASSERT_TRUE(WaitUntil([] { return Form_GSM->ConfigStep() == 0; }, kGuardMs));
    const std::vector<ReceivedCommand> commands = board.Commands();
    ASSERT_EQ(commands.size(), 3u);
    for (const ReceivedCommand& command : commands) {
        SCOPED_TRACE(command.bytes);
        // In each command, the first $, %, CR or LF after the leading $ belongs to the closing
        // "%\r\n", so none of these characters appears inside the command.
        EXPECT_EQ(command.bytes.find_first_of("$%\r\n", 1), command.bytes.size() - 3);
        EXPECT_EQ(command.bytes.substr(command.bytes.size() - 3), "%\r\n");
    }
    // The phone-book record is the number padded to twelve places plus the identity padded with
    // blanks to 22 characters: here 6 letters and 16 blanks, 34 in all.
    EXPECT_EQ(commands[2].bytes, "$GSMF0612345678xxMarieX" + std::string(16, ' ') + "%\r\n");
    // The file holds the identity as typed, after the semicolon separator.
    EXPECT_NE(bench.ReadProjectFile(".gsm").find("0612345678xx;MarieX\r\n"), std::string::npos);
}

TEST(GsmWindow, IdentityReadFromAFileIsCleanedInTheCommandAndTheFileKeepsIt) {
    SettingsBench bench;
    // An identity holding % and $, as a file edited by hand could have. The grid shows it
    // unchanged.
    const std::string stored = GsmFile("0612345678xx;Ma%rie$ 2\r\n", "2", "0");
    bench.OpenProject("Ballon", "", stored);
    Load();
    StationEmulator& board = bench.Connect(DeviceKind::Board);
    Form_GSM->FormActivate();
    Form_GSM->show();
    EXPECT_EQ(Cell(0, 1), "Ma%rie$ 2");

    Form_GSM->BitBtn_Save->click();

    ASSERT_TRUE(WaitUntil([] { return Form_GSM->ConfigStep() == 0; }, kGuardMs));
    const auto log = board.ProgrammingLog();
    ASSERT_EQ(log.size(), 3u);
    // In the command the % and $ are removed, leaving "Marie 2", seven characters padded with 15
    // blanks to 22.
    EXPECT_EQ(log[2].command, "$GSMF0612345678xxMarie 2" + std::string(15, ' ') + "%");
    EXPECT_EQ(board.Commands().size(), 3u);
    // The save writes back the identity with its % and $, so the file equals what was stored.
    EXPECT_EQ(bench.ReadProjectFile(".gsm"), stored);
}

// ---- the board

TEST(GsmBoard, SaveWithABoardProgramsItThreeCommandsHalfASecondApart) {
    using Clock = std::chrono::steady_clock;
    SettingsBench bench;
    bench.OpenProject("Ballon", "", GsmFile(kPhones, "2", "0"));
    Load();
    StationEmulator& board = bench.Connect(DeviceKind::Board);
    Form_GSM->FormActivate();
    Form_GSM->show();
    // With a board connected, the save button's caption also names programming.
    EXPECT_EQ(Form_GSM->BitBtn_Save->text(), "Enregistrer et Programmer");
    // Each tick of the programming timer as the program runs it: the step it leaves and when.
    // A loaded machine delays ticks (and a late tick shortens the next wait of the timer), it
    // never brings one forward: gaps are checked at half the interval.
    QObject watch;
    // watch is the context object of the connection, so the lambda, which captures these locals by
    // reference, is disconnected when the test ends.
    std::vector<std::pair<int, Clock::time_point>> ticks;
    QObject::connect(Form_GSM->Timer_ConfigGSM, &QTimer::timeout, &watch,
                     [&] { ticks.emplace_back(Form_GSM->ConfigStep(), Clock::now()); });
    const auto saved = Clock::now();

    Form_GSM->BitBtn_Save->click();

    // The success message is given at once, before the commands go out.
    EXPECT_EQ(Form_GSM->Label_Message->text(), "Carte et Fichier OK");
    // What the program schedules: one command per tick of a 500 ms timer.
    EXPECT_TRUE(Form_GSM->Timer_ConfigGSM->isActive());
    EXPECT_EQ(Form_GSM->Timer_ConfigGSM->interval(), 500);
    // The save leaves the sequence at step 1 with the 500 ms timer running.
    EXPECT_EQ(Form_GSM->ConfigStep(), 1);
    ASSERT_TRUE(WaitUntil([] { return Form_GSM->ConfigStep() == 0; }, kGuardMs));
    EXPECT_FALSE(Form_GSM->Timer_ConfigGSM->isActive());
    EXPECT_EQ(Form_GSM->Label_Commentaire->text(), QString::fromUtf8("GSM programmé"));
    // Four ticks happen: the first three move the step on to 2, 3 and 4, and the fourth ends the
    // sequence at 0.
    ASSERT_EQ(ticks.size(), 4u);
    const int stepsLeft[] = {2, 3, 4, 0};
    auto previous = saved;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ticks[i].first, stepsLeft[i]);
        // Each gap, the first measured from the click, must be at least 250 ms.
        EXPECT_GE(ticks[i].second - previous, std::chrono::milliseconds(250));
        previous = ticks[i].second;
    }

    // The board got the three commands, in order, each whole.
    ASSERT_TRUE(WaitUntil([&] { return board.ProgrammingLog().size() >= 3; }, kGuardMs));
    const auto log = board.ProgrammingLog();
    ASSERT_EQ(log.size(), 3u);
    // The schedule command carries the start date and time, R=05400 (the 01:30:00 period in
    // seconds on five digits), N=002 for the count and A=0 for alti-SMS off.
    EXPECT_EQ(log[0].command, "$GSMPD=12/05/2019@10:05R=05400N=002A=0%");
    // S03 goes with three phone records. The empty-book test below gets S00.
    EXPECT_EQ(log[1].command, "$GSMS03%");
    // The length is "$GSMF", then three records of 34 characters, then the closing %.
    EXPECT_EQ(log[2].command.size(), 5 + 3 * 34 + 1u);
    EXPECT_EQ(log[2].meaning.substr(0, 22), "phone book, 3 records ");
    EXPECT_LE(log[0].at, log[1].at);
    EXPECT_LE(log[1].at, log[2].at);
    // On the link, the first command is followed by CR LF, which the log entry leaves out.
    EXPECT_EQ(bench.Received().substr(0, log[0].command.size() + 2), log[0].command + "\r\n");
    // The "GSM programmé" comment clears itself later.
    EXPECT_TRUE(WaitUntil([] { return Form_GSM->Label_Commentaire->text().isEmpty(); }, kGuardMs));
}

TEST(GsmBoard, BadNumbersAreNamedAndNothingIsSent) {
    SettingsBench bench;
    bench.OpenProject("Ballon", "", GsmFile(kPhones, "2", "0"));
    Load();
    StationEmulator& board = bench.Connect(DeviceKind::Board);
    // SetCell bypasses the key filter, so a letter and a dash reach ProgramGSM.
    SetCell(1, 0, "06a");
    SetCell(3, 0, "06-12");
    Form_GSM->ProgramGSM();
    // Each bad row is named, counted from one, after a plural heading, with a trailing blank. No
    // timer starts.
    EXPECT_EQ(Form_GSM->Label_Commentaire->text(), "Erreurs lignes 2 4 ");
    EXPECT_FALSE(Form_GSM->Timer_ConfigGSM->isActive());
    SetCell(3, 0, "");
    Form_GSM->ProgramGSM();
    EXPECT_EQ(Form_GSM->Label_Commentaire->text(), "Erreur ligne 2 ");
    // 700 ms is longer than one 500 ms tick, so any command a refused call had scheduled would
    // have reached the board.
    RunEventsFor(700);
    EXPECT_TRUE(board.ProgrammingLog().empty());
}

TEST(GsmBoard, NoNumberEmptiesTheBoardsPhoneBookAfterTheSchedule) {
    SettingsBench bench;
    bench.OpenProject("Ballon", "", GsmFile(kPhones, "2", "0"));
    Load();
    // A project with no phone number: saving it with a board connected clears the phone book
    // that the board holds, maybe another team's.
    bench.OpenProject("Ballon", "", GsmFile("", "4", "1"), "Other");
    Load();
    StationEmulator& board = bench.Connect(DeviceKind::Board);
    Form_GSM->FormActivate();
    Form_GSM->show();

    Form_GSM->BitBtn_Save->click();

    EXPECT_EQ(Form_GSM->Label_Message->text(), "Carte et Fichier OK");
    EXPECT_EQ(FontColour(Form_GSM->Label_Message), kGreen);
    // The file is written back exactly as it was read.
    EXPECT_EQ(bench.ReadProjectFile(".gsm"), GsmFile("", "4", "1"));
    ASSERT_TRUE(WaitUntil([] { return Form_GSM->ConfigStep() == 0; }, kGuardMs));
    EXPECT_EQ(Form_GSM->Label_Commentaire->text(), QString::fromUtf8("GSM programmé"));
    EXPECT_EQ(FontColour(Form_GSM->Label_Commentaire), kGreen);
    ASSERT_TRUE(WaitUntil([&] { return board.ProgrammingLog().size() >= 3; }, kGuardMs));
    std::vector<std::string> sent;
    for (const auto& entry : board.ProgrammingLog()) sent.push_back(entry.command);
    // The schedule carries N=004 and A=1 from this project. S00 gives zero records, and $GSMF% has
    // no record between its ends.
    EXPECT_EQ(sent, (std::vector<std::string>{"$GSMPD=12/05/2019@10:05R=05400N=004A=1%", "$GSMS00%",
                                              "$GSMF%"}));
    EXPECT_TRUE(WaitUntil([] { return Form_GSM->isHidden(); }, kGuardMs));
}

TEST(GsmBoard, AFileThatCouldNotBeReadProgramsNothingAndSaysWhy) {
    // Each case opens a good project first, so a failed read cannot reuse that project's phones.
    const struct {
        const char* label;
        std::string gsm;  // empty: unreadable
        bool folder;      // a folder in the file's place
    } cases[] = {{"Unreadable", "", false},
                 {"Folder", "", true},
                 {"NoPhoneSection", "[GSM]\r\nStart=01/06/2025@09:00:00\r\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SettingsBench bench;
        bench.OpenProject("Ballon", "", GsmFile(kPhones, "2", "0"));
        Load();
        bench.OpenProject("Ballon", "", c.gsm, "Other");
        std::unique_ptr<UnreadableFile> unreadable;
        // For the folder case, a folder named like the .gsm file, with a subfolder inside, sits
        // where the file would be. For the unreadable case, the file is kept unreadable for the
        // whole case by the unique_ptr.
        if (c.folder)
            std::filesystem::create_directories(bench.ProjectFile(".gsm") + "/inside");
        else if (c.gsm.empty())
            unreadable = std::make_unique<UnreadableFile>(bench.ProjectFile(".gsm"));
        Load();
        StationEmulator& board = bench.Connect(DeviceKind::Board);
        Form_GSM->FormActivate();

        std::string reason;
        // ProgramGSM reports the refusal by returning false and filling in reason.
        EXPECT_FALSE(Form_GSM->ProgramGSM(&reason));

        EXPECT_EQ(reason, "Fichier GSM illisible : rien n'est envoyé à la carte");
        EXPECT_EQ(Form_GSM->Label_Commentaire->text(), QString::fromUtf8(reason));
        EXPECT_EQ(FontColour(Form_GSM->Label_Commentaire), kRed);
        EXPECT_FALSE(Form_GSM->Timer_ConfigGSM->isActive());
        // The sequence never starts: the step is 0, the timer is stopped, and after 700 ms the
        // board has received nothing.
        EXPECT_EQ(Form_GSM->ConfigStep(), 0);
        RunEventsFor(700);
        EXPECT_TRUE(board.ProgrammingLog().empty());
    }
}

TEST(GsmBoard, SmsTestShowsTheModemTraceAndEndsByItself) {
    SettingsBench bench;
    bench.OpenProject("Ballon", "", GsmFile(kPhones, "2", "0"));
    Load();
    StationEmulator& board = bench.Connect(DeviceKind::Board);
    // The emulator answers the test command with these three lines.
    board.SetSmsTestTrace({"AT+CPIN?", "+CPIN: READY", "SMS sent"});
    Form_GSM->ShowGSMConfig();
    // Calling ShowGSMConfig again after connecting enables the test-SMS group.
    ASSERT_TRUE(Form_GSM->GroupBox_TestSMS->isEnabled());

    Form_GSM->ToggleBox_SMSTest->click();

    // During the test, the link state is lsSmsTest and received lines end at "\n" instead of
    // "%\r\n", so the modem trace arrives line by line.
    EXPECT_EQ(Form_Base->FLinkState, lsSmsTest);
    EXPECT_EQ(Form_Base->SerialPort->EndString(), "\n");
    EXPECT_TRUE(board.WaitForCommand("$GSMT%\r\n", kGuardMs));
    EXPECT_TRUE(
        WaitUntil([] { return Form_GSM->Memo_SMS->toPlainText().endsWith("SMS sent"); }, kGuardMs));
    // The memo starts with a fixed header and separator line, then shows the trace lines in order.
    EXPECT_EQ(Form_GSM->Memo_SMS->toPlainText(),
              "GSM power ON & Init...\n----------------------\nAT+CPIN?\n+CPIN: READY\nSMS sent");
    EXPECT_FALSE(Form_GSM->Memo_SMS->isHidden());
    ASSERT_TRUE(Form_GSM->TimerTestSMS->isActive());
    EXPECT_EQ(Form_GSM->TimerTestSMS->interval(), 10000);

    // Restarting the timer with 10 ms makes it fire at once. Its timeout unchecks the toggle,
    // restores lsIgnore and the "%\r\n" end, hides the memo and stops the timer.
    Form_GSM->TimerTestSMS->start(10);  // ten seconds later
    ASSERT_TRUE(WaitUntil([] { return !Form_GSM->ToggleBox_SMSTest->isChecked(); }, kGuardMs));
    EXPECT_EQ(Form_Base->FLinkState, lsIgnore);
    EXPECT_EQ(Form_Base->SerialPort->EndString(), "%\r\n");
    EXPECT_TRUE(Form_GSM->Memo_SMS->isHidden());
    EXPECT_FALSE(Form_GSM->TimerTestSMS->isActive());
}

TEST(GsmBoard, PinIsTypedMaskedSentOnEnterOnlyAndNeverLoggedInClear) {
    SettingsBench bench;
    bench.OpenProject("Ballon", "", GsmFile(kPhones, "2", "0"));
    Load();
    StationEmulator& board = bench.Connect(DeviceKind::Board);
    Form_GSM->ShowGSMConfig();
    Form_GSM->show();

    // Escape sends nothing.
    Form_GSM->Button_EnterPIN->click();
    QTest::keyClicks(Form_GSM->Edit_PIN, "98");
    QTest::keyClick(Form_GSM->Edit_PIN, Qt::Key_Escape);
    EXPECT_TRUE(Form_GSM->Edit_PIN->isHidden());
    EXPECT_FALSE(Form_GSM->Button_EnterPIN->isHidden());
    EXPECT_TRUE(Form_GSM->Timer_Commentaire->isActive());

    Form_GSM->Button_EnterPIN->click();
    EXPECT_FALSE(Form_GSM->Edit_PIN->isHidden());
    // The PIN is masked while it is typed.
    EXPECT_EQ(Form_GSM->Edit_PIN->echoMode(), QLineEdit::Password);
    Form_GSM->Edit_PIN->clear();
    QTest::keyClicks(Form_GSM->Edit_PIN, "1a2+345");
    // Only digits are taken, and at most four of them, so "1a2+345" leaves "1234".
    EXPECT_EQ(Form_GSM->Edit_PIN->text(), "1234");
    QTest::keyClick(Form_GSM->Edit_PIN, Qt::Key_Return);

    // Return sends the PIN between $GSMPIN and %.
    EXPECT_TRUE(board.WaitForCommand("$GSMPIN1234%\r\n", kGuardMs));
    EXPECT_TRUE(Form_GSM->Edit_PIN->isHidden());
    const auto log = board.ProgrammingLog();
    ASSERT_EQ(log.size(), 1u);
    // The log keeps the command with the digits masked, and its description holds no PIN in clear
    // text.
    EXPECT_EQ(log[0].command, "$GSMPIN****%");
    EXPECT_EQ(log[0].meaning.find("1234"), std::string::npos);

    // An empty box still sends the command.
    Form_GSM->Button_EnterPIN->click();
    Form_GSM->Edit_PIN->clear();
    // The keypad Enter also sends. An empty box gives $GSMPIN% with nothing inside.
    QTest::keyClick(Form_GSM->Edit_PIN, Qt::Key_Enter);
    EXPECT_TRUE(board.WaitForCommand("$GSMPIN%\r\n", kGuardMs));
}

TEST(GsmBoard, ActivationEnablesSaveByDeviceKind) {
    SettingsBench bench;
    // For each device kind, the case gives the save button's width, caption and enabled state; the
    // connection images are derived from the kind. With a station connected, saving is disabled.
    const struct {
        int kind;
        int width;
        const char* caption;
        bool enabled;
    } cases[] = {{dkNone, 100, "Enregistrer", true},
                 {dkBoard, 250, "Enregistrer et Programmer", true},
                 {dkStation, 100, "Enregistrer", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The device kind is set directly on the main window with no emulator, and FormActivate
        // reads it from there.
        Form_Base->FDeviceKind = c.kind;
        Form_GSM->FormActivate();
        EXPECT_EQ(Form_GSM->BitBtn_Save->width(), c.width);
        EXPECT_EQ(Form_GSM->BitBtn_Save->text(), c.caption);
        EXPECT_EQ(Form_GSM->BitBtn_Save->isEnabled(), c.enabled);
        EXPECT_EQ(Form_GSM->Image_BoardConnected->isHidden(), c.kind != dkBoard);
        EXPECT_EQ(Form_GSM->Image_StationConnected->isHidden(), c.kind != dkStation);
    }
}

}  // namespace
