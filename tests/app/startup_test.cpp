// Start-up: the twelve windows, the data folders and the strip of project types.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <set>

#include "app/controls.h"
#include "app/form_splash.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "map/form_localisation.h"
#include "measures/form_8measures.h"
#include "measures/form_calibration.h"
#include "measures/form_measures_n.h"
#include "serial/serial_port_list.h"
#include "settings/form_gsm.h"
#include "settings/form_protocole.h"
#include "settings/form_radio.h"
#include "settings/form_update.h"
#include "support/app_windows.h"
#include "support/temp_home.h"
#include "workspace/form_projet.h"
#include "workspace/form_start.h"

namespace fs = std::filesystem;

namespace {

// Runs the event loop until at least `milliseconds` have gone by, so that timers due in that span
// fire; each pass handles events for at most 20 ms, so the wait can run past the target by up to
// one pass.
void ProcessEventsFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Reads the names from slot 1 up to slot FTypeCount, since the type arrays are indexed from 1 and
// slot 0 is never read; a set is returned, so the order on the strip is not checked and two equal
// names would count once.
std::set<std::string> ListedTypes() {
    std::set<std::string> names;
    for (int i = 1; i <= Form_Start->FTypeCount; ++i) names.insert(Form_Start->FTypeNames[i]);
    return names;
}

}  // namespace

TEST(StartUp, CreatesTheTwelveWindowsWithTheirCaptions) {
    // Made before AppWindows so that the windows read their folders from this home; being
    // destroyed last, it outlives them.
    TempHome home;
    AppWindows windows;
    struct Expected {
        QWidget* window;
        const char* objectName;
        const char* caption;
    };
    // Each caption is compared exactly as written, so Form_Base's must end with the separator and
    // nothing after it.
    const Expected expected[] = {
        {Form_Start, "Form_Start", "ZOBALU - Gestion de projets"},
        {Form_Splash, "Form_Splash", "ZOBALU"},
        {Form_Projet, "Form_Projet", "ZOBALU - Projet"},
        {Form_GSM, "Form_GSM", "ZOBALU - GSM"},
        {Form_localisation, "Form_localisation", "ZOBALU - Localisation"},
        {Form_8Measures, "Form_8Measures", "ZOBALU - Mesures"},
        {Form_Calibration, "Form_Calibration", "ZOBALU - Calibration"},
        {Form_Radio, "Form_Radio", "ZOBALU - RADIO"},
        {Form_Base, "Form_Base", "ZOBALU - "},
        {Form_protocole, "Form_protocole", "ZOBALU - Protocole"},
        {Form_Update, "Form_Update", "Update"},
        {Form_Measures_n, "Form_Measures_n", "ZOBALU - Mesures"},
    };
    for (const Expected& window : expected) {
        SCOPED_TRACE(window.objectName);
        ASSERT_NE(window.window, nullptr);
        EXPECT_EQ(window.window->objectName(), window.objectName);
        EXPECT_EQ(window.window->windowTitle(), QString::fromUtf8(window.caption));
        EXPECT_FALSE(window.window->isVisible());
    }
    // No error or message box came up while the twelve windows were being built.
    EXPECT_TRUE(windows.Dialogs().empty());
}

TEST(StartUp, DataFoldersComeFromTheHomeFolder) {
    TempHome home;
    AppWindows windows;
    // The expected paths are the home string with the folder names appended and no separator
    // added, so Home() itself must end with "/".
    EXPECT_EQ(Form_Start->FUserDir, home.Home());
    EXPECT_EQ(Form_Start->FDataDir, home.Home() + "ZobaluData/");
    EXPECT_EQ(Form_Start->FProjectTypesDir, home.Home() + "ZobaluData/ProjectTypes/");
    EXPECT_EQ(Form_Start->FProjectsDir, home.Home() + "ZobaluData/Projects/");
}

