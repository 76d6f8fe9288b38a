// The balloon measure window: the raw frames tab, the graph tabs with their charts and curves,
// the plotting of the measure frames.

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineSeries>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>

#include "app/call_trace.h"
#include "app/colour_dialog.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/forms.h"
#include "console/console_types.h"
#include "console/form_base.h"
#include "measures/balloon_line_series.h"
#include "measures/form_8measures.h"
#include "settings/form_protocole.h"
#include "workspace/text_helpers.h"

namespace {

// The fixed vertical range: 0 to 3000 mV, drawn in volts.
constexpr double kVoltsMax = 3.0;
// Grid line colour of the time axis and the left voltage axis of every chart that CreateChart
// makes.
constexpr unsigned kGridColour = 0xC0C0C0;

// Tab caption of graph g, which is also its tab index: g = 3 gives "Graphe n°3".
QString GraphCaption(int g) {
    return QString::fromUtf8("Graphe n°%1").arg(g);
}

// A value of the frame, or 0 when the text is not a decimal integer.
int ValueOf(const std::string& text) {
    long long value = 0;
    // Text that reads as an integer but lies beyond a billion either way also gives 0, so the
    // narrowing cast below cannot overflow int.
    if (!TryReadInteger(text, value) || value < -1000000000LL || value > 1000000000LL) return 0;
    return static_cast<int>(value);
}

}  // namespace

