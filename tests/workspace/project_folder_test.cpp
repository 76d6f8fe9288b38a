// A project is the folder it lives in, driven through the start window and the project dialog
// with a station played by the emulator: a rename attempt changes nothing, a description naming
// another project or missing altogether still opens its folder whole (protocol, radio, station,
// recording), a missing one is described anew as a new project of the folder's name, and a
// description that cannot be written keeps the project closed.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "app/controls.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "measures/form_8measures.h"
#include "serial/serial_port_list.h"
#include "station_sim/station_emulator.h"
#include "support/app_windows.h"
#include "support/fake_device_map.h"
#include "support/file_bytes.h"
#include "support/link_session.h"
#include "support/new_project.h"
#include "support/temp_home.h"
#include "support/wait_until.h"
#include "workspace/form_projet.h"
#include "workspace/form_start.h"

namespace {

namespace fs = std::filesystem;

// The program on a temporary data root, with a station behind a CP210x adapter; the windows
// can be closed and the program started again on the same data.
class ProjectFolder : public testing::Test {
protected:
    ProjectFolder() : FStation('S', "ST123456") {
        FMap.AddCp210x("ttyUSB0", FStation.SlavePath());
        TSerialPortList::SetDeviceMapRoot(FMap.Root());
        FWindows = std::make_unique<AppWindows>();
    }
    ~ProjectFolder() override {
        FWindows.reset();
        TSerialPortList::SetDeviceMapRoot("/");
    }

    void Restart() {
        FWindows.reset();
        FWindows = std::make_unique<AppWindows>();
    }

    std::string Dir(const std::string& name) const {
        return FHome.ProjectsDir() + "Ballon/" + name + "/";
    }

    // Type icon, "Ouvrir", the project in the list, "Charger".
    void OpenFromList(const std::string& name) {
        for (int i = 1; i <= Form_Start->FTypeCount; ++i)
            if (Form_Start->FTypeNames[i] == "Ballon")
                QTest::mouseClick(Form_Start->FTypeIcons[i], Qt::LeftButton);
        QTest::mouseClick(Form_Start->Image_OpenProject, Qt::LeftButton);
        auto* list = Form_Start->findChild<QListWidget*>("ListBox_Open");
        const auto items = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(items.first()).center());
        Form_Start->findChild<QPushButton*>("Button_Open")->click();
        ASSERT_TRUE(Form_Projet->isVisible());
    }

    // The opened project works: its protocol and radio settings are loaded, the station takes
    // them and is written into the description, and a recording goes into the folder's files.
    // No message box beyond the first `told`.
    void ExpectTheProjectWorks(const std::string& name, std::size_t told = 0) {
        EXPECT_EQ(Form_Start->FProjectDir, Dir(name));
        EXPECT_EQ(Form_Base->windowTitle().toStdString(), "ZOBALU - Projet Ballon : " + name);
        EXPECT_GT(Form_8Measures->FChannelCount, 0);
        EXPECT_NE(Form_Base->Label_Frequency->text(), "xxx.xxx MHz");

        QTest::mouseClick(Form_Base->BitBtn_Connexion, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil(
            [] { return Form_Base->FDeviceKind == dkStation && Form_Base->FLinkState == lsIdle; },
            5000));
        EXPECT_TRUE(FStation.WaitForCommand(RadioSendOf("Ballon").choice, 5000));
        const std::string proj = ReadBytes(Dir(name) + name + ".proj");
        EXPECT_NE(proj.find("STATION = ST123456\r\nNAME = " + name + "\r\n"), std::string::npos)
            << proj;

        emit Form_Base->Image_RecordActivate->clicked(Form_Base->Image_RecordActivate);
        EXPECT_TRUE(FStation.WaitForCommand("$X%", 5000));
        EXPECT_TRUE(fs::is_regular_file(Dir(name) + name + "_Data/" + name + "_Data001.csv"));
        EXPECT_EQ(FWindows->Dialogs().size(), told);
    }

    TempHome FHome;
    FakeDeviceMap FMap;
    StationEmulator FStation;
    std::unique_ptr<AppWindows> FWindows;
};

TEST_F(ProjectFolder, ARenameAttemptChangesNothingAndTheProjectOpensByItsFolderAfterARestart) {
    OpenNewProjectAsUser("Ballon", "Vol");
    ASSERT_EQ(Form_Start->FProjectName, "Vol");
    Form_Projet->Timer_MessageTimer();

    QTest::mouseClick(Form_Base->BitBtn_Projet, Qt::LeftButton);
    QLineEdit* name = Form_Projet->LabeledEdit_Name;
    name->selectAll();
    QTest::keyClicks(name, "Vol2");
    QTest::keyClicks(Form_Projet->LabeledEdit_Team, "Club");
    Form_Projet->BitBtn_OK->click();
    EXPECT_EQ(name->text(), "Vol");
    const std::string proj = ReadBytes(Dir("Vol") + "Vol.proj");
    EXPECT_NE(proj.find("NAME = Vol\r\n"), std::string::npos) << proj;
    EXPECT_NE(proj.find("Club"), std::string::npos) << proj;

    // The description as an older program, a hand edit or an import may leave it.
    WriteBytes(Dir("Vol") + "Vol.proj",
               "[PROJECT]\r\nBOARD = xxxx-xxxx\r\nSTATION = xxxx-xxxx\r\nNAME = Vol2\r\n"
               "TEAM = Club\r\nNOTE = \r\n");
    Restart();
    OpenFromList("Vol");
    name = Form_Projet->LabeledEdit_Name;
    EXPECT_EQ(name->text(), "Vol");
    EXPECT_TRUE(name->isReadOnly());
    Form_Projet->BitBtn_OK->click();

    ExpectTheProjectWorks("Vol");
    EXPECT_FALSE(fs::exists(Dir("Vol2")));
}