TEST(StartUp, ThreeTypesStandOnTheStripWithProjectsFolders) {
    TempHome home;
    AppWindows windows;
    // The default templates give exactly three types.
    ASSERT_EQ(Form_Start->FTypeCount, 3);
    EXPECT_EQ(ListedTypes(), (std::set<std::string>{"Ballon", "Fusee", "Pludo2"}));
    auto* strip = Form_Start->findChild<QWidget*>("Panel_Types");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->x(), 0);
    // The strip is one 124-pixel column wider than its types: 3 types give 124 × 4 = 496, five
    // give 124 × 6, and none gives 124.
    EXPECT_EQ(strip->width(), 496);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        TImage* icon = Form_Start->FTypeIcons[i];
        TLabel* label = Form_Start->FTypeLabels[i];
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(icon->parentWidget(), strip);
        // Icons are 124 pixels apart, starting at x 22: slot 1 at 22, slot 2 at 146, slot 3 at
        // 270.
        EXPECT_EQ(icon->geometry().topLeft(), QPoint(22 + 124 * (i - 1), 4));
        // The icon's Tag holds its slot number, and the click test expects the same number in
        // FTypeIndex.
        EXPECT_EQ(icon->Tag, i);
        EXPECT_FALSE(icon->pixmap().isNull());
        // Each label is 110 pixels wide and starts 15 pixels left of its icon, at x 7, 131 and
        // 255.
        EXPECT_EQ(label->geometry(), QRect(7 + 124 * (i - 1), 86, 110, 19));
        EXPECT_EQ(label->text().toStdString(), Form_Start->FTypeNames[i]);
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->font().pixelSize(), 13);
        // Start-up makes a projects subfolder for every listed type.
        EXPECT_TRUE(fs::is_directory(home.ProjectsDir() + Form_Start->FTypeNames[i]));
    }
    EXPECT_TRUE(windows.Dialogs().empty());
}

TEST(StartUp, AnExistingProjectsFolderIsLeftAsItIs) {
    TempHome home;
    // The file is written before AppWindows exists, so start-up finds the Ballon projects folder
    // already there.
    home.WriteFile("ZobaluData/Projects/Ballon/Mission1/Mission1.proj", "kept");
    AppWindows windows;
    QFile kept(QString::fromStdString(home.ProjectsDir() + "Ballon/Mission1/Mission1.proj"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
}

// One type has no icon and one has a name longer than 20 characters; both stay listed alongside
// the three default types, for a count of 5.
TEST(StartUp, ABrokenTypeFolderDoesNotStopTheOthers) {
    TempHome home;
    home.AddEmptyType("SansIcone");
    home.AddTypeFromTemplate("Ballon", "UnTypeAuNomBeaucoupTropLong");
    AppWindows windows;

    EXPECT_EQ(Form_Start->FTypeCount, 5);
    EXPECT_EQ(ListedTypes(), (std::set<std::string>{"Ballon", "Fusee", "Pludo2", "SansIcone",
                                                    "UnTypeAuNomBeaucoupT"}));
    auto* strip = Form_Start->findChild<QWidget*>("Panel_Types");
    EXPECT_EQ(strip->width(), 124 * 6);
    for (int i = 1; i <= Form_Start->FTypeCount; ++i) {
        SCOPED_TRACE(Form_Start->FTypeNames[i]);
        ASSERT_NE(Form_Start->FTypeIcons[i], nullptr);
        EXPECT_FALSE(Form_Start->FTypeIcons[i]->pixmap().isNull());  // placeholder if unreadable
        ASSERT_NE(Form_Start->FTypeLabels[i], nullptr);
        EXPECT_TRUE(fs::is_directory(home.ProjectsDir() + Form_Start->FTypeNames[i]));
    }
    // Both problems go into a single dialog, which gives the long name in full together with the
    // 20-character limit.
    ASSERT_EQ(windows.Dialogs().size(), 1u);
    const QString text = windows.Dialogs()[0].text;
    EXPECT_TRUE(text.contains("SansIcone")) << text.toStdString();
    EXPECT_TRUE(text.contains("UnTypeAuNomBeaucoupTropLong")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("dépasse 20 caractères"))) << text.toStdString();
}

TEST(StartUp, AnUnreadableIconGetsAPlaceholder) {
    TempHome home;
    home.AddEmptyType("Abime");
    home.WriteFile("ZobaluData/ProjectTypes/Abime/Abime_icon.png", "this is not a picture");
    AppWindows windows;
    // Slot 0 means the type was not found, since listed slots start at 1.
    int slot = 0;
    for (int i = 1; i <= Form_Start->FTypeCount; ++i)
        if (Form_Start->FTypeNames[i] == "Abime") slot = i;
    ASSERT_GT(slot, 0);
    EXPECT_FALSE(Form_Start->FTypeIcons[slot]->pixmap().isNull());
    ASSERT_EQ(windows.Dialogs().size(), 1u);
    EXPECT_TRUE(windows.Dialogs()[0].text.contains("Abime"));
}

TEST(StartUp, MoreThanFiftyTypesListsTheFirstFifty) {
    // No default types, so the fifty-five added types are the only candidates.
    TempHome home(TempHome::Templates::None);
    for (int i = 0; i < 55; ++i) home.AddEmptyType("Type" + std::to_string(i));
    AppWindows windows;
    // Only fifty are kept; the strip is 124 × 51 pixels wide and only fifty projects folders are
    // made. Which fifty are kept is not checked.
    EXPECT_EQ(Form_Start->FTypeCount, 50);
    EXPECT_EQ(Form_Start->findChild<QWidget*>("Panel_Types")->width(), 124 * 51);
    int folders = 0;
    for (const auto& entry : fs::directory_iterator(home.ProjectsDir()))
        folders += entry.is_directory();
    EXPECT_EQ(folders, 50);
}

TEST(StartUp, AMissingProjectsFolderIsReportedAndTheTypesStayListed) {
    TempHome home;
    // The Projects folder is removed before start-up.
    fs::remove_all(home.ProjectsDir());
    AppWindows windows;
    // The three types are still counted, and one dialog reports that the folder could not be
    // created.
    EXPECT_EQ(Form_Start->FTypeCount, 3);
    ASSERT_EQ(windows.Dialogs().size(), 1u);
    EXPECT_TRUE(windows.Dialogs()[0].text.contains(QString::fromUtf8("Impossible de créer")));
}

TEST(StartUp, AMissingTypesFolderGivesAnEmptyStripWithoutError) {
    TempHome home(TempHome::Templates::None);
    // With neither templates nor a types folder, start-up counts no type, leaves the strip one
    // empty column wide and raises no dialog.
    fs::remove_all(home.TypesDir());
    AppWindows windows;
    EXPECT_EQ(Form_Start->FTypeCount, 0);
    EXPECT_EQ(Form_Start->findChild<QWidget*>("Panel_Types")->width(), 124);
    EXPECT_TRUE(windows.Dialogs().empty());
}

TEST(StartUp, ClickingATypeIconChoosesThatType) {
    TempHome home;
    AppWindows windows;
    auto* actions = Form_Start->findChild<QWidget*>("Panel_Project");
    auto* title = Form_Start->findChild<QLabel*>("Label_IconsType");
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->isHidden());
    EXPECT_EQ(title->text(), QString::fromUtf8("Type de télémesure"));

    // Clicking slot 2 and then slot 1 shows that each click replaces the earlier choice rather
    // than keeping the first.
    for (int i : {2, 1}) {
        SCOPED_TRACE(i);
        QTest::mouseClick(Form_Start->FTypeIcons[i], Qt::LeftButton);
        EXPECT_EQ(Form_Start->FTypeIndex, i);
        EXPECT_EQ(Form_Start->FProjectType, Form_Start->FTypeLabels[i]->text().toStdString());
        EXPECT_EQ(title->text(), Form_Start->FTypeLabels[i]->text());
        EXPECT_FALSE(actions->isHidden());
        EXPECT_EQ(actions->y(), 2);
        EXPECT_FALSE(Form_Start->findChild<QWidget*>("Image_CurrentProject")->isHidden());
        // The open-project list is kept one pixel taller than the action panel shown beside it.
        EXPECT_EQ(Form_Start->findChild<QWidget*>("ListBox_Open")->height(), actions->height() + 1);
    }
}

