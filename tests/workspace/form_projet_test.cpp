// The project dialog: its first confirmation (new project from the templates, loading order by
// mode and type, captions), later confirmations that only save, cancel, the edits that mark the
// description, refused project names, the project file read into and written from the dialog,
// the timers and the connection icons.
#include "workspace/form_projet.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "settings/form_protocole.h"
#include "support/app_windows.h"
#include "support/file_bytes.h"
#include "support/temp_home.h"
#include "workspace/form_start.h"
#include "workspace/project_file.h"
#include "workspace/workspace_types.h"

// Message texts in failure reports.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

namespace fs = std::filesystem;

using Calls = std::vector<std::string>;

// Takes the left list by value and appends the right one, so the shared constants are never
// changed. Expected sequences can then be written as sums: kRocketLoad +
// Calls{"EnterPreparationPhase"} gives {"LoadProtocol", "BuildCharts", "EnterPreparationPhase"}.
Calls operator+(Calls calls, const Calls& more) {
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
}

// The operations that loading a project runs on the other windows; the trace may hold others
// that those operations run in turn.
const std::set<std::string> kLoadingOperations = {"ResetGraphs",
                                                  "BuildGraphs",
                                                  "BuildCharts",
                                                  "PrepareDataFolder",
                                                  "LoadProtocol",
                                                  "ReadRadioFile",
                                                  "FillFrequencySelector",
                                                  "ReadGSMFile",
                                                  "ShowGSMConfig",
                                                  "EnterMissionPhase",
                                                  "RestoreWindowPositions",
                                                  "EnterPreparationPhase",
                                                  "PrepareDataFolders"};

// Keeps only the trace entries named in kLoadingOperations, in their traced order, so operations
// nested inside them drop out. A trace of {"LoadProtocol", <other>, "BuildCharts"} yields
// {"LoadProtocol", "BuildCharts"}. The trace is taken here, so each call sees only what ran since
// the previous take.
Calls LoadingCalls() {
    Calls calls;
    for (const std::string& call : TakeCallTrace())
        if (kLoadingOperations.count(call)) calls.push_back(call);
    return calls;
}

// These four operations come after the type-specific part in every expected sequence, including
// the "Autre" type, whose whole sequence is this tail. The balloon part is used for both Ballon
// and Pludo2, and the rocket part for Fusee.
const Calls kTail = {"ReadRadioFile", "FillFrequencySelector", "ReadGSMFile", "ShowGSMConfig"};
const Calls kBalloonLoad = {"ResetGraphs", "LoadProtocol", "BuildGraphs"};
const Calls kRocketLoad = {"LoadProtocol", "BuildCharts"};

// The button panel's resting colour and its blink colour. ButtonsColor compares against them after
// each blink tick.
const QColor kButtonsColor(0xE1, 0xE1, 0xE1);
const QColor kButtonsBlinkColor(0x80, 0x80, 0x80);

// The caption test asserts that both banners are 54 characters long, then expects the spaced name
// to be appended directly after them.
const std::string kMissionBanner = "    C O N T R O L E      M I S S I O N                ";
const std::string kPreparationBanner = " P R E P A R A T I O N   M I S S I O N                ";

