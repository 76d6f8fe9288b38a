// Localisation window: its controls, their layout and the wiring of their handlers.
#include "map/form_localisation.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPen>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWebEngineView>

#include "app/browser_runtime.h"

namespace {

// Returns the same pointer, so a control can be created, named and stored in one expression.
template <typename T>
T* Named(T* control, const char* name) {
    control->setObjectName(name);
    return control;
}

// Window is the role that autoFillBackground paints; a child widget that does not fill its
// background shows its parent through it.
void SetBackColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The caption is read as UTF-8, so accented titles come out as written.
QLabel* Title(const char* text, QWidget* parent) {
    return new QLabel(QString::fromUtf8(text), parent);
}

}  // namespace

TForm_localisation::TForm_localisation(QWidget* parent)
    : QWidget(parent), FBrowser(BrowserEnabled()) {
    setObjectName("Form_localisation");
    setWindowTitle(QString::fromUtf8("ZOBALU - Localisation"));
    // Shown, hidden and minimised with the main window only: no close button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMinMaxButtonsHint);
    // A light grey: 0xF0 in each of red, green and blue.
    SetBackColour(this, QColor(0xF0, 0xF0, 0xF0));

    GroupBox_Map = Named(new QGroupBox(QStringLiteral("Map"), this), "GroupBox_Map");
    Chromium = Named(new QWebEngineView(GroupBox_Map), "Chromium");
    auto* mapLayout = new QVBoxLayout(GroupBox_Map);
    mapLayout->setContentsMargins(2, 2, 2, 2);
    mapLayout->addWidget(Chromium);
    if (!FBrowser) {
        // A view never shown never makes its page, so the browser never starts; it keeps its
        // place, so that the pages are written for the size they would be shown at.
        QSizePolicy policy = Chromium->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        Chromium->setSizePolicy(policy);
        Chromium->hide();
    }
    // Both builders run before the outer layout, which adds GroupBox_Map and the
    // Panel_LocalisationData that CreateDataPanel creates.
    CreateAltitudeChart();
    CreateDataPanel();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 gives the map all the height the fixed 150-pixel data panel leaves.
    layout->addWidget(GroupBox_Map, 1);
    layout->addWidget(Panel_LocalisationData);

    Timer_MapTest = Named(new QTimer(this), "Timer_MapTest");
    // Created stopped; once started it times out every 5000 ms.
    Timer_MapTest->setInterval(5000);
    connect(Timer_MapTest, &QTimer::timeout, this, &TForm_localisation::Timer_MapTestTimer);

    // Runs last, once every control exists.
    FormCreate();
}

