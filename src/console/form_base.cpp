// The main window: its bar, tool bars, phases, window positions and shutdown.

#include "console/form_base.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <optional>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/forms.h"
#include "app/pause.h"
#include "console/form_base_helpers.h"
#include "console/led_meter.h"
#include "console/mission_lines.h"
#include "console/recording.h"
#include "console/recording_file.h"
#include "console/settings_ini.h"
#include "map/form_localisation.h"
#include "measures/form_8measures.h"
#include "measures/form_calibration.h"
#include "measures/form_measures_n.h"
#include "serial/serial_port.h"
#include "serial/serial_port_list.h"
#include "settings/form_gsm.h"
#include "settings/form_protocole.h"
#include "settings/form_radio.h"
#include "settings/form_update.h"
#include "workspace/form_projet.h"
#include "workspace/form_start.h"
#include "workspace/text_helpers.h"

namespace {

// A value above zero is one set through SetScreenWidth; zero means none was set, and ScreenWidth
// then asks the primary screen.
int g_screenWidth = 0;

// Width of the panel holding the device button and the phase switch; AnchorControls keeps it flush
// with the right edge of the window.
constexpr int kPhaseUpdateWidth = 100;

// The pictures of the window are drawn here rather than shipped: plain shapes on a
// transparent ground are enough to tell the controls apart.
enum class TGlyph { Record, Pause, Stop, Mission, Preparation, Usb, UsbClose, Bluetooth, BtClose };

// Every shape is laid out in fractions of size, so one call serves the 32-pixel icons and the
// 40-pixel phase pictures; at size 32 the record disc starts 4.8 pixels in and is 22.4 pixels
// wide.
QPixmap DrawGlyph(TGlyph glyph, const QColor& colour, int size) {
    QPixmap pixmap(size, size);
    // The transparent ground means only the shape itself shows over the button or panel behind it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // With no pen the shapes are filled with the given colour and get no outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const double s = size;
    switch (glyph) {
        case TGlyph::Record:
            painter.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
            break;
        case TGlyph::Pause:
            painter.drawRect(QRectF(s * 0.2, s * 0.15, s * 0.22, s * 0.7));
            painter.drawRect(QRectF(s * 0.58, s * 0.15, s * 0.22, s * 0.7));
            break;
        case TGlyph::Stop:
            painter.drawRect(QRectF(s * 0.18, s * 0.18, s * 0.64, s * 0.64));
            break;
        case TGlyph::Mission: {
            // A rocket-like arrow pointing up: the mission.
            QPainterPath path;
            // The path runs clockwise from the tip: the head spans 0.2 to 0.8 of the width down to
            // 0.6 of the height, and the shaft spans 0.4 to 0.6 down to 0.92.
            path.moveTo(s * 0.5, s * 0.08);
            path.lineTo(s * 0.8, s * 0.6);
            path.lineTo(s * 0.6, s * 0.6);
            path.lineTo(s * 0.6, s * 0.92);
            path.lineTo(s * 0.4, s * 0.92);
            path.lineTo(s * 0.4, s * 0.6);
            path.lineTo(s * 0.2, s * 0.6);
            path.closeSubpath();
            painter.drawPath(path);
            break;
        }
        case TGlyph::Preparation:
            // A gear-like ring: the settings.
            painter.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.7, s * 0.7));
            // The inner disc is painted white, not cut out, so the ring shows a white centre on
            // any background.
            painter.setBrush(Qt::white);
            painter.drawEllipse(QRectF(s * 0.35, s * 0.35, s * 0.3, s * 0.3));
            break;
        case TGlyph::Usb:
        case TGlyph::UsbClose:
        case TGlyph::Bluetooth:
        case TGlyph::BtClose: {
            // The four connection pictures share one rounded tag and differ only in their text and
            // its colour.
            const bool usb = glyph == TGlyph::Usb || glyph == TGlyph::UsbClose;
            const bool close = glyph == TGlyph::UsbClose || glyph == TGlyph::BtClose;
            // The corner radius of 4 is in pixels, not a fraction of size, so it looks relatively
            // rounder on small pictures.
            painter.drawRoundedRect(QRectF(s * 0.05, s * 0.2, s * 0.9, s * 0.6), 4, 4);
            // Text is drawn with the pen, so the pen is set only after the tag is drawn, which
            // keeps the tag without an outline; red marks the close variants and white the open
            // ones.
            painter.setPen(close ? QColor(Qt::red) : QColor(Qt::white));
            QFont font = painter.font();
            font.setBold(true);
            // At size 32 this gives 9.6, truncated to a 9-pixel font.
            font.setPixelSize(static_cast<int>(s * 0.3));
            painter.setFont(font);
            painter.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, usb ? "USB" : "BT");
            break;
        }
    }
    return pixmap;
}

// The label is created with parent as its Qt parent, so it is deleted with that parent; the object
// name lets it be found by name.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

// Same pattern as MakeLabel, for the clickable pictures; the picture is centred in geometry, which
// may be larger than the picture.
TImage* MakeImage(QWidget* parent, const char* name, const QPixmap& picture, QRect geometry) {
    auto* image = new TImage(parent);
    image->setObjectName(name);
    image->setPixmap(picture);
    image->setAlignment(Qt::AlignCenter);
    image->setGeometry(geometry);
    return image;
}

