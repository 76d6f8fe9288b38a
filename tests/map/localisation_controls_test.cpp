// The localisation window driven as a user drives it: map settings, the altitude chart panel,
// the test point, the built-in test track and RESET.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>
#include <string>
#include <vector>

#include "console/form_base.h"
#include "map/form_localisation.h"
#include "map/map_window.h"

namespace {

// The first GPS line of the map tests; field positions count from the '#'.
const std::string kFirst = "#G090615;100336;4254.07700N;00021.42790E;00703;10";

// Test line k of the built-in track, as the page writes its position.
const char* const kTrackPoints[] = {
    "[42.901283,0.357132]", "[42.901102,0.357178]", "[42.900437,0.356992]",
    "[42.899674,0.356803]", "[42.898942,0.356557]", "[42.898267,0.356403]",
};

// The fixture is also a MapWindow, so Map, Text, PointLines, Dialogs and PagePath come from that
// base. TestPage reads the fixed test page, while Page reads the current numbered map.
class LocalisationControls : public ::testing::Test, public MapWindow {
protected:
    std::string TestPage() const { return ReadBytes(PagePath("Test_Map.html")); }
    std::string Page() const { return ReadBytes(Map()->MapFile()); }
    // A new map with n points of ten satellites, one second apart.
    void MapWithPoints(int n) {
        Map()->StartNewMap();
        for (int k = 1; k <= n; ++k) {
            std::string line = kFirst;
            // Index 14 (position 15) is the last digit of the time's seconds, and index 24
            // (position 25) a latitude-minutes decimal. Point k thus gets time 10:03:3(k%10) and
            // its own position; from k = 10 the digits repeat.
            line.replace(14, 1, std::to_string(k % 10));
            line.replace(24, 1, std::to_string(k % 10));
            Map()->AddGPSPoint(line, k);
        }
    }
    // Answers the colour dialog when it opens: a colour, or a cancel when none.
    void AnswerColourDialog(const QColor& colour) {
        // A zero-delay single shot runs once the modal colour dialog's event loop is spinning, so
        // the click that opens the dialog returns after this answer. An invalid colour rejects the
        // dialog, as a cancel would.
        QTimer::singleShot(0, [this, colour] {
            if (colour.isValid()) {
                Map()->ColorDialog->setCurrentColor(colour);
                Map()->ColorDialog->accept();
            } else {
                Map()->ColorDialog->reject();
            }
        });
    }
};

TEST_F(LocalisationControls, MapPositionWithTheDefaultTextWritesTheTestPageAndLoadsIt) {
    // With the edit's default text, the test page shows 43.604383, 1.443350 at zoom 16 and is
    // loaded once.
    Map()->Button_MapPosition->click();

    const std::string page = TestPage();
    EXPECT_EQ(PointLines(page), std::vector<std::string>{"[43.604383,1.443350]"});
    EXPECT_NE(page.find("setView([43.604383,1.443350], 16);"), std::string::npos);
    EXPECT_EQ(Map()->PageLoads(), 1);
    EXPECT_EQ(Map()->LoadedPage().toStdString(), PagePath("Test_Map.html"));
    EXPECT_EQ(Text(Map()->Label_AltitudeValue), "100 m");
    EXPECT_EQ(Text(Map()->Label_GPSSat), "10");
    EXPECT_EQ(Text(Map()->Label_GPSDate), "01/01/16");
    // The test ends with a fresh numbered map.
    EXPECT_EQ(Map()->FMapNumber, 1);
    EXPECT_FALSE(Map()->TestMode());
    EXPECT_EQ(Map()->MapFile(), PagePath("Vol_Maps001.html"));
}

TEST_F(LocalisationControls, ATypedPositionOutsideTheModelIsRefusedInFrench) {
    // Each text breaks one part of the expected pattern: four and then six longitude decimals,
    // hemisphere X, N on the longitude, a comma decimal, a comma separator, a letter in the
    // degrees, and an empty text.
    const std::vector<std::string> texts = {
        "4336.26300N;00126.6010E",  "4336.26300N;00126.601000E",
        "4336.26300X;00126.60100E", "4336.26300N;00126.60100N",
        "4336,26300N;00126.60100E", "4336.26300N,00126.60100E",
        "43a6.26300N;00126.60100E", "",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Map()->Edit_MapPosition->setText(QString::fromStdString(text));
        const std::size_t shown = Dialogs().size();
        Map()->Button_MapPosition->click();
        ASSERT_EQ(Dialogs().size(), shown + 1);
        EXPECT_TRUE(Dialogs().back().text.startsWith(QString::fromUtf8("Position refusée")));
        // A refused position keeps the map number at 0, and no page is written.
        EXPECT_EQ(Map()->FMapNumber, 0);
    }
    EXPECT_TRUE(QDir(QString::fromStdString(MapsFolder())).isEmpty());
    // South and west fit the model.
    Map()->Edit_MapPosition->setText("4336.26300S;00126.60100W");
    Map()->Button_MapPosition->click();
    EXPECT_EQ(PointLines(TestPage()), std::vector<std::string>{"[-43.604383,-1.443350]"});
}

TEST_F(LocalisationControls, TestTrackShowsEachLineAtOnceThenResetsAtTheEleventhTick) {
    // Starting the test track changes the button's text, runs a 5000 ms timer and loads the test
    // page once.
    Map()->Button_LoadMap->click();
    EXPECT_EQ(Map()->Button_LoadMap->text(), "Stop test");
    EXPECT_TRUE(Map()->Timer_MapTest->isActive());
    EXPECT_EQ(Map()->Timer_MapTest->interval(), 5000);
    EXPECT_EQ(Map()->LoadedPage().toStdString(), PagePath("Test_Map.html"));
    EXPECT_EQ(Map()->PageLoads(), 1);

    // The speed label after each of the first five ticks, as each tick adds the next built-in
    // line.
    const std::vector<std::string> speeds = {"0.10", "0.90", "2.20", "3.60", "3.30"};
    for (int tick = 1; tick <= 5; ++tick) {
        SCOPED_TRACE(tick);
        Map()->Timer_MapTestTimer();
        EXPECT_EQ(Map()->PageLoads(), 1 + tick);
        EXPECT_EQ(Text(Map()->Label_AscentSpeedValue), speeds[tick - 1] + " m/s");
        const std::vector<std::string> points = PointLines(TestPage());
        // After tick t the page holds t + 1 points, and only the last has no trailing comma.
        ASSERT_EQ(points.size(), static_cast<std::size_t>(tick + 1));
        for (int k = 0; k <= tick; ++k)
            EXPECT_EQ(points[k], kTrackPoints[k] + std::string(k == tick ? "" : ","));
    }
    for (int tick = 6; tick <= 10; ++tick) Map()->Timer_MapTestTimer();
    EXPECT_EQ(PointLines(TestPage()).size(), 11u);
    // The eleventh point carries eleven satellites.
    EXPECT_EQ(Map()->Track().Sat(11), 11);
    const int loads = Map()->PageLoads();
    // The chart panel is moved so that RESET's return to (50, 50) can be seen.
    Map()->Panel_GraphAltitude->move(120, 90);

    Map()->Timer_MapTestTimer();  // 11th: RESET, line 1 alone, not loaded
    EXPECT_EQ(PointLines(TestPage()), std::vector<std::string>{kTrackPoints[0]});
    EXPECT_EQ(Map()->PageLoads(), loads);
    EXPECT_EQ(Map()->LineSeriesAlti->count(), 1);
    EXPECT_EQ(Map()->Panel_GraphAltitude->pos(), QPoint(50, 50));
    EXPECT_EQ(Form_Base->FGpsIndex, 1);

    const std::string afterReset = TestPage();
    Map()->Timer_MapTestTimer();  // 12th: nothing
    EXPECT_EQ(TestPage(), afterReset);
    EXPECT_EQ(Map()->PageLoads(), loads);

    Map()->Timer_MapTestTimer();  // 13th: line 2 again, loaded
    EXPECT_EQ(PointLines(TestPage()),
              (std::vector<std::string>{kTrackPoints[0] + std::string(","), kTrackPoints[1]}));
    EXPECT_EQ(Map()->PageLoads(), loads + 1);
}

TEST_F(LocalisationControls, StopTestStopsTheTrackAndPreparesTheNextNumberedPage) {
    // Stopping after map number 4 prepares map 005.
    Map()->FMapNumber = 4;
    Map()->Button_LoadMap->click();
    Map()->Timer_MapTestTimer();
    Map()->Button_LoadMap->click();
    EXPECT_FALSE(Map()->Timer_MapTest->isActive());
    EXPECT_EQ(Map()->Button_LoadMap->text(), "Load map");
    EXPECT_FALSE(Map()->TestMode());
    EXPECT_EQ(Map()->FMapNumber, 5);
    EXPECT_EQ(Map()->MapFile(), PagePath("Vol_Maps005.html"));
}

TEST_F(LocalisationControls, ARecordingStartedDuringTheTestTrackEndsTheTestBeforeItsMap) {
    Map()->Button_LoadMap->click();
    // As the main window does when a recording starts: the test box, then the recording's map.
    Map()->GroupBox_TestMap->setEnabled(false);
    // Disabling the test box alone stops the timer and restores the button's text, before the
    // recording's map is made.
    EXPECT_FALSE(Map()->Timer_MapTest->isActive());
    EXPECT_EQ(Map()->Button_LoadMap->text(), "Load map");
    Map()->StartNewMap();
    EXPECT_EQ(Map()->MapFile(), PagePath("Vol_Maps001.html"));
    Map()->AddGPSPoint(kFirst, 1);
    // The second point loads the recording's page, not the test page.
    Map()->AddGPSPoint(kFirst, 2);
    EXPECT_EQ(Map()->LoadedPage().toStdString(), PagePath("Vol_Maps001.html"));
    Map()->GroupBox_TestMap->setEnabled(true);
    // Enabling the box again does not restart the test.
    EXPECT_EQ(Map()->Button_LoadMap->text(), "Load map");
}

TEST_F(LocalisationControls, ChartPanelGrowsAndShrinksByHundredsWithinItsLimits) {
    struct Step {
        QAction* item;
        QSize size;
    };
    // Each item adds or takes 100 from both width and height, between 280x230 and 480x430. A third
    // press at a limit leaves the size alone.
    const std::vector<Step> steps = {
        {Map()->MenuItem1, {380, 330}}, {Map()->MenuItem1, {480, 430}},
        {Map()->MenuItem1, {480, 430}}, {Map()->MenuItem2, {380, 330}},
        {Map()->MenuItem2, {280, 230}}, {Map()->MenuItem2, {280, 230}},
    };
    ASSERT_EQ(Map()->Panel_GraphAltitude->size(), QSize(280, 230));
    EXPECT_EQ(Map()->MenuItem1->text(), "Taille +");
    EXPECT_EQ(Map()->MenuItem2->text(), "Taille -");
    for (const Step& step : steps) {
        step.item->trigger();
        EXPECT_EQ(Map()->Panel_GraphAltitude->size(), step.size);
    }
}

TEST_F(LocalisationControls, ChartPanelFollowsTheMouseWhileAButtonIsDown) {
    QWidget* panel = Map()->Panel_GraphAltitude;
    // Pressing at (10, 10) and moving to (30, 25) shifts the panel by (20, 15), to (70, 65).
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 25), panel->mapToGlobal(QPointF(30, 25)),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(panel, &move);
    EXPECT_EQ(panel->pos(), QPoint(70, 65));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(30, 25));
    // A move with no button held leaves the panel where it is.
    QMouseEvent after(QEvent::MouseMove, QPointF(60, 60), panel->mapToGlobal(QPointF(60, 60)),
                      Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(panel, &after);
    EXPECT_EQ(panel->pos(), QPoint(70, 65));
}