// The files of a folder (the recording folders that loading may add are left out).
std::vector<std::string> FileNames(const std::string& folder) {
    // Only regular files are listed, and the list is sorted so it can be compared with literal
    // vectors whatever order directory_iterator yields. A missing folder makes the iterator throw
    // std::filesystem::filesystem_error.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the Window role of the button panel's palette, which is the colour the blink timer handler
// changes.
QColor ButtonsColor() {
    return Form_Projet->Panel_Buttons->palette().color(QPalette::Window);
}

// Converts to a UTF-8 std::string, so that EXPECT_EQ compares against std::string values and
// prints them readably.
std::string Text(const QString& text) {
    return text.toStdString();
}

// The application with its windows on a temporary data root holding the shipped types and a
// type "Autre" that the loader knows nothing about.
class ProjectDialog : public testing::Test {
protected:
    // FHome is declared before FWindows, so the temporary root already exists when the extra type
    // is added. The windows are created only after that, on the finished root.
    ProjectDialog() {
        FHome.AddTypeFromTemplate("Pludo2", "Autre");
        FWindows = std::make_unique<AppWindows>();
    }
    // Tracing is switched off before the windows are destroyed, so the teardown adds nothing to
    // the global trace. The windows are then released while FHome, which is destroyed after them,
    // still holds the data root.
    ~ProjectDialog() override {
        SetCallTraceEnabled(false);
        FWindows.reset();
    }

    // ProjectsDir() is concatenated as is, and a trailing slash is added. With type "Ballon" and
    // name "Vol" this gives <ProjectsDir>Ballon/Vol/, the prefix that every project file path
    // below is built on.
    std::string ProjectDir(const std::string& type, const std::string& name) const {
        return FHome.ProjectsDir() + type + "/" + name + "/";
    }

    // Sets the type and its template folder together, with the same trailing-slash form that the
    // dialog code reads back.
    void ChooseType(const std::string& type) {
        Form_Start->FProjectType = type;
        Form_Start->FTypeTemplateDir = Form_Start->FProjectTypesDir + type + "/";
    }

    // A project folder holding only its description.
    void MakeProject(const std::string& type, const std::string& name, const std::string& proj) {
        fs::create_directories(ProjectDir(type, name));
        WriteBytes(ProjectDir(type, name) + name + ".proj", proj);
    }

    // The hand-overs of the start window.
    void OpenAsStartWindowDoes(const std::string& type, const std::string& name) {
        ChooseType(type);
        Form_Start->hide();
        Form_Base->FProjectDialogMode = pdmOpen;
        Form_Start->FProjectName = name;
        Form_Start->FProjectDir = ProjectDir(type, name);
        Form_Projet->ReadProjectFile(Form_Start->FProjectDir + name + ".proj");
        Form_Start->FReloadProject = true;
        Form_Projet->show();
    }
    // A new type reads no description here. The reload flag is set, as it is for an opened
    // project.
    void NewTypeAsStartWindowDoes(const std::string& type) {
        ChooseType(type);
        Form_Start->hide();
        Form_Base->FProjectDialogMode = pdmNewType;
        Form_Start->FReloadProject = true;
        Form_Projet->show();
    }
    // FReloadProject is left as it is, so a value from an earlier dialog survives. The load cases
    // set it explicitly after this call.
    void NewProjectAsStartWindowDoes(const std::string& type) {
        ChooseType(type);
        Form_Start->hide();
        Form_Base->FProjectDialogMode = pdmNewProject;
        Form_Projet->show();
    }

    // Selects everything and then sends real key clicks, so the text is replaced through the same
    // edit signals as typing and marks the description. On a read-only edit the keys change
    // nothing, which the read-only test relies on.
    void TypeInto(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Runs the OK button's click handler synchronously.
    void ClickOK() { Form_Projet->BitBtn_OK->click(); }

    // The texts of every dialog recorded by the application windows, in the order they were
    // requested.
    std::vector<QString> DialogTexts() const {
        std::vector<QString> texts;
        for (const TDialogRequest& request : FWindows->Dialogs()) texts.push_back(request.text);
        return texts;
    }

    // Must stay declared before FWindows, so the windows are built after the data root and
    // destroyed before it.
    TempHome FHome;
    std::unique_ptr<AppWindows> FWindows;
};

// The exact bytes the dialog writes. The section header is followed by BOARD, STATION, NAME, TEAM
// and NOTE, each line ending in CR LF. ProjText("b", "s", "Vol", "t", "n") is "[PROJECT]\r\nBOARD
// = b\r\nSTATION = s\r\nNAME = Vol\r\nTEAM = t\r\nNOTE = n\r\n". Saved files are compared with it
// byte for byte.
std::string ProjText(const std::string& board, const std::string& station, const std::string& name,
                     const std::string& team, const std::string& notes) {
    return "[PROJECT]\r\nBOARD = " + board + "\r\nSTATION = " + station + "\r\nNAME = " + name +
           "\r\nTEAM = " + team + "\r\nNOTE = " + notes + "\r\n";
}

// ---- the window as built

TEST_F(ProjectDialog, StartsWithItsCaptionsControlsAndTimers) {
    // The state right after the windows are built, before any mode is set or any file is read.
    TForm_Projet* dialog = Form_Projet;
    EXPECT_EQ(dialog->windowTitle(), "ZOBALU - Projet");
    EXPECT_FALSE(dialog->Modified());
    EXPECT_EQ(dialog->findChild<QPushButton*>("BitBtn_OK")->text(), "&Continuer");
    QPushButton* cancel = dialog->findChild<QPushButton*>("BitBtn_Cancel");
    EXPECT_EQ(cancel->text(), "Annuler");
    EXPECT_EQ(cancel->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(dialog->findChild<TLabel*>("Label_BoardId")->text(), "xxxx-xxxx");
    EXPECT_EQ(dialog->findChild<TLabel*>("Label_StationId")->text(), "xxxx-xxxx");
    EXPECT_EQ(dialog->findChild<QGroupBox*>("GroupBox_Materiel")->title(),
              "Matériel lié au projet");
    EXPECT_EQ(dialog->findChild<QGroupBox*>("GroupBox_Definition")->title(), "Définition");
    ASSERT_NE(dialog->findChild<QLineEdit*>("LabeledEdit_Name"), nullptr);
    ASSERT_NE(dialog->findChild<QLineEdit*>("LabeledEdit_Team"), nullptr);
    ASSERT_NE(dialog->findChild<QPlainTextEdit*>("Memo_Project"), nullptr);
    ASSERT_NE(dialog->findChild<TPanel*>("Panel_Menu"), nullptr);
    EXPECT_TRUE(dialog->findChild<TImage*>("Image_ProjectType")->isHidden());

    TLabel* message = dialog->findChild<TLabel*>("Label_Message");
    EXPECT_EQ(message->text(), "OK");
    EXPECT_TRUE(message->isHidden());
    EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(ButtonsColor(), kButtonsColor);

    // Before any activation only the board's "not connected" icon is visible. The station icons
    // start hidden, including the station's own "not connected" one.
    const std::map<std::string, bool> images = {
        {"Image_BoardNoConnected", true},  {"Image_BoardConnected", false},
        {"Image_BoardToUpdate", false},    {"Image_StationNoConnected", false},
        {"Image_StationConnected", false}, {"Image_StationToUpdate", false}};
    for (const auto& [name, shown] : images) {
        SCOPED_TRACE(name);
        TImage* image = dialog->findChild<TImage*>(QString::fromStdString(name));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(!image->isHidden(), shown);
    }
    EXPECT_EQ(dialog->Image_BoardNoConnected->toolTip(), "Zobalu non connecté");
    EXPECT_EQ(dialog->Image_StationNoConnected->toolTip(), "Station non connectée");

    // The blink timer runs from the start at 500 ms. The message timer stays stopped until a
    // confirmation starts it with its 1500 ms interval.
    QTimer* blink = dialog->findChild<QTimer*>("Timer_Blink");
    EXPECT_EQ(blink->interval(), 500);
    EXPECT_TRUE(blink->isActive());
    QTimer* messageTimer = dialog->findChild<QTimer*>("Timer_Message");
    EXPECT_EQ(messageTimer->interval(), 1500);
    EXPECT_FALSE(messageTimer->isActive());
}

// ---- first confirmation: loading order by mode and type

struct TLoadCase {
    // Used both as the printed description of a case and as the test name suffix.
    const char* label;
    TProjectDialogMode mode;
    const char* type;
    // A new project's dialog finds the reload flag left set by an earlier cancelled dialog.
    bool reloadLeftSet;
    // The expected loading operations after filtering by LoadingCalls, in order.
    Calls calls;
};

// Makes googletest print the case label instead of the raw bytes of the struct.
void PrintTo(const TLoadCase& c, std::ostream* os) {
    *os << c.label;
}

// The shared fixture with a TLoadCase parameter, so every case starts from freshly built windows.
class FirstConfirmation : public ProjectDialog, public testing::WithParamInterface<TLoadCase> {};

TEST_P(FirstConfirmation, LoadsTheProjectIntoTheWindowsInTheOrderOfItsModeAndType) {
    const TLoadCase& c = GetParam();
    // A new project has no folder yet. Its name is typed, and the reload flag is overwritten after
    // the hand-over, which leaves it untouched.
    if (c.mode == pdmNewProject) {
        NewProjectAsStartWindowDoes(c.type);
        Form_Start->FReloadProject = c.reloadLeftSet;
        TypeInto(Form_Projet->LabeledEdit_Name, "Vol");
    } else {
        // Opening and new-type cases need an existing folder named "Vol" with a description.
        MakeProject(c.type, "Vol", ProjText("b", "s", "Vol", "t", "n"));
        if (c.mode == pdmOpen) {
            OpenAsStartWindowDoes(c.type, "Vol");
        } else {
            // For a new type the description is read before the hand-over, so at read time the
            // mode is still whatever it was before.
            Form_Projet->ReadProjectFile(ProjectDir(c.type, "Vol") + "Vol.proj");
            NewTypeAsStartWindowDoes(c.type);
        }
    }
    // Tracing starts only now, so the hand-over and the file read are not counted among the
    // loading calls.
    SetCallTraceEnabled(true);

    ClickOK();

    // Besides the order, every mode must show the main window, record the name and folder, clear
    // the reload flag, start the message timer and leave a .proj file on disk.
    EXPECT_EQ(LoadingCalls(), c.calls);
    EXPECT_TRUE(Form_Base->isVisible());
    EXPECT_EQ(Form_Start->FProjectName, "Vol");
    EXPECT_EQ(Form_Start->FProjectDir, ProjectDir(c.type, "Vol"));
    EXPECT_FALSE(Form_Start->FReloadProject);
    EXPECT_TRUE(Form_Projet->Label_Message->isVisibleTo(Form_Projet));
    EXPECT_TRUE(Form_Projet->Timer_Message->isActive());
    EXPECT_FALSE(Form_Projet->Modified());
    EXPECT_TRUE(fs::exists(ProjectDir(c.type, "Vol") + "Vol.proj"));
}

// Worked example: NewFusee expects {"LoadProtocol", "BuildCharts", "EnterPreparationPhase",
// "ReadRadioFile", "FillFrequencySelector", "ReadGSMFile", "ShowGSMConfig", "PrepareDataFolder"}.
// With the reload flag left set, a new Ballon project runs the balloon load and the tail twice.
// Opened Ballon and Fusee projects enter the mission phase and restore window positions first,
// while an opened Pludo2 enters the preparation phase. The "Autre" type runs only the tail.
INSTANTIATE_TEST_SUITE_P(
    ByModeAndType, FirstConfirmation,
    testing::Values(TLoadCase{"NewBallon", pdmNewProject, "Ballon", false,
                              kBalloonLoad + Calls{"EnterPreparationPhase"} + kTail +
                                  Calls{"PrepareDataFolders"}},
                    TLoadCase{"NewPludo2", pdmNewProject, "Pludo2", false,
                              kBalloonLoad + Calls{"EnterPreparationPhase"} + kTail},
                    TLoadCase{"NewFusee", pdmNewProject, "Fusee", false,
                              kRocketLoad + Calls{"EnterPreparationPhase"} + kTail +
                                  Calls{"PrepareDataFolder"}},
                    TLoadCase{"NewOtherType", pdmNewProject, "Autre", false,
                              Calls{"EnterPreparationPhase"} + kTail},
                    TLoadCase{"NewBallonWithReloadLeftSet", pdmNewProject, "Ballon", true,
                              kBalloonLoad + Calls{"EnterPreparationPhase"} + kTail + kBalloonLoad +
                                  kTail + Calls{"PrepareDataFolders"}},
                    TLoadCase{"OpenBallon", pdmOpen, "Ballon", true,
                              Calls{"EnterMissionPhase", "RestoreWindowPositions"} + kBalloonLoad +
                                  kTail + Calls{"PrepareDataFolders"}},
                    TLoadCase{"OpenFusee", pdmOpen, "Fusee", true,
                              Calls{"EnterMissionPhase", "RestoreWindowPositions"} + kRocketLoad +
                                  kTail + Calls{"PrepareDataFolder"}},
                    TLoadCase{"OpenPludo2", pdmOpen, "Pludo2", true,
                              Calls{"EnterPreparationPhase"} + kBalloonLoad + kTail},
                    TLoadCase{"OpenOtherType", pdmOpen, "Autre", true, kTail},
                    TLoadCase{"NewTypeBallon", pdmNewType, "Ballon", true,
                              kBalloonLoad + kTail + Calls{"PrepareDataFolders"}},
                    TLoadCase{"NewTypeFusee", pdmNewType, "Fusee", true,
                              kRocketLoad + kTail + Calls{"PrepareDataFolder"}},
                    TLoadCase{"NewTypePludo2", pdmNewType, "Pludo2", true, kBalloonLoad + kTail},
                    TLoadCase{"NewTypeOtherType", pdmNewType, "Autre", true, kTail}),
    [](const testing::TestParamInfo<TLoadCase>& info) { return std::string(info.param.label); });

// The protocol is copied from the Fusee template so that only the display file, whose COLOR_1
// value is "mauve", is faulty.
TEST_F(ProjectDialog, ARocketDisplayFileWithABadColourIsToldAndTheProjectStillLoadsWhole) {
    MakeProject("Fusee", "Vol", ProjText("b", "s", "Vol", "t", "n"));
    fs::copy_file(Form_Start->FProjectTypesDir + "Fusee/Fusee.prot",
                  ProjectDir("Fusee", "Vol") + "Vol.prot");
    WriteBytes(ProjectDir("Fusee", "Vol") + "Vol.disp",
               "[DATA STORAGE]\r\nSDCard=TRUE\r\n[EXTERN DATA]\r\nSerial=FALSE\r\n"
               "[CHANNELS]\r\nNUMBER = 2\r\nCHANNEL_1 = A\r\nCOLOR_1 = mauve\r\n");
    OpenAsStartWindowDoes("Fusee", "Vol");
    SetCallTraceEnabled(true);

    ClickOK();

    // The sequence is the same as for an intact opened Fusee project: the bad colour must not cut
    // the loading short.
    const Calls whole = Calls{"EnterMissionPhase", "RestoreWindowPositions"} + kRocketLoad + kTail +
                        Calls{"PrepareDataFolder"};
    EXPECT_EQ(LoadingCalls(), whole);
    int told = 0;
    // Adding a bool counts 1 for each dialog whose text mentions the bad value, so exactly one
    // report is required.
    for (const TDialogRequest& box : FWindows->Dialogs()) told += box.text.contains("mauve");
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(Form_Base->windowTitle().endsWith("Projet Fusee : Vol"));
    // rfind with position 0 returns 0 only when FDataFolder starts with the project folder, which
    // makes this a prefix test.
    EXPECT_EQ(Form_Start->FDataFolder.rfind(ProjectDir("Fusee", "Vol"), 0), 0u)
        << Form_Start->FDataFolder;
}

// ---- first confirmation: new project on disk, captions

TEST_F(ProjectDialog, NewProjectIsCreatedFromTheTypeTemplatesAndDescribedInItsProjFile) {
    NewProjectAsStartWindowDoes("Fusee");
    TypeInto(Form_Projet->LabeledEdit_Name, "P");

    ClickOK();

    const std::string dir = ProjectDir("Fusee", "P");
    EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"P.gsm", "P.proj", "P.prot", "P.radio"}));
    const std::string templates = FHome.TypesDir() + "Fusee/";
    for (const char* extension : {".prot", ".radio", ".gsm"}) {
        SCOPED_TRACE(extension);
        EXPECT_EQ(ReadBytes(dir + "P" + extension), ReadBytes(templates + "Fusee" + extension));
    }
    EXPECT_EQ(ReadBytes(dir + "P.proj"), ProjText("xxxx-xxxx", "xxxx-xxxx", "P", "", ""));
    EXPECT_FALSE(Form_Projet->Modified());
    EXPECT_EQ(DialogTexts(), std::vector<QString>{});
}