void TForm_localisation::CreateAltitudeChart() {
    // Floats over the browser; the user moves it with the mouse and sizes it from its menu.
    Panel_GraphAltitude = Named(new QFrame(GroupBox_Map), "Panel_GraphAltitude");
    Panel_GraphAltitude->setFrameShape(QFrame::Box);
    SetBackColour(Panel_GraphAltitude, Qt::white);
    // The panel is a child of GroupBox_Map but not in its layout, so it keeps this 280 by 230
    // geometry at (50, 50), and raise puts it above the browser view created before it.
    Panel_GraphAltitude->setGeometry(50, 50, 280, 230);
    Panel_GraphAltitude->raise();

    Chart_Altitude = Named(new QChartView(Panel_GraphAltitude), "Chart_Altitude");
    QChart* chart = Chart_Altitude->chart();
    chart->legend()->hide();
    chart->setMargins(QMargins(2, 2, 2, 2));
    chart->setBackgroundRoundness(0);
    SetAltitudeChartBackColor(Qt::white);

    FAltitudeAxis = new QValueAxis(chart);
    FAltitudeAxis->setRange(0, 35000);
    FAltitudeAxis->setLabelFormat("%d");
    chart->addAxis(FAltitudeAxis, Qt::AlignLeft);
    FTimeAxis = new QDateTimeAxis(chart);
    FTimeAxis->setFormat("hh:mm:ss");
    FTimeAxis->setTickCount(3);
    const qreal now = ChartTimeNow();
    // The time axis opens on the minute from now, with ChartTimeNow taken as milliseconds since
    // the epoch, as fromMSecsSinceEpoch reads them.
    FTimeAxis->setRange(QDateTime::fromMSecsSinceEpoch(qint64(now)),
                        QDateTime::fromMSecsSinceEpoch(qint64(now) + 60000));
    chart->addAxis(FTimeAxis, Qt::AlignBottom);

    // Series and axes are both added to the chart before attachAxis, which links a series only to
    // axes of the chart it belongs to.
    auto addSeries = [&](const char* name, const QColor& colour, int width) {
        auto* series = Named(new QLineSeries(chart), name);
        QPen pen(colour);
        pen.setWidth(width);
        series->setPen(pen);
        chart->addSeries(series);
        series->attachAxis(FTimeAxis);
        series->attachAxis(FAltitudeAxis);
        return series;
    };
    LineSeriesAlti = addSeries("LineSeriesAlti", Qt::blue, 2);
    // The reference lines are silver until a flight state turns them green.
    LineSeries_Level1 = addSeries("LineSeries_Level1", QColor(192, 192, 192), 3);
    LineSeries_SendSMS = addSeries("LineSeries_SendSMS", QColor(192, 192, 192), 3);
    // From here each series is fed through its own TAltitudeCurve; a point appended to a series
    // directly would vanish at the next Refresh, which replaces all its points.
    FAltitudeCurve = std::make_unique<TAltitudeCurve>(LineSeriesAlti);
    FLevel1Curve = std::make_unique<TAltitudeCurve>(LineSeries_Level1);
    FSendSmsCurve = std::make_unique<TAltitudeCurve>(LineSeries_SendSMS);

    Panel_AltitudeParameters = Named(new QFrame(Panel_GraphAltitude), "Panel_AltitudeParameters");
    Label_Altitude = Named(Title("Altitude :", Panel_AltitudeParameters), "Label_Altitude");
    Label_AltitudeValue = Named(new QLabel(QStringLiteral("1243 m"), Panel_AltitudeParameters),
                                "Label_AltitudeValue");
    Label_AscentSpeed =
        Named(Title("Vitesse asc :", Panel_AltitudeParameters), "Label_AscentSpeed");
    Label_AscentSpeedValue = Named(new QLabel(QStringLiteral("5,6 m/s"), Panel_AltitudeParameters),
                                   "Label_AscentSpeedValue");
    auto* parameters = new QHBoxLayout(Panel_AltitudeParameters);
    parameters->setContentsMargins(4, 0, 4, 0);
    for (QLabel* label :
         {Label_Altitude, Label_AltitudeValue, Label_AscentSpeed, Label_AscentSpeedValue})
        parameters->addWidget(label);
    parameters->addStretch();

    // The chart takes the panel but for 26 pixels at the bottom, where the two readings sit.
    auto* panelLayout = new QVBoxLayout(Panel_GraphAltitude);
    panelLayout->setContentsMargins(1, 1, 1, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(Chart_Altitude, 1);
    Panel_AltitudeParameters->setFixedHeight(26);
    panelLayout->addWidget(Panel_AltitudeParameters);

    PopupMenu_AltitudeTaille = Named(new QMenu(this), "PopupMenu_AltitudeTaille");
    MenuItem1 = Named(PopupMenu_AltitudeTaille->addAction(QStringLiteral("Taille +")), "MenuItem1");
    MenuItem2 = Named(PopupMenu_AltitudeTaille->addAction(QStringLiteral("Taille -")), "MenuItem2");
    connect(MenuItem1, &QAction::triggered, this, &TForm_localisation::MenuItem1Click);
    connect(MenuItem2, &QAction::triggered, this, &TForm_localisation::MenuItem2Click);

    // The panel, the chart and the readings all drag the panel and open its menu.
    for (QWidget* widget :
         {static_cast<QWidget*>(Panel_GraphAltitude), static_cast<QWidget*>(Chart_Altitude),
          Chart_Altitude->viewport(), static_cast<QWidget*>(Panel_AltitudeParameters),
          static_cast<QWidget*>(Label_Altitude), static_cast<QWidget*>(Label_AltitudeValue),
          static_cast<QWidget*>(Label_AscentSpeed),
          static_cast<QWidget*>(Label_AscentSpeedValue)}) {
        // The filter sends presses, moves and releases on each of these widgets to the drag
        // handlers through eventFilter.
        widget->installEventFilter(this);
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        // widget is captured so the menu opens at the point clicked in the widget that asked,
        // mapped to screen coordinates.
        connect(widget, &QWidget::customContextMenuRequested, this, [this, widget](QPoint at) {
            PopupMenu_AltitudeTaille->popup(widget->mapToGlobal(at));
        });
    }
}

void TForm_localisation::CreateDataPanel() {
    Panel_LocalisationData = Named(new QFrame(this), "Panel_LocalisationData");
    // 150 pixels high whatever the window size; the map group above takes the rest.
    Panel_LocalisationData->setFixedHeight(150);
    auto* row = new QHBoxLayout(Panel_LocalisationData);
    row->setContentsMargins(4, 4, 4, 4);

    Button_Parameters =
        Named(new QPushButton(QStringLiteral(" Cacher param."), Panel_LocalisationData),
              "Button_Parameters");
    auto* left = new QVBoxLayout;
    left->addWidget(Button_Parameters);

    GroupBox_GPSData = Named(new QGroupBox(QStringLiteral("GPS data"), Panel_LocalisationData),
                             "GroupBox_GPSData");
    auto* gps = new QGridLayout(GroupBox_GPSData);
    // Readings fill a grid two to a row: index i goes to row i / 2, its title to column (i % 2) *
    // 2 and its value just right of it, so index 3, "Long :", sits in row 1, columns 2 and 3.
    auto addReading = [&](int rowIndex, const char* title, QLabel*& label, const char* name,
                          const char* initial) {
        gps->addWidget(Title(title, GroupBox_GPSData), rowIndex / 2, (rowIndex % 2) * 2);
        label = Named(new QLabel(QString::fromUtf8(initial), GroupBox_GPSData), name);
        gps->addWidget(label, rowIndex / 2, (rowIndex % 2) * 2 + 1);
    };
    addReading(0, "Date :", Label_GPSDate, "Label_GPSDate", "--/--/----");
    addReading(1, "Heure :", Label_GPSTime, "Label_GPSTime", "--:--:--");
    addReading(2, "Lat :", Label_GPSLat, "Label_GPSLat", "--.-----x");
    addReading(3, "Long :", Label_GPSLng, "Label_GPSLng", "---.-----x");
    addReading(4, "Alt :", Label_GPSAlt, "Label_GPSAlt", "-----");
    addReading(5, "Sat :", Label_GPSSat, "Label_GPSSat", "--");
    left->addWidget(GroupBox_GPSData);
    row->addLayout(left);

    GroupBox_Zoom =
        Named(new QGroupBox(QStringLiteral("Zoom"), Panel_LocalisationData), "GroupBox_Zoom");
    auto* zoom = new QVBoxLayout(GroupBox_Zoom);
    Label_Zoom = Named(new QLabel(QStringLiteral("16"), GroupBox_Zoom), "Label_Zoom");
    TrackBar_Zoom = Named(new QSlider(Qt::Horizontal, GroupBox_Zoom), "TrackBar_Zoom");
    // Zoom runs from 8 to 18 and starts at 16, the value Label_Zoom shows; releases of the mouse
    // on the slider reach TrackBar_ZoomMouseUp through the filter.
    TrackBar_Zoom->setRange(8, 18);
    TrackBar_Zoom->setValue(16);
    TrackBar_Zoom->installEventFilter(this);
    zoom->addWidget(Label_Zoom);
    zoom->addWidget(TrackBar_Zoom);
    row->addWidget(GroupBox_Zoom);

    GroupBox_Traject = Named(new QGroupBox(QStringLiteral("Trajectoire"), Panel_LocalisationData),
                             "GroupBox_Traject");
    auto* traject = new QGridLayout(GroupBox_Traject);
    CheckBox_AllTheTrack = Named(new QCheckBox(QString::fromUtf8("Complète"), GroupBox_Traject),
                                 "CheckBox_AllTheTrack");
    CheckBox_AllTheTrack->setChecked(true);
    TrackBar_TrackLength =
        Named(new QSlider(Qt::Horizontal, GroupBox_Traject), "TrackBar_TrackLength");
    // Length runs from 2 to 15 and starts at 4, as Label_TrackLength shows; the single step of 2
    // applies to arrow keys only, so dragging can still give odd values.
    TrackBar_TrackLength->setRange(2, 15);
    TrackBar_TrackLength->setSingleStep(2);
    TrackBar_TrackLength->setValue(4);
    Label_TrackLength =
        Named(new QLabel(QStringLiteral("4"), GroupBox_Traject), "Label_TrackLength");
    Panel_TrackColor = Named(new QFrame(GroupBox_Traject), "Panel_TrackColor");
    Panel_TrackColor->setFixedSize(24, 16);
    Panel_TrackColor->setFrameShape(QFrame::Box);
    SetBackColour(Panel_TrackColor, Qt::red);
    // A QFrame has no click signal, so clicks on the colour swatch come through the event filter.
    Panel_TrackColor->installEventFilter(this);
    ColorDialog = Named(new QColorDialog(this), "ColorDialog");
    ColorDialog->setOption(QColorDialog::DontUseNativeDialog);
    traject->addWidget(CheckBox_AllTheTrack, 0, 0, 1, 3);
    traject->addWidget(Title("Longueur :", GroupBox_Traject), 1, 0);
    traject->addWidget(TrackBar_TrackLength, 1, 1);
    traject->addWidget(Label_TrackLength, 1, 2);
    traject->addWidget(Title("Couleur :", GroupBox_Traject), 2, 0);
    traject->addWidget(Panel_TrackColor, 2, 1);
    row->addWidget(GroupBox_Traject);

    auto* middle = new QVBoxLayout;
    Button_ResetMap =
        Named(new QPushButton(QStringLiteral("RESET"), Panel_LocalisationData), "Button_ResetMap");
    Button_PauseTrack = Named(new QPushButton(QStringLiteral("Pause"), Panel_LocalisationData),
                              "Button_PauseTrack");
    GroupBox_Rate =
        Named(new QGroupBox(QStringLiteral("Rafraichissement carte"), Panel_LocalisationData),
              "GroupBox_Rate");
    auto* rate = new QHBoxLayout(GroupBox_Rate);
    ComboBox_Rate = Named(new QComboBox(GroupBox_Rate), "ComboBox_Rate");
    // Editable so a rate other than the four offered can be typed; NoInsert keeps typed text out
    // of the list.
    ComboBox_Rate->setEditable(true);
    ComboBox_Rate->setInsertPolicy(QComboBox::NoInsert);
    ComboBox_Rate->addItems({"10 s", "20 s", "30 s", "60 s"});
    ComboBox_Rate->setCurrentIndex(0);
    Label_Rate = Named(new QLabel(QStringLiteral("5"), GroupBox_Rate), "Label_Rate");
    Label_Rate->hide();
    rate->addWidget(ComboBox_Rate);
    rate->addWidget(Label_Rate);
    middle->addWidget(Button_ResetMap);
    middle->addWidget(Button_PauseTrack);
    middle->addWidget(GroupBox_Rate);
    row->addLayout(middle);

    GroupBox_Image =
        Named(new QGroupBox(QStringLiteral("Image"), Panel_LocalisationData), "GroupBox_Image");
    auto* image = new QVBoxLayout(GroupBox_Image);
    RadioButton_StreetMap =
        Named(new QRadioButton(QStringLiteral("Carte"), GroupBox_Image), "RadioButton_StreetMap");
    RadioButton_Satellite = Named(new QRadioButton(QStringLiteral("Satellite"), GroupBox_Image),
                                  "RadioButton_Satellite");
    // Satellite is the image at start.
    RadioButton_Satellite->setChecked(true);
    image->addWidget(RadioButton_StreetMap);
    image->addWidget(RadioButton_Satellite);
    row->addWidget(GroupBox_Image);

    GroupBox_TestMap = Named(new QGroupBox(QStringLiteral("Carte de test"), Panel_LocalisationData),
                             "GroupBox_TestMap");
    auto* test = new QGridLayout(GroupBox_TestMap);
    Button_LoadMap =
        Named(new QPushButton(QStringLiteral("Load map"), GroupBox_TestMap), "Button_LoadMap");
    Button_LoadMap->setToolTip(QStringLiteral("Affiche une trajectoire typique de ballon"));
    Edit_MapPosition =
        Named(new QLineEdit(QStringLiteral("4336.26300N;00126.60100E"), GroupBox_TestMap),
              "Edit_MapPosition");
    Button_MapPosition = Named(new QPushButton(QStringLiteral("Map position"), GroupBox_TestMap),
                               "Button_MapPosition");
    Button_MapPosition->setToolTip(
        QString::fromUtf8("Coordonnées en Degrés, minutes et minutes décimales"));
    test->addWidget(Button_LoadMap, 0, 0, 1, 2);
    test->addWidget(Edit_MapPosition, 1, 0);
    test->addWidget(Button_MapPosition, 1, 1);
    test->addWidget(new QLabel(QStringLiteral("xxxx.xxxxxN;xxxxx.xxxxxE"), GroupBox_TestMap), 2, 0);
    // A recording that starts while the test track runs disables the box: the test ends then.
    GroupBox_TestMap->installEventFilter(this);
    row->addWidget(GroupBox_TestMap);
    row->addStretch();

    // Every signal is connected only after the initial values are set, so setValue, setChecked and
    // setCurrentIndex above run no handler.
    connect(Button_Parameters, &QPushButton::clicked, this,
            &TForm_localisation::Button_ParametersClick);
    connect(TrackBar_Zoom, &QSlider::valueChanged, this, &TForm_localisation::TrackBar_ZoomChange);
    connect(CheckBox_AllTheTrack, &QCheckBox::toggled, this,
            &TForm_localisation::CheckBox_AllTheTrackChange);
    connect(TrackBar_TrackLength, &QSlider::valueChanged, this,
            &TForm_localisation::TrackBar_TrackLengthChange);
    connect(Button_ResetMap, &QPushButton::clicked, this,
            &TForm_localisation::Button_ResetMapClick);
    // editTextChanged fires on each keystroke as well as on picking an item, so the handler also
    // sees partial text such as "1".
    connect(ComboBox_Rate, &QComboBox::editTextChanged, this,
            &TForm_localisation::ComboBox_RateChange);
    connect(Button_PauseTrack, &QPushButton::clicked, this,
            &TForm_localisation::Button_PauseTrackClick);
    // Both radio buttons are connected, so one change of image runs two handlers: one for the
    // button turned off and one for the button turned on.
    connect(RadioButton_StreetMap, &QRadioButton::toggled, this,
            &TForm_localisation::RadioButton_StreetMapChange);
    connect(RadioButton_Satellite, &QRadioButton::toggled, this,
            &TForm_localisation::RadioButton_SatelliteChange);
    connect(Button_LoadMap, &QPushButton::clicked, this, &TForm_localisation::Button_LoadMapClick);
    connect(Button_MapPosition, &QPushButton::clicked, this,
            &TForm_localisation::Button_MapPositionClick);
}

void TForm_localisation::FormCreate() {
    FAltiSMS = false;
}

// Each watched object is first matched by identity, so the drag code at the end sees only the
// eight chart-panel widgets given this filter in CreateAltitudeChart.
bool TForm_localisation::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == TrackBar_Zoom) {
        if (type == QEvent::MouseButtonRelease) TrackBar_ZoomMouseUp();
        // Returns false so the slider still takes the release itself.
        return false;
    }
    if (watched == Panel_TrackColor) {
        if (type == QEvent::MouseButtonRelease) {
            Panel_TrackColorClick();
            // The release ends on the swatch; no other handler sees it.
            return true;
        }
        return false;
    }
    if (watched == GroupBox_TestMap) {
        // Only the change to disabled ends the test track; enabling the box again does nothing
        // here.
        if (type == QEvent::EnabledChange && !GroupBox_TestMap->isEnabled()) EndTestTrack();
        return false;
    }
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
        type == QEvent::MouseButtonRelease) {
        // The position is in the coordinates of the watched widget that got the event.
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (type == QEvent::MouseButtonPress) {
            Panel_GraphAltitudeMouseDown(at.x(), at.y());
        } else if (type == QEvent::MouseMove) {
            Panel_GraphAltitudeMouseMove(at.x(), at.y());
        } else {
            Panel_GraphAltitudeMouseUp();
        }
        // false lets the chart and the labels handle the same mouse events too.
        return false;
    }
    return false;
}