TEST_F(LocalisationControls, RateChoiceSetsTheWritesBetweenLoadsAndTypedTextChangesNothing) {
    Map()->StartNewMap();
    // Entry 3 gives 30 refresh ticks and entry 1 gives 10.
    Map()->ComboBox_Rate->setCurrentIndex(3);
    EXPECT_EQ(Text(Map()->Label_Rate), "30");
    EXPECT_EQ(Map()->RefreshTicks(), 30);
    Map()->ComboBox_Rate->setCurrentIndex(1);
    EXPECT_EQ(Text(Map()->Label_Rate), "10");
    Map()->ComboBox_Rate->lineEdit()->clear();
    // Text typed into the editable combo changes neither the label nor the ticks.
    QTest::keyClicks(Map()->ComboBox_Rate->lineEdit(), "15 s");
    EXPECT_EQ(Text(Map()->Label_Rate), "10");
    EXPECT_EQ(Map()->RefreshTicks(), 10);
}

TEST_F(LocalisationControls, PauseKeepsStoringPointsAndResumeDrawsThemWithTheNextOne) {
    MapWithPoints(1);
    // Pausing relabels the button. A new map made while paused turns tracking back on, and the
    // button reads Pause again; the next click pauses once more.
    Map()->Button_PauseTrack->click();
    EXPECT_EQ(Map()->Button_PauseTrack->text(), "Reprendre");
    MapWithPoints(0);  // a new map while paused tracks again, as a recording start does
    EXPECT_TRUE(Map()->Tracking());
    Map()->Button_PauseTrack->click();
    EXPECT_EQ(Map()->Button_PauseTrack->text(), "Pause");
    Map()->Button_PauseTrack->click();
    const std::string page = Page();

    // A paused point updates the labels and is stored, but the page and count stay as they were.
    Map()->AddGPSPoint(kFirst, 2);
    EXPECT_EQ(Text(Map()->Label_AltitudeValue), "703 m");
    EXPECT_EQ(Map()->PointCount(), 1);
    EXPECT_EQ(Page(), page);

    Map()->Button_PauseTrack->click();
    // After resuming, the next point draws the stored one as well: three points.
    Map()->AddGPSPoint(kFirst, 3);
    EXPECT_EQ(Map()->PointCount(), 3);
    EXPECT_EQ(PointLines(Page()).size(), 3u);
}