TPanel* MakePanel(QWidget* parent, const char* name) {
    auto* panel = new TPanel(parent);
    panel->setObjectName(name);
    return panel;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// The main window knows three window states, as the other windows do: minimised wins over
// maximised, which wins over normal.
Qt::WindowStates SingleWindowState(Qt::WindowStates state) {
    // The order of the tests sets the priority: a state holding both minimised and maximised
    // yields minimised alone, and full screen is kept only when neither of those is set.
    if (state & Qt::WindowMinimized) return Qt::WindowMinimized;
    if (state & Qt::WindowMaximized) return Qt::WindowMaximized;
    if (state & Qt::WindowFullScreen) return Qt::WindowFullScreen;
    return Qt::WindowNoState;
}

// Captures the window's current position and size in the form that SaveWindowPositions writes to
// the settings file.
TWindowPlace PlaceOf(const QWidget* window) {
    return TWindowPlace{window->y(), window->x(), window->width(), window->height()};
}

// Position and size are applied as two separate calls.
void PlaceWindow(QWidget* window, const TWindowPlace& place) {
    window->move(place.Left, place.Top);
    window->resize(place.Width, place.Height);
}

// The measure window of a project type that has one kept in zobalu.ini; none for the others
// ("Pludo2" projects leave the section alone).
QWidget* PlacedMeasureWindow(const std::string& projectType) {
    if (projectType == "Ballon") return Form_8Measures;
    if (projectType == "Fusee") return Form_Measures_n;
    return nullptr;
}

}  // namespace

using form_base_detail::SetFontColour;

// A width above zero overrides the screen query in ScreenWidth; passing zero brings the query
// back.
void TForm_Base::SetScreenWidth(int width) {
    g_screenWidth = width;
}