// The existing folder holds a description that is not in .proj format and a protocol of its own.
// Typing a team and then its name must load it, show "Projet existant chargé" and leave both files
// unchanged, without adding the template files.
TEST_F(ProjectDialog, NewProjectNamedAfterAnExistingOneLoadsItWithoutReplacingItsFiles) {
    MakeProject("Ballon", "Q", "original description\r\n");
    const std::string dir = ProjectDir("Ballon", "Q");
    WriteBytes(dir + "Q.prot", "own protocol\r\n");
    NewProjectAsStartWindowDoes("Ballon");
    TypeInto(Form_Projet->LabeledEdit_Team, "autre equipe");
    TypeInto(Form_Projet->LabeledEdit_Name, "Q");

    ClickOK();

    EXPECT_EQ(Form_Projet->Label_Message->text(), "Projet existant chargé");
    EXPECT_TRUE(Form_Projet->Label_Message->isVisibleTo(Form_Projet));
    EXPECT_EQ(FileNames(dir), (std::vector<std::string>{"Q.proj", "Q.prot"}));
    EXPECT_EQ(ReadBytes(dir + "Q.proj"), "original description\r\n");
    EXPECT_EQ(ReadBytes(dir + "Q.prot"), "own protocol\r\n");
    EXPECT_TRUE(Form_Base->isVisible());
    EXPECT_FALSE(Form_Projet->Modified());
}