TEST_F(LocalisationControls,
       HidingTheParametersWritesAndLoadsTheTallerMapShowingThemWritesNothing) {
    MapWithPoints(1);
    const int loads = Map()->PageLoads();
    // Hiding the parameters shrinks the data panel to 50. The page is then rewritten with the
    // browser's new height and loaded once.
    Map()->Button_Parameters->click();
    EXPECT_EQ(Map()->Panel_LocalisationData->height(), 50);
    EXPECT_EQ(Map()->Button_Parameters->text(), "Voir param.");
    EXPECT_EQ(Map()->PageLoads(), loads + 1);
    const std::string page = Page();
    EXPECT_NE(page.find("height: " + std::to_string(Map()->Chromium->height()) + "px;"),
              std::string::npos);

    // Showing them again sets the height to 150 and writes nothing.
    Map()->Button_Parameters->click();
    EXPECT_EQ(Map()->Panel_LocalisationData->height(), 150);
    EXPECT_EQ(Map()->Button_Parameters->text(), "Cacher param.");
    EXPECT_EQ(Map()->PageLoads(), loads + 1);
    EXPECT_EQ(Page(), page);
}

TEST_F(LocalisationControls, ZoomShowsWhileMovingAndIsDrawnAndLoadedOnRelease) {
    MapWithPoints(1);
    const int loads = Map()->PageLoads();
    // Moving the slider only updates the zoom label.
    Map()->TrackBar_Zoom->setValue(11);
    EXPECT_EQ(Text(Map()->Label_Zoom), "11");
    EXPECT_EQ(Map()->PageLoads(), loads);
    EXPECT_EQ(Page().find("], 11);"), std::string::npos);

    // Releasing the mouse writes zoom 11 into the setView call and loads the page.
    QTest::mouseRelease(Map()->TrackBar_Zoom, Qt::LeftButton);
    EXPECT_NE(Page().find("], 11);"), std::string::npos);
    EXPECT_EQ(Map()->PageLoads(), loads + 1);
}

