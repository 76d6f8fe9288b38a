// The rocket measure window: controls, channel columns, charts, phase layouts, name and colour
// editing.

#include "measures/form_measures_n.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include "app/call_trace.h"
#include "app/colour_dialog.h"
#include "app/controls.h"
#include "app/forms.h"
#include "console/console_types.h"
#include "console/form_base.h"
#include "measures/measure_look.h"
#include "measures/rocket_record.h"
#include "serial/serial_layer.h"
#include "settings/form_protocole.h"
#include "settings/form_settings_look.h"
#include "settings/protocol_model.h"
#include "workspace/text_helpers.h"

namespace {

// Navy colours each column's tag and value labels; silver colours the chart grids.
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kSilver(0xC0, 0xC0, 0xC0);

// Each channel column starts 75 px right of the previous one, so column 3 starts at x 150.
constexpr int kColumnPitch = 75;
// The width the settings groups and button positions are laid out for; PlaceBlocks never makes the
// groups narrower than they are at this width.
constexpr int kWindowWidth = 640;
constexpr int kMenuHeight = 52;
constexpr int kSettingsHeight = 120;

// The rates of the board by number of channels, as the rate list shows them (item N-1).
const char* const kRateItems[] = {"1300 Hz",  "1000 Hz",  "  800 Hz ", "  640 Hz",
                                  "  512 Hz", "  410 Hz", "  328 Hz",  "  262 Hz"};
// Rate in Hz for N channels at index N - 1, matching kRateItems item for item;
// ComboBox_FrequenceChange looks up the chosen rate here to find its channel count.
constexpr int kRates[] = {1300, 1000, 800, 640, 512, 410, 328, 262};

// The ten default curve colours, $00BBGGRR.
constexpr unsigned kDefaultColours[] = {0x0000FF, 0x00FF00, 0xFFFF00, 0xFF00FF, 0x000080,
                                        0xC0DCC0, 0xF0CAA6, 0x800080, 0x65AEF6, 0xC0C0C0};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A clean-brush picture for Image_CleanCurves.
QPixmap CleanPicture() {
    // Drawn on a transparent 24 by 24 pixmap, the same size as the place given to
    // Image_CleanCurves.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x40, 0x00), 3));
    painter.drawLine(QPointF(18, 3), QPointF(9, 15));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xE0, 0xB0, 0x40));
    painter.drawRect(QRectF(3, 14, 12, 7));
    return pixmap;
}

}  // namespace

using measure_look::ColumnLabel;
using settings_look::BlinkStep;
using settings_look::kButtonsColor;
using settings_look::kMessageColor;
using settings_look::SetFontColour;
using settings_look::SetPanelColour;

TForm_Measures_n::TForm_Measures_n(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Measures_n");
    setWindowTitle(QString::fromUtf8("ZOBALU - Mesures"));
    // The window owns the sample buffer through the unique_ptr, and the buffer is freed with it.
    FBuffer = std::make_unique<char[]>(static_cast<std::size_t>(kSampleBufferSize));
    // ColorDialog is a replaceable function. This default one returns nothing when the user
    // cancels, because QColorDialog then gives an invalid colour.
    ColorDialog = [this](const QColor& initial) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, this);
        if (!chosen.isValid()) return std::nullopt;
        return chosen;
    };
    // Controls come first, because FormCreate selects the first tab and places the blocks, which
    // needs all of them.
    BuildControls();
    FormCreate();
}

TForm_Measures_n::~TForm_Measures_n() = default;