// Builds the "Représentations" group. Tab index 0 is the raw frames page and stays there, graph g
// sits at tab index g, and the trailing creation tab sits at FCreatePageIndex, one past the last
// graph. ResetGraphs and BuildGraphs add those later tabs.
void TForm_8Measures::BuildTramesGroup() {
    GroupBox_Trames = new QGroupBox(QString::fromUtf8("Représentations"), this);
    GroupBox_Trames->setObjectName("GroupBox_Trames");
    auto* layout = new QGridLayout(GroupBox_Trames);
    PageControl_Graphs = new QTabWidget(GroupBox_Trames);
    PageControl_Graphs->setObjectName("PageControl_Graphs");
    layout->addWidget(PageControl_Graphs, 0, 0);

    TabSheet_RawFrames = new QWidget;
    TabSheet_RawFrames->setObjectName("TabSheet_RawFrames");
    PageControl_Graphs->addTab(TabSheet_RawFrames, QStringLiteral("Trames brutes"));
    // Only changes made by the user reach PageControl_GraphsChange. Each method that selects, adds
    // or removes a tab from code raises FSelectingTab around the call, so that call neither
    // creates a graph nor resets the check boxes.
    connect(PageControl_Graphs, &QTabWidget::currentChanged, this, [this] {
        if (!FSelectingTab) PageControl_GraphsChange();
    });
    auto* raw = new QGridLayout(TabSheet_RawFrames);
    Memo_RawFrames = new QPlainTextEdit(TabSheet_RawFrames);
    Memo_RawFrames->setObjectName("Memo_RawFrames");
    Memo_RawFrames->setReadOnly(true);
    raw->addWidget(Memo_RawFrames, 0, 0, 2, 1);
    // The external data memo starts hidden beside the raw frames; both are read-only logs that
    // Image_CleanCurvesClick empties.
    Memo_ExternSerialData = new QPlainTextEdit(TabSheet_RawFrames);
    Memo_ExternSerialData->setObjectName("Memo_ExternSerialData");
    Memo_ExternSerialData->setReadOnly(true);
    Memo_ExternSerialData->hide();
    raw->addWidget(Memo_ExternSerialData, 0, 1, 2, 1);

    auto* buttons = new QWidget(TabSheet_RawFrames);
    buttons->setFixedWidth(150);
    raw->addWidget(buttons, 0, 2);
    CheckBox_VisuExtData = new QCheckBox(QString::fromUtf8("Visu données externes"), buttons);
    CheckBox_VisuExtData->setObjectName("CheckBox_VisuExtData");
    CheckBox_VisuExtData->setGeometry(0, 0, 150, 22);
    connect(CheckBox_VisuExtData, &QCheckBox::toggled, this,
            &TForm_8Measures::CheckBox_VisuExtDataClick);
    // The Texte and Hexa toggles both start hidden, with Texte checked.
    ToggleBox_Text = new QPushButton(QStringLiteral("Texte"), buttons);
    ToggleBox_Text->setObjectName("ToggleBox_Text");
    ToggleBox_Text->setCheckable(true);
    ToggleBox_Text->setChecked(true);
    ToggleBox_Text->setGeometry(0, 26, 70, 26);
    ToggleBox_Text->hide();
    connect(ToggleBox_Text, &QPushButton::toggled, this, &TForm_8Measures::ToggleBox_TextChange);
    ToggleBox_Hexa = new QPushButton(QStringLiteral("Hexa"), buttons);
    ToggleBox_Hexa->setObjectName("ToggleBox_Hexa");
    ToggleBox_Hexa->setCheckable(true);
    ToggleBox_Hexa->setGeometry(75, 26, 70, 26);
    ToggleBox_Hexa->hide();
    connect(ToggleBox_Hexa, &QPushButton::toggled, this, &TForm_8Measures::ToggleBox_HexaClick);
    Image_CleanCurves = new TImage(buttons);
    Image_CleanCurves->setObjectName("Image_CleanCurves");
    Image_CleanCurves->setGeometry(0, 60, 32, 32);
    // A plain filled 32 by 32 square serves as the clean button's picture.
    QPixmap broom(32, 32);
    broom.fill(QColor(0xF0, 0xC0, 0x40));
    Image_CleanCurves->setPixmap(broom);
    Image_CleanCurves->setToolTip(
        QString::fromUtf8("Efface les graphes et des trames brutes. Aucune donnée n'est perdue"));
    connect(Image_CleanCurves, &TImage::clicked, this, &TForm_8Measures::Image_CleanCurvesClick);

    // One popup menu serves every chart view; its actions work on FCurrentPage, not on the view
    // that was right-clicked.
    PopupMenu_Graph = new QMenu(this);
    PopupMenu_Graph->setObjectName("PopupMenu_Graph");
    MenuItem_BackSheetColor = PopupMenu_Graph->addAction(QStringLiteral("Couleur de fond"));
    MenuItem_BackSheetColor->setObjectName("MenuItem_BackSheetColor");
    connect(MenuItem_BackSheetColor, &QAction::triggered, this,
            &TForm_8Measures::MenuItem_BackSheetColorClick);
    MenuItem_Close = PopupMenu_Graph->addAction(QStringLiteral("Fermer"));
    MenuItem_Close->setObjectName("MenuItem_Close");
    connect(MenuItem_Close, &QAction::triggered, this, &TForm_8Measures::MenuItem_CloseClick);
}

// ---- tabs

int TForm_8Measures::PageIndexShown() const {
    // The raw frames tab is index 0, so the index shown is the graph number itself: 0 for raw
    // frames, FCreatePageIndex for the creation tab.
    return PageControl_Graphs->currentIndex();
}

// Selects a tab without running the graph change handler; callers set FCurrentPage themselves.
void TForm_8Measures::ShowPage(int index) {
    FSelectingTab = true;
    PageControl_Graphs->setCurrentIndex(index);
    FSelectingTab = false;
}

void TForm_8Measures::ShowPageWidget(QWidget* page) {
    ShowPage(PageControl_Graphs->indexOf(page));
}

// Appends a page with an empty zero-margin grid that CreateChart later fills. Its Tag is
// FCreatePageIndex as it stands at the call, so callers raise FCreatePageIndex first. The flag
// keeps the selection change caused by addTab from reaching the handler.
QWidget* TForm_8Measures::AppendTrailingTab(const QString& caption) {
    auto* page = new QWidget;
    page->setProperty("Tag", FCreatePageIndex);
    auto* layout = new QGridLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    FSelectingTab = true;
    PageControl_Graphs->addTab(page, caption);
    FSelectingTab = false;
    return page;
}

