// The balloon graphs: tabs built from the display file, curves fed by the measure frames, graphs
// created with the trailing tab, channels chosen with the check boxes, graphs closed.
#include <gtest/gtest.h>

#include <QAction>
#include <QChartView>
#include <QCheckBox>
#include <QDateTime>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "app/controls.h"
#include "app/forms.h"
#include "balloon_window.h"
#include "console/console_types.h"
#include "console/form_base.h"
#include "measures/balloon_line_series.h"
#include "measures/form_8measures.h"

namespace {

// Channels 1 to 6; graph 1 draws 1 and 3, graph 2 draws 2, 4 and 3, graph 3 draws 5.
const std::string kThreeGraphs =
    "[RECURRENCE]\r\n00060\r\n[DATA STORAGE]\r\nSDCard=FALSE\r\n[EXTERN DATA]\r\nSerial=FALSE\r\n"
    "SerialPortRedirection=COM---\r\n[DISPLAY]\r\n[CHANNELS]\r\nCHANNEL_1 = Temp\r\n\r\n"
    "COLOR_1 = clRed\r\n\r\n[GRAPHS]\r\nNUMBER = 3\r\n"
    "\r\n[GRAPH_1]\r\nCURVE_1 = 1\r\nCURVE_2 = 3\r\nCURVE_3 =\r\nCURVE_4 =\r\n"
    "\r\n[GRAPH_2]\r\nCURVE_1 = 2\r\nCURVE_2 = 4\r\nCURVE_3 = 3\r\nCURVE_4 =\r\n"
    "\r\n[GRAPH_3]\r\nCURVE_1 = 5\r\nCURVE_2 =\r\nCURVE_3 =\r\nCURVE_4 =\r\n";

// The first two graphs only.
std::string TwoGraphs() {
    // Cuts kThreeGraphs at the blank line before [GRAPH_3], so the text ends with graph 2's
    // CURVE_4 line.
    std::string text = kThreeGraphs.substr(0, kThreeGraphs.find("\r\n[GRAPH_3]"));
    // 10 is the length of "NUMBER = 3".
    text.replace(text.find("NUMBER = 3"), 10, "NUMBER = 2");
    return text + "\r\n";
}

QTabWidget* Tabs() {
    return Control<QTabWidget>("PageControl_Graphs");
}

QStringList TabCaptions() {
    QStringList captions;
    for (int i = 0; i < Tabs()->count(); ++i) captions << Tabs()->tabText(i);
    return captions;
}

void Plot(const char* time, const std::string& values) {
    // Only the time of day reaches the points: x is the fraction of the day, 10.0 / 24 for
    // 10:00:00.
    Form_Base->FLastFrameTime = QDateTime(QDate(2025, 6, 12), QTime::fromString(time, "hh:mm:ss"));
    // The two erases drop the colons, so "10:00:00" becomes the frame "100000" followed by the
    // values.
    Form_8Measures->AddMeasureFrame(std::string(time).erase(2, 1).erase(4, 1) + values);
}

// Eight four-digit fields, one per channel from channel 1; channel 3's "12a4" is not a number.
const std::string kValues = ";1234;0456;12a4;2999;0000;0001;0002;0003";

class BalloonGraphs : public ::testing::Test {
protected:
    // The channel count is set and the file is written before Load, which reads it.
    void LoadWith(const std::string& file) {
        window.SetMeasureChannels(6);
        window.WriteDisplayFile(file);
        window.Load();
    }
    BalloonWindow window;
};

}  // namespace

TEST_F(BalloonGraphs, AFileWithTwoGraphsBuildsTheirTabsAndEightNumberedSeries) {
    LoadWith(TwoGraphs());
    EXPECT_EQ(TabCaptions(),
              (QStringList{"Trames brutes", QString::fromUtf8("Graphe n°1"),
                           QString::fromUtf8("Graphe n°2"), QString::fromUtf8("Créer graphe")}));
    EXPECT_EQ(Form_8Measures->FSeriesCount, 8);
    // Series are numbered by graph and slot: slot c of graph g is series 4(g - 1) + c, so graph
    // 2's curve 2 is series 6; the create tab follows the two graph tabs at index 3.
    EXPECT_EQ(Form_8Measures->FCreatePageIndex, 3);
    EXPECT_EQ(Form_8Measures->FChannelSeries[4], std::vector<int>{6});  // curve 2 of graph 2
    // Channel 3 is curve 2 of graph 1 and curve 3 of graph 2, which are series 2 and 7.
    EXPECT_EQ(Form_8Measures->FChannelSeries[3], (std::vector<int>{2, 7}));
    EXPECT_EQ(Form_8Measures->FSeries[6]->SeriesColor(), 0xFF00FFu);  // clFuchsia, channel 4
    EXPECT_EQ(Form_8Measures->FCurrentPage, 0);
}