// A name of exactly kMaxProjectNameLength characters is set directly and must produce the four
// files without any dialog. The next length up is refused in the refused-names test.
TEST_F(ProjectDialog, LongestAcceptedNameGetsItsFolderAndFiles) {
    const std::string name(kMaxProjectNameLength, 'n');
    NewProjectAsStartWindowDoes("Ballon");
    Form_Projet->LabeledEdit_Name->setText(QString::fromStdString(name));

    ClickOK();

    EXPECT_EQ(
        FileNames(ProjectDir("Ballon", name)),
        (std::vector<std::string>{name + ".gsm", name + ".proj", name + ".prot", name + ".radio"}));
    EXPECT_EQ(DialogTexts(), std::vector<QString>{});
}

// The name "abc" is shown spaced, as " a b c", after each banner. The main window title ends with
// "Projet Ballon : abc", and the protocol window gets its own full title.
TEST_F(ProjectDialog, FirstConfirmationPutsTypeAndSpacedNameInTheCaptions) {
    NewProjectAsStartWindowDoes("Ballon");
    TypeInto(Form_Projet->LabeledEdit_Name, "abc");

    ClickOK();

    // The lengths are pinned so that 54 + 6 = 60 checks that nothing is trimmed from or padded
    // onto the banner.
    ASSERT_EQ(kMissionBanner.size(), 54u);
    ASSERT_EQ(kPreparationBanner.size(), 54u);
    const std::string mission = Text(Form_Base->Label_Mission->text());
    EXPECT_EQ(mission, kMissionBanner + " a b c");
    EXPECT_EQ(mission.size(), 60u);
    EXPECT_EQ(Text(Form_Base->Label_Preparation->text()), kPreparationBanner + " a b c");
    EXPECT_EQ(Text(Form_Base->windowTitle()), Form_Base->FCaptionText + "Projet Ballon : abc");
    EXPECT_EQ(Form_protocole->windowTitle(), "ZOBALU - Protocole - Projet Ballon : abc");
}

// A project is the folder it lives in: while it is opened, and once it is current, its name is
// shown and cannot be typed over, so a description can never lead the loading to another folder.
TEST_F(ProjectDialog, TheNameOfAnOpenedOrCurrentProjectIsItsFolderAndCannotBeTyped) {
    MakeProject("Pludo2", "Vol", ProjText("b", "s", "Vol", "t", "n"));
    MakeProject("Pludo2", "Autre vol", ProjText("b", "s", "Autre vol", "t", "n"));
    OpenAsStartWindowDoes("Pludo2", "Vol");
    // The snapshot of the whole data root must not change in either round: no folder is created or
    // written for the typed name.
    const auto before = Snapshot(FHome.DataDir());
    QLineEdit* name = Form_Projet->LabeledEdit_Name;
    for (const char* moment : {"opening", "current"}) {
        SCOPED_TRACE(moment);
        EXPECT_TRUE(name->isReadOnly());
        EXPECT_TRUE(name->toolTip().contains("dossier")) << Text(name->toolTip());
        TypeInto(name, "Autre vol");
        EXPECT_EQ(name->text(), "Vol");
        EXPECT_FALSE(Form_Projet->Modified());

        ClickOK();
        Form_Projet->Timer_MessageTimer();
        EXPECT_EQ(Form_Start->FProjectName, "Vol");
        EXPECT_EQ(Form_Start->FProjectDir, ProjectDir("Pludo2", "Vol"));
        EXPECT_EQ(Snapshot(FHome.DataDir()), before);
        Form_Base->BitBtn_Projet->click();
    }
    // A new project is still named in the dialog.
    Form_Projet->hide();
    Form_Base->hide();
    NewProjectAsStartWindowDoes("Pludo2");
    EXPECT_FALSE(name->isReadOnly());
    TypeInto(name, "Neuf");
    EXPECT_EQ(name->text(), "Neuf");
}