TEST_F(LocalisationControls, SwitchingToTheStreetMapWritesItsTilesAndLoadsAtOnce) {
    MapWithPoints(1);
    const int loads = Map()->PageLoads();
    // Both radio buttons report the switch, so two writes and two loads follow.
    Map()->RadioButton_StreetMap->click();
    EXPECT_NE(Page().find("api.tiles.mapbox.com"), std::string::npos);
    EXPECT_EQ(Page().find("arcgisonline"), std::string::npos);
    // Both buttons report their change: two writes, each loaded.
    EXPECT_EQ(Map()->PageLoads(), loads + 2);
    Map()->RadioButton_Satellite->click();
    EXPECT_NE(Page().find("arcgisonline"), std::string::npos);
}

TEST_F(LocalisationControls, WholeTrackOffDrawsTheChosenNumberOfNewestPoints) {
    MapWithPoints(3);
    // With the whole track off and a length of 2, the next write draws only the two newest points.
    Map()->CheckBox_AllTheTrack->setChecked(false);
    Map()->TrackBar_TrackLength->setValue(2);
    EXPECT_EQ(Text(Map()->Label_TrackLength), "2");
    EXPECT_EQ(Map()->TrackLength(), 2);
    Map()->AddGPSPoint(kFirst, 4);
    EXPECT_EQ(PointLines(Page()).size(), 2u);
    // A new map draws the whole track again, the box unchanged.
    MapWithPoints(3);
    EXPECT_TRUE(Map()->WholeTrack());
    EXPECT_FALSE(Map()->CheckBox_AllTheTrack->isChecked());
    EXPECT_EQ(PointLines(Page()).size(), 3u);
}

