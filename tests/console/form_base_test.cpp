// The main window: its bar across the screen, the two tool bars and their grid, the phases by
// project type, the buttons that open windows, the window positions kept in zobalu.ini, the
// hand-down of minimise and restore, and the shutdown order.
#include "console/form_base.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QProgressBar>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "app/call_trace.h"
#include "app/forms.h"
#include "console/led_meter.h"
#include "map/form_localisation.h"
#include "measures/form_8measures.h"
#include "measures/form_calibration.h"
#include "measures/form_measures_n.h"
#include "serial/serial_port.h"
#include "settings/form_gsm.h"
#include "settings/form_protocole.h"
#include "settings/form_radio.h"
#include "support/app_windows.h"
#include "support/new_project.h"
#include "support/pty_peer.h"
#include "support/temp_home.h"
#include "workspace/form_projet.h"
#include "workspace/form_start.h"

namespace {

using Trace = std::vector<std::string>;

// The screen width the main window is sized from, for the time of one test.
class ScreenWidth {
public:
    // The width is handed to TForm_Base before any AppWindows is built, so a main window created
    // inside this scope is sized from it; Session declares this member first for that reason.
    explicit ScreenWidth(int width) { TForm_Base::SetScreenWidth(width); }
    // Resets the width to 0 when the scope ends, so a later test or case does not start from this
    // one's width.
    ~ScreenWidth() { TForm_Base::SetScreenWidth(0); }
};

// Finds a descendant of the main window by object name, searching nested panels too, since
// findChild is recursive by default. A missing control throws with its name, so a renamed control
// fails the test with a message instead of crashing on a null pointer.
template <typename T = QWidget>
T* Control(const char* name) {
    T* control = Form_Base->findChild<T*>(name);
    if (control == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return control;
}

// The windows the main window works with, by name.
QWidget* Window(const std::string& name) {
    // The nine windows are compared by objectName, so the name passed must match exactly,
    // including case (Form_protocole, Form_localisation). The main window itself is not in the
    // list.
    QWidget* const windows[] = {Form_Projet,    Form_GSM,         Form_localisation,
                                Form_8Measures, Form_Calibration, Form_Radio,
                                Form_protocole, Form_Measures_n,  Form_Start};
    for (QWidget* window : windows)
        if (window->objectName() == QString::fromStdString(name)) return window;
    throw std::runtime_error("no window " + name);
}

// Read in binary mode so the "\r\n" line endings written to zobalu.ini reach the comparison
// unchanged.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Builds one ini section exactly as the tests expect it on disk: Top before Left, CRLF endings.
// For example, ("Measures", QRect(5, 120, 610, 420)) gives
// "[Measures]\r\nTop=120\r\nLeft=5\r\nWidth=610\r\nHeight=420\r\n".
std::string PlaceLines(const char* section, const QRect& frame) {
    std::ostringstream out;
    out << "[" << section << "]\r\nTop=" << frame.y() << "\r\nLeft=" << frame.x()
        << "\r\nWidth=" << frame.width() << "\r\nHeight=" << frame.height() << "\r\n";
    return out.str();
}

// Position comes from x()/y(), which include the window frame, while size comes from
// width()/height(), which exclude it. This matches what Place sets with move and resize, so Place
// followed by PlaceOf returns the same rectangle.
QRect PlaceOf(const QWidget* window) {
    return QRect(window->x(), window->y(), window->width(), window->height());
}

void Place(QWidget* window, const QRect& place) {
    // move() sets the framed position and resize() the client size, the same pair PlaceOf reads
    // back.
    window->move(place.topLeft());
    window->resize(place.size());
}

// One resize of the main window by the user.
void ResizeWindowWidth(int width) {
    // The height is kept, so only the bar width changes.
    Form_Base->resize(width, Form_Base->height());
    // Delivers the resize event now, so the panels' resize handlers have re-laid the grid before
    // the caller reads columns, rows or positions.
    QCoreApplication::processEvents();
}

// A program session: the windows created as at start-up on a 1344-pixel screen, in a fresh
// home, with the loading operations traced.
struct Session {
    // Runs after screen, home and windows are built, in declaration order, so the trace starts
    // empty. TakeCallTrace drops whatever was already recorded. Each test then sees only the calls
    // it causes.
    Session() {
        SetCallTraceEnabled(true);
        TakeCallTrace();
    }
    // Runs before the members are destroyed: tracing stops first, then the windows go, then the
    // home, then the screen width is reset.
    ~Session() { SetCallTraceEnabled(false); }
    // Home() is joined with no separator added, so the ini file sits directly in the temporary
    // home.
    std::string IniPath() const { return home.Home() + "zobalu.ini"; }

    ScreenWidth screen{1344};
    TempHome home;
    AppWindows windows;
};

// Each TEST_F gets a fresh Session, with new windows, a new home and an empty trace. The
// MainWindowSessions tests build one Session per case instead.
class MainWindow : public ::testing::Test {
protected:
    std::string IniPath() const { return session.IniPath(); }
    Session session;
};

}  // namespace

// The width is the screen width minus 4, but never below 1340. For example, a 1024 screen gives
// 1340, 1345 gives 1341, and 1920 gives 1916.
TEST(MainWindowWidth, SpansTheScreenWithANarrowestWidthOf1340) {
    struct Case {
        int screen;
        int width;
    };
    // Each case builds its own windows, so the width is taken at creation from that case's screen.
    const Case cases[] = {{1024, 1340}, {1344, 1340}, {1345, 1341}, {1920, 1916}, {2560, 2556}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        ScreenWidth screen(c.screen);
        TempHome home;
        AppWindows windows;
        EXPECT_EQ(Form_Base->width(), c.width);
        EXPECT_EQ(Form_Base->height(), 69);
        EXPECT_EQ(Form_Base->pos(), QPoint(0, 0));
        // The bar reaches from the connection block to the phase switch at the right edge.
        auto* phase = Control("Panel_PhaseUpdate");
        // The phase switch is the last control on the bar, so its right edge lands on the window's
        // right edge.
        EXPECT_EQ(phase->x() + phase->width(), c.width);
        // No gap between the preparation bar and the phase switch: the bar takes all the width
        // left between the connection block (184) and the switch.
        EXPECT_EQ(Control("Panel_Preparation")->x() + Control("Panel_Preparation")->width(),
                  phase->x());
    }
}

TEST_F(MainWindow, StartsInPreparationWithBothBarsOnOneRow) {
    // The state right after creation, before any phase has been entered.
    EXPECT_EQ(Form_Base->FPhase, mpPreparation);
    EXPECT_EQ(Form_Base->FDeviceKind, dkNone);
    EXPECT_EQ(Form_Base->FLinkMedium, lmNone);
    EXPECT_EQ(Form_Base->FRocketRecState, 7);
    EXPECT_FALSE(Form_Base->FFilesOpen);
    // Four preparation items, all on one row of four columns.
    EXPECT_EQ(Form_Base->FToolItemCount, 4);
    EXPECT_EQ(Form_Base->FToolColumns, 4);
    EXPECT_EQ(Form_Base->FToolRows, 1);

    // Both bars share the same position; only one is shown at a time.
    for (const char* bar : {"Panel_Preparation", "Panel_Mission"})
        EXPECT_EQ(Control(bar)->pos(), QPoint(184, 22)) << bar;
    EXPECT_EQ(Control("SerialPortList")->y(), 38);
    EXPECT_EQ(Control("Button_BTConnect")->y(), 42);
    // At least one column of the tool bar fits at the narrowest.
    EXPECT_EQ(Form_Base->minimumWidth(), 184 + Control("Panel_PhaseUpdate")->width() + 142);

    const char* preparation[] = {"BitBtn_Projet", "BitBtn_Radio", "BitBtn_Mesures", "BitBtn_GSM"};
    const char* mission[] = {"Panel_Sequence",   "Panel_Indic", "Panel_Chrono", "Panel_GSM",
                             "Panel_Parameters", "Panel_Radio", "Panel_ExtData"};
    for (int k = 0; k < 4; ++k) {
        // Items sit on a 141-pixel pitch with a 1-pixel margin, each 140 by 40. For example, item
        // 3 starts at x = 3 * 141 + 1 = 424.
        EXPECT_EQ(Control(preparation[k])->geometry(), QRect(k * 141 + 1, 1, 140, 40))
            << preparation[k];
        EXPECT_EQ(Control(preparation[k])->parentWidget(), Control("Panel_Preparation"));
        // FPreparationItems holds the items in their display order, which is the order the grid
        // lays them out in.
        EXPECT_EQ(Form_Base->FPreparationItems[k], Control(preparation[k]));
    }
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(Control(mission[k])->geometry(), QRect(k * 141 + 1, 1, 140, 40)) << mission[k];
        EXPECT_EQ(Control(mission[k])->parentWidget(), Control("Panel_Mission"));
        EXPECT_EQ(Form_Base->FMissionItems[k], Control(mission[k]));
    }