void TForm_8Measures::SetTrailingTabVisible(bool visible) {
    FSelectingTab = true;
    // Only the creation tab, at index FCreatePageIndex, is hidden or shown; BuildGraphs hides it
    // during a mission so no graph can be added.
    PageControl_Graphs->setTabVisible(FCreatePageIndex, visible);
    FSelectingTab = false;
}

// Builds the chart of graph g inside FGraphPages[g], which must already hold a page with a layout.
// Graphs made from the file (built true) take FGraphBackColor; graphs the user adds start white.
// The bottom axis shows times, and both vertical axes span 0 to 3 V. The right axis gets no curve
// here and is only kept in FRightAxes[g].
QChartView* TForm_8Measures::CreateChart(int g, bool built) {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundBrush(ToolkitColour(built ? FGraphBackColor : 0xFFFFFF));
    auto* bottom = new QDateTimeAxis(chart);
    bottom->setFormat(QStringLiteral("hh:mm:ss"));
    bottom->setGridLineColor(ToolkitColour(kGridColour));
    chart->addAxis(bottom, Qt::AlignBottom);
    auto* left = new QValueAxis(chart);
    left->setRange(0, kVoltsMax);
    left->setGridLineColor(ToolkitColour(kGridColour));
    left->setTitleText(QStringLiteral("Tension"));
    QFont bold = left->titleFont();
    bold.setBold(true);
    left->setTitleFont(bold);
    left->setTitleVisible(true);
    chart->addAxis(left, Qt::AlignLeft);
    auto* right = new QValueAxis(chart);
    right->setRange(0, kVoltsMax);
    chart->addAxis(right, Qt::AlignRight);
    FRightAxes[g] = right;

    auto* view = new QChartView(chart, FGraphPages[g]);
    view->setObjectName(QStringLiteral("Chart_%1").arg(g));
    view->setProperty("Tag", g);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Right-clicking the view opens the shared menu at the cursor.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& at) { PopupMenu_Graph->popup(view->mapToGlobal(at)); });
    FGraphPages[g]->layout()->addWidget(view);
    FCharts[g] = view;
    return view;
}

// ---- reset and build

void TForm_8Measures::ResetGraphs() {
    TraceCall("ResetGraphs");
    // The raw frames tab is selected first, under the flag, so none of the tabs removed below is
    // the current one.
    ShowPageWidget(TabSheet_RawFrames);
    FCurrentPage = 0;
    for (int k = 1; k <= kMaxColumns; ++k) FreeColumn(k);

    // Every curve slot is deleted and nulled before its page goes, so no slot points into a
    // deleted chart.
    for (TLineSeries*& curve : FSeries) {
        delete curve;
        curve = nullptr;
    }
    FSelectingTab = true;
    // Tabs go from the last down to index 1; the raw frames tab at index 0 stays.
    while (PageControl_Graphs->count() > 1) {
        QWidget* page = PageControl_Graphs->widget(PageControl_Graphs->count() - 1);
        PageControl_Graphs->removeTab(PageControl_Graphs->count() - 1);
        delete page;  // with its chart and curves
    }
    FSelectingTab = false;
    FGraphPages.fill(nullptr);
    FCharts.fill(nullptr);
    FRightAxes.fill(nullptr);
    FSeriesCount = 0;
    for (auto& list : FChannelSeries) list.clear();
    // After a reset no graph exists. The creation tab alone sits at index 1, and FCreatePageIndex
    // - 1, the graph count, is 0.
    FCreatePageIndex = 1;
    FGraphPages[1] = AppendTrailingTab(QString::fromUtf8("Créer graphe"));

    FUpdatingChecks = false;
    // Every graph's channel slots are emptied to 0.
    for (auto& curves : FGraphChannels) curves.fill(0);
}

