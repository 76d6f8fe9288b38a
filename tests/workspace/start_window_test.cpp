// The start window as a project browser: its three levels, the lists of a type's projects,
// open, new, new type, delete, export and import, the sliding cover, the drag of the type strip,
// the comment timer and the site label. Driven like a user: clicks on the controls found by
// name, answers to the boxes and choosers, captions and files read back.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <set>

#include "app/controls.h"
#include "app/dialogs.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "support/app_windows.h"
#include "support/temp_home.h"
#include "workspace/form_projet.h"
#include "workspace/form_start.h"
#include "workspace/workspace_types.h"
#include "zip_test_tools.h"

namespace fs = std::filesystem;

// Lets gtest print QString values as quoted text in failure messages and in the SCOPED_TRACE
// output.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Answers the folder and file choosers with a path set by the test (empty: the user cancels),
// records what they were asked, and records the addresses given to the browser.
class ChooserRecorder {
public:
    // While this object lives, every file or folder chooser returns FAnswer at once. Every address
    // handed to the browser is recorded and reported as opened, without launching anything.
    ChooserRecorder() {
        SetFileDialogHandler([this](const TFileDialogRequest& request) {
            FRequests.push_back(request);
            return FAnswer;
        });
        SetUrlHandler([this](const QUrl& url) {
            FUrls.push_back(url);
            return true;
        });
    }
    // The handlers are cleared so that no later chooser or address reaches lambdas that capture a
    // destroyed object.
    ~ChooserRecorder() {
        SetFileDialogHandler(nullptr);
        SetUrlHandler(nullptr);
    }
    // Copying is deleted because the installed lambdas capture this. A copy would record nothing,
    // and its destructor would clear the handlers of the original.
    ChooserRecorder(const ChooserRecorder&) = delete;
    ChooserRecorder& operator=(const ChooserRecorder&) = delete;

    // The answer stays set until changed, so it serves every later chooser as well.
    QString FAnswer;
    std::vector<TFileDialogRequest> FRequests;
    std::vector<QUrl> FUrls;
};