    auto* gauge = Control<QProgressBar>("ColorProgress_Memory");
    // The gauge starts full: its value equals its maximum.
    EXPECT_EQ(gauge->maximum(), 10000000);
    EXPECT_EQ(gauge->value(), 10000000);
    auto* meter = Control<TLEDMeter>("LEDMeter");
    EXPECT_EQ(meter->Minimum, 0);
    EXPECT_EQ(meter->Maximum, 100);
    EXPECT_EQ(meter->NumDigits, 22);
    EXPECT_TRUE(meter->SingleLED);
    // The meter starts at its maximum of 100.
    EXPECT_EQ(meter->Position(), 100);
    // The serial link is closed at creation; nothing opens it until a port is chosen.
    EXPECT_EQ(Control<TSerialPort>("SerialPort")->Active(), false);
}

TEST_F(MainWindow, ControlsCarryTheirCaptionsHintsAndInitialState) {
    struct Expected {
        const char* name;
        const char* caption;  // nullptr: not checked
        const char* hint;     // nullptr: not checked
        bool hidden;
        bool enabled;
    };
    // Captions are compared exactly, so their padding spaces are part of what is checked. Hints
    // carry accented text and are decoded as UTF-8 below.
    const Expected expected[] = {
        {"BitBtn_Projet", "    PROJET    ", nullptr, false, true},
        {"BitBtn_Radio", "    RADIO", nullptr, false, true},
        {"BitBtn_Mesures", "    MESURES    ", nullptr, false, true},
        {"BitBtn_GSM", "         GSM      ", nullptr, false, true},
        {"BitBtn_Protocole", "   PROTOCOLE ", nullptr, true, true},
        {"BitBtn_Calibration", "  CALIBRATION", nullptr, true, true},
        {"Panel_Preparation", nullptr, nullptr, false, true},
        {"Panel_Mission", nullptr, nullptr, true, true},
        {"Panel_PhaseUpdate", nullptr, nullptr, false, true},
        {"SpeedButton_UpdateDevice", nullptr, "Paramétrer le matériel connecté.", false, true},
        {"Image_MissionPhase", nullptr, "Entrer en mode Préparation", false, true},
        {"Image_PreparationPhase", nullptr, "Entrer dans le mode Mission", true, true},
        {"BitBtn_Connexion", nullptr, "Connexion à une carte Zobalu", false, true},
        {"BitBtn_Bluetooth", nullptr, "Connexion à une station Zobalu", false, true},
        {"Button_BTConnect", "Connexion", nullptr, true, true},
        {"SerialPortList", nullptr, nullptr, true, true},
        {"Label_ConnexionMessage", nullptr, nullptr, true, true},
        {"Label_Firmware", "Firmware : --.--", nullptr, false, true},
        {"Image_USBOpen", nullptr, nullptr, true, true},
        {"Image_USBClose", nullptr, nullptr, true, true},
        {"Image_BTOpen", nullptr, nullptr, true, true},
        {"Image_BtClose", nullptr, nullptr, true, true},
        {"Panel_Sequence", nullptr, nullptr, false, false},
        {"Image_RecordDisable", nullptr, "Enregistrement en cours", false, true},
        {"Image_RecordActivate", nullptr, "Enregistrer", true, true},
        {"Image_RecordEnable", nullptr, nullptr, true, true},
        {"Image_PauseDisable", nullptr, nullptr, false, true},
        {"Image_PauseActivate", nullptr, "Pause", true, true},
        {"Image_PauseEnable", nullptr, nullptr, true, true},
        {"Image_StopDisable", nullptr, nullptr, false, true},
        {"Image_StopActivate", nullptr, "Arrêter", true, true},
        {"Image_StopEnable", nullptr, nullptr, true, true},
        {"Label_TramesRecues", "00000", "Trames", false, true},
        {"Label_FramesRateValue", "-----", "Taux de bonne réception pendant la dernière minute",
         false, true},
        {"Label_FramesRatePourcent", "%", nullptr, false, true},
        {"Label_Chrono", "00:00:00", nullptr, false, true},
        {"Button_ChronoReset", nullptr, "RESET", false, true},
        {"Label_RSSI", "-88dBm", nullptr, false, true},
        {"Button_RSSIRequest", nullptr, "Lecture puissance radio reçue", false, false},
        {"Label_SMSSent", "0", nullptr, false, true},
        {"Label_SMSToSend", "0", nullptr, false, true},
        {"Label_NextSMSChrono", "888888888", nullptr, false, true},
        {"Label_BoardId", "xxxx-xxx", nullptr, false, true},
        {"Label_Frequency", "xxx.xxx MHz", nullptr, false, true},
        {"Label_ExternSerialDataUsage", "NON", nullptr, false, true},
        {"Label_PortRedirection", "COM---", nullptr, true, true},
    };
    // One SCOPED_TRACE per control, so a failure names the control it belongs to.
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        QWidget* control = Control(e.name);
        if (e.caption) {
            // Read through the "text" property, so buttons and labels are checked the same way.
            EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(e.caption));
        }
        if (e.hint) {
            EXPECT_EQ(control->toolTip(), QString::fromUtf8(e.hint));
        }
        // isHidden reflects the widget's own flag, so controls inside a hidden panel, such as
        // Panel_Mission's items, still count as not hidden.
        EXPECT_EQ(control->isHidden(), e.hidden);
        // Its own state: the pictures of the disabled Panel_Sequence are enabled themselves.
        EXPECT_EQ(control->isEnabledTo(control->parentWidget()), e.enabled);
    }
    // Each mission item holds its own controls.
    EXPECT_EQ(Control("Label_Chrono")->parentWidget(), Control("Panel_Chrono"));
    EXPECT_EQ(Control("LEDMeter")->parentWidget(), Control("Panel_Radio"));
    EXPECT_EQ(Control("ColorProgress_Memory")->parentWidget(), Control("Panel_Indic"));
    EXPECT_EQ(Control("Image_StopEnable")->parentWidget(), Control("Panel_Sequence"));
}