void TForm_Measures_n::BuildControls() {
    BuildMenuPanel();
    BuildSettingsGroups();

    GroupBox_Channels = new QGroupBox(QStringLiteral("Voies de mesures"), this);
    GroupBox_Channels->setObjectName("GroupBox_Channels");
    Panel_Channels = new TPanel(GroupBox_Channels);
    Panel_Channels->setObjectName("Panel_Channels");
    // Mouse releases on the panel go through eventFilter, which commits a pending name edit.
    Panel_Channels->installEventFilter(this);
    Edit_ChannelName = new QLineEdit(Panel_Channels);
    Edit_ChannelName->setObjectName("Edit_ChannelName");
    Edit_ChannelName->setMaxLength(10);
    // The editor stays on the name row at y 24; ChannelNameClick only moves it sideways over the
    // clicked label.
    Edit_ChannelName->setGeometry(0, 24, 70, 20);
    Edit_ChannelName->hide();
    // Escape in the editor is caught by eventFilter and drops the edit.
    Edit_ChannelName->installEventFilter(this);
    connect(Edit_ChannelName, &QLineEdit::returnPressed, this,
            [this] { Edit_ChannelNameKeyPress(13); });
    TrackBar_Channels = new QSlider(Qt::Horizontal, Panel_Channels);
    TrackBar_Channels->setObjectName("TrackBar_Channels");
    // One to eight channels can be in use, the same range as the rate list.
    TrackBar_Channels->setRange(1, 8);
    TrackBar_Channels->setSingleStep(1);
    TrackBar_Channels->setPageStep(1);
    TrackBar_Channels->setValue(1);
    TrackBar_Channels->setGeometry(10, 64, 580, 20);
    // Every change of the position applies, whether dragged, clicked on the groove, keyed or
    // wheeled; a release applies what a press without a move leaves.
    connect(TrackBar_Channels, &QSlider::valueChanged, this,
            &TForm_Measures_n::TrackBar_ChannelsChange);
    // A press clears the mark that a change during the drag sets, so the release can tell a press
    // that had no move.
    connect(TrackBar_Channels, &QSlider::sliderPressed, this, [this] { FTrackBarApplied = false; });
    connect(TrackBar_Channels, &QSlider::sliderReleased, this,
            &TForm_Measures_n::TrackBar_ChannelsMouseUp);

    GroupBox_Trames = new QGroupBox(QString::fromUtf8("Représentations"), this);
    GroupBox_Trames->setObjectName("GroupBox_Trames");
    PageControl_Graphs = new QTabWidget(GroupBox_Trames);
    PageControl_Graphs->setObjectName("PageControl_Graphs");
    // A page chosen by the user, not one selected from code.
    connect(PageControl_Graphs, &QTabWidget::tabBarClicked, this,
            &TForm_Measures_n::PageControl_GraphsChange);
    // PlaceInnerControls puts the clean picture's panel at the top right of the group, beside the
    // tabs.
    Panel_ImageClean = new TPanel(GroupBox_Trames);
    Panel_ImageClean->setObjectName("Panel_ImageClean");
    Image_CleanCurves = new TImage(Panel_ImageClean);
    Image_CleanCurves->setObjectName("Image_CleanCurves");
    Image_CleanCurves->setPixmap(CleanPicture());
    Image_CleanCurves->setGeometry(2, 2, 24, 24);
    Image_CleanCurves->setToolTip(QStringLiteral("Efface les graphiques"));
    Image_CleanCurves->setCursor(Qt::PointingHandCursor);
    connect(Image_CleanCurves, &TImage::clicked, this, &TForm_Measures_n::Image_CleanCurvesClick);

    PopupMenu_Graph = new QMenu(this);
    PopupMenu_Graph->setObjectName("PopupMenu_Graph");
    MenuItem_BackSheetColor = PopupMenu_Graph->addAction(QStringLiteral("Couleur de fond"));
    MenuItem_BackSheetColor->setObjectName("MenuItem_BackSheetColor");
    connect(MenuItem_BackSheetColor, &QAction::triggered, this,
            &TForm_Measures_n::MenuItem_BackSheetColorClick);

    BuildButtonsPanel();

    // Blinks the buttons panel every 500 ms while the window is modified.
    Timer_Blink = new QTimer(this);
    Timer_Blink->setObjectName("Timer_Blink");
    Timer_Blink->setInterval(500);
    connect(Timer_Blink, &QTimer::timeout, this, &TForm_Measures_n::Timer_BlinkTimer);
    Timer_Blink->start();
    // Each timeout hides the message and the window and stops the timer, as Timer_MessageTimer
    // shows.
    Timer_Message = new QTimer(this);
    Timer_Message->setObjectName("Timer_Message");
    Timer_Message->setInterval(1500);
    connect(Timer_Message, &QTimer::timeout, this, &TForm_Measures_n::Timer_MessageTimer);
    Timer_Message->start();
    // Set last, so resizeEvent places nothing before every block exists.
    FControlsBuilt = true;
    resize(kWindowWidth, 620);
}

void TForm_Measures_n::BuildMenuPanel() {
    Panel_Menu = new TPanel(this);
    Panel_Menu->setObjectName("Panel_Menu");
    SetPanelColour(Panel_Menu, Qt::white);
    // The save picture starts hidden; a click on it saves, like the button.
    Image_Save = new TImage(Panel_Menu);
    Image_Save->setObjectName("Image_Save");
    Image_Save->setToolTip(QStringLiteral("Save"));
    Image_Save->hide();
    connect(Image_Save, &TImage::clicked, this, &TForm_Measures_n::BitBtn_SaveClick);

    using settings_look::MakeDeviceImage;
    using settings_look::TDevicePicture;
    using settings_look::TDeviceState;
    // Each device has three pictures at one spot, the board at x 10 and the station at x 60; only
    // the not-connected ones are shown at start.
    Image_BoardConnected = MakeDeviceImage(Panel_Menu, "Image_BoardConnected",
                                           TDevicePicture::Board, TDeviceState::Connected, 10, 10);
    Image_BoardNoConnected =
        MakeDeviceImage(Panel_Menu, "Image_BoardNoConnected", TDevicePicture::Board,
                        TDeviceState::NotConnected, 10, 10);
    Image_BoardNoConnected->setToolTip(QString::fromUtf8("Zobalu non connecté"));
    Image_BoardNoConnected->show();
    Image_BoardToUpdate = MakeDeviceImage(Panel_Menu, "Image_BoardToUpdate", TDevicePicture::Board,
                                          TDeviceState::ToUpdate, 10, 10);
    Image_StationConnected =
        MakeDeviceImage(Panel_Menu, "Image_StationConnected", TDevicePicture::Station,
                        TDeviceState::Connected, 60, 10);
    Image_StationNoConnected =
        MakeDeviceImage(Panel_Menu, "Image_StationNoConnected", TDevicePicture::Station,
                        TDeviceState::NotConnected, 60, 10);
    Image_StationNoConnected->setToolTip(
        QString::fromUtf8("Station non concernée par ces paramètres"));
    Image_StationNoConnected->show();
    Image_StationToUpdate =
        MakeDeviceImage(Panel_Menu, "Image_StationToUpdate", TDevicePicture::Station,
                        TDeviceState::ToUpdate, 60, 10);
}