int TForm_Base::ScreenWidth() {
    // Returns 0 when there is no primary screen; FormCreate then falls back to the narrowest
    // window width.
    if (g_screenWidth > 0) return g_screenWidth;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

// Defined here, where the recording file is a complete type.
TForm_Base::~TForm_Base() {
    // Closing the port runs the reader's last hand-over, if one is pending: it must not reach
    // this window while its members are being destroyed.
    SerialPort->SetOnRxData({});
    // This runs in the destructor body, before Qt deletes the child objects, so SerialPort still
    // exists here.
    SerialPort->Close();
}

TForm_Base::TForm_Base(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Base");
    setWindowTitle(QString::fromStdString(FCaptionText));
    // The size must be in place before BuildPhaseUpdate, which positions its panel from width().
    resize(kNarrowestWindowWidth, kWindowHeight);

    SerialPort = new TSerialPort(this);
    SerialPort->setObjectName("SerialPort");
    // The callback captures this; the destructor clears it before closing the port.
    SerialPort->SetOnRxData([this](TSerialPort* sender) { SerialPortRxData(sender); });

    // The widgets are created in this order: preparation title, preparation bar, mission title,
    // mission bar. Without the raise calls below, Label_Mission would lie over Panel_Preparation.
    // Every Build step must run before the connections and before FormCreate, which move and read
    // the widgets they create.
    BuildConnectionBlock();
    BuildPreparationBar();
    BuildMissionBar();
    BuildPhaseUpdate();
    BuildTimers();

    // The tool bars lie over the lower part of their title lines.
    Panel_Preparation->raise();
    Panel_Mission->raise();

    connect(BitBtn_Projet, &QPushButton::clicked, this, &TForm_Base::BitBtn_ProjetClick);
    connect(BitBtn_Radio, &QPushButton::clicked, this, &TForm_Base::BitBtn_RadioClick);
    connect(BitBtn_Mesures, &QPushButton::clicked, this, &TForm_Base::BitBtn_MesuresClick);
    connect(BitBtn_GSM, &QPushButton::clicked, this, &TForm_Base::BitBtn_GSMClick);
    connect(BitBtn_Protocole, &QPushButton::clicked, this, &TForm_Base::BitBtn_ProtocoleClick);
    connect(BitBtn_Calibration, &QPushButton::clicked, this, &TForm_Base::BitBtn_CalibrationClick);
    connect(Image_MissionPhase, &TImage::clicked, this, &TForm_Base::Image_MissionPhaseClick);
    connect(Image_PreparationPhase, &TImage::clicked, this,
            &TForm_Base::Image_PreparationPhaseClick);
    connect(BitBtn_Connexion, &QPushButton::clicked, this, &TForm_Base::BitBtn_ConnexionClick);
    connect(BitBtn_Bluetooth, &QPushButton::clicked, this, &TForm_Base::BitBtn_BluetoothClick);
    connect(Button_BTConnect, &QPushButton::clicked, this, &TForm_Base::Button_BTConnectClick);
    connect(SpeedButton_UpdateDevice, &QToolButton::clicked, this,
            &TForm_Base::SpeedButton_UpdateDeviceClick);
    connect(Image_RecordActivate, &TImage::clicked, this, &TForm_Base::Image_RecordActivateClick);
    connect(Image_PauseActivate, &TImage::clicked, this, &TForm_Base::Image_PauseActivateClick);
    connect(Image_PauseEnable, &TImage::clicked, this, &TForm_Base::Image_PauseEnableClick);
    connect(Image_StopActivate, &TImage::clicked, this, &TForm_Base::Image_StopActivateClick);
    connect(Button_ChronoReset, &QPushButton::clicked, this, &TForm_Base::Button_ChronoResetClick);
    connect(Button_RSSIRequest, &QPushButton::clicked, this, &TForm_Base::Button_RSSIRequestClick);
    // Moves are seen without a button held, over the panel and over every picture: a move over
    // a picture stops there, as the panel's own handler is for the space between them.
    Panel_Sequence->setMouseTracking(true);
    // Events from the panel and from each picture registered here all arrive in this window's
    // eventFilter.
    Panel_Sequence->installEventFilter(this);
    for (TImage* image : {Image_RecordDisable, Image_RecordActivate, Image_RecordEnable,
                          Image_PauseDisable, Image_PauseActivate, Image_PauseEnable,
                          Image_StopDisable, Image_StopActivate, Image_StopEnable}) {
        image->setMouseTracking(true);
        image->installEventFilter(this);
    }

    // Runs last, once every widget, list and timer exists, because it moves and sizes them.
    FormCreate();
}

void TForm_Base::BuildConnectionBlock() {
    SerialPortList = new TSerialPortList(this);
    SerialPortList->setObjectName("SerialPortList");
    // Only FTDI and CPX adapters are listed; native ports and Bluetooth ports are left out.
    SerialPortList->SetDetectNativePort(false);
    SerialPortList->SetDetectFTDI(true);
    SerialPortList->SetDetectCPX(true);
    SerialPortList->SetDetectBluetooth(false);
    // The list stays hidden; FormCreate later moves it back to a vertical position of 38 without
    // showing it.
    SerialPortList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SerialPortList->setGeometry(86, 38, 60, 22);
    SerialPortList->hide();

    BitBtn_Connexion = MakeButton(this, "BitBtn_Connexion", QString());
    BitBtn_Connexion->setGeometry(2, 20, 40, 46);
    // Both connection buttons carry the open variant of the same drawn tag that the hidden
    // pictures below use.
    BitBtn_Connexion->setIcon(DrawGlyph(TGlyph::Usb, QColor(0, 90, 170), 32));
    BitBtn_Connexion->setIconSize(QSize(32, 32));
    BitBtn_Connexion->setToolTip(QString::fromUtf8("Connexion à une carte Zobalu"));

    BitBtn_Bluetooth = MakeButton(this, "BitBtn_Bluetooth", QString());
    BitBtn_Bluetooth->setGeometry(44, 20, 40, 46);
    BitBtn_Bluetooth->setIcon(DrawGlyph(TGlyph::Bluetooth, QColor(0, 90, 170), 32));
    BitBtn_Bluetooth->setIconSize(QSize(32, 32));
    BitBtn_Bluetooth->setToolTip(QString::fromUtf8("Connexion à une station Zobalu"));

    Button_BTConnect = MakeButton(this, "Button_BTConnect", "Connexion");
    Button_BTConnect->setGeometry(148, 42, 34, 20);
    Button_BTConnect->hide();

    Label_DeviceType = MakeLabel(this, "Label_DeviceType", QString(), QRect(4, 2, 80, 16));
    SetFontColour(Label_DeviceType, Qt::gray);
    Label_DeviceConnected =
        MakeLabel(this, "Label_DeviceConnected", QString(), QRect(88, 2, 94, 16));
    SetFontColour(Label_DeviceConnected, Qt::lightGray);
    Label_Firmware = MakeLabel(this, "Label_Firmware", "Firmware : --.--", QRect(86, 20, 96, 16));
    SetFontColour(Label_Firmware, Qt::white);
    // The message label spans the same strip as the device type and device labels, x 2 to 182, so
    // it stays hidden until it is shown.
    Label_ConnexionMessage =
        MakeLabel(this, "Label_ConnexionMessage", QString(), QRect(2, 2, 180, 16));
    SetFontColour(Label_ConnexionMessage, Qt::red);
    Label_ConnexionMessage->hide();

    // The four open and close pictures sit hidden at the top-left corner; this file only creates
    // them and never places or shows them.
    const QRect store(0, 0, 32, 32);
    Image_USBOpen =
        MakeImage(this, "Image_USBOpen", DrawGlyph(TGlyph::Usb, QColor(0, 90, 170), 32), store);
    Image_USBClose = MakeImage(this, "Image_USBClose",
                               DrawGlyph(TGlyph::UsbClose, QColor(0, 90, 170), 32), store);
    Image_BTOpen = MakeImage(this, "Image_BTOpen",
                             DrawGlyph(TGlyph::Bluetooth, QColor(0, 90, 170), 32), store);
    Image_BtClose =
        MakeImage(this, "Image_BtClose", DrawGlyph(TGlyph::BtClose, QColor(0, 90, 170), 32), store);
    for (TImage* image : {Image_USBOpen, Image_USBClose, Image_BTOpen, Image_BtClose})
        image->hide();
}

void TForm_Base::BuildPreparationBar() {
    Label_Preparation =
        MakeLabel(this, "Label_Preparation", QString(), QRect(kToolBarLeft, 0, 600, 27));
    Label_Preparation->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Panel_Preparation = MakePanel(this, "Panel_Preparation");
    Panel_Preparation->setGeometry(kToolBarLeft, kToolBarTop, 600, kToolRowPitch);

    BitBtn_Projet = MakeButton(Panel_Preparation, "BitBtn_Projet", "    PROJET    ");
    BitBtn_Radio = MakeButton(Panel_Preparation, "BitBtn_Radio", "    RADIO");
    BitBtn_Mesures = MakeButton(Panel_Preparation, "BitBtn_Mesures", "    MESURES    ");
    BitBtn_GSM = MakeButton(Panel_Preparation, "BitBtn_GSM", "         GSM      ");
    BitBtn_Protocole = MakeButton(Panel_Preparation, "BitBtn_Protocole", "   PROTOCOLE ");
    BitBtn_Calibration = MakeButton(Panel_Preparation, "BitBtn_Calibration", "  CALIBRATION");
    // Kept for the windows they open, which are reached from elsewhere; not part of the bar.
    BitBtn_Protocole->hide();
    BitBtn_Calibration->hide();
}

void TForm_Base::BuildMissionBar() {
    Label_Mission = MakeLabel(this, "Label_Mission", QString(), QRect(kToolBarLeft, 0, 600, 27));
    Label_Mission->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Panel_Mission = MakePanel(this, "Panel_Mission");
    Panel_Mission->setGeometry(kToolBarLeft, kToolBarTop, 600, kToolRowPitch);
    Panel_Mission->hide();

    // Record, pause and stop: at each place a greyed picture with an active one and an idle one
    // stacked on it (greyed at the bottom, idle on top).
    Panel_Sequence = MakePanel(Panel_Mission, "Panel_Sequence");
    // The panel is disabled from the start, so the record, pause and stop pictures take no clicks
    // until it is enabled.
    Panel_Sequence->setEnabled(false);
    const QColor grey(170, 170, 170);
    struct TPlace {
        TGlyph glyph;
        QColor active;
        QColor idle;
    };
    const TPlace places[3] = {{TGlyph::Record, QColor(230, 0, 0), QColor(150, 40, 40)},
                              {TGlyph::Pause, QColor(0, 110, 230), QColor(40, 70, 150)},
                              {TGlyph::Stop, QColor(20, 20, 20), QColor(90, 90, 90)}};
    // Pointers to the member fields let the loop below store each new picture in its field. Row p
    // is record, pause or stop; column layer is greyed, active or idle.
    TImage** pictures[3][3] = {{&Image_RecordDisable, &Image_RecordActivate, &Image_RecordEnable},
                               {&Image_PauseDisable, &Image_PauseActivate, &Image_PauseEnable},
                               {&Image_StopDisable, &Image_StopActivate, &Image_StopEnable}};
    const char* names[3][3] = {
        {"Image_RecordDisable", "Image_RecordActivate", "Image_RecordEnable"},
        {"Image_PauseDisable", "Image_PauseActivate", "Image_PauseEnable"},
        {"Image_StopDisable", "Image_StopActivate", "Image_StopEnable"}};
    for (int p = 0; p < 3; ++p) {
        // The places stand 45 pixels apart: record, pause and stop sit at x 4, 49 and 94, each 36
        // pixels square.
        const QRect where(4 + p * 45, 2, 36, 36);
        // This array is indexed by layer, so layer 0 is greyed, 1 active and 2 idle, matching the
        // columns of pictures and names.
        const QColor colours[3] = {grey, places[p].active, places[p].idle};
        for (int layer = 0; layer < 3; ++layer) {
            TImage* image = MakeImage(Panel_Sequence, names[p][layer],
                                      DrawGlyph(places[p].glyph, colours[layer], 32), where);
            // Only the greyed picture starts visible; the two clickable layers get the hand cursor
            // and wait hidden.
            if (layer > 0) {
                image->setCursor(Qt::PointingHandCursor);
                image->hide();
            }
            *pictures[p][layer] = image;
        }
    }
    Image_RecordDisable->setToolTip("Enregistrement en cours");
    Image_RecordActivate->setToolTip("Enregistrer");
    Image_PauseActivate->setToolTip("Pause");
    Image_StopActivate->setToolTip(QString::fromUtf8("Arrêter"));

    Panel_Indic = MakePanel(Panel_Mission, "Panel_Indic");
    Label_TramesRecues = MakeLabel(Panel_Indic, "Label_TramesRecues", "00000", QRect(2, 2, 55, 18));
    Label_TramesRecues->setToolTip("Trames");
    Label_FramesRateValue =
        MakeLabel(Panel_Indic, "Label_FramesRateValue", "-----", QRect(62, 2, 50, 18));
    Label_FramesRateValue->setToolTip(
        QString::fromUtf8("Taux de bonne réception pendant la dernière minute"));
    Label_FramesRatePourcent =
        MakeLabel(Panel_Indic, "Label_FramesRatePourcent", "%", QRect(114, 2, 20, 18));
    // Its range and its full starting value are set in FormCreate.
    ColorProgress_Memory = new QProgressBar(Panel_Indic);
    ColorProgress_Memory->setObjectName("ColorProgress_Memory");
    ColorProgress_Memory->setTextVisible(false);
    ColorProgress_Memory->setGeometry(2, 24, 136, 12);

    Panel_Chrono = MakePanel(Panel_Mission, "Panel_Chrono");
    Label_Chrono = MakeLabel(Panel_Chrono, "Label_Chrono", "00:00:00", QRect(4, 4, 80, 32));
    QFont chronoFont = Label_Chrono->font();
    // The timer text is three points larger than the default font, and bold.
    chronoFont.setPointSize(chronoFont.pointSize() + 3);
    chronoFont.setBold(true);
    Label_Chrono->setFont(chronoFont);
    Button_ChronoReset = MakeButton(Panel_Chrono, "Button_ChronoReset", "R");
    Button_ChronoReset->setGeometry(100, 8, 32, 24);
    Button_ChronoReset->setToolTip("RESET");

    Panel_GSM = MakePanel(Panel_Mission, "Panel_GSM");
    Label_SMSSent = MakeLabel(Panel_GSM, "Label_SMSSent", "0", QRect(4, 2, 30, 18));
    Label_SMSToSend = MakeLabel(Panel_GSM, "Label_SMSToSend", "0", QRect(40, 2, 30, 18));
    Label_NextSMSChrono =
        MakeLabel(Panel_GSM, "Label_NextSMSChrono", "888888888", QRect(4, 20, 132, 18));

    Panel_Parameters = MakePanel(Panel_Mission, "Panel_Parameters");
    Label_BoardId = MakeLabel(Panel_Parameters, "Label_BoardId", "xxxx-xxx", QRect(4, 2, 132, 18));
    Label_Frequency =
        MakeLabel(Panel_Parameters, "Label_Frequency", "xxx.xxx MHz", QRect(4, 20, 132, 18));

    Panel_Radio = MakePanel(Panel_Mission, "Panel_Radio");
    Label_RSSI = MakeLabel(Panel_Radio, "Label_RSSI", "-88dBm", QRect(4, 2, 60, 16));
    Button_RSSIRequest = MakeButton(Panel_Radio, "Button_RSSIRequest", "?");
    Button_RSSIRequest->setGeometry(112, 2, 24, 18);
    Button_RSSIRequest->setToolTip(QString::fromUtf8("Lecture puissance radio reçue"));
    Button_RSSIRequest->setEnabled(false);
    LEDMeter = new TLEDMeter(Panel_Radio);
    LEDMeter->setObjectName("LEDMeter");
    LEDMeter->setGeometry(3, 24, 134, 12);
    // The scale runs from 0 to 100, with colour sections changing at 60 and 90; the position
    // starts at the top of the scale.
    LEDMeter->Minimum = 0;
    LEDMeter->Maximum = 100;
    LEDMeter->NumDigits = 22;
    LEDMeter->SingleLED = true;
    LEDMeter->Section2Value = 60;
    LEDMeter->Section3Value = 90;
    LEDMeter->Section1Color = QColor(102, 255, 0);
    LEDMeter->Section2Color = QColor(255, 149, 4);
    LEDMeter->Section3Color = QColor(255, 0, 0);
    LEDMeter->SetPosition(100);

    Panel_ExtData = MakePanel(Panel_Mission, "Panel_ExtData");
    Label_ExternSerialDataUsage =
        MakeLabel(Panel_ExtData, "Label_ExternSerialDataUsage", "NON", QRect(4, 2, 132, 18));
    Label_PortRedirection =
        MakeLabel(Panel_ExtData, "Label_PortRedirection", "COM---", QRect(4, 20, 132, 18));
    Label_PortRedirection->hide();

    // Each mission panel gets a raised frame; the two bar panels themselves get none here.
    for (TPanel* item : {Panel_Sequence, Panel_Indic, Panel_Chrono, Panel_GSM, Panel_Parameters,
                         Panel_Radio, Panel_ExtData})
        item->setFrameStyle(QFrame::Panel | QFrame::Raised);
}

void TForm_Base::BuildTimers() {
    // Timers are created stopped: only their interval is set, and nothing in this file starts
    // them.
    const auto makeTimer = [this](const char* name, int interval) {
        auto* timer = new QTimer(this);
        timer->setObjectName(name);
        timer->setInterval(interval);
        return timer;
    };
    Timer_Chrono = makeTimer("Timer_Chrono", 1000);
    Timer_CloseFile = makeTimer("Timer_CloseFile", 1000);
    Timer_StatisticsModCONT = makeTimer("Timer_StatisticsModCONT", 1000);
    // The SMS timer fires every 30 seconds; the other three fire every second.
    Timer_NodalSMS = makeTimer("Timer_NodalSMS", 30000);
    connect(Timer_Chrono, &QTimer::timeout, this, &TForm_Base::Timer_ChronoTimer);
    connect(Timer_CloseFile, &QTimer::timeout, this, &TForm_Base::Timer_CloseFileTimer);
    connect(Timer_StatisticsModCONT, &QTimer::timeout, this,
            &TForm_Base::Timer_StatisticsModCONTTimer);
    connect(Timer_NodalSMS, &QTimer::timeout, this, &TForm_Base::Timer_NodalSMSTimer);
}

void TForm_Base::BuildPhaseUpdate() {
    Panel_PhaseUpdate = MakePanel(this, "Panel_PhaseUpdate");
    // At this point width() is the narrowest window width set in the constructor; AnchorControls
    // moves the panel once the real width is known.
    Panel_PhaseUpdate->setGeometry(width() - kPhaseUpdateWidth, 0, kPhaseUpdateWidth,
                                   kWindowHeight);

    SpeedButton_UpdateDevice = new QToolButton(Panel_PhaseUpdate);
    SpeedButton_UpdateDevice->setObjectName("SpeedButton_UpdateDevice");
    SpeedButton_UpdateDevice->setGeometry(4, 14, 40, 40);
    SpeedButton_UpdateDevice->setIcon(DrawGlyph(TGlyph::Preparation, QColor(90, 90, 90), 32));
    SpeedButton_UpdateDevice->setIconSize(QSize(32, 32));
    SpeedButton_UpdateDevice->setToolTip(QString::fromUtf8("Paramétrer le matériel connecté."));

    Panel_Tools = MakePanel(Panel_PhaseUpdate, "Panel_Tools");
    Panel_Tools->setGeometry(48, 9, 50, 50);
    Panel_Tools->setFrameStyle(QFrame::Box | QFrame::Raised);

    // Both phase pictures share this rectangle, and only one of them is shown at a time.
    const QRect picture(3, 3, 44, 44);
    Image_MissionPhase = MakeImage(Panel_Tools, "Image_MissionPhase",
                                   DrawGlyph(TGlyph::Mission, QColor(200, 60, 0), 40), picture);
    Image_MissionPhase->setCursor(Qt::PointingHandCursor);
    // This picture is visible during the mission phase, so its tooltip names the phase that a
    // click leads to: Image_MissionPhaseClick enters preparation.
    Image_MissionPhase->setToolTip(QString::fromUtf8("Entrer en mode Préparation"));
    Image_PreparationPhase =
        MakeImage(Panel_Tools, "Image_PreparationPhase",
                  DrawGlyph(TGlyph::Preparation, QColor(0, 120, 60), 40), picture);
    Image_PreparationPhase->setCursor(Qt::PointingHandCursor);
    Image_PreparationPhase->setToolTip(QString::fromUtf8("Entrer dans le mode Mission"));
    // Hidden at first, so the mission picture shows until a phase is entered.
    Image_PreparationPhase->hide();
}

void TForm_Base::FormCreate() {
    const int screenWidth = ScreenWidth();
    move(0, 0);
    // The width is the screen width less 4 when that is larger than the narrowest width, else the
    // narrowest: a 1920-pixel screen gives 1916, and no screen gives kNarrowestWindowWidth.
    resize(screenWidth - 4 > kNarrowestWindowWidth ? screenWidth - 4 : kNarrowestWindowWidth,
           kWindowHeight);
    // A hidden window gets no resize event: follow the new width now. The tool bars keep the
    // layout given below until the user resizes the window.
    AnchorControls(false);

    // Both bars go back to their first position, whatever AnchorControls left.
    Panel_Preparation->move(kToolBarLeft, kToolBarTop);
    Panel_Mission->move(kToolBarLeft, kToolBarTop);
    SerialPortList->move(SerialPortList->x(), 38);
    Button_BTConnect->move(Button_BTConnect->x(), 42);

    FFilesOpen = false;
    ColorProgress_Memory->setRange(0, 10000000);
    ColorProgress_Memory->setValue(10000000);
    FDeviceKind = dkNone;
    FLinkMedium = lmNone;
    FRocketRecState = 7;

    // The lists are kept in display order; LayOutToolItems places their entries in this order, row
    // by row.
    FPreparationItems = {BitBtn_Projet, BitBtn_Radio, BitBtn_Mesures, BitBtn_GSM};
    FMissionItems = {Panel_Sequence,   Panel_Indic, Panel_Chrono, Panel_GSM,
                     Panel_Parameters, Panel_Radio, Panel_ExtData};
    // Each list starts as a single row: item k sits at k times the column pitch, plus one.
    for (std::size_t k = 0; k < FPreparationItems.size(); ++k)
        FPreparationItems[k]->setGeometry(static_cast<int>(k) * kToolColumnPitch + 1, 1,
                                          kToolItemWidth, kToolItemHeight);
    for (std::size_t k = 0; k < FMissionItems.size(); ++k)
        FMissionItems[k]->setGeometry(static_cast<int>(k) * kToolColumnPitch + 1, 1, kToolItemWidth,
                                      kToolItemHeight);

    // These counts match the preparation bar, four buttons in a single row.
    FToolItemCount = 4;
    FToolColumns = 4;
    FToolRows = 1;

    // At least one column of the tool bar must fit between the connection block and the
    // phase switch.
    setMinimumWidth(Panel_Preparation->x() + Panel_PhaseUpdate->width() + kToolColumnPitch + 1);

    Pause(1000);
}

void TForm_Base::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Real resizes run the bar handlers; FormCreate passes false instead.
    AnchorControls(true);
}