TEST_F(BalloonGraphs, EachFrameAddsAPointToEveryCurveOfItsChannelsAndShowsTheTexts) {
    LoadWith(TwoGraphs());
    Plot("10:00:00", kValues);
    Plot("23:59:59", kValues);

    const TLineSeries* temp = Form_8Measures->FSeries[1];
    ASSERT_EQ(temp->Count(), 2u);
    // y is the value divided by 1000, so 1234 gives 1.234; 23:59:59 is 86399 seconds into a day of
    // 86400.
    EXPECT_DOUBLE_EQ(temp->Point(0).y(), 1.234);
    EXPECT_DOUBLE_EQ(temp->Point(0).x(), 10.0 / 24);
    EXPECT_DOUBLE_EQ(temp->Point(1).x(), 86399.0 / 86400);
    // Channel 3 is drawn twice, its "12a4" at 0.
    for (int s : {2, 7}) {
        SCOPED_TRACE(s);
        ASSERT_EQ(Form_8Measures->FSeries[s]->Count(), 2u);
        // The value that is not a number is plotted as 0, while its label shows the raw text.
        EXPECT_EQ(Form_8Measures->FSeries[s]->Point(1).y(), 0.0);
    }
    EXPECT_EQ(Form_8Measures->FSeries[6]->Point(0).y(), 2.999);
    // Series 3, 4 and 8 are the empty curve slots, so they get no points.
    for (int s : {3, 4, 8}) EXPECT_EQ(Form_8Measures->FSeries[s]->Count(), 0u);
    EXPECT_EQ(Form_8Measures->FValueLabels[3]->text(), "12a4");
    EXPECT_EQ(Form_8Measures->FValueLabels[1]->text(), "1234");
    // Two frames, one line each, joined by a single newline.
    EXPECT_EQ(Form_8Measures->Memo_RawFrames->toPlainText().count('\n'), 1);

    // The chart receives the points once the event loop turns.
    Form_8Measures->RefreshCurves();
    // Count() holds the recorded points and Drawn() the chart's series, which RefreshCurves fills.
    EXPECT_EQ(temp->Drawn()->count(), 2);

    // Cleaning empties the memos and the curves, not what was recorded.
    QMetaObject::invokeMethod(Form_8Measures, "Image_CleanCurvesClick");
    EXPECT_EQ(temp->Count(), 0u);
    EXPECT_TRUE(Form_8Measures->Memo_RawFrames->toPlainText().isEmpty());
}

TEST_F(BalloonGraphs, ALongFlightKeepsEveryPointAndDrawsAFewThousand) {
    LoadWith(TwoGraphs());
    for (int i = 0; i < 50000; ++i)
        Form_8Measures->FSeries[1]->AddXY(i / 86400.0, (i % 3000) / 1000.0);
    Form_8Measures->FSeries[1]->AddXY(50000 / 86400.0, 2.9995);
    Form_8Measures->RefreshCurves();
    const TLineSeries* curve = Form_8Measures->FSeries[1];
    EXPECT_EQ(curve->Count(), 50001u);
    // The drawn series is thinned to at most twice kMaxChunks points, while Count keeps all 50001.
    EXPECT_LE(curve->Drawn()->count(), static_cast<qsizetype>(2 * TLineSeries::kMaxChunks));
    // Extremes are drawn, the last point included.
    double highest = 0;
    for (const QPointF& p : curve->Drawn()->points()) highest = std::max(highest, p.y());
    // 2.9995 exceeds every cycled value, so finding it shows that the last point survives the
    // thinning.
    EXPECT_DOUBLE_EQ(highest, 2.9995);
}

TEST_F(BalloonGraphs, TheCheckBoxesChooseUpToFourChannelsOfTheGraphShown) {
    LoadWith(TwoGraphs());
    // Back on the raw frames tab of the preparation, every box is checked and locked.
    Tabs()->setCurrentIndex(1);
    Tabs()->setCurrentIndex(0);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_TRUE(GraphCheck(k)->isChecked());
        EXPECT_FALSE(GraphCheck(k)->isEnabled());
    }
    Tabs()->setCurrentIndex(2);
    // Showing a graph's channels on its boxes does not count as a change.
    EXPECT_FALSE(Form_8Measures->FModified);
    for (int k : {2, 3, 4}) EXPECT_TRUE(GraphCheck(k)->isChecked());
    GraphCheck(5)->click();  // 2, 3, 4, 5
    EXPECT_EQ(Form_8Measures->FGraphChannels[2], (TGraphCurves{2, 3, 4, 5}));
    GraphCheck(1)->click();  // a fifth: the highest numbered goes
    // The list stays in ascending order: adding 1 to 2, 3, 4, 5 drops 5.
    EXPECT_EQ(Form_8Measures->FGraphChannels[2], (TGraphCurves{1, 2, 3, 4}));
    EXPECT_FALSE(GraphCheck(5)->isChecked());
    EXPECT_TRUE(Form_8Measures->FModified);
    // The curves wait for the next save.
    EXPECT_EQ(Form_8Measures->FChannelSeries[1], std::vector<int>{1});
}