void TForm_Measures_n::BuildSettingsGroups() {
    GroupBox_SDCard = new QGroupBox(QStringLiteral("Carte SD"), this);
    GroupBox_SDCard->setObjectName("GroupBox_SDCard");
    // The SD and external data groups start disabled.
    GroupBox_SDCard->setEnabled(false);
    CheckBox_UseSD = new QCheckBox(QStringLiteral("Utiliser"), GroupBox_SDCard);
    CheckBox_UseSD->setObjectName("CheckBox_UseSD");
    CheckBox_UseSD->setGeometry(10, 24, 100, 20);
    connect(CheckBox_UseSD, &QCheckBox::toggled, this, &TForm_Measures_n::CheckBox_UseSDClick);

    GroupBox_Recurrence = new QGroupBox(QString::fromUtf8("Récurrence"), this);
    GroupBox_Recurrence->setObjectName("GroupBox_Recurrence");
    ComboBox_Frequence = new QComboBox(GroupBox_Recurrence);
    ComboBox_Frequence->setObjectName("ComboBox_Frequence");
    for (const char* item : kRateItems) ComboBox_Frequence->addItem(QString::fromUtf8(item));
    ComboBox_Frequence->setCurrentIndex(0);
    ComboBox_Frequence->setGeometry(10, 22, 110, 24);
    // Chosen by the user only; the window's own choices run no handler.
    connect(ComboBox_Frequence, &QComboBox::activated, this,
            &TForm_Measures_n::ComboBox_FrequenceChange);
    // 0.769 ms is the period of item 0: 1000 / 1300 Hz.
    Label_Recurrence = new QLabel(QStringLiteral("0.769 ms"), GroupBox_Recurrence);
    Label_Recurrence->setObjectName("Label_Recurrence");
    Label_Recurrence->setGeometry(10, 52, 110, 20);

    GroupBox_Acquisitions = new QGroupBox(QStringLiteral("Acquisitions"), this);
    GroupBox_Acquisitions->setObjectName("GroupBox_Acquisitions");
    RadioButton_Manuel = new QRadioButton(QStringLiteral("Manuel"), GroupBox_Acquisitions);
    RadioButton_Manuel->setObjectName("RadioButton_Manuel");
    RadioButton_Manuel->setGeometry(10, 20, 100, 20);
    RadioButton_Manuel->setChecked(true);
    RadioButton_Automatique =
        new QRadioButton(QStringLiteral("Automatique"), GroupBox_Acquisitions);
    RadioButton_Automatique->setObjectName("RadioButton_Automatique");
    RadioButton_Automatique->setGeometry(10, 42, 100, 20);
    // A radio button runs its handler when it becomes checked, by the user or by code.
    connect(RadioButton_Manuel, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RadioButton_ManuelClick();
    });
    connect(RadioButton_Automatique, &QRadioButton::toggled, this, [this](bool on) {
        if (on) RadioButton_AutomatiqueClick();
    });
    Button_Mesure = new QPushButton(QStringLiteral("Mesurer"), GroupBox_Acquisitions);
    Button_Mesure->setObjectName("Button_Mesure");
    // Right of "Manuel", whole inside the group at its narrowest.
    Button_Mesure->setGeometry(84, 20, 66, 22);
    Button_Mesure->setEnabled(false);
    connect(Button_Mesure, &QPushButton::clicked, this, &TForm_Measures_n::Button_MesureClick);
    Label_NMesuresTitle = new QLabel(QStringLiteral("Nb Mesures :"), GroupBox_Acquisitions);
    Label_NMesuresTitle->setObjectName("Label_NMesuresTitle");
    Label_NMesuresTitle->setGeometry(10, 68, 80, 20);
    Label_NMesuresTitle->setEnabled(false);
    Edit_nFrames = new QLineEdit(QStringLiteral("10"), GroupBox_Acquisitions);
    Edit_nFrames->setObjectName("Edit_nFrames");
    Edit_nFrames->setGeometry(95, 66, 50, 22);
    Edit_nFrames->setEnabled(false);
    Edit_nFrames->setMaxLength(4);
    // At most four digits, so the count entered is 0 to 9999.
    Edit_nFrames->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), Edit_nFrames));
    connect(Edit_nFrames, &QLineEdit::returnPressed, this, [this] { Edit_nFramesKeyPress(13); });
    // Built here with a 100 ms tick but not started.
    Timer_TestMeasures = new QTimer(this);
    Timer_TestMeasures->setObjectName("Timer_TestMeasures");
    Timer_TestMeasures->setInterval(100);
    connect(Timer_TestMeasures, &QTimer::timeout, this, &TForm_Measures_n::Timer_TestMeasuresTimer);

    GroupBox_ExternSerialData = new QGroupBox(QString::fromUtf8("Données série externes"), this);
    GroupBox_ExternSerialData->setObjectName("GroupBox_ExternSerialData");
    GroupBox_ExternSerialData->setEnabled(false);
    CheckBox_UseExternSerialData =
        new QCheckBox(QStringLiteral("Autoriser"), GroupBox_ExternSerialData);
    CheckBox_UseExternSerialData->setObjectName("CheckBox_UseExternSerialData");
    CheckBox_UseExternSerialData->setGeometry(10, 24, 100, 20);
    connect(CheckBox_UseExternSerialData, &QCheckBox::toggled, this,
            &TForm_Measures_n::CheckBox_UseExternSerialDataClick);
}