void TForm_Base::AnchorControls(bool runHandlers) {
    Panel_PhaseUpdate->move(width() - Panel_PhaseUpdate->width(), 0);
    // Clamped at zero, so a window narrower than its fixed parts still yields a valid width.
    const int barWidth = std::max(0, width() - kToolBarLeft - Panel_PhaseUpdate->width());
    Label_Preparation->resize(barWidth, Label_Preparation->height());
    Label_Mission->resize(barWidth, Label_Mission->height());
    // Only a change of width runs a bar's handler: its height is the handler's own doing.
    if (Panel_Preparation->width() != barWidth) {
        // Only the width changes here; the bar's height is set from the row count in
        // Panel_PreparationResize.
        Panel_Preparation->resize(barWidth, Panel_Preparation->height());
        if (runHandlers) Panel_PreparationResize();
    }
    if (Panel_Mission->width() != barWidth) {
        Panel_Mission->resize(barWidth, Panel_Mission->height());
        if (runHandlers) Panel_MissionResize();
    }
}

bool TForm_Base::StepToolColumns(int barWidth) {
    // fit counts the whole columns that fit in the bar. With fit 3 and four columns, the count
    // drops to 3 and the rows become 4 / 3 + 1 = 2. With fit 6 and four columns, it rises to 5; a
    // later fit of 6 leaves it there, since 5 + 1 is not below 6.
    const int fit = barWidth / kToolColumnPitch;
    // A bar narrower than one column changes nothing, which also keeps the column count, and the
    // division below, away from zero.
    if (fit <= 0) return false;
    // One step per resize: the count settles over the resize events of a drag, and stays
    // put while it is fit - 1 or fit.
    if (FToolColumns > fit)
        --FToolColumns;
    else if (FToolColumns + 1 < fit)
        ++FToolColumns;
    else
        return false;
    // Rows are the item count divided by the columns, rounded up: 7 items in 3 columns give 2 + 1
    // = 3 rows.
    FToolRows = FToolItemCount / FToolColumns + (FToolItemCount % FToolColumns != 0 ? 1 : 0);
    return true;
}