// Tool-bar wrap: every step is one resize of the main window by the user; the column count
// moves one step per resize towards what fits in the bar (its width div 141).
namespace {

// One resize of the main window, and the grid expected after it.
struct WrapStep {
    int windowWidth;  // the bar is this minus 184 and minus the phase switch (100)
    int columns;
    int rows;
};

struct WrapCase {
    const char* name;
    int phase;
    std::vector<WrapStep> steps;
};

// Item k goes to column k % columns and row k / columns. With 7 items in 3 columns, item 6 lands
// at column 0, row 2, which is (1, 83).
void ExpectGrid(const char* barName, const std::vector<QWidget*>& items, int columns) {
    for (std::size_t k = 0; k < items.size(); ++k) {
        const int c = static_cast<int>(k) % columns;
        const int r = static_cast<int>(k) / columns;
        EXPECT_EQ(items[k]->pos(), QPoint(c * 141 + 1, r * 41 + 1)) << barName << " item " << k;
    }
}

}  // namespace

// Each step moves the column count at most one step towards the bar width div 141. For example, at
// 797 the mission bar is 797 - 284 = 513, and 513 div 141 = 3. The count drops from 4 to 3, and 7
// items then need 3 rows, a bar 123 high.
TEST(MainWindowSessions, ToolBarsWrapTheirItemsOneColumnPerResize) {
    // Width of Panel_PhaseUpdate, taken as fixed for every step.
    const int phaseWidth = 100;
    const WrapCase cases[] = {
        {"preparation climbs to room for 9 and stays on one row",
         mpPreparation,
         {{1600, 5, 1},
          {1601, 6, 1},
          {1602, 7, 1},
          {1603, 8, 1},
          {1604, 8, 1},
          {1700, 9, 1},
          {1701, 9, 1}}},
        {"preparation keeps 4 columns while 4 fit, then wraps",
         mpPreparation,
         {{900, 4, 1}, {700, 3, 2}, {699, 2, 2}, {698, 2, 2}, {500, 1, 4}, {499, 1, 4}}},
        {"mission narrows to 3 columns on 3 rows",
         mpMission,
         {{800, 6, 2}, {799, 5, 2}, {798, 4, 2}, {797, 3, 3}, {796, 3, 3}}},
        {"mission widens past its 7 items",
         mpMission,
         {{1340, 7, 1}, {2000, 8, 1}, {2001, 9, 1}, {1200, 8, 1}, {1199, 7, 1}, {1198, 6, 2}}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session per case, so every case starts from the grid set at creation.
        Session caseSession;
        // A type is set before entering mission, since the mission layout depends on the project
        // type.
        Form_Start->FProjectType = "Ballon";
        if (c.phase == mpMission) Form_Base->EnterMissionPhase();
        Form_Base->show();
        QCoreApplication::processEvents();
        // Every case starts from the same 1340 width given by a 1344 screen.
        ASSERT_EQ(Form_Base->width(), 1340);

        const bool mission = c.phase == mpMission;
        QWidget* bar = Control(mission ? "Panel_Mission" : "Panel_Preparation");
        QWidget* title = Control(mission ? "Label_Mission" : "Label_Preparation");
        // The shown bar's items are checked against the step's grid, and the hidden bar's items
        // against their creation grid.
        std::vector<QWidget*> items, otherItems;
        for (QWidget* item : Form_Base->FPreparationItems)
            (mission ? otherItems : items).push_back(item);
        for (QWidget* item : Form_Base->FMissionItems)
            (mission ? items : otherItems).push_back(item);

        for (const WrapStep& step : c.steps) {
            SCOPED_TRACE(step.windowWidth);
            ResizeWindowWidth(step.windowWidth);
            ASSERT_EQ(Form_Base->width(), step.windowWidth);
            // The bar takes the window width less the connection block and the phase switch. For
            // example, 900 gives 616.
            EXPECT_EQ(bar->width(), step.windowWidth - 184 - phaseWidth);
            EXPECT_EQ(Form_Base->FToolColumns, step.columns);
            EXPECT_EQ(Form_Base->FToolRows, step.rows);
            // Each row is 41 pixels: a 40-pixel item plus the 1-pixel gap.
            EXPECT_EQ(bar->height(), step.rows * 41);
            ExpectGrid("shown bar", items, step.columns);
            // The hidden bar keeps the one row it was given at creation.
            ExpectGrid("hidden bar", otherItems, static_cast<int>(otherItems.size()));
            if (mission) {
                // The minimum height is set by the first step that changes the grid.
                if (step.rows > 1 || Form_Base->minimumHeight() > 0) {
                    EXPECT_EQ(Form_Base->minimumHeight(), step.rows * 41 + title->height() + 1);
                }
            } else {
                // In preparation the window height itself follows the rows: bar rows plus the
                // title plus 1.
                EXPECT_EQ(Form_Base->height(), step.rows * 41 + title->height() + 1);
            }
        }
        // Hidden before caseSession goes out of scope at the end of the iteration.
        Form_Base->hide();
    }
}

TEST_F(MainWindow, NarrowestWindowLeavesRoomForOneColumn) {
    Form_Start->FProjectType = "Ballon";
    Form_Base->show();
    QCoreApplication::processEvents();
    // 300 is below the minimum, so the window stops at 426 and the bar at 142, room for exactly
    // one column.
    ResizeWindowWidth(300);
    EXPECT_EQ(Form_Base->width(), Form_Base->minimumWidth());
    EXPECT_EQ(Control("Panel_Preparation")->width(), 142);
    // The widths alternate because a resize to the size a widget already has sends no resize
    // event. Starting from 3 columns after the clamp, the three resizes go to 2, then 1, then stay
    // at 1.
    for (int width : {427, 426, 427}) ResizeWindowWidth(width);
    EXPECT_EQ(Form_Base->FToolColumns, 1);
    EXPECT_EQ(Form_Base->FToolRows, 4);
    // With one column, item 3 is on row 3, at y = 3 * 41 + 1 = 124.
    EXPECT_EQ(Form_Base->FPreparationItems[3]->pos(), QPoint(1, 3 * 41 + 1));
}

TEST_F(MainWindow, ToolBarNarrowerThanOneColumnKeepsItsLayout) {
    for (int phase : {mpPreparation, mpMission}) {
        SCOPED_TRACE(phase);
        Form_Start->FProjectType = "Ballon";
        // The test enters each phase explicitly, because the second iteration starts from wherever
        // the first left the window.
        if (phase == mpMission)
            Form_Base->EnterMissionPhase();
        else
            Form_Base->EnterPreparationPhase();
        QWidget* bar = Control(phase == mpMission ? "Panel_Mission" : "Panel_Preparation");
        const QRect barBefore = bar->geometry();
        const int heightBefore = Form_Base->height();
        const int columns = Form_Base->FToolColumns;
        // 140 is less than one 141-pixel column, so no column count fits at all.
        bar->resize(140, bar->height());
        // The handler is called directly, since the window is not shown and a resize event would
        // not be relied on here.
        if (phase == mpMission)
            Form_Base->Panel_MissionResize();
        else
            Form_Base->Panel_PreparationResize();
        // The column count, the bar height and the window height all stay as they were before the
        // narrowing.
        EXPECT_EQ(Form_Base->FToolColumns, columns);
        EXPECT_EQ(Form_Base->FToolRows, 1);
        EXPECT_EQ(bar->height(), barBefore.height());
        EXPECT_EQ(Form_Base->height(), heightBefore);
    }
}

// Phases by project type.
namespace {

// The controls whose look depends on the project type when the mission phase is entered.
struct MissionLook {
    bool missionBarHidden;
    bool rateShown;
    bool gaugeShown;
    int framesWidth;
    int meterWidth;
    bool rssiShown;
    // Whether the localisation window is visible, not a control of the bar.
    bool mapShown;
};

// Read from the live controls at the moment of the call.
MissionLook LookOfMissionBar() {
    return MissionLook{Control("Panel_Mission")->isHidden(),
                       !Control("Label_FramesRateValue")->isHidden(),
                       !Control("ColorProgress_Memory")->isHidden(),
                       Control("Label_TramesRecues")->width(),
                       Control("LEDMeter")->width(),
                       !Control("Button_RSSIRequest")->isHidden(),
                       Window("Form_localisation")->isVisible()};
}

void ExpectLook(const MissionLook& actual, const MissionLook& expected) {
    EXPECT_EQ(actual.missionBarHidden, expected.missionBarHidden);
    EXPECT_EQ(actual.rateShown, expected.rateShown);
    // The percent sign must follow the rate value: hidden exactly when the rate is hidden.
    EXPECT_EQ(Control("Label_FramesRatePourcent")->isHidden(), !expected.rateShown);
    EXPECT_EQ(actual.gaugeShown, expected.gaugeShown);
    EXPECT_EQ(actual.framesWidth, expected.framesWidth);
    EXPECT_EQ(actual.meterWidth, expected.meterWidth);
    EXPECT_EQ(actual.rssiShown, expected.rssiShown);
    EXPECT_EQ(actual.mapShown, expected.mapShown);
}

}  // namespace

// Only Ballon and Fusee set the mission layout, and the trace shows SetMissionLayout for them
// alone. Other types keep what the previous type left. Pludo2 additionally leaves the mission bar
// hidden.
TEST(MainWindowSessions, MissionPhaseShowsWhatTheProjectTypeNeeds) {
    // For a balloon: rate shown, no gauge, frame counter 55 wide, meter 134, no RSSI request, map
    // shown.
    const MissionLook balloon{false, true, false, 55, 134, false, true};
    // For a rocket: gauge instead of rate, frame counter 110 wide, meter 124, RSSI request shown,
    // no map.
    const MissionLook rocket{false, false, true, 110, 124, true, false};
    struct Case {
        const char* type;
        const char* before;  // type whose mission phase ran first, nullptr for none
        MissionLook look;
        Trace trace;
    };
    const Case cases[] = {
        {"Ballon", "Fusee", balloon, {"EnterMissionPhase", "SetMissionLayout"}},
        {"Fusee", "Ballon", rocket, {"EnterMissionPhase", "SetMissionLayout"}},
        // Other types change none of the type's controls: they keep what the last type set.
        {"Pludo2", "Ballon", {true, true, false, 55, 134, false, true}, {"EnterMissionPhase"}},
        {"Pludo2", "Fusee", {true, false, true, 110, 124, true, false}, {"EnterMissionPhase"}},
        {"Meteo", "Ballon", {false, true, false, 55, 134, false, true}, {"EnterMissionPhase"}},
        {"Meteo", "Fusee", {false, false, true, 110, 124, true, false}, {"EnterMissionPhase"}},
        // As created: both the rate and the gauge, the request button (disabled), no map.
        {"Meteo", nullptr, {false, true, true, 55, 134, true, false}, {"EnterMissionPhase"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " after " + (c.before ? c.before : "nothing"));
        Session caseSession;
        // The earlier type's mission phase runs first, so the case checks what survives switching
        // to c.type.
        if (c.before) {
            Form_Start->FProjectType = c.before;
            Form_Base->EnterMissionPhase();
        }
        // The settings windows open in preparation are put away.
        for (const char* name : {"Form_Radio", "Form_GSM", "Form_Projet"}) Window(name)->show();
        Form_Start->FProjectType = c.type;
        // Clears the trace from the earlier phase, so only the entry under test is compared.
        TakeCallTrace();

        Form_Base->EnterMissionPhase();

        // The trace lists the calls made by this one entry, in order.
        EXPECT_EQ(TakeCallTrace(), c.trace);
        EXPECT_EQ(Form_Base->FPhase, mpMission);
        EXPECT_EQ(Control("BitBtn_Connexion")->toolTip(),
                  QString::fromUtf8("Connexion à une station Zobalu"));
        EXPECT_TRUE(Control("BitBtn_Bluetooth")->isEnabled());
        EXPECT_FALSE(Control("Image_MissionPhase")->isHidden());
        EXPECT_TRUE(Control("Image_PreparationPhase")->isHidden());
        // The tools panel is raised in mission and sunken in preparation.
        EXPECT_EQ(Control<QFrame>("Panel_Tools")->frameShadow(), QFrame::Raised);
        EXPECT_TRUE(Control("Label_Preparation")->isHidden());
        EXPECT_FALSE(Control("Label_Mission")->isHidden());
        EXPECT_TRUE(Control("Panel_Preparation")->isHidden());
        for (const char* name : {"Form_Radio", "Form_GSM", "Form_Projet"})
            EXPECT_FALSE(Window(name)->isVisible()) << name;
        ExpectLook(LookOfMissionBar(), c.look);
        // The mission bar's 7 items all fit on one row at the starting 1340 width.
        EXPECT_EQ(Form_Base->FToolItemCount, 7);
        EXPECT_EQ(Form_Base->FToolColumns, 7);
        EXPECT_EQ(Form_Base->FToolRows, 1);
    }
}

// Every type but Meteo calls SetPreparationLayout, and those types also put the map away. Meteo
// keeps it shown. Only Pludo2 leaves the radio button disabled.
TEST(MainWindowSessions, PreparationPhaseSetsTheMeasureLayoutAndPutsTheMapAway) {
    struct Case {
        const char* type;
        Trace trace;
        bool mapShown;
        bool radioEnabled;
    };
    const Case cases[] = {
        {"Ballon", {"EnterPreparationPhase", "SetPreparationLayout"}, false, true},
        {"Fusee", {"EnterPreparationPhase", "SetPreparationLayout"}, false, true},
        {"Pludo2", {"EnterPreparationPhase", "SetPreparationLayout"}, false, false},
        {"Meteo", {"EnterPreparationPhase"}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Session caseSession;
        Form_Start->FProjectType = c.type;
        // Entered from mission, with the map shown, so the case sees what leaving mission does to
        // it.
        Form_Base->EnterMissionPhase();
        Window("Form_localisation")->show();
        TakeCallTrace();

        Form_Base->EnterPreparationPhase();

        EXPECT_EQ(TakeCallTrace(), c.trace);
        EXPECT_EQ(Form_Base->FPhase, mpPreparation);
        EXPECT_EQ(Control("BitBtn_Connexion")->toolTip(),
                  QString::fromUtf8("Connexion à une carte Zobalu"));
        // The second connection button is usable in mission only.
        EXPECT_FALSE(Control("BitBtn_Bluetooth")->isEnabled());
        EXPECT_TRUE(Control("Image_MissionPhase")->isHidden());
        EXPECT_FALSE(Control("Image_PreparationPhase")->isHidden());
        EXPECT_EQ(Control<QFrame>("Panel_Tools")->frameShadow(), QFrame::Sunken);
        EXPECT_FALSE(Control("Label_Preparation")->isHidden());
        EXPECT_TRUE(Control("Label_Mission")->isHidden());
        EXPECT_TRUE(Control("Panel_Mission")->isHidden());
        EXPECT_FALSE(Control("Panel_Preparation")->isHidden());
        EXPECT_EQ(Window("Form_localisation")->isVisible(), c.mapShown);
        EXPECT_EQ(Control("BitBtn_Radio")->isEnabled(), c.radioEnabled);
        EXPECT_EQ(Form_Base->FToolItemCount, 4);
        EXPECT_EQ(Form_Base->FToolColumns, 4);
        EXPECT_EQ(Form_Base->FToolRows, 1);
    }
}

// Clicking the mission picture saves the window positions before switching to preparation.
// Clicking the preparation picture switches back without reading the ini again.
TEST_F(MainWindow, PhaseImagesSaveWhenLeavingTheMissionAndNeverRestore) {
    Form_Start->FProjectType = "Ballon";
    Form_Base->EnterMissionPhase();
    Form_Base->show();
    QCoreApplication::processEvents();
    const QRect saved(40, 150, 500, 450);
    Place(Window("Form_8Measures"), saved);
    TakeCallTrace();

    // Image_MissionPhase is the picture shown during mission, so clicking it leaves mission.
    QTest::mouseClick(Control("Image_MissionPhase"), Qt::LeftButton);
    EXPECT_EQ(TakeCallTrace(),
              (Trace{"SaveWindowPositions", "EnterPreparationPhase", "SetPreparationLayout"}));
    EXPECT_EQ(Form_Base->FPhase, mpPreparation);
    // The saved section holds the place the measures window had at the moment of the click.
    EXPECT_NE(FileText(IniPath()).find(PlaceLines("Measures", saved)), std::string::npos);

    // Moved after the save, so a restore on entering mission would show up as a different place.
    Place(Window("Form_8Measures"), QRect(7, 300, 320, 330));
    QTest::mouseClick(Control("Image_PreparationPhase"), Qt::LeftButton);
    EXPECT_EQ(TakeCallTrace(), (Trace{"EnterMissionPhase", "SetMissionLayout"}));
    EXPECT_EQ(Form_Base->FPhase, mpMission);
    // The window stays where it was put; entering mission did not restore it from the ini.
    EXPECT_EQ(PlaceOf(Window("Form_8Measures")), QRect(7, 300, 320, 330));
}

// Each button opens one window and no other. For the measures button, the window depends on the
// project type, and Meteo gets none. Only the GSM button traces loading calls: it reads its file,
// then shows the config.
TEST(MainWindowSessions, ButtonsOpenTheirWindows) {
    struct Case {
        const char* button;
        const char* type;
        const char* opens;  // nullptr: no window
        Trace trace;
    };
    const Case cases[] = {
        {"BitBtn_Projet", "Ballon", "Form_Projet", {}},
        {"BitBtn_Radio", "Ballon", "Form_Radio", {}},
        {"BitBtn_Mesures", "Ballon", "Form_8Measures", {}},
        {"BitBtn_Mesures", "Pludo2", "Form_8Measures", {}},
        {"BitBtn_Mesures", "Fusee", "Form_Measures_n", {}},
        {"BitBtn_Mesures", "Meteo", nullptr, {}},
        {"BitBtn_GSM", "Ballon", "Form_GSM", {"ReadGSMFile", "ShowGSMConfig"}},
        {"BitBtn_Protocole", "Ballon", "Form_protocole", {}},
        {"BitBtn_Calibration", "Ballon", "Form_Calibration", {}},
    };
    // Every window a button can open; each case checks that all but its own stayed closed.
    const char* windowsThatOpen[] = {"Form_Projet",     "Form_Radio", "Form_8Measures",
                                     "Form_Measures_n", "Form_GSM",   "Form_protocole",
                                     "Form_Calibration"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.type);
        // A fresh session per case, so a window opened by an earlier case cannot remain visible.
        Session caseSession;
        Form_Start->FProjectType = c.type;
        TakeCallTrace();

        // Protocole and calibration buttons are hidden, but click() still fires them, which is
        // what these cases use.
        Control<QAbstractButton>(c.button)->click();

        EXPECT_EQ(TakeCallTrace(), c.trace);
        for (const char* name : windowsThatOpen)
            EXPECT_EQ(Window(name)->isVisible(), c.opens != nullptr && std::string(c.opens) == name)
                << name;
    }
}

// Window positions in zobalu.ini.
TEST(MainWindowSessions, FirstLaunchPlacesTheWindowsBelowTheMainWindow) {
    // With no ini file, windows are placed at a height of the main window plus 40. Localisation
    // goes at x 300, and the type's measures window at x 0, each 300 by 400.
    struct Case {
        const char* type;
        int mainHeight;
        const char* measureWindow;  // the one placed from "Measures", nullptr for none
    };
    // Ballon is run at two heights to show that the top follows the main window. Meteo at 110
    // gives a top of 150.
    const Case cases[] = {
        {"Ballon", 69, "Form_8Measures"}, {"Ballon", 151, "Form_8Measures"},
        {"Fusee", 69, "Form_Measures_n"}, {"Pludo2", 69, nullptr},
        {"Meteo", 110, nullptr},
    };
    // A place no default uses, so a window the restore skipped is recognisable.
    const QRect untouched(11, 12, 213, 214);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.mainHeight));
        Session caseSession;
        Form_Start->FProjectType = c.type;
        // Set before the restore, since the default top is derived from the current main window
        // height.
        Form_Base->resize(Form_Base->width(), c.mainHeight);
        for (const char* name : {"Form_8Measures", "Form_Measures_n", "Form_localisation"})
            Place(Window(name), untouched);

        Form_Base->RestoreWindowPositions();

        const int top = c.mainHeight + 40;
        EXPECT_EQ(PlaceOf(Window("Form_localisation")), QRect(300, top, 300, 400));
        for (const char* name : {"Form_8Measures", "Form_Measures_n"}) {
            const bool placed = c.measureWindow != nullptr && std::string(c.measureWindow) == name;
            EXPECT_EQ(PlaceOf(Window(name)), placed ? QRect(0, top, 300, 400) : untouched) << name;
        }
        // Restoring with no ini file does not create one.
        EXPECT_FALSE(std::filesystem::exists(caseSession.IniPath()));
        EXPECT_EQ(TakeCallTrace(), Trace{"RestoreWindowPositions"});
    }
}