TEST(StartUp, TheStartWindowShowsItselfOnceAfterHalfASecond) {
    TempHome home;
    AppWindows windows;
    auto* timer = Form_Start->findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    // Timer1 is already running when construction ends, with a 500 ms interval.
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    // 700 ms leaves a margin after the 500 ms tick; the timer is inactive afterwards, so it fired
    // only once.
    ProcessEventsFor(700);
    EXPECT_TRUE(Form_Start->isVisible());
    EXPECT_FALSE(timer->isActive());
}

TEST(StartUp, PortListsStandOnTheirWindowsWithTheirFlags) {
    TempHome home;
    AppWindows windows;
    struct Expected {
        QWidget* window;
        const char* name;
        bool native, ftdi, cpx, bluetooth, hidden;
    };
    // On the main window the list is hidden and does not look for native UARTs; the measures
    // window's list also shows native ports and stays visible. Neither list looks for Bluetooth.
    const Expected expected[] = {
        {Form_Base, "SerialPortList", false, true, true, false, true},
        {Form_8Measures, "SerialPortList_Ext", true, true, true, false, false},
    };
    for (const Expected& list : expected) {
        SCOPED_TRACE(list.name);
        auto* ports = list.window->findChild<TSerialPortList*>(list.name);
        ASSERT_NE(ports, nullptr);
        EXPECT_EQ(ports->DetectNativePort(), list.native);
        EXPECT_EQ(ports->DetectFTDI(), list.ftdi);
        EXPECT_EQ(ports->DetectCPX(), list.cpx);
        EXPECT_EQ(ports->DetectBluetooth(), list.bluetooth);
        EXPECT_EQ(ports->isHidden(), list.hidden);
    }
}