void TForm_Measures_n::BuildButtonsPanel() {
    Panel_Buttons = new TPanel(this);
    Panel_Buttons->setObjectName("Panel_Buttons");
    SetPanelColour(Panel_Buttons, kButtonsColor);
    BitBtn_Annuler = new QPushButton(QStringLiteral("Annuler"), Panel_Buttons);
    BitBtn_Annuler->setObjectName("BitBtn_Annuler");
    // Escape cancels during preparation; SetMissionLayout removes this shortcut.
    BitBtn_Annuler->setShortcut(Qt::Key_Escape);
    BitBtn_Annuler->setGeometry(10, 4, 100, 26);
    connect(BitBtn_Annuler, &QPushButton::clicked, this, &TForm_Measures_n::BitBtn_AnnulerClick);
    BitBtn_Save = new QPushButton(QStringLiteral("&Enregistrer"), Panel_Buttons);
    BitBtn_Save->setObjectName("BitBtn_Save");
    // At the base width of 640, the save button sits at x 370.
    BitBtn_Save->setGeometry(kWindowWidth - 270, 4, 100, 26);
    connect(BitBtn_Save, &QPushButton::clicked, this, &TForm_Measures_n::BitBtn_SaveClick);
    Label_Message = new QLabel(QStringLiteral("OK"), Panel_Buttons);
    Label_Message->setObjectName("Label_Message");
    Label_Message->setGeometry(130, 8, 200, 20);
    SetFontColour(Label_Message, kMessageColor);
    Label_Message->hide();
}

void TForm_Measures_n::FormCreate() {
    // The defaults fill slots 1 to 10 of FDefaultColors, which is indexed from 1 like the
    // channels.
    for (int k = 1; k <= 10; ++k) FDefaultColors[k] = kDefaultColours[k - 1];
    FChannelCount = 1;
    FDispFileName.clear();
    FModified = false;
    PageControl_Graphs->setCurrentIndex(0);
    // The window starts in the preparation layout.
    PlaceBlocks(false);
}

// ---- geometry

void TForm_Measures_n::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Runs FormActivate each time the window becomes the active one, not when it loses focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TForm_Measures_n::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Any hide discards an unfinished name edit without committing it.
    FormHide();
}

void TForm_Measures_n::FormHide() {
    ForgetChannelNameEdit();
}