// A description whose NAME is not its folder's (edited by hand, imported) opens by its folder,
// and the next save writes the folder's name.
TEST_F(ProjectDialog, ADescriptionNamingAnotherProjectOpensByItsFolderAndIsSavedWithItsName) {
    // The folder is "Vol" but the description's NAME is "Vol2". The dialog shows the folder's name
    // as soon as the project is read.
    MakeProject("Ballon", "Vol", ProjText("b", "s", "Vol2", "t", "n"));
    OpenAsStartWindowDoes("Ballon", "Vol");
    EXPECT_EQ(Form_Projet->LabeledEdit_Name->text(), "Vol");
    SetCallTraceEnabled(true);

    ClickOK();

    EXPECT_EQ(Form_Start->FProjectDir, ProjectDir("Ballon", "Vol"));
    EXPECT_FALSE(fs::exists(ProjectDir("Ballon", "Vol2")));
    EXPECT_TRUE(DialogTexts().empty());
    // Loading did run (LoadProtocol is in the trace) and no "Vol2" folder appeared, so the folder
    // alone chose what was loaded.
    const auto trace = TakeCallTrace();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "LoadProtocol"), trace.end());
    Form_Projet->Timer_MessageTimer();

    // Cancelled edits read the description back; it is still the folder's name that is saved.
    Form_Base->BitBtn_Projet->click();
    // The first reopening is cancelled, which rereads the file. The second edits the team and
    // saves, and NAME is written as "Vol".
    TypeInto(Form_Projet->LabeledEdit_Team, "perdu");
    Form_Projet->BitBtn_Cancel->click();
    Form_Base->BitBtn_Projet->click();
    TypeInto(Form_Projet->LabeledEdit_Team, "Club");
    ClickOK();
    EXPECT_EQ(ReadBytes(ProjectDir("Ballon", "Vol") + "Vol.proj"),
              ProjText("b", "s", "Vol", "Club", "n"));
}

// A name typed to match another existing project loads that project but never replaces its
// description, whatever the dialog's mode and however it was edited.
TEST_F(ProjectDialog, NameOfAnotherExistingProjectNeverReplacesItsDescription) {
    // Bytes that differ from anything the dialog would write for "B", so any rewrite of B.proj
    // shows in the comparison.
    const std::string otherProj = ProjText("9999-9999", "8888-8888", "B", "Autre club", "notes B");
    // (An opened project cannot be renamed at all.)
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"new type, name of B", [&] { NewTypeAsStartWindowDoes("Ballon"); }},
    };
    for (const auto& [label, begin] : ways) {
        SCOPED_TRACE(label);
        // The windows are destroyed before the Ballon projects folder is emptied and rebuilt, so
        // each way starts from fresh windows and a folder holding only B.
        FWindows.reset();
        fs::remove_all(FHome.ProjectsDir() + "Ballon");
        fs::create_directories(FHome.ProjectsDir() + "Ballon");
        FWindows = std::make_unique<AppWindows>();
        MakeProject("Ballon", "B", otherProj);

        begin();
        TypeInto(Form_Projet->LabeledEdit_Name, "B");
        // Typing the name marks the description, so the confirmation has unsaved edits to write
        // and still must not write them over B.proj.
        EXPECT_TRUE(Form_Projet->Modified());
        ClickOK();

        EXPECT_EQ(Form_Start->FProjectDir, ProjectDir("Ballon", "B"));
        EXPECT_EQ(ReadBytes(ProjectDir("Ballon", "B") + "B.proj"), otherProj);
    }
}

// ---- refused names

TEST_F(ProjectDialog, NamesThatWouldLeadElsewhereCreateAndShowNothing) {
    // An empty name must give the exact message. Every other name must give the "invalid" prefix
    // followed by a reason. The cases cover blanks, both slash kinds, dot names, a parent step, a
    // control character and lengths past the maximum.
    const struct {
        std::string name;
        QString message;
    } cases[] = {
        {"", "Vous devez entrer un nom de projet ou annuler"},
        {"  ", "Nom de projet invalide : "},
        {"a/b", "Nom de projet invalide : "},
        {"a\\b", "Nom de projet invalide : "},
        {"..", "Nom de projet invalide : "},
        {".", "Nom de projet invalide : "},
        {"x..y", "Nom de projet invalide : "},
        {"../Fusee", "Nom de projet invalide : "},
        {"a\x01z", "Nom de projet invalide : "},
        {std::string(kMaxProjectNameLength + 1, 'a'), "Nom de projet invalide : "},
        {std::string(300, 'a'), "Nom de projet invalide : "},
    };
    // "../Fusee", taken from the Ballon projects folder, resolves to the existing Fusee folder,
    // which this project makes non-empty. The snapshot comparison would catch a write there.
    MakeProject("Fusee", "x", ProjText("b", "s", "x", "t", "n"));
    // An opened project takes the name of the folder chosen in the list, not the box's.
    for (const TProjectDialogMode mode : {pdmNewProject, pdmNewType}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << mode << ", name " << testing::PrintToString(c.name));
            const auto before = Snapshot(FHome.DataDir());
            Form_Base->FProjectDialogMode = mode;
            ChooseType("Ballon");
            // A sentinel name: the refusal must leave FProjectName as it was.
            Form_Start->FProjectName = "before";
            Form_Projet->LabeledEdit_Name->setText(QString::fromStdString(c.name));
            ASSERT_EQ(Text(Form_Projet->LabeledEdit_Name->text()), c.name);
            SetCallTraceEnabled(true);
            const std::size_t shown = FWindows->Dialogs().size();

            ClickOK();

            // Exactly one information dialog per refusal. The count taken before the click
            // isolates it from earlier rounds.
            ASSERT_EQ(FWindows->Dialogs().size(), shown + 1);
            const TDialogRequest& box = FWindows->Dialogs().back();
            EXPECT_EQ(box.kind, TDialogKind::Information);
            if (c.name.empty()) {
                EXPECT_EQ(box.text, c.message);
            } else {
                EXPECT_TRUE(box.text.startsWith(c.message)) << Text(box.text);
                EXPECT_GT(box.text.size(), c.message.size()) << "no reason given";
            }
            // A refusal must stop before anything visible happens: no main window, no loading, no
            // change on disk, and no message timer.
            EXPECT_FALSE(Form_Base->isVisible());
            EXPECT_TRUE(LoadingCalls().empty());
            EXPECT_EQ(Form_Start->FProjectName, "before");
            EXPECT_EQ(Snapshot(FHome.DataDir()), before);
            EXPECT_FALSE(Form_Projet->Timer_Message->isActive());
        }
    }
}