// Localisation is always written. Measures is written only for Ballon and Fusee, taken from their
// own measures window. Sections are written in the order Measures, then Localisation.
TEST(MainWindowSessions, SavingWritesTheSectionsOfTheProjectType) {
    const QRect balloonPlace(5, 120, 610, 420);
    const QRect rocketPlace(25, 130, 630, 430);
    const QRect mapPlace(700, 140, 500, 520);
    struct Case {
        const char* type;
        std::string file;
    };
    const Case cases[] = {
        {"Ballon", PlaceLines("Measures", balloonPlace) + PlaceLines("Localisation", mapPlace)},
        {"Fusee", PlaceLines("Measures", rocketPlace) + PlaceLines("Localisation", mapPlace)},
        {"Pludo2", PlaceLines("Localisation", mapPlace)},
        {"Meteo", PlaceLines("Localisation", mapPlace)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Session caseSession;
        Form_Start->FProjectType = c.type;
        // Hidden windows are saved too.
        Place(Window("Form_8Measures"), balloonPlace);
        Place(Window("Form_Measures_n"), rocketPlace);
        Place(Window("Form_localisation"), mapPlace);

        Form_Base->SaveWindowPositions();

        // The whole file is compared, so any extra section or reordering fails.
        EXPECT_EQ(FileText(caseSession.IniPath()), c.file);
    }
}

TEST_F(MainWindow, SavedPositionsAreRestoredAndKeepTheRestOfTheFile) {
    // A section unrelated to positions, written before anything is saved.
    session.home.WriteFile("zobalu.ini", "[Bluetooth]\r\nComPort=COM7\r\n");
    Form_Start->FProjectType = "Ballon";
    const QRect measures(15, 200, 640, 480);
    const QRect map(660, 210, 700, 500);
    Place(Window("Form_8Measures"), measures);
    Place(Window("Form_localisation"), map);
    Form_Base->SaveWindowPositions();
    // The existing section stays first, and the saved sections follow it.
    EXPECT_EQ(FileText(IniPath()), "[Bluetooth]\r\nComPort=COM7\r\n" +
                                       PlaceLines("Measures", measures) +
                                       PlaceLines("Localisation", map));

    // Moved away after the save, so the restore below must bring them back.
    Place(Window("Form_8Measures"), QRect(1, 2, 303, 304));
    Place(Window("Form_localisation"), QRect(5, 6, 307, 308));
    Form_Base->RestoreWindowPositions();
    EXPECT_EQ(PlaceOf(Window("Form_8Measures")), measures);
    EXPECT_EQ(PlaceOf(Window("Form_localisation")), map);

    // A rocket project opened next finds its measure window where the balloon one was left.
    Form_Start->FProjectType = "Fusee";
    Form_Base->RestoreWindowPositions();
    EXPECT_EQ(PlaceOf(Window("Form_Measures_n")), measures);
}

// Each key is read on its own: one that is not an integer, or is missing, takes its default while
// the rest of the section is kept. Top=abc gives 69 + 40 = 109, Width= gives 300, Left=4.5 gives
// 300, and Left=12 and Height=444 stand.
TEST_F(MainWindow, ValuesThatAreNotIntegersFallBackToTheirDefaults) {
    session.home.WriteFile("zobalu.ini",
                           "[Measures]\r\nTop=abc\r\nLeft=12\r\nWidth=\r\n"
                           "[Localisation]\r\nLeft=4.5\r\nHeight=444\r\n");
    Form_Start->FProjectType = "Ballon";
    Form_Base->RestoreWindowPositions();
    // Main window height 69, so the default top is 109, with a width of 300 and a height of 400.
    EXPECT_EQ(PlaceOf(Window("Form_8Measures")), QRect(12, 109, 300, 400));
    EXPECT_EQ(PlaceOf(Window("Form_localisation")), QRect(300, 109, 300, 444));
}

TEST_F(MainWindow, MinimiseAndRestoreAreHandedDownToTheWindowsAlongside) {
    // Four windows follow the main window's state; three others never change state.
    const char* followers[] = {"Form_8Measures", "Form_localisation", "Form_Radio", "Form_GSM"};
    const char* independent[] = {"Form_Measures_n", "Form_Projet", "Form_protocole"};
    struct Case {
        const char* name;
        Qt::WindowStates state;
        Qt::WindowStates expected;
    };
    // Followers take the main window's state, except that minimised together with maximised
    // reaches them as minimised alone.
    const Case cases[] = {
        {"minimised", Qt::WindowMinimized, Qt::WindowMinimized},
        {"restored", Qt::WindowNoState, Qt::WindowNoState},
        {"maximised", Qt::WindowMaximized, Qt::WindowMaximized},
        {"minimised from maximised", Qt::WindowMinimized | Qt::WindowMaximized,
         Qt::WindowMinimized},
        {"restored again", Qt::WindowNoState, Qt::WindowNoState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is set on the main window only; any change in the others is handed down from
        // it.
        Form_Base->setWindowState(c.state);
        for (const char* name : followers)
            EXPECT_EQ(Window(name)->windowState(), c.expected) << name;
        for (const char* name : independent)
            EXPECT_EQ(Window(name)->windowState(), Qt::WindowNoState) << name;
    }
}

// Shutdown.
namespace {

// Holds back the close of the start window (which would end the test program) and notes it.
class CloseCatcher : public QObject {
public:
    // Called for each close event of the watched object, when set.
    std::function<void()> OnClose;

protected:
    // Other events pass through unchanged. A close event runs OnClose, is ignored and is consumed,
    // so the watched window stays open and the test program keeps running.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Close) return false;
        if (OnClose) OnClose();
        event->ignore();
        return true;
    }
};

}  // namespace

// On close with both ports open, the link closes first, then the redirection, then the ini is
// written, and only then is the start window asked to close.
TEST_F(MainWindow, ClosingWhileLinkedClosesThePortsThenSavesThenEnds) {
    PtyPeer station;
    PtyPeer redirection;
    Form_Start->FProjectType = "Ballon";
    std::vector<std::string> events;
    // Whether the ini exists tells whether the save has happened yet. The home is fresh, so the
    // file appears only once the save is done.
    auto note = [&](const std::string& what) {
        const bool saved = std::filesystem::exists(IniPath());
        events.push_back(what + (saved ? " after save" : " before save"));
    };
    // Pointed at the pseudo-terminal's peer side so it opens without real hardware.
    TSerialPort* link = Control<TSerialPort>("SerialPort");
    link->SetDevice(station.SlavePath());
    link->SetOnStatus([&](TSerialPort*, THookSerialReason reason, const std::string&) {
        if (reason == HR_SerialClose) note("link closed");
    });
    link->Open();
    // The redirection port belongs to the measures window, not the main window.
    TSerialPort* ext = Form_8Measures->findChild<TSerialPort*>("SerialPort_Ext");
    ASSERT_NE(ext, nullptr);
    ext->SetDevice(redirection.SlavePath());
    ext->SetOnStatus([&](TSerialPort*, THookSerialReason reason, const std::string&) {
        if (reason == HR_SerialClose) note("redirection closed");
    });
    ext->Open();
    CloseCatcher catcher;
    catcher.OnClose = [&] { note("start window closed"); };
    // The start window's close is caught so the order can be recorded without ending the program.
    Form_Start->installEventFilter(&catcher);

    Form_Base->close();

    // Removed before catcher is destroyed, while the start window lives on in the session.
    Form_Start->removeEventFilter(&catcher);
    EXPECT_EQ(events,
              (std::vector<std::string>{"link closed before save", "redirection closed before save",
                                        "start window closed after save"}));
    EXPECT_FALSE(link->Active());
    EXPECT_FALSE(ext->Active());
    // The ini written by the shutdown holds the balloon's Measures section.
    EXPECT_NE(FileText(IniPath()).find("[Measures]\r\n"), std::string::npos);
}

// Disabled for now: closing the serial port purges the line, and on a pseudo-terminal that
// throws away what the peer has not read yet, so the quit command written just before never
// arrives. A real adapter has sent it by then (the close waits for the output queue).
TEST_F(MainWindow, ClosingWhileLinkedSendsTheQuitCommandOnlyToTheStation) {
    // Each port gets its own peer, so what each side received can be checked apart.
    PtyPeer station;
    PtyPeer redirection;
    Form_Start->FProjectType = "Ballon";
    TSerialPort* link = Control<TSerialPort>("SerialPort");
    link->SetDevice(station.SlavePath());
    link->Open();
    TSerialPort* ext = Form_8Measures->findChild<TSerialPort*>("SerialPort_Ext");
    ext->SetDevice(redirection.SlavePath());
    ext->Open();
    CloseCatcher catcher;
    Form_Start->installEventFilter(&catcher);

    Form_Base->close();

    Form_Start->removeEventFilter(&catcher);
    // A closed port sends nothing: the quit command left while the link was open.
    EXPECT_TRUE(station.WaitForReceived([](const std::string& r) { return r == "$Q%"; }, 2000))
        << station.Received();
    // The station gets the command once and nothing else.
    EXPECT_EQ(station.Received(), "$Q%");
    // The redirection peer receives nothing during shutdown.
    EXPECT_EQ(redirection.Received(), "");
}

// Without an open port, the close goes straight to saving, then to the start window.
TEST_F(MainWindow, ClosingWithoutALinkSavesAndEnds) {
    Form_Start->FProjectType = "Pludo2";
    bool startClosed = false;
    CloseCatcher catcher;
    // Records whether the ini had been written by the time the start window was asked to close.
    catcher.OnClose = [&] { startClosed = std::filesystem::exists(IniPath()); };
    Form_Start->installEventFilter(&catcher);

    Form_Base->close();

    Form_Start->removeEventFilter(&catcher);
    EXPECT_TRUE(startClosed);
    // Only the save is traced during this shutdown.
    EXPECT_EQ(TakeCallTrace(), Trace{"SaveWindowPositions"});
    // Pludo2 writes only the Localisation section, from the place the map window has at close.
    EXPECT_EQ(FileText(IniPath()),
              PlaceLines("Localisation", PlaceOf(Window("Form_localisation"))));
}

// A first session in a fresh home makes a new project and ends without ever showing the windows
// whose places are kept; the next session opens that project. What the first saved is where a
// first launch puts them, below the main window, and that is where the second opens them.
TEST(MainWindowSessions, WindowsNeverShownAreSavedBelowTheMainWindowAndReopenThere) {
    // The default top a first launch uses, from the main window's height.
    const int top = TForm_Base::kWindowHeight + 40;
    const QRect measures(0, top, 300, 400);
    const QRect map(300, top, 300, 400);
    struct Case {
        const char* type;
        std::string file;
    };
    const Case cases[] = {
        {"Ballon", PlaceLines("Measures", measures) + PlaceLines("Localisation", map)},
        {"Fusee", PlaceLines("Measures", measures) + PlaceLines("Localisation", map)},
        {"Pludo2", PlaceLines("Localisation", map)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Screen and home outlive both sessions, so the second session reads the ini the first one
        // wrote.
        ScreenWidth screen{1344};
        TempHome home;
        const std::string ini = home.Home() + "zobalu.ini";
        {
            // The first session's windows live in this block and are destroyed before the second
            // session's windows are built.
            AppWindows first;
            OpenNewProjectAsUser(c.type, "Vol");
            ASSERT_EQ(Form_Start->FProjectName, "Vol");
            for (const char* name : {"Form_8Measures", "Form_Measures_n", "Form_localisation"})
                ASSERT_FALSE(Window(name)->isVisible()) << name;
            CloseCatcher catcher;
            Form_Start->installEventFilter(&catcher);
            Form_Base->close();
            Form_Start->removeEventFilter(&catcher);
        }
        // The never-shown windows were saved at their first-launch places.
        EXPECT_EQ(FileText(ini), c.file);

        // A new set of windows, so their places come only from the ini.
        AppWindows second;
        ASSERT_TRUE(OpenProjectAsUser(c.type, "Vol"));
        const QRect bar = Form_Base->frameGeometry();
        for (const char* name : {"Form_8Measures", "Form_Measures_n", "Form_localisation"}) {
            const QWidget* window = Window(name);
            // Checked on frame geometry, so even the window borders must stay clear of the main
            // window.
            EXPECT_FALSE(window->frameGeometry().intersects(bar))
                << name << " at " << window->x() << "," << window->y();
        }
        if (std::string(c.type) == "Ballon") {
            EXPECT_TRUE(Window("Form_localisation")->isVisible());
            // Where they were saved (the map page asks for more width than that once shown).
            EXPECT_EQ(Window("Form_8Measures")->pos(), measures.topLeft());
            EXPECT_EQ(Window("Form_localisation")->pos(), map.topLeft());
        }
    }
}