// Items are placed row by row, left to right, until count is reached; since the row count is
// rounded up, every item below count finds a cell.
void TForm_Base::LayOutToolItems(QWidget* const* items, int count) {
    int next = 0;
    for (int r = 0; r < FToolRows; ++r)
        for (int c = 0; c < FToolColumns && next < count; ++c)
            items[next++]->move(c * kToolColumnPitch + 1, r * kToolRowPitch + 1);
}

void TForm_Base::Panel_PreparationResize() {
    // Only the bar of the current phase lays itself out; the other bar keeps its item positions
    // until its phase is entered and a width change follows.
    if (FPhase != mpPreparation) return;
    if (!StepToolColumns(Panel_Preparation->width())) return;
    // The bar is exactly as tall as its rows, each kToolRowPitch high.
    Panel_Preparation->resize(Panel_Preparation->width(), FToolRows * kToolRowPitch);
    // The window height is set to hold just the bar and its title line. The width is unchanged, so
    // the resize this causes does not make AnchorControls run this handler again.
    resize(width(), Panel_Preparation->height() + Label_Preparation->height() + 1);
    // The count is limited to the list's size, so LayOutToolItems never reads past the list.
    LayOutToolItems(FPreparationItems.data(),
                    std::min(FToolItemCount, static_cast<int>(FPreparationItems.size())));
}