TEST_F(ProjectFolder, AProjectWithoutItsDescriptionOpensItsFolderWholeAndDescribesItAnew) {
    OpenNewProjectAsUser("Ballon", "Vol");
    ASSERT_EQ(Form_Start->FProjectName, "Vol");
    const std::string radio = ReadBytes(Dir("Vol") + "Vol.radio");
    fs::remove(Dir("Vol") + "Vol.proj");
    Restart();

    OpenFromList("Vol");
    ASSERT_EQ(FWindows->Dialogs().size(), 1u);
    EXPECT_EQ(FWindows->Dialogs()[0].text, "Le fichier du projet n'existe pas !");
    EXPECT_EQ(Form_Projet->LabeledEdit_Name->text(), "Vol");
    Form_Projet->BitBtn_OK->click();
    ASSERT_TRUE(Form_Base->isVisible());
    const std::string proj = ReadBytes(Dir("Vol") + "Vol.proj");
    EXPECT_EQ(proj.rfind("[PROJECT]\r\n", 0), 0u) << proj;
    EXPECT_NE(proj.find("NAME = Vol\r\n"), std::string::npos) << proj;
    EXPECT_EQ(ReadBytes(Dir("Vol") + "Vol.radio"), radio);

    // Every settings file of the folder was read: the station takes the project's radio.
    ExpectTheProjectWorks("Vol", 1);
    EXPECT_EQ(ReadBytes(Dir("Vol") + "Vol.radio"), radio);
}

TEST_F(ProjectFolder, AFolderWithoutItsDescriptionOpensAsANewProjectNotAsTheOneShownBefore) {
    OpenNewProjectAsUser("Ballon", "A");
    ASSERT_EQ(Form_Start->FProjectName, "A");
    Restart();
    OpenNewProjectAsUser("Ballon", "B");
    ASSERT_EQ(Form_Start->FProjectName, "B");
    const std::string projA =
        "[PROJECT]\r\nBOARD = 1234-5678\r\nSTATION = ST000001\r\nNAME = A\r\n"
        "TEAM = Club A\r\nNOTE = Lancer le 12\r\nvent faible\r\n";
    WriteBytes(Dir("A") + "A.proj", projA);
    fs::remove(Dir("B") + "B.proj");
    Restart();

    // A's description is shown, then left without opening A.
    OpenFromList("A");
    ASSERT_EQ(Form_Projet->LabeledEdit_Team->text(), "Club A");
    ASSERT_EQ(Form_Base->Label_BoardId->text(), "1234-5678");
    Form_Projet->BitBtn_Cancel->click();
    ASSERT_TRUE(Form_Start->isVisible());

    OpenFromList("B");
    ASSERT_EQ(FWindows->Dialogs().size(), 1u);
    EXPECT_EQ(FWindows->Dialogs()[0].text, "Le fichier du projet n'existe pas !");
    EXPECT_EQ(Form_Projet->windowTitle(), "ZOBALU - Projet Ballon: B");
    EXPECT_EQ(Form_Projet->Label_BoardId->text(), "xxxx-xxxx");
    EXPECT_EQ(Form_Projet->Label_StationId->text(), "xxxx-xxxx");
    EXPECT_EQ(Form_Projet->LabeledEdit_Name->text(), "B");
    EXPECT_EQ(Form_Projet->LabeledEdit_Team->text(), "");
    EXPECT_EQ(Form_Projet->Memo_Project->toPlainText(), "");
    // What the user types into the new description is what B keeps.
    QTest::keyClicks(Form_Projet->LabeledEdit_Team, "Club B");
    Form_Projet->BitBtn_OK->click();

    ASSERT_TRUE(Form_Base->isVisible());
    EXPECT_EQ(ReadBytes(Dir("B") + "B.proj"),
              "[PROJECT]\r\nBOARD = xxxx-xxxx\r\nSTATION = xxxx-xxxx\r\nNAME = B\r\n"
              "TEAM = Club B\r\nNOTE = \r\n");
    EXPECT_EQ(Form_Base->Label_BoardId->text(), "xxxx-xxxx");
    EXPECT_EQ(Form_Base->windowTitle().toStdString(), "ZOBALU - Projet Ballon : B");
    EXPECT_EQ(ReadBytes(Dir("A") + "A.proj"), projA);
    EXPECT_EQ(FWindows->Dialogs().size(), 1u);
}

TEST_F(ProjectFolder, ADescriptionThatCannotBeWrittenIsToldAndTheProjectStaysClosed) {
    OpenNewProjectAsUser("Ballon", "Vol");
    ASSERT_EQ(Form_Start->FProjectName, "Vol");
    fs::remove(Dir("Vol") + "Vol.proj");
    fs::create_directory(Dir("Vol") + "Vol.proj");
    Restart();
    const auto before = Snapshot(FHome.DataDir());

    OpenFromList("Vol");
    Form_Projet->BitBtn_OK->click();

    ASSERT_EQ(FWindows->Dialogs().size(), 2u);
    const QString told = FWindows->Dialogs()[1].text;
    EXPECT_TRUE(told.contains("Vol.proj")) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromUtf8("le projet n'est pas ouvert")))
        << told.toStdString();
    EXPECT_FALSE(Form_Base->isVisible());
    EXPECT_TRUE(Form_Projet->isVisible());
    EXPECT_EQ(Snapshot(FHome.DataDir()), before);

    // Annuler goes back to the start window, as before any project.
    Form_Projet->BitBtn_Cancel->click();
    EXPECT_TRUE(Form_Start->isVisible());
    EXPECT_FALSE(Form_Base->isVisible());
}

}  // namespace