// Turns the creation tab into graph 1, 2 and so on. Each pass raises FCreatePageIndex, appends a
// new creation tab, then renames the former creation tab and gives it a chart. From a reset
// (FCreatePageIndex 1), the first pass appends tab 2 and makes tab 1 "Graphe n°1".
void TForm_8Measures::BuildGraphs() {
    TraceCall("BuildGraphs");
    FChannelCount = Form_protocole->FProtocole.Frame.ChannelCount;
    for (auto& list : FChannelSeries) list.clear();

    // The window holds ten graphs: a file that asks for more gets the first ten.
    const int graphs = std::min(FFileGraphCount, kMaxGraphs - (FCreatePageIndex - 1));
    int series = 0;
    for (int g = 1; g <= graphs; ++g) {
        ++FCreatePageIndex;
        FGraphPages[FCreatePageIndex] = AppendTrailingTab(QString::fromUtf8("Créer graphe"));
        const int index = FCreatePageIndex - 1;
        PageControl_Graphs->setTabText(index, GraphCaption(index));
        QChartView* view = CreateChart(index, true);
        view->setRenderHint(QPainter::Antialiasing, false);
        QChart* chart = view->chart();
        // Curves are numbered from 1 across graphs in order, kCurvesPerGraph to a graph, so graph
        // g owns series kCurvesPerGraph*(g-1)+1 to kCurvesPerGraph*g. UpdateChartRanges and
        // DropGraph rely on this numbering.
        for (int j = 1; j <= kCurvesPerGraph; ++j) {
            ++series;
            auto* curve = new TLineSeries(chart);
            // Each curve is tied to the time axis and the left voltage axis, the first axis of
            // each direction that CreateChart adds.
            curve->Drawn()->attachAxis(chart->axes(Qt::Horizontal).first());
            curve->Drawn()->attachAxis(chart->axes(Qt::Vertical).first());
            FSeries[series] = curve;
            // A slot whose channel has no column still gets a curve, but no channel lists it in
            // FChannelSeries, so AddMeasureFrame never feeds it.
            const int c = FGraphChannels[index][j - 1];
            if (HasColumn(c)) {
                FChannelSeries[c].push_back(series);
                curve->SetSeriesColor(FDisplay.Titles[c].Color);
            }
        }
    }
    FSeriesCount = series;

    // ChannelGraphCheckClick returns at once while FUpdatingChecks is set, so clearing the boxes
    // here rewrites no graph's channel list.
    FUpdatingChecks = true;
    for (QCheckBox* check : FGraphChecks)
        if (check) check->setChecked(false);
    ShowPageWidget(TabSheet_RawFrames);
    FCurrentPage = 0;
    FUpdatingChecks = false;

    // During a mission the creation tab and the per-channel graph boxes are hidden, so the set of
    // graphs is fixed.
    const bool mission = Form_Base->FPhase == mpMission;
    SetTrailingTabVisible(!mission);
    for (QCheckBox* check : FGraphChecks)
        if (check) check->setVisible(!mission);

    RestoreExternControls();
}

// ---- tab change, check boxes, closing

void TForm_8Measures::PageControl_GraphsChange() {
    // The tab shown decides. The creation tab with the limit reached sends the user back to the
    // last graph, the creation tab otherwise becomes a new graph, and any other tab is simply
    // taken as current.
    FCurrentPage = PageIndexShown();
    // FCreatePageIndex above kMaxGraphs means kMaxGraphs graphs already sit before the creation
    // tab.
    if (FCurrentPage == FCreatePageIndex && FCreatePageIndex > kMaxGraphs) {
        // Ten graphs already: the trailing tab creates no eleventh.
        ShowMessage(QString::fromUtf8("Dix graphes au plus : fermez-en un pour en créer un autre."),
                    this);
        ShowPage(kMaxGraphs);
        FCurrentPage = kMaxGraphs;
    } else if (FCurrentPage == FCreatePageIndex) {
        // The creation tab becomes graph g and a new creation tab follows it: with graphs 1 and 2,
        // a click on tab 3 makes "Graphe n°3" and appends tab 4. The new graph gets a white chart
        // but no curves, so FSeriesCount does not change.
        const int g = FCreatePageIndex;
        ++FCreatePageIndex;
        FGraphPages[FCreatePageIndex] = AppendTrailingTab(QStringLiteral("Nouveau graphe"));
        FCurrentPage = g;
        PageControl_Graphs->setTabText(g, GraphCaption(g));
        CreateChart(g, false);
        FGraphChannels[g].fill(0);
    }
    // Runs in every case, the limit case included, so the boxes match the page finally shown.
    RestoreGraphChecks();
}