void TForm_Base::Panel_MissionResize() {
    if (FPhase != mpMission) return;
    if (!StepToolColumns(Panel_Mission->width())) return;
    Panel_Mission->resize(Panel_Mission->width(), FToolRows * kToolRowPitch);
    // Unlike the preparation bar, the mission bar sets only a minimum height, so the window may
    // stay taller than its rows.
    setMinimumHeight(Panel_Mission->height() + Label_Mission->height() + 1);
    LayOutToolItems(FMissionItems.data(),
                    std::min(FToolItemCount, static_cast<int>(FMissionItems.size())));
}

void TForm_Base::EnterMissionPhase() {
    TraceCall("EnterMissionPhase");
    // The phase is set first, because the resize handlers check it and ignore the bar of the other
    // phase.
    FPhase = mpMission;
    Form_8Measures->StopTestMeasures();
    BitBtn_Connexion->setToolTip(QString::fromUtf8("Connexion à une station Zobalu"));
    BitBtn_Bluetooth->setEnabled(true);

    Image_MissionPhase->show();
    Image_PreparationPhase->hide();
    Panel_Tools->setFrameStyle(QFrame::Box | QFrame::Raised);  // raised outside, lowered inside

    Label_Preparation->hide();
    Label_Mission->show();
    Panel_Mission->show();
    Panel_Preparation->hide();

    Form_Radio->hide();
    Form_GSM->hide();
    Form_Projet->hide();

    const std::string& type = Form_Start->FProjectType;
    // Only balloon and rocket projects adjust the mission bar. Pludo2 hides it entirely, and any
    // other type leaves it shown as above.
    if (type == "Ballon" || type == "Fusee") {
        const bool balloon = type == "Ballon";
        Panel_Mission->show();
        // Balloons show the reception rate, rockets the room left in the sample buffer and
        // the signal-strength request.
        Label_FramesRateValue->setVisible(balloon);
        Label_FramesRatePourcent->setVisible(balloon);
        ColorProgress_Memory->setVisible(!balloon);
        // When the rate labels are hidden, the frame count label takes the whole row, 110 pixels
        // instead of 55.
        Label_TramesRecues->resize(balloon ? 55 : 110, Label_TramesRecues->height());
        LEDMeter->resize(balloon ? 134 : 124, LEDMeter->height());
        Button_RSSIRequest->setVisible(!balloon);
        if (balloon) {
            Form_8Measures->SetMissionLayout();
            Form_localisation->show();
        } else {
            Form_Measures_n->SetMissionLayout();
            Form_localisation->hide();
        }
    } else if (type == "Pludo2") {
        Panel_Mission->hide();
    }

    // The counts are reset to one row holding all seven panels. No layout runs here, so the panels
    // stay where they were last placed until a width change calls Panel_MissionResize.
    FToolItemCount = 7;
    FToolRows = 1;
    FToolColumns = 7;
}