// Members are built in declaration order. The temporary home therefore exists before AppWindows
// creates the windows on it, and the chooser handlers are cleared before the windows go.
class StartWindowTest : public ::testing::Test {
protected:
    // Waiting for the window to be exposed makes sure the simulated clicks reach visible controls.
    void SetUp() override {
        Form_Start->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form_Start));
    }

    // Looks up a start-window child by object name and type. A missing one is recorded as a
    // failure that carries its name, and null is returned.
    template <typename T = QWidget>
    T* Find(const char* name) {
        T* control = Form_Start->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QString Caption(const char* label) { return Find<QLabel>(label)->text(); }
    // Shown by its own flag, whether or not its parents are.
    bool Shown(const char* name) { return !Find(name)->isHidden(); }

    // Without a trailing "/"; callers add it before each project name.
    std::string Projects(const std::string& type) { return FHome.ProjectsDir() + type; }
    // A minimal description with team "Les Aigles", which the open test later reads back from the
    // project dialog.
    void MakeProject(const std::string& type, const std::string& name) {
        WriteTestFile(Projects(type) + "/" + name + "/" + name + ".proj",
                      "[PROJECT]\r\nBOARD = 1234-5678\r\nSTATION = xxxx-xxxx\r\nNAME = " + name +
                          "\r\nTEAM = Les Aigles\r\nNOTE = \r\n");
    }

    // The type arrays are indexed from 1 to FTypeCount. An unknown type is recorded as a failure
    // without stopping the test.
    void ChooseType(const std::string& type) {
        for (int i = 1; i <= Form_Start->FTypeCount; ++i)
            if (Form_Start->FTypeNames[i] == type) {
                QTest::mouseClick(Form_Start->FTypeIcons[i], Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no type " << type;
    }
    void Click(const char* name) { QTest::mouseClick(Find(name), Qt::LeftButton); }

    // Slides the cover aside, tick by tick, so that import, export and delete can be clicked.
    void UncoverActions() {
        // A caption other than "+" means the cover is already aside, so nothing is done.
        if (Caption("Label_PlusMenu") != "+") return;
        Click("Label_PlusMenu");
        auto* timer = Find<QTimer>("Timer_SimpleHide");
        // The slot is called directly instead of waiting 10 ms per tick. The limit of 20 stays
        // above the ten ticks one slide takes.
        for (int tick = 0; tick < 20 && timer->isActive(); ++tick)
            Form_Start->Timer_SimpleHideTimer();
        // A timer still running means the slide never finished, and the hidden actions could not
        // be clicked.
        ASSERT_FALSE(timer->isActive());
    }

    // Exactly one item with this text is expected; null is returned when there is none.
    QListWidgetItem* Item(QListWidget* list, const QString& text) {
        const auto items = list->findItems(text, Qt::MatchExactly);
        EXPECT_EQ(items.size(), 1) << text.toStdString();
        return items.isEmpty() ? nullptr : items.first();
    }
    void ClickItem(const char* listName, const QString& text) {
        auto* list = Find<QListWidget>(listName);
        QListWidgetItem* item = Item(list, text);
        if (!item) return;
        // A list receives mouse events on its viewport, so the click goes there, at the centre of
        // the item's rectangle.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }
    void DoubleClickAt(const char* listName, QPoint at) {
        auto* viewport = Find<QListWidget>(listName)->viewport();
        // What the system sends for a double click: press, release, double click, release.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }
    std::set<QString> ListedNames(const char* listName) {
        // A set, so the comparison ignores list order.
        std::set<QString> names;
        auto* list = Find<QListWidget>(listName);
        for (int i = 0; i < list->count(); ++i) names.insert(list->item(i)->text());
        return names;
    }

    // Chooses the type, uncovers the rarer actions, lists with the action and selects name.
    void SelectForAction(const std::string& type, const char* action, const char* list,
                         const QString& name) {
        ChooseType(type);
        UncoverActions();
        Click(action);
        // The list is filled by the action click, so the item can only be selected after it.
        ClickItem(list, name);
    }

    std::vector<TDialogRequest> DialogsTitled(const QString& title) {
        std::vector<TDialogRequest> found;
        // Keeps the recorded dialogs whose title matches, in the order they were shown.
        for (const TDialogRequest& request : FWindows.Dialogs())
            if (request.title == title) found.push_back(request);
        return found;
    }

    TempHome FHome;
    AppWindows FWindows;
    ChooserRecorder FChoosers;
};

}  // namespace

// The steps run in order and each builds on the one before. The expected flags are for each
// control's own visibility. The export and delete buttons stay hidden throughout, since only
// Ouvrir is used. The title at the type choice differs between the first showing and the return to
// it.
TEST_F(StartWindowTest, TheThreeLevelsShowTheirControls) {
    MakeProject("Ballon", "P");
    struct Level {
        const char* step;
        std::function<void()> act;
        const char* title;
        bool actions, typePicture, list, currentAction, cover, projectName, buttons;
    };
    const Level levels[] = {
        {"start: type choice", [] {}, "Type de télémesure", false, false, false, false, true, false,
         false},
        {"type clicked: actions", [this] { ChooseType("Ballon"); }, "Ballon", true, true, false,
         false, true, false, false},
        {"Ouvrir: list", [this] { Click("Image_OpenProject"); }, "Ballon", true, true, true, true,
         false, false, false},
        {"item clicked: name and buttons", [this] { ClickItem("ListBox_Open", "P"); }, "Ballon",
         true, true, true, true, false, true, true},
        {"Annuler: back to the actions", [this] { Click("Button_Cancel"); }, "Ballon", true, true,
         false, false, true, true, false},
        {"back again: type choice", [this] { Click("Image_Back"); }, "Type de projet", false, false,
         false, false, true, false, false},
    };
    for (const Level& level : levels) {
        SCOPED_TRACE(level.step);
        // Applies this step on top of all the earlier ones.
        level.act();
        EXPECT_EQ(Caption("Label_IconsType"), QString::fromUtf8(level.title));
        EXPECT_EQ(Shown("Panel_Project"), level.actions);
        EXPECT_EQ(Shown("Image_CurrentProject"), level.typePicture);
        EXPECT_EQ(Shown("ListBox_Open"), level.list);
        EXPECT_EQ(Shown("Panel_CurrentAction"), level.currentAction);
        EXPECT_EQ(Shown("Panel_SimpleHide"), level.cover);
        EXPECT_EQ(Shown("Label_ProjectName"), level.projectName);
        EXPECT_EQ(Shown("Button_Open"), level.buttons);
        EXPECT_EQ(Shown("Button_Cancel"), level.buttons);
        EXPECT_FALSE(Shown("Button_Exporter"));
        EXPECT_FALSE(Shown("Button_Delete"));
    }
    // The selected name shown at level 3 has been replaced by "Projet" on the way back.
    EXPECT_EQ(Caption("Label_ProjectName"), "Projet");  // set back on the way to level 0
    EXPECT_TRUE(Form_Start->isVisible());
}

// Any folder under the type counts as a project, even an empty one. A plain file does not, and
// projects of another type do not either. This holds for all three listing actions.
TEST_F(StartWindowTest, EachListingActionListsTheProjectsOfTheChosenType) {
    MakeProject("Ballon", "Mission1");
    MakeProject("Ballon", "Mission2");
    fs::create_directories(Projects("Ballon") + "/Empty folder");
    WriteTestFile(Projects("Ballon") + "/notes.txt", "a plain file is not a project");
    MakeProject("Fusee", "Rocket");
    struct Action {
        const char* image;
        const char* label;
        const char* list;
    };
    const Action actions[] = {{"Image_OpenProject", "Label_OpenProject", "ListBox_Open"},
                              {"Image_Exporter", "Label_Exporter", "ListBox_Exporter"},
                              {"Image_Delete", "Label_Delete", "ListBox_Delete"}};
    for (const Action& action : actions) {
        SCOPED_TRACE(action.list);
        ChooseType("Ballon");
        UncoverActions();
        // The stale item shows that each listing empties the list before filling it.
        Find<QListWidget>(action.list)->addItem("stale item");
        Click(action.image);
        EXPECT_EQ(ListedNames(action.list),
                  (std::set<QString>{"Mission1", "Mission2", "Empty folder"}));
        EXPECT_TRUE(Shown(action.list));
        EXPECT_EQ(Caption("Label_CurrentAction"), Caption(action.label));
        // The current-action picture copies the chosen action's picture. They are compared as
        // images because the pixmaps need not be the same object.
        EXPECT_EQ(Find<QLabel>("Image_CurrentAction")->pixmap().toImage(),
                  Find<QLabel>(action.image)->pixmap().toImage());
        EXPECT_TRUE(Shown("Panel_CurrentAction"));
        EXPECT_FALSE(Shown("Panel_SimpleHide"));
        // Two steps back return to the type choice, so that each round starts from the same place.
        Click("Image_Back");
        Click("Image_Back");
    }
}

// Open and export take the selected name into FProjectName; delete only shows it in the label.
// Delete also hides Annuler, which open and export show.
TEST_F(StartWindowTest, SelectingInAListShowsTheNameAndTheActionsButtons) {
    MakeProject("Ballon", "P");
    struct Case {
        const char* action;
        const char* list;
        bool takesProjectName;
        bool open, exporter, del, cancel;
    };
    const Case cases[] = {
        {"Image_OpenProject", "ListBox_Open", true, true, false, false, true},
        {"Image_Exporter", "ListBox_Exporter", true, false, true, false, true},
        {"Image_Delete", "ListBox_Delete", false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // A different name is set first, so any overwrite by the selection is visible.
        Form_Start->FProjectName = "Current";
        SelectForAction("Ballon", c.action, c.list, "P");
        EXPECT_EQ(Form_Start->FProjectName, c.takesProjectName ? "P" : "Current");
        EXPECT_EQ(Caption("Label_ProjectName"), "P");
        EXPECT_TRUE(Shown("Label_ProjectName"));
        EXPECT_EQ(Shown("Button_Open"), c.open);
        EXPECT_EQ(Shown("Button_Exporter"), c.exporter);
        EXPECT_EQ(Shown("Button_Delete"), c.del);
        EXPECT_EQ(Shown("Button_Cancel"), c.cancel);
        Click("Image_Back");
        Click("Image_Back");
    }
}

TEST_F(StartWindowTest, OpeningAProjectHandsItToTheProjectDialog) {
    MakeProject("Ballon", "P");
    struct Case {
        const char* how;
        bool doubleClick;
    };
    for (const Case& c : {Case{"Charger", false}, Case{"double click", true}}) {
        SCOPED_TRACE(c.how);
        // Each round first restores a state opposite to the expected one: the dialog is hidden and
        // the mode and reload flag are set the other way.
        Form_Projet->hide();
        Form_Start->show();
        Form_Base->FProjectDialogMode = pdmNewProject;
        Form_Start->FReloadProject = false;
        ChooseType("Ballon");
        Click("Image_OpenProject");
        auto* list = Find<QListWidget>("ListBox_Open");
        if (c.doubleClick)
            DoubleClickAt("ListBox_Open", list->visualItemRect(Item(list, "P")).center());
        else {
            ClickItem("ListBox_Open", "P");
            Click("Button_Open");
        }
        EXPECT_FALSE(Form_Start->isVisible());
        EXPECT_TRUE(Form_Projet->isVisible());
        EXPECT_EQ(Form_Base->FProjectDialogMode, pdmOpen);
        EXPECT_EQ(Form_Start->FProjectName, "P");
        EXPECT_EQ(Form_Start->FProjectDir, FHome.ProjectsDir() + "Ballon/P/");
        // Both ways of opening set FReloadProject, which was set false just before.
        EXPECT_TRUE(Form_Start->FReloadProject);
        EXPECT_EQ(Caption("Label_ProjectName"), "P");
        EXPECT_TRUE(Shown("Button_Open"));
        // The cover comes back after Charger only.
        EXPECT_EQ(Shown("Panel_SimpleHide"), !c.doubleClick);
        // The project file was read into the dialog.
        EXPECT_EQ(Form_Projet->windowTitle(), QString::fromUtf8("ZOBALU - Projet Ballon: P"));
        auto* team = Form_Projet->findChild<QLineEdit*>("LabeledEdit_Team");
        ASSERT_NE(team, nullptr);
        EXPECT_EQ(team->text(), "Les Aigles");
        Click("Image_Back");
        Click("Image_Back");
    }
}

// A double click where there is no item opens nothing, and the mode set beforehand is left alone.
TEST_F(StartWindowTest, DoubleClickingWithNothingSelectedDoesNothing) {
    MakeProject("Ballon", "P");
    Form_Base->FProjectDialogMode = pdmNewProject;
    ChooseType("Ballon");
    Click("Image_OpenProject");
    auto* list = Find<QListWidget>("ListBox_Open");
    ASSERT_EQ(list->selectedItems().size(), 0);
    // With a single project listed, a point 5 pixels above the bottom of the viewport falls below
    // every item.
    DoubleClickAt("ListBox_Open", QPoint(10, list->viewport()->height() - 5));  // below the items
    EXPECT_TRUE(Form_Start->isVisible());
    EXPECT_FALSE(Form_Projet->isVisible());
    EXPECT_EQ(Form_Base->FProjectDialogMode, pdmNewProject);
    EXPECT_FALSE(Shown("Button_Open"));
}

// The title names only the type. The template folder is the types folder plus the type and "/".
// Unlike a new type, a new project leaves FReloadProject false.
TEST_F(StartWindowTest, NewProjectOpensTheDialogForTheChosenType) {
    Form_Start->FReloadProject = false;
    ChooseType("Fusee");
    Click("Image_NewProject");
    EXPECT_FALSE(Form_Start->isVisible());
    EXPECT_TRUE(Form_Projet->isVisible());
    EXPECT_EQ(Form_Base->FProjectDialogMode, pdmNewProject);
    EXPECT_EQ(Form_Projet->windowTitle(), "ZOBALU - Projet : Fusee");
    EXPECT_EQ(Form_Start->FTypeTemplateDir, FHome.TypesDir() + "Fusee/");
    EXPECT_FALSE(Form_Start->FReloadProject);
}

TEST_F(StartWindowTest, TheTypePictureOpensTheDialogForANewType) {
    Form_Start->FReloadProject = false;
    ChooseType("Pludo2");
    Click("Image_CurrentProject");
    EXPECT_FALSE(Form_Start->isVisible());
    EXPECT_TRUE(Form_Projet->isVisible());
    EXPECT_EQ(Form_Base->FProjectDialogMode, pdmNewType);
    EXPECT_TRUE(Form_Start->FReloadProject);
}

// Cancel keeps P, its recording subfolder included, while Ok removes it all. Q survives both
// answers. After either answer the button is hidden, the name caption is emptied and the list is
// refreshed. The projects are rewritten at the start of each round.
TEST_F(StartWindowTest, DeleteAsksAndDeletesOnlyOnOk) {
    struct Case {
        TDialogAnswer answer;
        bool kept;
    };
    for (const Case& c : {Case{mrCancel, true}, Case{mrOk, false}}) {
        SCOPED_TRACE(c.answer);
        MakeProject("Ballon", "P");
        WriteTestFile(Projects("Ballon") + "/P/P_Data/P_Data001.csv", "flight");
        MakeProject("Ballon", "Q");
        // The dialog count before the click, so only this round's question is checked.
        const std::size_t asked = FWindows.Dialogs().size();
        FWindows.AnswerWith(c.answer);
        SelectForAction("Ballon", "Image_Delete", "ListBox_Delete", "P");
        Click("Button_Delete");

        ASSERT_EQ(FWindows.Dialogs().size(), asked + 1);
        const TDialogRequest& question = FWindows.Dialogs().back();
        EXPECT_EQ(question.kind, TDialogKind::Confirmation);
        EXPECT_EQ(question.title, "Effacement");
        EXPECT_EQ(question.text, "Vous confirmez l'effacement du projet P ?");
        EXPECT_EQ(fs::exists(Projects("Ballon") + "/P/P_Data/P_Data001.csv"), c.kept);
        EXPECT_TRUE(fs::exists(Projects("Ballon") + "/Q/Q.proj"));
        EXPECT_FALSE(Shown("Button_Delete"));
        EXPECT_EQ(Caption("Label_ProjectName"), "");
        EXPECT_EQ(ListedNames("ListBox_Delete"),
                  (c.kept ? std::set<QString>{"P", "Q"} : std::set<QString>{"Q"}));
        Click("Image_Back");
        Click("Image_Back");
    }
}

// The delete action takes its name from the caption, so editing the caption sends names the list
// would never offer. They point at the type folder itself, at the projects folder above it, or at
// another type's project. Each is refused with an error, without any question, and the whole data
// tree stays unchanged.
TEST_F(StartWindowTest, DeleteRefusesANameThatPointsOutsideTheType) {
    MakeProject("Ballon", "P");
    MakeProject("Fusee", "F");
    const auto before = ReadTree(FHome.DataDir());
    FWindows.AnswerWith(mrOk);
    for (const char* name : {"..", "../Fusee", "../Fusee/F", "", "P/../.."}) {
        SCOPED_TRACE(name);
        SelectForAction("Ballon", "Image_Delete", "ListBox_Delete", "P");
        Find<QLabel>("Label_ProjectName")->setText(QString::fromUtf8(name));
        const std::size_t shown = FWindows.Dialogs().size();
        Click("Button_Delete");
        ASSERT_EQ(FWindows.Dialogs().size(), shown + 1);
        EXPECT_EQ(FWindows.Dialogs().back().kind, TDialogKind::Error);  // refused, not asked
        EXPECT_TRUE(
            FWindows.Dialogs().back().text.startsWith(QString::fromUtf8("Effacement refusé")));
        EXPECT_EQ(ReadTree(FHome.DataDir()), before);
        EXPECT_FALSE(Shown("Button_Delete"));
        Click("Image_Back");
        Click("Image_Back");
    }
}

// Export asks for a folder and writes "<folder>/P.zip" with every entry under "P/". It leaves the
// working directory as it was and shows a comment on a timer. The archive is then imported under
// Fusee, giving an identical tree, with no message.
TEST_F(StartWindowTest, ExportThenImportUnderAnotherType) {
    MakeProject("Ballon", "P");
    WriteTestFile(Projects("Ballon") + "/P/P.prot", "[PROTOCOL]\r\n");
    WriteTestFile(Projects("Ballon") + "/P/P_Data/P_Data001.csv", "10:00:00;1;2\r\n");
    const std::string out = FHome.Home() + "export";
    fs::create_directories(out);
    const fs::path workingDir = fs::current_path();

    SelectForAction("Ballon", "Image_Exporter", "ListBox_Exporter", "P");
    FChoosers.FAnswer = QString::fromStdString(out);
    Click("Button_Exporter");

    ASSERT_EQ(FChoosers.FRequests.size(), 1u);
    EXPECT_EQ(FChoosers.FRequests[0].kind, TFileDialogKind::Directory);
    EXPECT_EQ(FChoosers.FRequests[0].objectName, "DirectoryDialog");
    EXPECT_EQ(FChoosers.FRequests[0].title, "Exportation du projet \"P\"");
    EXPECT_EQ(Caption("Label_Comment"), QString::fromUtf8("Exportation terminée"));
    EXPECT_TRUE(Find<QTimer>("Timer_Comment")->isActive());
    EXPECT_FALSE(Shown("Button_Exporter"));
    EXPECT_FALSE(Shown("Button_Cancel"));
    EXPECT_TRUE(Shown("Panel_SimpleHide"));
    EXPECT_TRUE(Shown("ListBox_Exporter"));  // the list stays on screen
    EXPECT_EQ(fs::current_path(), workingDir);

    // The archive is read by a Python helper, so the check does not depend on the program's own
    // archive code.
    const TZipContents zip = ReadZipWithPython(out + "/P.zip");
    EXPECT_TRUE(zip.readable);
    EXPECT_EQ(zip.files, (std::map<std::string, std::string>{
                             {"P/P.proj", ReadTestFile(Projects("Ballon") + "/P/P.proj")},
                             {"P/P.prot", "[PROTOCOL]\r\n"},
                             {"P/P_Data/P_Data001.csv", "10:00:00;1;2\r\n"},
                         }));

    Click("Image_Back");
    Click("Image_Back");
    ChooseType("Fusee");
    UncoverActions();
    FChoosers.FAnswer = QString::fromStdString(out + "/P.zip");
    Click("Image_Importer");
    ASSERT_EQ(FChoosers.FRequests.size(), 2u);
    EXPECT_EQ(FChoosers.FRequests[1].kind, TFileDialogKind::OpenFile);
    EXPECT_EQ(FChoosers.FRequests[1].objectName, "OpenZipDialog");
    EXPECT_EQ(FChoosers.FRequests[1].title, "Choisir le fichier Zip d'un projet Zobalu");
    EXPECT_TRUE(FChoosers.FRequests[1].filter.contains("*.zip"));
    // The imported folder matches the exported one file for file and byte for byte.
    EXPECT_EQ(ReadTree(Projects("Fusee") + "/P"), ReadTree(Projects("Ballon") + "/P"));
    EXPECT_TRUE(FWindows.Dialogs().empty());  // a good import is silent

    Click("Image_OpenProject");
    EXPECT_EQ(ListedNames("ListBox_Open"), (std::set<QString>{"P"}));
}

// An existing archive is asked about first. Cancel leaves the old bytes and an empty comment; Ok
// replaces them with the new archive. In both cases the comment timer is started.
TEST_F(StartWindowTest, ExportOntoAnExistingArchiveAsksFirst) {
    MakeProject("Ballon", "P");
    const std::string out = FHome.Home() + "export";
    WriteTestFile(out + "/P.zip", "an older archive");
    FChoosers.FAnswer = QString::fromStdString(out);
    struct Case {
        TDialogAnswer answer;
        const char* comment;
    };
    for (const Case& c : {Case{mrCancel, ""}, Case{mrOk, "Exportation terminée"}}) {
        SCOPED_TRACE(c.answer);
        FWindows.AnswerWith(c.answer);
        const std::size_t asked = FWindows.Dialogs().size();
        // The caption is set beforehand, so an empty caption after Cancel proves the export wrote
        // it.
        Find<QLabel>("Label_Comment")->setText("before");
        SelectForAction("Ballon", "Image_Exporter", "ListBox_Exporter", "P");
        Click("Button_Exporter");
        ASSERT_EQ(FWindows.Dialogs().size(), asked + 1);
        EXPECT_EQ(FWindows.Dialogs().back().kind, TDialogKind::Confirmation);
        EXPECT_EQ(FWindows.Dialogs().back().text,
                  QString::fromUtf8("Ce fichier d'exportation du projet \"P\" existe déjà.\r\n"
                                    "Voulez-vous le remplacer par le nouveau ?"));
        EXPECT_EQ(Caption("Label_Comment"), QString::fromUtf8(c.comment));
        EXPECT_TRUE(Find<QTimer>("Timer_Comment")->isActive());
        if (c.answer == mrCancel)
            EXPECT_EQ(ReadTestFile(out + "/P.zip"), "an older archive");
        else
            EXPECT_EQ(ReadZipWithPython(out + "/P.zip").names,
                      (std::vector<std::string>{"P/P.proj"}));
        Click("Image_Back");
        Click("Image_Back");
    }
}

TEST_F(StartWindowTest, CancellingTheFolderChooserExportsNothing) {
    MakeProject("Ballon", "P");
    const std::string out = FHome.Home() + "export";
    fs::create_directories(out);
    // A first export, then one whose folder chooser is cancelled.
    for (const QString& answer : {QString::fromStdString(out), QString()}) {
        // Each round starts on an empty export folder, so the final check sees only what the
        // cancelled round left.
        fs::remove_all(out);
        fs::create_directories(out);
        FChoosers.FAnswer = answer;
        SelectForAction("Ballon", "Image_Exporter", "ListBox_Exporter", "P");
        Click("Button_Exporter");
        Click("Image_Back");
        Click("Image_Back");
    }
    EXPECT_EQ(Caption("Label_Comment"), "");
    EXPECT_TRUE(ReadTree(out).empty());
    EXPECT_TRUE(Find<QTimer>("Timer_Comment")->isActive());
    EXPECT_TRUE(FWindows.Dialogs().empty());
}

// The chosen folder does not exist. The failure is reported as an error, no part of the path is
// created, the working directory is restored, and the view returns to the covered actions.
TEST_F(StartWindowTest, AFailedExportIsReportedInFrenchAndKeepsTheWorkingDirectory) {
    MakeProject("Ballon", "P");
    const fs::path workingDir = fs::current_path();
    FChoosers.FAnswer = QString::fromStdString(FHome.Home() + "no/such/folder");
    SelectForAction("Ballon", "Image_Exporter", "ListBox_Exporter", "P");
    Click("Button_Exporter");
    ASSERT_EQ(FWindows.Dialogs().size(), 1u);
    EXPECT_EQ(FWindows.Dialogs()[0].kind, TDialogKind::Error);
    const QString report = FWindows.Dialogs()[0].text;
    EXPECT_TRUE(report.startsWith("L'exportation du projet")) << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromUtf8("a échoué"))) << report.toStdString();
    EXPECT_EQ(Caption("Label_Comment"), "");
    EXPECT_EQ(fs::current_path(), workingDir);
    EXPECT_FALSE(fs::exists(FHome.Home() + "no"));
    EXPECT_FALSE(Shown("Button_Exporter"));
    EXPECT_TRUE(Shown("Panel_SimpleHide"));
}

TEST_F(StartWindowTest, TheCommentDisappearsWhenItsTimerFires) {
    MakeProject("Ballon", "P");
    FChoosers.FAnswer = QString::fromStdString(FHome.Home());
    SelectForAction("Ballon", "Image_Exporter", "ListBox_Exporter", "P");
    Click("Button_Exporter");
    auto* timer = Find<QTimer>("Timer_Comment");
    ASSERT_TRUE(timer->isActive());
    // The comment timer has an interval of 2000 ms.
    EXPECT_EQ(timer->interval(), 2000);
    EXPECT_FALSE(Caption("Label_Comment").isEmpty());
    // The slot is called directly; it clears the caption and stops the timer, so the comment is
    // shown once.
    Form_Start->Timer_CommentTimer();
    EXPECT_EQ(Caption("Label_Comment"), "");
    EXPECT_FALSE(timer->isActive());
}

// Archive entries that would land outside the new project folder are refused with "Importation
// refusée". These are parent references, absolute paths, backslash separators, drive letters and a
// link entry. A damaged file is reported starting with "Le fichier". In each case the data tree is
// unchanged and nothing appears outside it.
TEST_F(StartWindowTest, ImportRefusesHostileAndDamagedArchivesWithAFrenchMessage) {
    const std::string zip = FHome.Home() + "incoming.zip";
    struct Case {
        const char* what;
        std::vector<TZipEntrySpec> entries;  // empty: a damaged file
        const char* messageStart;
    };
    // The first and the link cases mix in a good entry, so one bad entry refuses the whole
    // archive.
    const Case cases[] = {
        {"parent folder", {{"P/P.proj", "p"}, {"../../evil.txt", "x"}}, "Importation refusée"},
        {"absolute", {{"/tmp/zobalu-evil.txt", "x"}}, "Importation refusée"},
        {"backslash", {{"P\\..\\evil.txt", "x"}}, "Importation refusée"},
        {"drive letter", {{"C:/evil.txt", "x"}}, "Importation refusée"},
        {"symbolic link", {{"P/P.proj", "p"}, {"P/link", "/etc", true}}, "Importation refusée"},
        {"damaged", {}, "Le fichier"},
    };
    ChooseType("Fusee");
    UncoverActions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(zip);
        // The damaged case is written as raw bytes rather than through the Python helper.
        if (c.entries.empty())
            WriteTestFile(zip, "PK\x03\x04 and then nothing that makes sense");
        else
            WriteZipWithPython(zip, c.entries);
        const auto before = ReadTree(FHome.DataDir());
        const std::size_t shown = FWindows.Dialogs().size();
        FChoosers.FAnswer = QString::fromStdString(zip);
        Click("Image_Importer");
        ASSERT_EQ(FWindows.Dialogs().size(), shown + 1);
        const TDialogRequest& report = FWindows.Dialogs().back();
        EXPECT_EQ(report.kind, TDialogKind::Error);
        EXPECT_EQ(report.title, "Importation");
        EXPECT_TRUE(report.text.startsWith(QString::fromUtf8(c.messageStart)))
            << report.text.toStdString();
        EXPECT_EQ(ReadTree(FHome.DataDir()), before);
        EXPECT_FALSE(fs::exists("/tmp/zobalu-evil.txt"));
        EXPECT_FALSE(fs::exists(FHome.Home() + "evil.txt"));
    }
}

// Each import over an existing project asks first, and only Ok replaces its description. The
// recording file, which is not in the archive, survives even Ok. So the archive's files go over
// the folder without emptying it.
TEST_F(StartWindowTest, ImportOverAnExistingProjectAsksAndCancelKeepsIt) {
    MakeProject("Fusee", "P");
    WriteTestFile(Projects("Fusee") + "/P/P_Data/P_Data001.bin", "recorded flight");
    const std::string zip = FHome.Home() + "P.zip";
    WriteZipWithPython(zip, {{"P/P.proj", "from the archive"}});
    FChoosers.FAnswer = QString::fromStdString(zip);
    ChooseType("Fusee");
    UncoverActions();
    const std::string proj = Projects("Fusee") + "/P/P.proj";
    const std::string kept = ReadTestFile(proj);

    for (TDialogAnswer answer : {mrCancel, mrNo, mrOk}) {
        SCOPED_TRACE(answer);
        FWindows.AnswerWith(answer);
        const std::size_t asked = FWindows.Dialogs().size();
        Click("Image_Importer");
        ASSERT_EQ(FWindows.Dialogs().size(), asked + 1);
        const TDialogRequest& question = FWindows.Dialogs().back();
        EXPECT_EQ(question.kind, TDialogKind::Confirmation);
        EXPECT_EQ(question.title, "Importation");
        EXPECT_TRUE(question.text.startsWith(QString::fromUtf8("Le projet \"P\" existe déjà")))
            << question.text.toStdString();
        // mrNo and mrCancel both keep the description.
        EXPECT_EQ(ReadTestFile(proj), answer == mrOk ? "from the archive" : kept);
        EXPECT_EQ(ReadTestFile(Projects("Fusee") + "/P/P_Data/P_Data001.bin"), "recorded flight");
    }
}

TEST_F(StartWindowTest, CancellingTheArchiveChooserImportsNothing) {
    ChooseType("Ballon");
    UncoverActions();
    const auto before = ReadTree(FHome.DataDir());
    FChoosers.FAnswer.clear();
    Click("Image_Importer");
    EXPECT_EQ(FChoosers.FRequests.size(), 1u);
    EXPECT_EQ(ReadTree(FHome.DataDir()), before);
    EXPECT_TRUE(FWindows.Dialogs().empty());
}

// The cover starts at x 260 and moves 30 pixels per tick. Ten ticks take it to 560 and back again.
// Example: tick 4 of the first slide puts it at 260 + 120 = 380. The caption flips only at tick
// 10, when the timer stops.
TEST_F(StartWindowTest, TheCoverSlidesAsideAndBackInTenTicks) {
    ChooseType("Ballon");
    auto* cover = Find("Panel_SimpleHide");
    auto* timer = Find<QTimer>("Timer_SimpleHide");
    EXPECT_EQ(timer->interval(), 10);
    EXPECT_FALSE(timer->isActive());
    ASSERT_EQ(cover->x(), 260);
    struct Slide {
        const char* before;
        int step;
        const char* after;
    };
    for (const Slide& slide : {Slide{"+", 30, "-"}, Slide{"-", -30, "+"}}) {
        SCOPED_TRACE(slide.before);
        const int start = cover->x();
        Click("Label_PlusMenu");
        EXPECT_TRUE(timer->isActive());
        for (int tick = 1; tick <= 10; ++tick) {
            SCOPED_TRACE(tick);
            // A click in the middle of a slide neither reverses nor restarts it.
            if (tick == 5) Click("Label_PlusMenu");  // a second click does not turn it back
            Form_Start->Timer_SimpleHideTimer();
            EXPECT_EQ(cover->x(), start + slide.step * tick);
            EXPECT_EQ(Caption("Label_PlusMenu"), tick < 10 ? slide.before : slide.after);
            EXPECT_EQ(timer->isActive(), tick < 10);
        }
    }
    EXPECT_EQ(cover->x(), 260);
}

// With three types the strip is 496 = 4 × 124 pixels wide, less than the 614-pixel area. Its left
// edge stays at 0 whatever the pointer does, and the release ends the drag.
TEST_F(StartWindowTest, TheTypeStripIsDraggedWithoutLeavingAGap) {
    // Three types make a strip narrower than the strip area: it does not move at all.
    Form_Start->resize(614, 350);
    auto* strip = Find("Panel_Types");
    auto* area = Find("Panel_Icons");
    ASSERT_EQ(strip->width(), 496);
    ASSERT_EQ(area->width(), 614);
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(300, 100));
    QTest::mouseMove(strip, QPoint(200, 100));
    QTest::mouseMove(strip, QPoint(400, 100));
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(400, 100));
    EXPECT_EQ(strip->x(), 0);
    EXPECT_FALSE(Form_Start->FDragging);
}