// Clears and enables every box, then sets them for the page shown. On a graph, that graph's
// channels are checked. On the raw frames tab outside a mission, all boxes are checked and locked.
// During a mission the column labels are dimmed or highlighted instead, and on the raw frames tab
// the boxes of column channels are hidden.
void TForm_8Measures::RestoreGraphChecks() {
    FUpdatingChecks = true;
    for (QCheckBox* check : FGraphChecks) {
        if (!check) continue;
        check->setChecked(false);
        check->setEnabled(true);
    }
    // onGraph holds for graph tabs 1 to FCreatePageIndex - 1, never for raw frames (0) or the
    // creation tab.
    const bool onGraph = FCurrentPage >= 1 && FCurrentPage < FCreatePageIndex;
    const int columns = std::min(FChannelCount, kMaxColumns);
    if (Form_Base->FPhase == mpMission) {
        for (int k = 1; k <= columns; ++k) {
            if (!HasColumn(k)) continue;
            if (onGraph) {
                DimChannel(k);
            } else {
                HighlightChannel(k);
                FGraphChecks[k]->hide();
            }
        }
        if (onGraph) {
            for (int c : FGraphChannels[FCurrentPage]) {
                if (!HasColumn(c)) continue;
                FGraphChecks[c]->setChecked(true);
                HighlightChannel(c);
            }
        }
    } else if (onGraph) {
        for (int c : FGraphChannels[FCurrentPage])
            if (HasColumn(c)) FGraphChecks[c]->setChecked(true);
    } else if (FCurrentPage == 0) {
        for (QCheckBox* check : FGraphChecks) {
            if (!check) continue;
            check->setChecked(true);
            check->setEnabled(false);
        }
    }
    FUpdatingChecks = false;
}

// Rewrites the shown graph's channel list from the boxes, in channel order; boxes past the graph's
// slot count are unchecked again. With four slots and boxes 1, 3, 5, 6 and 7 checked, the list
// becomes 1, 3, 5, 6 and box 7 is unchecked. FChannelSeries is not touched, so existing curves
// keep their channels until BuildGraphs runs.
void TForm_8Measures::ChannelGraphCheckClick() {
    if (FUpdatingChecks) return;
    FCurrentPage = PageIndexShown();
    if (FCurrentPage >= 1 && FCurrentPage < FCreatePageIndex) {
        TGraphCurves& curves = FGraphChannels[FCurrentPage];
        curves.fill(0);
        std::size_t used = 0;
        // Unchecking a surplus box runs this handler again; the flag makes that nested call return
        // at once.
        FUpdatingChecks = true;
        for (int k = 1; k <= kMaxColumns; ++k) {
            if (!FGraphChecks[k] || !FGraphChecks[k]->isChecked()) continue;
            if (used < curves.size()) {
                curves[used++] = k;
            } else {
                FGraphChecks[k]->setChecked(false);
            }
        }
        FUpdatingChecks = false;
    }
    // The window is marked modified on any box click, even when the tab shown is not a graph.
    FModified = true;
}