void TForm_Base::EnterPreparationPhase() {
    TraceCall("EnterPreparationPhase");
    // Set before the bars change, for the same reason as in EnterMissionPhase.
    FPhase = mpPreparation;
    BitBtn_Connexion->setToolTip(QString::fromUtf8("Connexion à une carte Zobalu"));
    BitBtn_Bluetooth->setEnabled(false);

    Image_MissionPhase->hide();
    Image_PreparationPhase->show();
    Panel_Tools->setFrameStyle(QFrame::Box | QFrame::Sunken);  // lowered outside, raised inside

    Label_Preparation->show();
    Label_Mission->hide();
    Panel_Mission->hide();
    Panel_Preparation->show();

    const std::string& type = Form_Start->FProjectType;
    // Pludo2 projects share the eight-measure window with balloons; every type hides the
    // localisation window in this phase.
    if (type == "Ballon") {
        Form_8Measures->SetPreparationLayout();
        Form_localisation->hide();
    } else if (type == "Fusee") {
        Form_Measures_n->SetPreparationLayout();
        Form_localisation->hide();
    } else if (type == "Pludo2") {
        Form_8Measures->SetPreparationLayout();
        Form_localisation->hide();
        // Nothing here enables it again, also for a project of another type opened later.
        BitBtn_Radio->setEnabled(false);
    }

    // Back to one row of the four preparation buttons, again without a layout run, as in
    // EnterMissionPhase.
    FToolItemCount = 4;
    FToolRows = 1;
    FToolColumns = 4;
}