bool TForm_Measures_n::eventFilter(QObject* watched, QEvent* event) {
    // Escape in the name editor drops the edit and is consumed here.
    if (watched == Edit_ChannelName && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        ForgetChannelNameEdit();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Panel_Channels) {
            // A click on a label of a column reaches the panel too, once the label is done with
            // it: only a click on the panel itself is the panel's.
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (Panel_Channels->childAt(at) == nullptr) Panel_ChannelsClick();
            return true;
        }
        // A left release on a colour swatch opens the colour choice for its channel; other events
        // go on to the base filter.
        for (int k = 1; k <= kMaxColumns; ++k) {
            if (FColorPanels[k] && watched == FColorPanels[k]) {
                ChannelColorClick(watched);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- channel columns and charts

void TForm_Measures_n::RemoveChannelColumns() {
    // Deleting a null pointer does nothing, so columns never built pose no problem. The editor is
    // reset too, so its Tag points at no deleted label.
    for (int k = 1; k <= kMaxColumns; ++k) {
        delete FTagLabels[k];
        delete FNameLabels[k];
        delete FValueLabels[k];
        delete FColorPanels[k];
        FTagLabels[k] = FNameLabels[k] = FValueLabels[k] = nullptr;
        FColorPanels[k] = nullptr;
    }
    ForgetChannelNameEdit();
}

void TForm_Measures_n::BuildChannelControls() {
    TraceCall("Form_Measures_n.BuildChannelControls");
    RemoveChannelColumns();
    FChannelCount = Form_protocole->FProtocole.Frame.ChannelCount;
    // The column count is clamped to 0 through kMaxColumns, so a negative count builds no column.
    const int columns = std::min(std::max(FChannelCount, 0), kMaxColumns);
    for (int k = 1; k <= columns; ++k) {
        const TChannel& channel = Form_protocole->FChannels[static_cast<std::size_t>(k)];
        // A channel not in a measure format gets no column; its pointers stay null, and later code
        // checks for that.
        if (!IsMeasureFormat(channel.Format)) continue;
        // Column 2 has x0 75: tag at 105, name at 85, value at 105 and swatch at 89.
        const int x0 = kColumnPitch * (k - 1);
        FTagLabels[k] = ColumnLabel(Panel_Channels, QStringLiteral("M%1").arg(k),
                                    QRect(x0 + 30, 4, 40, 20), 8, kNavy);
        FNameLabels[k] =
            ColumnLabel(Panel_Channels, Q(channel.Name), QRect(x0 + 10, 24, 70, 20), 8, Qt::black);
        FNameLabels[k]->setToolTip(QString::fromUtf8("Nom de la mesure n° %1").arg(k));
        FNameLabels[k]->setCursor(Qt::PointingHandCursor);
        FNameLabels[k]->Tag = k;
        connect(FNameLabels[k], &TLabel::clicked, this, &TForm_Measures_n::ChannelNameClick);
        FValueLabels[k] = ColumnLabel(Panel_Channels, QStringLiteral("----"),
                                      QRect(x0 + 30, 44, 40, 20), 9, kNavy);
        FValueLabels[k]->setToolTip(QStringLiteral("Tension en milli volts"));
        auto* swatch = new TPanel(Panel_Channels);
        swatch->setGeometry(x0 + 14, 42, 14, 16);
        swatch->setToolTip(QStringLiteral("Couleur de la courbe"));
        swatch->setCursor(Qt::PointingHandCursor);
        swatch->Tag = k;
        // Only channels 1 to 10 have default colours. Each title colour is reset to its default,
        // and ReadDisplayFile, called last, may then replace it.
        if (k <= 10) {
            FDisplay.Titles[static_cast<std::size_t>(k)].Color = FDefaultColors[k];
            SetPanelColour(swatch, ToolkitColour(FDefaultColors[k]));
        }
        swatch->installEventFilter(this);
        swatch->show();
        FColorPanels[k] = swatch;
    }
    ReadDisplayFile();
}

void TForm_Measures_n::RemoveChartPages() {
    // Tabs are removed from index 0 until none is left, and each page is deleted with its chart
    // view.
    while (PageControl_Graphs->count() > 0) {
        QWidget* page = PageControl_Graphs->widget(0);
        PageControl_Graphs->removeTab(0);
        delete page;
    }
    FTabSheets.fill(nullptr);
    FCharts.fill(nullptr);
    FSeries.fill(nullptr);
    FRightAxes.fill(nullptr);
}

void TForm_Measures_n::BuildCharts() {
    TraceCall("BuildCharts");
    RemoveChartPages();
    // One page per channel slot, whether or not the channel has a column. Tab index j shows
    // channel j + 1, and a channel without a name label gets an empty caption.
    for (int j = 0; j < kPages; ++j) {
        const int k = j + 1;
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheet_%1").arg(k));
        page->setProperty("Tag", j);
        PageControl_Graphs->addTab(page, FNameLabels[k] ? FNameLabels[k]->text() : QString());
        FTabSheets[k] = page;

        auto* chart = new QChart;
        chart->setBackgroundBrush(Qt::white);
        chart->legend()->hide();
        auto* series = new QLineSeries;
        series->setColor(ToolkitColour(FDisplay.Titles[static_cast<std::size_t>(k)].Color));
        chart->addSeries(series);
        // X runs 0 to 1000 and both vertical axes 0 to 3000 mV; the right axis has no curve and no
        // grid.
        auto* xAxis = new QValueAxis;
        xAxis->setRange(0, 1000);
        xAxis->setGridLineColor(kSilver);
        auto* yAxis = new QValueAxis;
        yAxis->setRange(0, 3000);
        yAxis->setGridLineColor(kSilver);
        yAxis->setTitleText(QStringLiteral("Tension"));
        QFont bold = yAxis->titleFont();
        bold.setBold(true);
        yAxis->setTitleFont(bold);
        auto* rightAxis = new QValueAxis;
        rightAxis->setRange(0, 3000);
        rightAxis->setGridLineVisible(false);
        chart->addAxis(xAxis, Qt::AlignBottom);
        chart->addAxis(yAxis, Qt::AlignLeft);
        chart->addAxis(rightAxis, Qt::AlignRight);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);

        auto* view = new QChartView(chart, page);
        view->setObjectName(QStringLiteral("Chart_%1").arg(k));
        view->setProperty("Tag", j);
        view->setRenderHint(QPainter::Antialiasing, false);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& at) { PopupMenu_Graph->popup(view->mapToGlobal(at)); });
        auto* fill = new QVBoxLayout(page);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(view);
        FCharts[k] = view;
        FSeries[k] = series;
        FRightAxes[k] = rightAxis;
    }
    // The slider moves quietly to the count in use, then the layout hides the tabs and columns
    // beyond it.
    SetTrackBarPosition(FUsedChannelCount);
    UpdateChannelLayout();
}

QChart* TForm_Measures_n::ChartOfPage(int page) const {
    // Page indexes start at 0 and the chart arrays at 1, so page p reads slot p + 1; -1, or a page
    // past kPages, gives null.
    if (page < 0 || page >= kPages || !FCharts[page + 1]) return nullptr;
    return FCharts[page + 1]->chart();
}

void TForm_Measures_n::SetPageCaption(int page, const QString& caption) {
    if (page >= 0 && page < PageControl_Graphs->count())
        PageControl_Graphs->setTabText(page, caption);
}