void TForm_8Measures::DropGraph(int g) {
    // Its curves go, and the curves of the later graphs take their numbers.
    const bool hadSeries = FCharts[g] && 4 * g <= FSeriesCount;
    // Graph g's curves are series first to last: g = 2 gives 5 to 8.
    const int first = 4 * (g - 1) + 1;
    const int last = 4 * g;
    FSelectingTab = true;
    PageControl_Graphs->removeTab(g);
    FSelectingTab = false;
    // Deleting the page also deletes its chart view, which was created as the page's child.
    delete FGraphPages[g];
    if (hadSeries) {
        for (int s = first; s <= last; ++s) delete FSeries[s];
        // Later curves slide down four slots and the freed top four are nulled. With FSeriesCount
        // 12 and g = 2, series 9 to 12 move to 5 to 8, slots 9 to 12 become null and the count
        // falls to 8.
        for (int s = first; s + 4 <= FSeriesCount; ++s) FSeries[s] = FSeries[s + 4];
        for (int s = FSeriesCount - 3; s <= FSeriesCount; ++s) FSeries[s] = nullptr;
        FSeriesCount -= 4;
        // Channel lists lose the dropped numbers and renumber the later ones the same way, so
        // AddMeasureFrame keeps feeding the right curves.
        for (auto& list : FChannelSeries) {
            std::erase_if(list, [&](int s) { return s >= first && s <= last; });
            for (int& s : list)
                if (s > last) s -= 4;
        }
        // A dropped graph that came from the file lowers the file's graph count, which BuildGraphs
        // reads.
        if (FFileGraphCount >= g) --FFileGraphCount;
    }
    const int lastGraph = FCreatePageIndex - 1;
    // Pages shift down one place up to and including the creation page, which lands at
    // FCreatePageIndex - 1; each page's Tag is set to its new index.
    for (int h = g; h < FCreatePageIndex; ++h) {
        FGraphPages[h] = FGraphPages[h + 1];
        FGraphPages[h]->setProperty("Tag", h);
    }
    FGraphPages[FCreatePageIndex] = nullptr;
    // Charts, right axes and channel lists have no entry for the creation tab, so they shift only
    // up to the last graph, whose slot is then emptied.
    for (int h = g; h < lastGraph; ++h) {
        FCharts[h] = FCharts[h + 1];
        FRightAxes[h] = FRightAxes[h + 1];
        FGraphChannels[h] = FGraphChannels[h + 1];
        if (FCharts[h]) FCharts[h]->setProperty("Tag", h);
    }
    FCharts[lastGraph] = nullptr;
    FRightAxes[lastGraph] = nullptr;
    FGraphChannels[lastGraph].fill(0);
    // Captions are renumbered from g, and the creation tab, which may read "Nouveau graphe", is
    // named "Créer graphe" again. With graphs 1 to 3 and creation tab 4, dropping graph 2 leaves
    // graphs 1 and 2 and the creation tab at 3.
    --FCreatePageIndex;
    for (int h = g; h < FCreatePageIndex; ++h) PageControl_Graphs->setTabText(h, GraphCaption(h));
    PageControl_Graphs->setTabText(FCreatePageIndex, QString::fromUtf8("Créer graphe"));
}

void TForm_8Measures::MenuItem_CloseClick() {
    const int g = FCurrentPage;
    // Only a graph tab can be closed; on raw frames or the creation tab the item does nothing.
    if (g < 1 || g >= FCreatePageIndex) return;
    DropGraph(g);
    // The previous graph is shown, or tab 1 after closing graph 1. When no graph is left, tab 1 is
    // the creation tab, and the handler call below turns it into a new empty graph.
    ShowPage(g >= 2 ? g - 1 : 1);
    PageControl_GraphsChange();
}

// Changes only the current chart's background, and the dialog opens on the present colour.
// FGraphBackColor and the display file are left as they are.
void TForm_8Measures::MenuItem_BackSheetColorClick() {
    const int g = FCurrentPage;
    if (g < 1 || g > kMaxGraphs || !FCharts[g]) return;
    QChart* chart = FCharts[g]->chart();
    ColorDialog->Color = ToolkitValue(chart->backgroundBrush().color());
    if (ColorDialog->Execute(this)) chart->setBackgroundBrush(ToolkitColour(ColorDialog->Color));
}

// ---- curves