TEST_F(ProjectDialog, FolderThatCannotBeCreatedIsReportedInFrenchAndEndsTheConfirmation) {
    // A type whose projects folder is missing: the project folder is created one level only.
    NewProjectAsStartWindowDoes("Fantome");
    TypeInto(Form_Projet->LabeledEdit_Name, "P");
    SetCallTraceEnabled(true);

    ClickOK();

    ASSERT_EQ(FWindows->Dialogs().size(), 1u);
    const TDialogRequest& box = FWindows->Dialogs().front();
    EXPECT_EQ(box.kind, TDialogKind::Error);
    // The error text is the French prefix and the full project folder path, followed by a French
    // reason.
    EXPECT_EQ(Text(box.text), "Impossible de créer le dossier du projet " +
                                  ProjectDir("Fantome", "P") + " : fichier ou dossier introuvable");
    EXPECT_FALSE(fs::exists(FHome.ProjectsDir() + "Fantome"));
    EXPECT_TRUE(LoadingCalls().empty());
    EXPECT_FALSE(Form_Projet->Timer_Message->isActive());
}

// ---- later confirmations, edits, cancel

class OpenProject : public ProjectDialog {
protected:
    // Every test here starts with Ballon/Vol written from kOriginal and handed to the dialog, but
    // not yet confirmed.
    OpenProject() {
        MakeProject("Ballon", "Vol", kOriginal);
        OpenAsStartWindowDoes("Ballon", "Vol");
    }
    std::string ProjFile() const { return ProjectDir("Ballon", "Vol") + "Vol.proj"; }
    // The message timer handler is called directly rather than waited for. It hides the dialog, so
    // later tests show it again before clicking.
    void ConfirmFirstTime() {
        ClickOK();
        Form_Projet->Timer_MessageTimer();
    }
    // LF line ends: a save would turn them into CR LF.
    const std::string kOriginal =
        "[PROJECT]\nBOARD = 1111-2222\nSTATION = 3333-4444\nNAME = Vol\nTEAM = Club\n"
        "NOTE = premier\nsecond\n";
};

TEST_F(OpenProject, ReadingTheProjectFileDoesNotMarkTheDescription) {
    // The NOTE value and the line after it become the memo, joined by a single LF.
    EXPECT_EQ(Form_Projet->LabeledEdit_Team->text(), "Club");
    EXPECT_EQ(Form_Projet->Memo_Project->toPlainText(), "premier\nsecond");
    EXPECT_FALSE(Form_Projet->Modified());

    ConfirmFirstTime();
    // Rereading the file and confirming a second time must still write nothing, so reading leaves
    // no mark behind.
    Form_Projet->ReadProjectFile(ProjFile());
    Form_Projet->show();
    ClickOK();

    EXPECT_EQ(ReadBytes(ProjFile()), kOriginal);
}

TEST_F(OpenProject, EditsMarkTheDescriptionAndALaterConfirmationOnlySavesThem) {
    ConfirmFirstTime();
    Form_Projet->show();
    SetCallTraceEnabled(true);

    TypeInto(Form_Projet->LabeledEdit_Team, "Club 2");
    EXPECT_TRUE(Form_Projet->Modified());
    // The cursor is moved to the end first, so "!" is appended after "second".
    Form_Projet->Memo_Project->moveCursor(QTextCursor::End);
    QTest::keyClicks(Form_Projet->Memo_Project, "!");

    ClickOK();

    // The memo's lines are saved with CR LF, like the rest of the file, and the ids read from the
    // file are kept.
    EXPECT_EQ(ReadBytes(ProjFile()),
              ProjText("1111-2222", "3333-4444", "Vol", "Club 2", "premier\r\nsecond!"));
    EXPECT_FALSE(Form_Projet->Modified());
    // A later confirmation saves only. No loading operation runs again, but the message and its
    // timer are still shown.
    EXPECT_TRUE(LoadingCalls().empty());
    EXPECT_TRUE(Form_Projet->Label_Message->isVisibleTo(Form_Projet));
    EXPECT_TRUE(Form_Projet->Timer_Message->isActive());
}

TEST_F(OpenProject, EachEditableFieldMarksTheDescription) {
    // One entry for each editable field. The board and station ids are labels and cannot be
    // edited.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"team", [] { QTest::keyClicks(Form_Projet->LabeledEdit_Team, "x"); }},
        {"notes", [] { QTest::keyClicks(Form_Projet->Memo_Project, "x"); }},
    };
    for (const auto& [field, edit] : edits) {
        SCOPED_TRACE(field);
        // Each round rereads the file to clear the mark, and the cancel handler at the end
        // restores the dialog before the next field is tried.
        Form_Projet->ReadProjectFile(ProjFile());
        ASSERT_FALSE(Form_Projet->Modified());
        edit();
        EXPECT_TRUE(Form_Projet->Modified());
        Form_Projet->BitBtn_CancelClick();
    }
}

TEST_F(OpenProject, LaterConfirmationWithoutEditsWritesNothing) {
    ConfirmFirstTime();
    Form_Projet->show();
    SetCallTraceEnabled(true);

    ClickOK();

    // Without edits the file keeps its LF bytes, yet the message timer still starts, as after a
    // save.
    EXPECT_EQ(ReadBytes(ProjFile()), kOriginal);
    EXPECT_TRUE(LoadingCalls().empty());
    EXPECT_TRUE(Form_Projet->Timer_Message->isActive());
}

TEST_F(OpenProject, CancelAfterTheFirstConfirmationRevertsTheDialogFromTheFile) {
    ConfirmFirstTime();
    Form_Projet->show();
    TypeInto(Form_Projet->LabeledEdit_Team, "perdu");
    Form_Projet->Memo_Project->setPlainText("perdu aussi");

    // Cancel rereads the file into the dialog, clears the mark and hides the dialog. The start
    // window stays hidden because a project is already current.
    Form_Projet->BitBtn_Cancel->click();

    EXPECT_EQ(Form_Projet->LabeledEdit_Team->text(), "Club");
    EXPECT_EQ(Form_Projet->Memo_Project->toPlainText(), "premier\nsecond");
    EXPECT_FALSE(Form_Projet->Modified());
    EXPECT_FALSE(Form_Projet->isVisible());
    EXPECT_FALSE(Form_Start->isVisible());
    EXPECT_EQ(ReadBytes(ProjFile()), kOriginal);
}