bool TForm_Measures_n::RecordOpen() const {
    // A record is open while this window acquires, while the main window acquires, or while the
    // main window's rocket record is paused; without a main window only the first case counts.
    return FAcquisitionRunning ||
           (Form_Base && (Form_Base->FAcquiring || Form_Base->FRocketRecState == lsPaused));
}

void TForm_Measures_n::SetTrackBarPosition(int n) {
    // The blocker keeps valueChanged from running TrackBar_ChannelsChange; callers apply the
    // layout themselves.
    const QSignalBlocker quiet(TrackBar_Channels);
    TrackBar_Channels->setValue(n);
}

void TForm_Measures_n::ShowChannelCountLock() {
    TrackBar_Channels->setEnabled(!RecordOpen());
}

void TForm_Measures_n::UpdateChannelLayout() {
    // With a record open, a slider moved to another count is put back and nothing else changes.
    if (RecordOpen() && TrackBar_Channels->value() != FUsedChannelCount) {
        // The open record's header and the packets it accepts are those of its count.
        SetTrackBarPosition(FUsedChannelCount);
        return;
    }
    const int n = TrackBar_Channels->value();
    // The modified mark follows whether the count changed, so applying the same count again clears
    // it.
    FModified = n != FUsedChannelCount;
    FUsedChannelCount = n;
    for (int k = 1; k <= kPages; ++k) {
        const bool shown = k <= n;
        for (QWidget* control :
             {static_cast<QWidget*>(FTagLabels[k]), static_cast<QWidget*>(FNameLabels[k]),
              static_cast<QWidget*>(FColorPanels[k]), static_cast<QWidget*>(FValueLabels[k])})
            if (control) control->setVisible(shown);
        // Tabs exist only after BuildCharts, hence the count check.
        if (k - 1 < PageControl_Graphs->count()) PageControl_Graphs->setTabVisible(k - 1, shown);
    }
    // The rate follows the count: 3 channels select item 2, "  800 Hz ", shown as 1.250 ms.
    ComboBox_Frequence->setCurrentIndex(n - 1);
    ShowPeriodOf(ComboBox_Frequence->currentText());
}

void TForm_Measures_n::ShowPeriodOf(const QString& rateText) {
    // RemoveSpaces drops the spaces and the last two characters, the unit, are cut: "1300 Hz"
    // gives "1300", shown as 0.769 ms in the locale's number format. Unreadable text or a zero
    // rate leaves the label as it was.
    std::string digits = RemoveSpaces(rateText.toStdString());
    digits = digits.size() >= 2 ? digits.substr(0, digits.size() - 2) : std::string();
    long long rate = 0;
    if (!TryReadInteger(digits, rate) || rate == 0) return;
    Label_Recurrence->setText(QLocale().toString(1000.0 / static_cast<double>(rate), 'f', 3) +
                              QStringLiteral(" ms"));
}

// Finds the channel count whose rate matches the chosen item ("  512 Hz" gives 5) and applies it
// as if the slider had moved; a rate absent from kRates changes nothing.
void TForm_Measures_n::ComboBox_FrequenceChange() {
    ShowPeriodOf(ComboBox_Frequence->currentText());
    std::string digits = RemoveSpaces(ComboBox_Frequence->currentText().toStdString());
    digits = digits.size() >= 2 ? digits.substr(0, digits.size() - 2) : std::string();
    long long rate = 0;
    if (!TryReadInteger(digits, rate)) return;
    for (int n = 1; n <= kPages; ++n) {
        if (kRates[n - 1] != rate) continue;
        SetTrackBarPosition(n);
        UpdateChannelLayout();
        return;
    }
}

void TForm_Measures_n::TrackBar_ChannelsChange() {
    // Moving to the position already in use changes nothing, and the mark stays clear.
    if (TrackBar_Channels->value() == FUsedChannelCount) return;
    // Marks the drag as applied, so its release does not apply it again.
    FTrackBarApplied = true;
    UpdateChannelLayout();
}

void TForm_Measures_n::TrackBar_ChannelsMouseUp() {
    // A drag applied each position as it came; a press and release without a move applies the
    // position again, which clears the change mark.
    if (FTrackBarApplied) {
        FTrackBarApplied = false;
        return;
    }
    UpdateChannelLayout();
}

// ---- name and colour editing

void TForm_Measures_n::CommitChannelName(int channel, bool withPage) {
    // Only a channel with a name label takes the editor's text; withPage also renames its tab, at
    // index channel - 1.
    if (channel < 1 || channel > kMaxColumns || !FNameLabels[channel]) return;
    FNameLabels[channel]->setText(Edit_ChannelName->text());
    if (withPage) SetPageCaption(channel - 1, Edit_ChannelName->text());
}