void TForm_8Measures::AddMeasureFrame(const std::string& measurePart) {
    // Logs the frame, then feeds each column channel's curves one point at the time of the last
    // frame.
    TraceCall("Form_8Measures.AddMeasureFrame");
    Memo_RawFrames->appendPlainText(QString::fromStdString(measurePart));
    const QTime time = Form_Base->FLastFrameTime.time();
    // X is the time of day as a fraction of a day: 12:00:00 gives 0.5, and an invalid time gives
    // 0.
    FCurrentX = time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    const int columns = std::min(FChannelCount, kMaxColumns);
    for (int k = 1; k <= columns; ++k) {
        if (!HasColumn(k)) continue;
        // Channel k's value is the four characters at offset 5k + 2: characters 7 to 10 for
        // channel 1, 12 to 15 for channel 2. A frame too short for it gives empty text and so 0.
        const std::size_t at = static_cast<std::size_t>(5 * k + 2);
        const std::string text = at < measurePart.size() ? measurePart.substr(at, 4) : "";
        // The millivolt integer becomes volts for the 0 to 3 V axis: "1500" gives 1.5.
        const double volts = ValueOf(text) / 1000.0;
        for (int s : FChannelSeries[k]) FSeries[s]->AddXY(FCurrentX, volts);
        // The label shows the raw four characters, not the converted value.
        FValueLabels[k]->setText(QString::fromStdString(text));
    }
    // Redrawing waits until the event loop is free, so a burst of frames costs one refresh.
    ScheduleCurveRefresh();
}

// Coalesces requests: while one refresh is pending, further calls add nothing.
void TForm_8Measures::ScheduleCurveRefresh() {
    if (FRefreshPending) return;
    FRefreshPending = true;
    QTimer::singleShot(0, this, [this] {
        // If RefreshCurves ran directly in the meantime, it cleared the flag and this late timer
        // does nothing.
        if (FRefreshPending) RefreshCurves();
    });
}

void TForm_8Measures::RefreshCurves() {
    // The flag drops first, so a frame arriving during the refresh schedules a new one.
    FRefreshPending = false;
    for (int s = 1; s <= FSeriesCount; ++s) FSeries[s]->Refresh();
    UpdateChartRanges();
}

void TForm_8Measures::UpdateChartRanges() {
    // Only graphs that own curves, those whose series fall within FSeriesCount, are rescaled; the
    // voltage axes keep their fixed range.
    for (int g = 1; g <= FSeriesCount / kCurvesPerGraph; ++g) {
        bool any = false;
        double low = 0, high = 0;
        for (int j = 1; j <= kCurvesPerGraph; ++j) {
            // With four curves to a graph, graph 2 reads series 5 to 8; empty curves take no part
            // in the span.
            const TLineSeries* curve = FSeries[kCurvesPerGraph * (g - 1) + j];
            if (curve->Count() == 0) continue;
            low = any ? std::min(low, curve->MinX()) : curve->MinX();
            high = any ? std::max(high, curve->MaxX()) : curve->MaxX();
            any = true;
        }
        if (!any || !FCharts[g]) continue;
        // One point alone is shown in a minute's span.
        const double second = 1.0 / 86400.0;
        // Below one second of span, as with a single point where low equals high, thirty seconds
        // are added on each side.
        if (high - low < second) {
            low -= 30 * second;
            high += 30 * second;
        }
        const auto axes = FCharts[g]->chart()->axes(Qt::Horizontal);
        if (axes.isEmpty()) continue;
        // Day fractions become time-axis values through TLineSeries::AxisValue, read as
        // milliseconds since the epoch.
        const auto at = [](double day) {
            return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(TLineSeries::AxisValue(day)));
        };
        axes.first()->setRange(at(low), at(high));
    }
}

// Recolours every curve fed by each column channel from that channel's title colour, so all graphs
// showing a channel draw it in the same colour.
void TForm_8Measures::ApplyChannelColors() {
    TraceCall("Form_8Measures.ApplyChannelColors");
    for (int k = 1; k <= std::min(FChannelCount, kMaxColumns); ++k) {
        if (!HasColumn(k)) continue;
        for (int s : FChannelSeries[k]) FSeries[s]->SetSeriesColor(FDisplay.Titles[k].Color);
    }
}

// Empties both logs and the points of every curve; graphs, channel lists and colours stay. With no
// point left, UpdateChartRanges skips every graph, so the time axes keep their last range.
void TForm_8Measures::Image_CleanCurvesClick() {
    Memo_RawFrames->clear();
    Memo_ExternSerialData->clear();
    for (int s = 1; s <= FSeriesCount; ++s) FSeries[s]->Clear();
    ScheduleCurveRefresh();
}