// Ten types (the three of the home plus seven) make the strip 11 × 124 = 1364 pixels wide. A move
// shifts the left edge by the pointer's x minus FDragStartX (600). A move is refused when it would
// put the left edge above 0 or below 614 − 1364 = −750.
TEST(StartWindowStrip, ManyTypesDragLeftToTheRightEndAndBackToZero) {
    TempHome home;
    for (int i = 0; i < 7; ++i) home.AddEmptyType("Type" + std::to_string(i));  // 10 types
    AppWindows windows;
    Form_Start->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form_Start));
    Form_Start->resize(614, 350);
    ASSERT_EQ(Form_Start->findChild<QWidget*>("Panel_Icons")->width(), 614);
    auto* strip = Form_Start->findChild<QWidget*>("Panel_Types");
    ASSERT_EQ(strip->width(), 124 * 11);
    const int rightmost = 614 - strip->width();  // left edge when its right end meets the area's
    struct Move {
        // Strip coordinates shift with the strip. After the first move leaves the edge at −200,
        // pointer 1000 asks for −200 + 400 = 200, and pointer 50 asks for −200 − 550 = −750.
        int pointerX;  // in the strip's coordinates at the time of the move
        int expectedLeft;
    };
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(600, 100));
    EXPECT_TRUE(Form_Start->FDragging);
    EXPECT_EQ(Form_Start->FDragStartX, 600);
    ASSERT_EQ(rightmost, -750);
    const Move moves[] = {
        {400, -200},   // follows the pointer 200 pixels to the left
        {1000, -200},  // would leave a gap on the left (left edge 200): refused
        {50, -750},    // 550 further: the right end meets the area's exactly
        {599, -750},   // one pixel beyond: refused
        {1350, 0},     // all the way back to the left end
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.pointerX);
        QTest::mouseMove(strip, QPoint(move.pointerX, 100));
        EXPECT_EQ(strip->x(), move.expectedLeft);
    }
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(600, 100));
    EXPECT_FALSE(Form_Start->FDragging);
    // Called directly after the release; with no drag under way the strip stays where it is.
    Form_Start->Panel_TypesMouseMove(0, 100);  // moves without a drag do nothing
    EXPECT_EQ(strip->x(), 0);
}