void TForm_Measures_n::ChannelNameClick(QObject* sender) {
    auto* label = qobject_cast<TLabel*>(sender);
    if (!label) return;
    const int k = label->Tag;
    // q is the channel being edited, taken from the editor's Tag, and is 0 when none is.
    const int q = Edit_ChannelName->property("Tag").toInt();
    auto differs = [this](int channel) {
        return channel >= 1 && channel <= kMaxColumns && FNameLabels[channel] &&
               Edit_ChannelName->text() != FNameLabels[channel]->text();
    };
    // An edit of another channel, or of this one, that changed its text is committed with its tab
    // caption before the editor moves.
    if (q > 0 && differs(q)) {
        CommitChannelName(q, true);
        Edit_ChannelName->hide();
        FModified = true;
    }
    // When switching channels, the previous edit is written again without the caption; after the
    // block above, its text already matches the label.
    if (q != k && q != 0) {
        if (differs(q)) FModified = true;
        CommitChannelName(q, false);
    }
    // The editor moves over the clicked label, keeping its own height on the name row, and starts
    // from the label's text.
    Edit_ChannelName->move(label->x(), Edit_ChannelName->y());
    Edit_ChannelName->setText(label->text());
    Edit_ChannelName->setProperty("Tag", k);
    // Over the label it stands for (the labels were made after it).
    Edit_ChannelName->raise();
    Edit_ChannelName->show();
    Edit_ChannelName->setFocus();
}

void TForm_Measures_n::ForgetChannelNameEdit() {
    Edit_ChannelName->hide();
    Edit_ChannelName->clear();
    // Tag 0 marks that no edit is pending.
    Edit_ChannelName->setProperty("Tag", 0);
}

void TForm_Measures_n::CommitPendingChannelName() {
    // A pending edit goes through the same path as Enter.
    if (Edit_ChannelName->property("Tag").toInt() > 0) Edit_ChannelNameKeyPress(13);
}

void TForm_Measures_n::Edit_ChannelNameKeyPress(int key) {
    // Only Enter (13) commits; the editor closes whether or not the text changed.
    if (key != 13) return;
    const int q = Edit_ChannelName->property("Tag").toInt();
    if (q >= 1 && q <= kMaxColumns && FNameLabels[q] &&
        Edit_ChannelName->text() != FNameLabels[q]->text()) {
        CommitChannelName(q, true);
        FModified = true;
    }
    ForgetChannelNameEdit();
}

void TForm_Measures_n::Panel_ChannelsClick() {
    // Nothing happens when no name is being edited.
    if (Edit_ChannelName->isHidden()) return;
    const int q = Edit_ChannelName->property("Tag").toInt();
    if (q >= 1 && q <= kMaxColumns && FNameLabels[q] &&
        Edit_ChannelName->text() != FNameLabels[q]->text()) {
        // A click on the empty panel keeps the new name but leaves the tab caption as it was.
        CommitChannelName(q, false);
        FModified = true;
    }
    ForgetChannelNameEdit();
}

void TForm_Measures_n::ChannelColorClick(QObject* sender) {
    auto* swatch = qobject_cast<TPanel*>(sender);
    if (!swatch) return;
    const int k = swatch->Tag;
    // Only channels 1 to 10 have colour slots to edit.
    if (k < 1 || k > 10) return;
    TTitle& title = FDisplay.Titles[static_cast<std::size_t>(k)];
    const std::optional<QColor> chosen = ColorDialog(ToolkitColour(title.Color));
    if (!chosen) return;
    // Packs the chosen colour as $00BBGGRR, with red in the low byte: pure red gives 0x0000FF.
    const unsigned colour = static_cast<unsigned>(chosen->red()) |
                            static_cast<unsigned>(chosen->green()) << 8 |
                            static_cast<unsigned>(chosen->blue()) << 16;
    // Choosing the same colour leaves the window unmodified.
    if (colour == title.Color) return;
    title.Color = colour;
    SetPanelColour(swatch, ToolkitColour(colour));
    // Channel k's curve is on page k - 1 and is held at FSeries[k].
    if (k <= kPages && FSeries[k]) FSeries[k]->setColor(ToolkitColour(colour));
    FModified = true;
}

void TForm_Measures_n::ApplyChannelColors() {
    TraceCall("Form_Measures_n.ApplyChannelColors");
    // The swatches hold the colours the user sees; the curves follow them.
    for (int k = 1; k <= kPages; ++k)
        if (FSeries[k] && FColorPanels[k])
            FSeries[k]->setColor(FColorPanels[k]->palette().color(QPalette::Window));
}

void TForm_Measures_n::CheckBox_UseSDClick() {
    // The mark clears only when the box is checked and FUseSD is already set; unchecking always
    // marks the window modified.
    FModified = !(CheckBox_UseSD->isChecked() && FUseSD);
}

void TForm_Measures_n::CheckBox_UseExternSerialDataClick() {}

void TForm_Measures_n::Timer_BlinkTimer() {
    BlinkStep(Panel_Buttons, FModified);
}

void TForm_Measures_n::Timer_MessageTimer() {
    // Hides the message, stops the timer, then hides the whole window.
    Label_Message->hide();
    Timer_Message->stop();
    hide();
}

void TForm_Measures_n::PageControl_GraphsChange(int index) {
    // The index comes from tabBarClicked and may be -1 for a click beside the tabs.
    FCurrentPage = index;
}

void TForm_Measures_n::MenuItem_BackSheetColorClick() {
    // Works on the tab shown, not on FCurrentPage; a cancelled dialog changes nothing.
    QChart* chart = ChartOfPage(PageControl_Graphs->currentIndex());
    if (!chart) return;
    const std::optional<QColor> chosen = ColorDialog(chart->backgroundBrush().color());
    if (chosen) chart->setBackgroundBrush(*chosen);
}