void TForm_Base::Image_MissionPhaseClick() {
    // Positions are saved before the phase change, while the mission windows still hold the places
    // the user gave them.
    SaveWindowPositions();
    EnterPreparationPhase();
}

void TForm_Base::Image_PreparationPhaseClick() {
    // Window positions are restored only when a project is opened.
    EnterMissionPhase();
}

void TForm_Base::RestoreWindowPositions() {
    TraceCall("RestoreWindowPositions");
    // The settings file lives under the start window's user directory; a missing entry falls back
    // to a place computed from this window's height.
    const TIniFile ini(SettingsIniPath(Form_Start->FUserDir));
    // Types other than balloon and rocket skip the measure window; the localisation window is
    // placed for every type.
    if (QWidget* measures = PlacedMeasureWindow(Form_Start->FProjectType))
        PlaceWindow(measures,
                    ReadWindowPlace(ini, kMeasuresSection, DefaultMeasuresPlace(height())));
    PlaceWindow(Form_localisation,
                ReadWindowPlace(ini, kLocalisationSection, DefaultLocalisationPlace(height())));
}

void TForm_Base::PlaceWindowsAtDefaults() {
    // Both measure windows are placed, whatever the project type.
    PlaceWindow(Form_8Measures, DefaultMeasuresPlace(height()));
    PlaceWindow(Form_Measures_n, DefaultMeasuresPlace(height()));
    PlaceWindow(Form_localisation, DefaultLocalisationPlace(height()));
}

void TForm_Base::SaveWindowPositions() {
    TraceCall("SaveWindowPositions");
    // Not const, unlike in RestoreWindowPositions, because it is written to.
    TIniFile ini(SettingsIniPath(Form_Start->FUserDir));
    // Written whether or not the windows are visible.
    if (const QWidget* measures = PlacedMeasureWindow(Form_Start->FProjectType))
        WriteWindowPlace(ini, kMeasuresSection, PlaceOf(measures));
    WriteWindowPlace(ini, kLocalisationSection, PlaceOf(Form_localisation));
    // Called once, after both sections have been set.
    ini.UpdateFile();
}

void TForm_Base::BitBtn_ProjetClick() {
    // Shown but not raised or activated, unlike the radio and GSM windows.
    Form_Projet->setVisible(true);
}

void TForm_Base::BitBtn_RadioClick() {
    Form_Radio->show();
    Form_Radio->raise();
    Form_Radio->activateWindow();
}

void TForm_Base::BitBtn_MesuresClick() {
    const std::string& type = Form_Start->FProjectType;
    // Balloon and Pludo2 projects open the eight-measure window and rockets the n-measure one; any
    // other type opens nothing.
    if (type == "Ballon" || type == "Pludo2")
        Form_8Measures->setVisible(true);
    else if (type == "Fusee")
        Form_Measures_n->setVisible(true);
}

void TForm_Base::BitBtn_GSMClick() {
    Form_GSM->show();
    Form_GSM->raise();
    Form_GSM->activateWindow();
    // The file may have changed since the project was loaded.
    Form_GSM->ReadGSMFile();
    Form_GSM->ShowGSMConfig();
}

void TForm_Base::BitBtn_ProtocoleClick() {
    Form_protocole->show();
    Form_protocole->raise();
    Form_protocole->activateWindow();
}

void TForm_Base::BitBtn_CalibrationClick() {
    Form_Calibration->setVisible(true);
}

void TForm_Base::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only window-state changes are passed on; every other change event goes no further than the
    // base handler.
    if (event->type() == QEvent::WindowStateChange) FormWindowStateChange();
}

void TForm_Base::FormWindowStateChange() {
    // The windows that work alongside the bar follow it; the rocket measure window, the
    // project dialog and the protocol editor keep their own state.
    const Qt::WindowStates state = SingleWindowState(windowState());
    QWidget* const followers[] = {Form_8Measures, Form_localisation, Form_Radio, Form_GSM};
    // A follower that has not been created yet is a null pointer and is skipped.
    for (QWidget* window : followers)
        if (window != nullptr) window->setWindowState(state);
}

void TForm_Base::closeEvent(QCloseEvent* event) {
    // FormClose runs before the base handler, which accepts the event, so the close always goes
    // through.
    FormClose();
    QWidget::closeEvent(event);
}

void TForm_Base::FormClose() {
    // A rocket record still open is stopped and saved first, and an acquisition under way ends.
    Form_Measures_n->EndAcquisitionForExit();
    // Tell the station we leave before the line goes away; its answer does not matter.
    CloseLink();
    // The eight-measure window's external port is closed only if it is open.
    if (Form_8Measures->SerialPort_Ext->Active()) Form_8Measures->SerialPort_Ext->Close();
    // A recording still open, or whose close is due within the second, is closed and merged
    // now: the timer will not fire again.
    CloseRecordFiles();
    // Positions are saved after the records are closed, using the project type the start window
    // still holds.
    SaveWindowPositions();
    // The start window is the application's main window: closing it ends the program.
    Form_Start->close();
}