// The label's text is the address. A click hands it to the browser handler exactly once and shows
// no message.
TEST_F(StartWindowTest, TheSiteLabelOpensItsAddress) {
    auto* site = Find<QLabel>("Label_SiteZobalu");
    EXPECT_EQ(site->cursor().shape(), Qt::PointingHandCursor);
    const QUrl address(site->text());
    EXPECT_TRUE(address.isValid());
    EXPECT_TRUE(address.scheme().startsWith("http"));
    Click("Label_SiteZobalu");
    EXPECT_EQ(FChoosers.FUrls, (std::vector<QUrl>{address}));
    EXPECT_TRUE(FWindows.Dialogs().empty());
}

TEST_F(StartWindowTest, EveryActionHasAPicture) {
    for (const char* name :
         {"Image_OpenProject", "Image_NewProject", "Image_Importer", "Image_Exporter",
          "Image_Delete", "Image_Back", "Image_NouveauType", "Image_zobalu", "Image_Quelm"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Find<QLabel>(name)->pixmap().isNull());
    }
    EXPECT_EQ(Find("Image_Back")->toolTip(), "Annuler");
}

// Folders whose names start with ".import-" are removed while AppWindows is being built, before
// any window is shown. One that appears later is still not listed among the type's projects.
TEST(StartWindowImportLeftovers, AFolderLeftByACrashedImportIsRemovedAtStartAndNeverListed) {
    TempHome home;
    const std::string ballon = home.ProjectsDir() + "Ballon/";
    WriteTestFile(ballon + ".import-Ab12Cd/Half/Half.proj", "left by a crash");
    WriteTestFile(ballon + "Mission1/Mission1.proj", "[PROJECT]\r\n");
    ChooserRecorder choosers;
    AppWindows windows;
    // The leftover folder is gone as soon as AppWindows has been built, while the real project
    // beside it is kept.
    EXPECT_FALSE(fs::exists(ballon + ".import-Ab12Cd"));
    EXPECT_TRUE(fs::exists(ballon + "Mission1/Mission1.proj"));

    // One that appears while the program runs (an import under way, or another instance that
    // crashed) is not a project either.
    WriteTestFile(ballon + ".import-Zz9999/Other/Other.proj", "being imported");
    Form_Start->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form_Start));
    for (int i = 1; i <= Form_Start->FTypeCount; ++i)
        if (Form_Start->FTypeNames[i] == "Ballon")
            QTest::mouseClick(Form_Start->FTypeIcons[i], Qt::LeftButton);
    QTest::mouseClick(Form_Start->findChild<QWidget*>("Image_OpenProject"), Qt::LeftButton);
    auto* list = Form_Start->findChild<QListWidget*>("ListBox_Open");
    ASSERT_NE(list, nullptr);
    // Only Mission1 is listed; the ".import-" folder written after startup is left out.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Mission1"));
}