void TForm_Measures_n::Image_CleanCurvesClick() {
    // Curves are emptied and the plot x restarts at 0; axes and colours stay.
    for (int k = 1; k <= kPages; ++k)
        if (FSeries[k]) FSeries[k]->clear();
    FPlotX = 0;
}

// ---- phase layouts

void TForm_Measures_n::SetPreparationLayout() {
    TraceCall("SetPreparationLayout");
    // Hidden first, since setting window flags hides the window anyway.
    hide();
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    for (QWidget* group :
         {static_cast<QWidget*>(Panel_Menu), static_cast<QWidget*>(GroupBox_SDCard),
          static_cast<QWidget*>(GroupBox_Recurrence), static_cast<QWidget*>(GroupBox_Acquisitions),
          static_cast<QWidget*>(GroupBox_ExternSerialData)})
        group->show();
    BitBtn_Annuler->setShortcut(Qt::Key_Escape);
    // Unchecking the SD box runs CheckBox_UseSDClick, which marks the window modified; the
    // UpdateChannelLayout call below, with the count unchanged, clears that mark again.
    CheckBox_UseSD->setChecked(false);
    CheckBox_UseSD->setEnabled(false);
    CheckBox_UseExternSerialData->setChecked(FUseExternSerial);
    TrackBar_Channels->show();
    // Here the slider equals FUsedChannelCount, so UpdateChannelLayout passes its record check and
    // reapplies the same count.
    SetTrackBarPosition(FUsedChannelCount);
    UpdateChannelLayout();
    PlaceBlocks(false);
}

void TForm_Measures_n::SetMissionLayout() {
    TraceCall("SetMissionLayout");
    // The title bar gets no close button, so the window cannot be closed from it during a mission.
    // The flags are set before show because setting them hides the window.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinMaxButtonsHint);
    // Escape would cancel and hide a window that has no way back during a mission.
    BitBtn_Annuler->setShortcut(QKeySequence());
    show();
    for (QWidget* group :
         {static_cast<QWidget*>(Panel_Menu), static_cast<QWidget*>(GroupBox_SDCard),
          static_cast<QWidget*>(GroupBox_Recurrence), static_cast<QWidget*>(GroupBox_Acquisitions),
          static_cast<QWidget*>(GroupBox_ExternSerialData)})
        group->hide();
    PlaceBlocks(true);
}

void TForm_Measures_n::PlaceBlocks(bool mission) {
    // Mission layout: the channels sit on top, the button panel shrinks to zero height below the
    // bottom edge, and the charts take the rest, never less than 60 px.
    if (mission) {
        GroupBox_Channels->setGeometry(2, 1, width() - 4, 80);
        Panel_Buttons->setGeometry(0, height(), width(), 0);
        GroupBox_Trames->setGeometry(2, 83, width() - 4, std::max(60, height() - 83));
    } else {
        // The menu bar, the channels (top 87), the settings groups, the charts; the button bar
        // at the bottom.
        Panel_Menu->setGeometry(0, 0, width(), kMenuHeight);
        GroupBox_Channels->setGeometry(2, 87, width() - 4, 109);
        // Side by side across the window, never narrower than at the window's own width: the
        // controls inside are placed for that width (a narrower window hides what goes past it).
        const int groupWidth = std::max((width() - 4) / 4, (kWindowWidth - 4) / 4);
        int x = 2;
        for (QGroupBox* group : {GroupBox_SDCard, GroupBox_Recurrence, GroupBox_Acquisitions,
                                 GroupBox_ExternSerialData}) {
            // The groups sit at y 198, 100 px high, just under the channels.
            group->setGeometry(x, 87 + 109 + 2, groupWidth - 2, kSettingsHeight - 20);
            x += groupWidth;
        }
        Panel_Buttons->setGeometry(0, height() - 34, width(), 34);
        // Charts start at y 300; in a 620 px window they get 620 - 34 - 300 = 286 px.
        const int chartsTop = 87 + 109 + kSettingsHeight - 16;
        GroupBox_Trames->setGeometry(2, chartsTop, width() - 4,
                                     std::max(60, height() - 34 - chartsTop));
    }
    PlaceInnerControls();
}

void TForm_Measures_n::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A hidden menu panel means the mission layout is in force.
    if (FControlsBuilt) PlaceBlocks(Panel_Menu->isHidden());
}

void TForm_Measures_n::PlaceInnerControls() {
    // The channel panel fills the group under its title.
    Panel_Channels->setGeometry(4, 18, GroupBox_Channels->width() - 8,
                                std::max(0, GroupBox_Channels->height() - 20));
    const QRect area = GroupBox_Trames->rect().adjusted(4, 18, -4, -4);
    // With the charts group 636 wide, the inner area spans x 4 to 631. The clean picture sits at
    // 603, and the tabs are 598 wide from x 4, leaving a gap before the picture.
    Panel_ImageClean->setGeometry(area.right() - 28, area.top(), 28, 28);
    PageControl_Graphs->setGeometry(area.left(), area.top(), std::max(0, area.width() - 30),
                                    area.height());
}