TEST_F(BalloonGraphs, TheTrailingTabCreatesAnEmptyGraphAndAnEleventhIsRefused) {
    LoadWith(TwoGraphs());
    // Selecting the trailing tab turns it into graph 3 and adds a new trailing tab, so the create
    // index moves from 3 to 4.
    Tabs()->setCurrentIndex(3);
    EXPECT_EQ(TabCaptions().mid(3),
              (QStringList{QString::fromUtf8("Graphe n°3"), QStringLiteral("Nouveau graphe")}));
    EXPECT_EQ(Tabs()->currentIndex(), 3);
    EXPECT_EQ(Form_8Measures->FCurrentPage, 3);
    EXPECT_EQ(Form_8Measures->FCreatePageIndex, 4);
    EXPECT_EQ(Form_8Measures->FGraphChannels[3], (TGraphCurves{0, 0, 0, 0}));
    for (int k = 1; k <= 6; ++k) EXPECT_FALSE(GraphCheck(k)->isChecked());

    // Each pass creates one graph; the loop stops once the create tab's index passes kMaxGraphs,
    // which leaves ten graphs.
    while (Form_8Measures->FCreatePageIndex <= TForm_8Measures::kMaxGraphs)
        Tabs()->setCurrentIndex(Form_8Measures->FCreatePageIndex);
    EXPECT_TRUE(window.Dialogs().empty());
    // Tab 11 is the trailing tab after ten graphs; selecting it is refused with a dialog, and the
    // view goes back to graph 10 at index 10.
    Tabs()->setCurrentIndex(11);
    EXPECT_EQ(Tabs()->count(), 12);
    EXPECT_EQ(Form_8Measures->FCurrentPage, 10);
    EXPECT_EQ(Tabs()->currentIndex(), 10);
    ASSERT_EQ(window.Dialogs().size(), 1u);

    // Saved, the ten graphs come back from the file.
    Form_8Measures->BitBtn_SaveClick();
    EXPECT_NE(window.DisplayFileBytes().find("NUMBER = 10\r\n"), std::string::npos);
    // Ten graphs of four slots each give 40 series.
    EXPECT_EQ(Form_8Measures->FSeriesCount, 40);
}

TEST_F(BalloonGraphs, ClosingGraphTwoOfThreeMovesTheThirdDownWithItsCurves) {
    LoadWith(kThreeGraphs);
    Tabs()->setCurrentIndex(2);
    // Tab 2 is graph 2, and the close acts on the graph shown.
    Form_8Measures->MenuItem_Close->trigger();

    EXPECT_EQ(TabCaptions(),
              (QStringList{"Trames brutes", QString::fromUtf8("Graphe n°1"),
                           QString::fromUtf8("Graphe n°2"), QString::fromUtf8("Créer graphe")}));
    EXPECT_EQ(Tabs()->currentIndex(), 1);
    EXPECT_EQ(Form_8Measures->FCurrentPage, 1);
    // Graph 3's channel 5 moves into graph 2, whose series are now 5 to 8, so channel 5 feeds
    // series 5; channel 4 went with the closed graph.
    EXPECT_EQ(Form_8Measures->FGraphChannels[2], (TGraphCurves{5, 0, 0, 0}));
    EXPECT_EQ(Form_8Measures->FSeriesCount, 8);
    EXPECT_EQ(Form_8Measures->FChannelSeries[5], std::vector<int>{5});
    EXPECT_EQ(Form_8Measures->FChannelSeries[3], std::vector<int>{2});
    EXPECT_TRUE(Form_8Measures->FChannelSeries[4].empty());
    Plot("12:00:00", kValues);
    EXPECT_EQ(Form_8Measures->FSeries[5]->Count(), 1u);
    // The chart of the moved graph draws series 5's line.
    EXPECT_EQ(Form_8Measures->FCharts[2]->chart()->series().first(),
              Form_8Measures->FSeries[5]->Drawn());
}

TEST_F(BalloonGraphs, ClosingTheOnlyGraphLeavesANewEmptyGraphOne) {
    std::string one = TwoGraphs();
    // Keeps only graph 1 of TwoGraphs and sets NUMBER = 1.
    one = one.substr(0, one.find("\r\n[GRAPH_2]")) + "\r\n";
    one.replace(one.find("NUMBER = 2"), 10, "NUMBER = 1");
    LoadWith(one);
    Tabs()->setCurrentIndex(1);
    Form_8Measures->MenuItem_Close->trigger();
    EXPECT_EQ(TabCaptions(), (QStringList{"Trames brutes", QString::fromUtf8("Graphe n°1"),
                                          QStringLiteral("Nouveau graphe")}));
    // The new graph has no channels, so there are no series and channel 1 feeds none.
    EXPECT_EQ(Form_8Measures->FCurrentPage, 1);
    EXPECT_EQ(Form_8Measures->FSeriesCount, 0);
    EXPECT_TRUE(Form_8Measures->FChannelSeries[1].empty());
}