// Before any confirmation, Cancel hands back to the start window. The reload flag and the typed
// name are left as they were, and nothing is created.
TEST_F(ProjectDialog, CancelBeforeTheFirstConfirmationBringsTheStartWindowBack) {
    NewProjectAsStartWindowDoes("Ballon");
    Form_Start->FReloadProject = true;
    TypeInto(Form_Projet->LabeledEdit_Name, "Vol");
    const auto before = Snapshot(FHome.DataDir());
    SetCallTraceEnabled(true);

    Form_Projet->BitBtn_Cancel->click();

    EXPECT_TRUE(Form_Start->isVisible());
    EXPECT_FALSE(Form_Projet->isVisible());
    EXPECT_FALSE(Form_Base->isVisible());
    EXPECT_FALSE(Form_Projet->Modified());
    EXPECT_TRUE(Form_Start->FReloadProject);
    EXPECT_EQ(Form_Projet->LabeledEdit_Name->text(), "Vol");
    EXPECT_TRUE(LoadingCalls().empty());
    EXPECT_EQ(Snapshot(FHome.DataDir()), before);
}

// ---- timers

TEST_F(ProjectDialog, ButtonBarBlinksOnlyWhileTheDescriptionIsMarked) {
    // With an unmarked description the tick keeps the resting colour.
    Form_Projet->Timer_BlinkTimer();
    EXPECT_EQ(ButtonsColor(), kButtonsColor);

    TypeInto(Form_Projet->LabeledEdit_Team, "x");
    // Once the description is marked, each tick toggles the colour, starting with the blink
    // colour.
    const QColor expected[] = {kButtonsBlinkColor, kButtonsColor, kButtonsBlinkColor};
    for (const QColor& colour : expected) {
        Form_Projet->Timer_BlinkTimer();
        EXPECT_EQ(ButtonsColor(), colour);
    }

    // Cancelling clears the mark, and the next tick puts the resting colour back even from the
    // blink colour.
    Form_Projet->BitBtn_CancelClick();
    Form_Projet->Timer_BlinkTimer();
    EXPECT_EQ(ButtonsColor(), kButtonsColor);
}

TEST_F(ProjectDialog, MessageTimerHidesTheMessageAndTheDialog) {
    Form_Projet->show();
    Form_Projet->Label_Message->setText("Projet existant chargé");
    Form_Projet->Label_Message->show();
    Form_Projet->Timer_Message->start();

    // The handler hides the label, resets its text to "OK", stops the timer and hides the dialog.
    Form_Projet->Timer_MessageTimer();

    EXPECT_TRUE(Form_Projet->Label_Message->isHidden());
    EXPECT_EQ(Form_Projet->Label_Message->text(), "OK");
    EXPECT_FALSE(Form_Projet->Timer_Message->isActive());
    EXPECT_FALSE(Form_Projet->isVisible());
}

// ---- show and activation