TEST_F(LocalisationControls, TrackColourChosenInTheDialogShowsWithTheNextWrite) {
    MapWithPoints(2);
    const int loads = Map()->PageLoads();
    // The answer is queued before the click opens the dialog.
    AnswerColourDialog(QColor(0, 0x80, 0xFF));
    QTest::mouseClick(Map()->Panel_TrackColor, Qt::LeftButton);
    EXPECT_EQ(Map()->TrackColor(), "#0080FF");
    // The chosen colour is written into the page at once, but the page is not loaded until the
    // next point's write.
    EXPECT_NE(Page().find("{color: '#0080FF', weight: 2}"), std::string::npos);
    EXPECT_EQ(Map()->PageLoads(), loads);
    Map()->AddGPSPoint(kFirst, 3);
    EXPECT_EQ(Map()->PageLoads(), loads + 1);

    // Cancelling the dialog keeps the previous colour.
    AnswerColourDialog(QColor());
    QTest::mouseClick(Map()->Panel_TrackColor, Qt::LeftButton);
    EXPECT_EQ(Map()->TrackColor(), "#0080FF");
}

TEST_F(LocalisationControls, ResetWithoutAGpsLineClearsTheChartAndWritesNothing) {
    Map()->StartNewMap();
    // Clearing FLastGPSFrame leaves RESET without a GPS line to start the map from.
    Map()->FLastGPSFrame.clear();
    Map()->LineSeriesAlti->append(1, 2);
    Form_Base->FGpsIndex = 40;
    Map()->Panel_GraphAltitude->move(200, 100);

    Map()->Button_ResetMap->click();

    EXPECT_EQ(Map()->LineSeriesAlti->count(), 0);
    // RESET greys the chart background and the level line, resets the SMS countdown label and the
    // GPS index, and moves the panel back to (50, 50).
    EXPECT_EQ(Map()->AltitudeChartBackColor(), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(Map()->LineSeries_Level1->color(), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(Form_Base->Label_NextSMSChrono->text(), "-----");
    EXPECT_EQ(Form_Base->FGpsIndex, 1);
    EXPECT_EQ(Map()->Panel_GraphAltitude->pos(), QPoint(50, 50));
    // The test track's step is set to 2, and no page is written.
    EXPECT_EQ(Map()->TestStep(), 2);
    EXPECT_TRUE(QDir(QString::fromStdString(MapsFolder())).isEmpty());
}

}  // namespace