TEST_F(ProjectDialog, ShowingPlacesTheDefinitionByMode) {
    // The values include two outside the named modes, 7 and -1. Mode 7 is placed like a new type,
    // with the group box at 80 and the picture shown, while -1 is placed like the other modes, at
    // 4 with no picture. Alternating the cases checks that each show resets the layout left by the
    // previous one.
    const struct {
        int mode;
        int top;
        bool picture;
    } cases[] = {{pdmNewType, 80, true}, {pdmOpen, 4, false},       {pdmNewType, 80, true},
                 {7, 80, true},          {pdmNewProject, 4, false}, {-1, 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Form_Base->FProjectDialogMode = c.mode;
        Form_Projet->FormShow();
        EXPECT_EQ(Form_Projet->GroupBox_Definition->y(), c.top);
        EXPECT_EQ(!Form_Projet->Image_ProjectType->isHidden(), c.picture);
    }
}

TEST_F(ProjectDialog, ActivationShowsTheConnectedDeviceWithItsHint) {
    // Both connected icons take their hint from these two main-window labels, joined by a space.
    Form_Base->Label_DeviceType->setText("Station");
    Form_Base->Label_DeviceConnected->setText("ABCD-1234");
    TForm_Projet* d = Form_Projet;
    // Kind 5 is none of the named kinds. Its icons come out like a station's, but it leaves the
    // "to update" images as they were.
    const struct {
        int kind;
        bool boardOff, boardOn, stationOff, stationOn;
    } cases[] = {
        {dkBoard, false, true, true, false},   {dkNone, true, false, true, false},
        {dkStation, true, false, false, true}, {5, true, false, false, true},
        {dkNone, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The "to update" images are shown before each round so that the round's own effect on
        // them can be seen.
        d->Image_BoardToUpdate->show();
        d->Image_StationToUpdate->show();
        Form_Base->FDeviceKind = c.kind;
        d->FormActivate();
        EXPECT_EQ(!d->Image_BoardNoConnected->isHidden(), c.boardOff);
        EXPECT_EQ(!d->Image_BoardConnected->isHidden(), c.boardOn);
        EXPECT_EQ(!d->Image_StationNoConnected->isHidden(), c.stationOff);
        EXPECT_EQ(!d->Image_StationConnected->isHidden(), c.stationOn);
        // Only the three named kinds hide both "to update" images. For kind 5 they stay shown.
        const bool known = c.kind == dkNone || c.kind == dkBoard || c.kind == dkStation;
        EXPECT_EQ(d->Image_BoardToUpdate->isHidden(), known);
        EXPECT_EQ(d->Image_StationToUpdate->isHidden(), known);
    }
    // Both connected icons carry the same hint, "Station ABCD-1234", built from the device type
    // and id labels whatever icon shows it.
    EXPECT_EQ(d->Image_BoardConnected->toolTip(), "Station ABCD-1234");
    EXPECT_EQ(d->Image_StationConnected->toolTip(), "Station ABCD-1234");
    EXPECT_EQ(d->Image_BoardNoConnected->toolTip(), "Zobalu non connecté");
}

// ---- the project file and the dialog

TEST_F(ProjectDialog, ProjectFileWrittenFromTheDialogRestoresItWhenRead) {
    // The file sits directly in the Ballon projects folder, not in a project folder of its own.
    const std::string path = FHome.ProjectsDir() + "Ballon/R.proj";
    TForm_Projet* d = Form_Projet;
    d->Label_BoardId->setText("AAAA-0001");
    d->Label_StationId->setText("BBBB-0002");
    d->LabeledEdit_Name->setText("Révision");
    d->LabeledEdit_Team->setText("Équipe 3");
    d->Memo_Project->setPlainText("ligne 1\n\n  ligne 3");
    // Writing without confirmation returns 1, which the replacing test lists for every completed
    // write.
    ASSERT_EQ(d->WriteProjectFile(path, true), 1);

    d->Label_BoardId->setText("?");
    d->Label_StationId->setText("?");
    d->LabeledEdit_Name->setText("?");
    d->LabeledEdit_Team->setText("?");
    d->Memo_Project->setPlainText("?");
    // The type and FProjectName are set because reading builds the caption from them: "ZOBALU -
    // Projet Ballon: R", with no space before the colon.
    ChooseType("Ballon");
    Form_Start->FProjectName = "R";
    // Every field was overwritten with "?", so each expected value must come from the file. That
    // includes the main window's board label, the empty middle line and the leading spaces of the
    // memo.
    d->ReadProjectFile(path);

    EXPECT_EQ(d->Label_BoardId->text(), "AAAA-0001");
    EXPECT_EQ(Form_Base->Label_BoardId->text(), "AAAA-0001");
    EXPECT_EQ(d->Label_StationId->text(), "BBBB-0002");
    EXPECT_EQ(d->LabeledEdit_Name->text(), "Révision");
    EXPECT_EQ(d->LabeledEdit_Team->text(), "Équipe 3");
    EXPECT_EQ(d->Memo_Project->toPlainText(), "ligne 1\n\n  ligne 3");
    EXPECT_EQ(d->windowTitle(), "ZOBALU - Projet Ballon: R");
    EXPECT_EQ(DialogTexts(), std::vector<QString>{});
}

TEST_F(ProjectDialog, FaultyProjectFileKeepsWhatWasReadBeforeTheFaultAndSaysSo) {
    const std::string path = FHome.ProjectsDir() + "Ballon/F.proj";
    // Lowercase keys and LF line ends.
    WriteBytes(path, "[PROJECT]\nboard = B1\nSTATION = S1\nname = N1\nTEAM = T1\nNOTE = x\n");
    TForm_Projet* d = Form_Projet;
    d->LabeledEdit_Team->setText("équipe d'avant");
    d->Memo_Project->setPlainText("notes d'avant");

    d->ReadProjectFile(path);

    // Reading stops at the fault. The board id (also on the main window), the station id and the
    // name were already taken, while the team and notes keep their earlier values. A single dialog
    // names the faulty file's path.
    EXPECT_EQ(Form_Base->Label_BoardId->text(), "B1");
    EXPECT_EQ(d->Label_BoardId->text(), "B1");
    EXPECT_EQ(d->Label_StationId->text(), "S1");
    EXPECT_EQ(d->LabeledEdit_Name->text(), "N1");
    EXPECT_EQ(d->LabeledEdit_Team->text(), "équipe d'avant");
    EXPECT_EQ(d->Memo_Project->toPlainText(), "notes d'avant");
    EXPECT_EQ(DialogTexts(), std::vector<QString>{"Problème dans la structure du fichier " +
                                                  QString::fromStdString(path)});
}

TEST_F(ProjectDialog, MissingProjectFileIsReportedAndChangesNothing) {
    TForm_Projet* d = Form_Projet;
    d->LabeledEdit_Name->setText("garde");
    Form_Start->FProjectName = "M";
    const QString boardId = Form_Base->Label_BoardId->text();

    // No file: one dialog, and the caption, the name edit and the main window's board label all
    // stay as before.
    d->ReadProjectFile(FHome.ProjectsDir() + "Ballon/M.proj");

    EXPECT_EQ(DialogTexts(), std::vector<QString>{"Le fichier du projet n'existe pas !"});
    EXPECT_EQ(d->windowTitle(), "ZOBALU - Projet");
    EXPECT_EQ(d->LabeledEdit_Name->text(), "garde");
    EXPECT_EQ(Form_Base->Label_BoardId->text(), boardId);
}

TEST_F(ProjectDialog, ReplacingAnExistingProjectFileAsksUnlessToldNotTo) {
    const std::string path = FHome.ProjectsDir() + "Ballon/W.proj";
    // The return values listed per case are compared as given. Only an existing file asked for
    // with noConfirm false brings up a confirmation, and only the answer mrOk lets that write go
    // ahead.
    const struct {
        const char* what;
        bool exists;
        bool noConfirm;
        TDialogAnswer answer;
        int result;
        bool asked;
        bool written;
    } cases[] = {
        {"existing, answer OK", true, false, mrOk, 1, true, true},
        {"existing, answer No", true, false, mrNo, 7, true, false},
        {"existing, answer Cancel", true, false, mrCancel, 2, true, false},
        {"existing, no confirmation", true, true, mrCancel, 1, false, true},
        {"absent", false, false, mrCancel, 1, false, true},
        {"absent, no confirmation", false, true, mrCancel, 1, false, true},
    };
    Form_Projet->LabeledEdit_Name->setText("W");
    const std::string written = ProjText("xxxx-xxxx", "xxxx-xxxx", "W", "", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from a known file state: removed, then recreated with "old" when the
        // case needs an existing file.
        fs::remove(path);
        if (c.exists) WriteBytes(path, "old");
        // Sets the answer that the next confirmation dialog will receive.
        FWindows->AnswerWith(c.answer);
        const std::size_t shown = FWindows->Dialogs().size();

        EXPECT_EQ(Form_Projet->WriteProjectFile(path, c.noConfirm), c.result);

        ASSERT_EQ(FWindows->Dialogs().size(), shown + (c.asked ? 1 : 0));
        if (c.asked) {
            const TDialogRequest& box = FWindows->Dialogs().back();
            EXPECT_EQ(box.kind, TDialogKind::Confirmation);
            EXPECT_EQ(box.title, "Fichier Projet");
            EXPECT_EQ(box.text, "Ecraser le fichier existant ?");
        }
        // A refused write must leave "old" byte for byte. Any completed write produces the full
        // description with placeholder ids and the name "W".
        EXPECT_EQ(ReadBytes(path), c.written ? written : std::string("old"));
    }
}

}  // namespace
