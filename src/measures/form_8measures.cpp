// The balloon measure window: its controls, the channel columns, the name editor and colours,
// the layouts of the two phases, the device icons and the blink and message timers.

#include "measures/form_8measures.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "app/call_trace.h"
#include "app/colour_dialog.h"
#include "app/controls.h"
#include "app/forms.h"
#include "console/console_types.h"
#include "console/form_base.h"
#include "measures/balloon_line_series.h"
#include "measures/measure_look.h"
#include "serial/serial_port.h"
#include "serial/serial_port_list.h"
#include "settings/form_protocole.h"
#include "settings/form_settings_look.h"
#include "workspace/form_start.h"

namespace {

// Fixed colours of the channel columns and the button bar; kButtonsColour and kButtonsBlink are
// the two colours Timer_BlinkTimer swaps while the window holds unsaved changes.
constexpr unsigned kNavy = 0x800000;
constexpr unsigned kBlack = 0x000000;
constexpr unsigned kSilver = 0xC0C0C0;
constexpr unsigned kDimmedTag = 0xD2A7A6;
constexpr unsigned kButtonsColour = 0xE1E1E1;
constexpr unsigned kButtonsBlink = 0x808080;

// Indexed by column number from 1, so entry 0 sits before column 1 and the column loops here never
// read it; FormCreate copies the table into FPalette.
constexpr std::array<unsigned, 11> kDefaultPalette = {
    0,        0x0000FF, 0x00FF00, 0xFFFF00, 0xFF00FF, 0x000080,
    0xC0DCC0, 0xF0CAA6, 0x800080, 0x65AEF6, 0xC0C0C0,
};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Only the WindowText role of the widget's palette changes, the role a label draws its text in;
// the other roles keep their values.
void SetFontColour(QWidget* widget, unsigned colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, ToolkitColour(colour));
    widget->setPalette(palette);
}

// The Window role is the one PanelColour reads back, which lets Timer_BlinkTimer tell which of its
// two colours the bar shows.
void SetPanelColour(QWidget* panel, unsigned colour) {
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, ToolkitColour(colour));
    panel->setPalette(palette);
}

// Timer_BlinkTimer compares this value with kButtonsColour to choose the next colour of the bar.
unsigned PanelColour(const QWidget* panel) {
    return ToolkitValue(panel->palette().color(QPalette::Window));
}

// A 32 by 32 image filled with one colour, placed at left and 6 inside parent and left hidden;
// callers move it when it belongs on another row.
TImage* MenuIcon(QWidget* parent, const char* name, const QColor& colour, int left,
                 const QString& hint = QString()) {
    auto* image = new TImage(parent);
    image->setObjectName(name);
    image->setGeometry(left, 6, 32, 32);
    QPixmap pixmap(32, 32);
    pixmap.fill(colour);
    image->setPixmap(pixmap);
    image->setToolTip(hint);
    image->hide();
    return image;
}

// Changing a window's flags re-creates it: done only when they change.
void SetBorderIcons(QWidget* window, Qt::WindowFlags icons) {
    // Only the system menu, min/max and close hints are replaced by icons; every other flag stays,
    // and CustomizeWindowHint with WindowTitleHint keep the title bar. With icons set to
    // WindowMinMaxButtonsHint the close box and system menu go.
    const Qt::WindowFlags borders =
        Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    const Qt::WindowFlags flags =
        (window->windowFlags() & ~borders) | Qt::CustomizeWindowHint | Qt::WindowTitleHint | icons;
    if (flags != window->windowFlags()) window->setWindowFlags(flags);
}

QGroupBox* Group(QWidget* parent, const char* name, const QString& caption, const QRect& place) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(place);
    return box;
}

}  // namespace

using measure_look::ColumnLabel;

// The controls are all built before FormCreate sets the state fields and resets the graphs.
TForm_8Measures::TForm_8Measures(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_8Measures");
    setWindowTitle(QString::fromUtf8("ZOBALU - Mesures"));
    // Sized before the controls are built, because BuildControls places the button bar at height()
    // - 35, which is 608 for a height of 643.
    resize(1161, 643);
    BuildControls();
    FormCreate();
}

void TForm_8Measures::BuildControls() {
    Panel_Menu = new TPanel(this);
    Panel_Menu->setObjectName("Panel_Menu");
    Panel_Menu->setGeometry(0, 0, 1161, 86);
    SetPanelColour(Panel_Menu, 0xFFFFFF);
    // The board on the left of the bar's centre, the station on its right: here, the centre of
    // the free space right of the settings groups.
    using settings_look::MakeDeviceImage;
    using settings_look::TDevicePicture;
    using settings_look::TDeviceState;
    // The three pictures of one device share a single place, board at 1040 and station at 1090,
    // both 6 from the top; the Show methods keep one of each three visible.
    const auto device = [this](const char* name, TDevicePicture picture, TDeviceState state) {
        const int left = picture == TDevicePicture::Board ? 1040 : 1090;
        return MakeDeviceImage(Panel_Menu, name, picture, state, left, 6);
    };
    Image_BoardConnected =
        device("Image_BoardConnected", TDevicePicture::Board, TDeviceState::Connected);
    Image_BoardNoConnected =
        device("Image_BoardNoConnected", TDevicePicture::Board, TDeviceState::NotConnected);
    Image_BoardNoConnected->setToolTip(QString::fromUtf8("Zobalu non connecté"));
    Image_BoardToUpdate =
        device("Image_BoardToUpdate", TDevicePicture::Board, TDeviceState::ToUpdate);
    Image_StationConnected =
        device("Image_StationConnected", TDevicePicture::Station, TDeviceState::Connected);
    Image_StationNoConnected =
        device("Image_StationNoConnected", TDevicePicture::Station, TDeviceState::NotConnected);
    Image_StationNoConnected->setToolTip(
        QString::fromUtf8("Station non concernée par ces paramètres"));
    Image_StationToUpdate =
        device("Image_StationToUpdate", TDevicePicture::Station, TDeviceState::ToUpdate);
    // Both devices start as not connected; FormActivate switches the pictures once the kind of
    // device is known.
    Image_BoardNoConnected->show();
    Image_StationNoConnected->show();
    const QColor blue(0x30, 0x60, 0xC0);
    // Save and Reload sit on a second row at 46, under the board and station pictures.
    Image_Save = MenuIcon(Panel_Menu, "Image_Save", blue, 1040, QStringLiteral("Save"));
    Image_Save->move(1040, 46);
    Image_Open = MenuIcon(Panel_Menu, "Image_Open", blue, 1090, QStringLiteral("Reload"));
    Image_Open->move(1090, 46);
    // A click on the Save picture runs the same handler as the Enregistrer button.
    connect(Image_Save, &TImage::clicked, this, &TForm_8Measures::BitBtn_SaveClick);

    BuildSettingsGroups();

    GroupBox_Channels = Group(this, "GroupBox_Channels", QString::fromUtf8("Voies de mesures"),
                              QRect(4, 87, 1153, 109));
    Panel_Channels = new TPanel(GroupBox_Channels);
    Panel_Channels->setObjectName("Panel_Channels");
    Panel_Channels->setGeometry(4, 16, 1145, 88);
    // The filter turns a left release on the bare panel into Panel_ChannelsClick, which stores a
    // pending name edit.
    Panel_Channels->installEventFilter(this);
    Edit_ChannelName = new QLineEdit(Panel_Channels);
    Edit_ChannelName->setObjectName("Edit_ChannelName");
    Edit_ChannelName->setGeometry(0, 22, 83, 23);
    Edit_ChannelName->setMaxLength(10);
    // The names go into the board's "$DCN" command, one field each.
    Edit_ChannelName->setValidator(
        new TCommandTextValidator(QStringLiteral(","), Edit_ChannelName));
    Edit_ChannelName->hide();
    // The filter catches Escape in the editor, which drops the typed text instead of storing it.
    Edit_ChannelName->installEventFilter(this);
    // Return stores the edited name through the same path as a key press of '\r'.
    connect(Edit_ChannelName, &QLineEdit::returnPressed, this,
            [this] { Edit_ChannelNameKeyPress('\r'); });

    BuildTramesGroup();

    Panel_Buttons = new TPanel(this);
    Panel_Buttons->setObjectName("Panel_Buttons");
    SetPanelColour(Panel_Buttons, kButtonsColour);
    BitBtn_Annuler = new QPushButton(QStringLiteral("Annuler"), Panel_Buttons);
    BitBtn_Annuler->setObjectName("BitBtn_Annuler");
    BitBtn_Annuler->setGeometry(8, 4, 100, 27);
    // Escape cancels the window in the preparation phase; SetMissionLayout clears this shortcut
    // and SetPreparationLayout sets it again.
    BitBtn_Annuler->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(BitBtn_Annuler, &QPushButton::clicked, this, &TForm_8Measures::BitBtn_AnnulerClick);
    BitBtn_Save = new QPushButton(QStringLiteral("&Enregistrer"), Panel_Buttons);
    BitBtn_Save->setObjectName("BitBtn_Save");
    BitBtn_Save->setGeometry(120, 4, 100, 27);
    connect(BitBtn_Save, &QPushButton::clicked, this, &TForm_8Measures::BitBtn_SaveClick);
    Label_Message = new TLabel(QString(), Panel_Buttons);
    Label_Message->setObjectName("Label_Message");
    Label_Message->setGeometry(400, 6, 300, 22);
    SetFontColour(Label_Message, 0x008000);
    Label_Message->hide();
    // A first place only; PlaceBody sets the bar again from its current height on every resize and
    // layout change.
    Panel_Buttons->setGeometry(0, height() - 35, width(), 35);

    Timer_Blink = new QTimer(this);
    Timer_Blink->setObjectName("Timer_Blink");
    // Every 500 ms; Timer_BlinkTimer reads FModified on each tick, so the bar stays still until
    // something is changed.
    Timer_Blink->setInterval(500);
    connect(Timer_Blink, &QTimer::timeout, this, &TForm_8Measures::Timer_BlinkTimer);
    Timer_Blink->start();
    // Started by the save only: a first tick after creation would hide the window that the
    // mission layout may have shown meanwhile.
    Timer_Message = new QTimer(this);
    Timer_Message->setObjectName("Timer_Message");
    // After 1.5 s Timer_MessageTimer hides the message and the window.
    Timer_Message->setInterval(1500);
    connect(Timer_Message, &QTimer::timeout, this, &TForm_8Measures::Timer_MessageTimer);
    Timer_TestMeasures = new QTimer(this);
    Timer_TestMeasures->setObjectName("Timer_TestMeasures");
    // Not started here; when running, Timer_TestMeasuresTimer is called each second.
    Timer_TestMeasures->setInterval(1000);
    connect(Timer_TestMeasures, &QTimer::timeout, this, &TForm_8Measures::Timer_TestMeasuresTimer);

    ColorDialog = new TColorDialog(this);
    ColorDialog->setObjectName("ColorDialog");
    PlaceBody();
}

void TForm_8Measures::BuildSettingsGroups() {
    GroupBox_Recurrence =
        Group(this, "GroupBox_Recurrence", QString::fromUtf8("Récurrence"), QRect(8, 2, 130, 82));
    ComboBox_Recurrence = new QComboBox(GroupBox_Recurrence);
    ComboBox_Recurrence->setObjectName("ComboBox_Recurrence");
    ComboBox_Recurrence->setGeometry(10, 30, 110, 26);
    // The item indices match kPeriodItems, so a PeriodItem read from a display file selects the
    // same entry; the blank tenth item, index 9, sets nothing.
    for (const TPeriodItem& item : kPeriodItems) ComboBox_Recurrence->addItem(item.Text);
    ComboBox_Recurrence->addItem(QString());
    ComboBox_Recurrence->setCurrentIndex(0);
    connect(ComboBox_Recurrence, &QComboBox::activated, this,
            &TForm_8Measures::ComboBox_RecurrenceChange);
    // Digits only, at most five of them; its first text "2" agrees with item 0, "2 s".
    Edit_Recurrence = new QLineEdit(QStringLiteral("2"), GroupBox_Recurrence);
    Edit_Recurrence->setObjectName("Edit_Recurrence");
    Edit_Recurrence->setGeometry(10, 58, 60, 20);
    Edit_Recurrence->setMaxLength(5);
    Edit_Recurrence->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), Edit_Recurrence));
    Edit_Recurrence->setEnabled(false);
    Edit_Recurrence->hide();

    GroupBox_SDCard =
        Group(this, "GroupBox_SDCard", QStringLiteral("Carte SD"), QRect(146, 2, 170, 82));
    CheckBox_UseSD = new QCheckBox(QStringLiteral("Utiliser"), GroupBox_SDCard);
    CheckBox_UseSD->setObjectName("CheckBox_UseSD");
    CheckBox_UseSD->setGeometry(10, 22, 150, 22);
    connect(CheckBox_UseSD, &QCheckBox::toggled, this, &TForm_8Measures::CheckBox_UseSDClick);
    Button_DownloadSDData =
        new QPushButton(QString::fromUtf8("Télécharger données"), GroupBox_SDCard);
    Button_DownloadSDData->setObjectName("Button_DownloadSDData");
    Button_DownloadSDData->setGeometry(10, 48, 150, 26);
    Button_DownloadSDData->setEnabled(false);

    GroupBox_ExternSerialData =
        Group(this, "GroupBox_ExternSerialData", QString::fromUtf8("Données série externes"),
              QRect(324, 2, 330, 82));
    CheckBox_UseExternSerialData =
        new QCheckBox(QStringLiteral("Autoriser"), GroupBox_ExternSerialData);
    CheckBox_UseExternSerialData->setObjectName("CheckBox_UseExternSerialData");
    CheckBox_UseExternSerialData->setGeometry(10, 22, 100, 22);
    connect(CheckBox_UseExternSerialData, &QCheckBox::toggled, this,
            &TForm_8Measures::CheckBox_UseExternSerialDataClick);
    Button_StartTest = new QPushButton(QStringLiteral("Tester"), GroupBox_ExternSerialData);
    Button_StartTest->setObjectName("Button_StartTest");
    Button_StartTest->setGeometry(10, 48, 90, 26);
    Button_StartTest->setToolTip(
        QString::fromUtf8("Acquisition données externes sur board zobalu"));
    connect(Button_StartTest, &QPushButton::clicked, this, &TForm_8Measures::Button_StartTestClick);
    // The redirection controls: the box sits above the list while the list is shown.
    auto* redirection = new QWidget(GroupBox_ExternSerialData);
    redirection->setGeometry(120, 16, 200, 64);
    CheckBox_Redirection = new QCheckBox(QStringLiteral("Re-direction"), redirection);
    CheckBox_Redirection->setObjectName("CheckBox_Redirection");
    CheckBox_Redirection->setGeometry(0, 13, 120, 20);
    connect(CheckBox_Redirection, &QCheckBox::toggled, this,
            &TForm_8Measures::CheckBox_RedirectionClick);
    SerialPortList_Ext = new TSerialPortList(redirection);
    SerialPortList_Ext->setObjectName("SerialPortList_Ext");
    SerialPortList_Ext->setGeometry(0, 34, 130, 26);
    SerialPortList_Ext->SetDetectNativePort(true);
    SerialPortList_Ext->SetDetectFTDI(true);
    SerialPortList_Ext->SetDetectCPX(true);
    SerialPortList_Ext->SetDetectBluetooth(false);
    connect(SerialPortList_Ext, &TSerialPortList::clicked, this,
            &TForm_8Measures::SerialPortList_ExtClick);
    BitBtn_Connexion = new QPushButton(redirection);
    BitBtn_Connexion->setObjectName("BitBtn_Connexion");
    BitBtn_Connexion->setGeometry(140, 30, 40, 32);
    BitBtn_Connexion->setToolTip(QStringLiteral("Ouvrir le Port COM de re-direction"));
    BitBtn_Connexion->setEnabled(false);
    connect(BitBtn_Connexion, &QPushButton::clicked, this, &TForm_8Measures::BitBtn_ConnexionClick);

    SerialPort_Ext = new TSerialPort(this);
    SerialPort_Ext->setObjectName("SerialPort_Ext");
    SerialPort_Ext->SetDevice("COM1");
    SerialPort_Ext->SetBaudRate(br115200);

    GroupBox_Acquisitions = Group(this, "GroupBox_Acquisitions", QStringLiteral("Acquisitions"),
                                  QRect(662, 2, 360, 82));
    RadioButton_Manuel = new QRadioButton(QStringLiteral("Manuel"), GroupBox_Acquisitions);
    RadioButton_Manuel->setObjectName("RadioButton_Manuel");
    RadioButton_Manuel->setGeometry(10, 20, 100, 20);
    // Checked before its toggled signal is connected, so building the group does not run
    // RadioButton_ManuelClick.
    RadioButton_Manuel->setChecked(true);
    // toggled fires for the button being cleared as well as the one being checked; acting on
    // checked only runs one handler per switch.
    connect(RadioButton_Manuel, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) RadioButton_ManuelClick();
    });
    RadioButton_Automatique =
        new QRadioButton(QStringLiteral("Automatique"), GroupBox_Acquisitions);
    RadioButton_Automatique->setObjectName("RadioButton_Automatique");
    RadioButton_Automatique->setGeometry(10, 42, 110, 20);
    connect(RadioButton_Automatique, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) RadioButton_AutomatiqueClick();
    });
    Button_Mesure = new QPushButton(QStringLiteral("Mesurer"), GroupBox_Acquisitions);
    Button_Mesure->setObjectName("Button_Mesure");
    Button_Mesure->setGeometry(250, 20, 100, 26);
    Button_Mesure->setEnabled(false);
    connect(Button_Mesure, &QPushButton::clicked, this, &TForm_8Measures::Button_MesureClick);
    Label_NMesuresTitle = new TLabel(QStringLiteral("Nb Mesures :"), GroupBox_Acquisitions);
    Label_NMesuresTitle->setObjectName("Label_NMesuresTitle");
    Label_NMesuresTitle->setGeometry(125, 20, 80, 20);
    Label_NMesuresTitle->setEnabled(false);
    Edit_nFrames = new QLineEdit(QStringLiteral("10"), GroupBox_Acquisitions);
    Edit_nFrames->setObjectName("Edit_nFrames");
    Edit_nFrames->setGeometry(205, 20, 40, 22);
    // At most four digits, so 9999 measures at most; Return goes to Edit_nFramesKeyPress as '\r'.
    Edit_nFrames->setMaxLength(4);
    Edit_nFrames->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[0-9]*"), Edit_nFrames));
    Edit_nFrames->setEnabled(false);
    connect(Edit_nFrames, &QLineEdit::returnPressed, this, [this] { Edit_nFramesKeyPress('\r'); });
    Label_Mesures = new TLabel(QStringLiteral("Mesure dans"), GroupBox_Acquisitions);
    Label_Mesures->setObjectName("Label_Mesures");
    Label_Mesures->setGeometry(125, 50, 80, 20);
    Label_NbSecondes = new TLabel(QString(), GroupBox_Acquisitions);
    Label_NbSecondes->setObjectName("Label_NbSecondes");
    Label_NbSecondes->setGeometry(205, 50, 40, 20);
    Label_MesuresUniteTemp = new TLabel(QStringLiteral("secondes"), GroupBox_Acquisitions);
    Label_MesuresUniteTemp->setObjectName("Label_MesuresUniteTemp");
    Label_MesuresUniteTemp->setGeometry(250, 50, 80, 20);
    // The countdown labels start hidden.
    for (TLabel* label : {Label_Mesures, Label_NbSecondes, Label_MesuresUniteTemp}) label->hide();
}

void TForm_8Measures::FormCreate() {
    // BuildChannelControls takes each new column's colour from FPalette.
    FPalette = kDefaultPalette;
    // The graph tabs start with the trailing tab alone after the raw frames tab.
    FModified = false;
    // No columns until BuildChannelControls reads the channel count from the protocol.
    FChannelCount = 0;
    ResetGraphs();
    FGraphBackColor = 0xFFFFFF;
    FDispFileName.clear();
    FExternDataAsText = 1;
    FShowExternData = true;
}

void TForm_8Measures::PlaceBody() {
    // The button bar keeps its own height (34 in preparation, 0 in mission) and the frames box
    // fills the space between the channels box and the bar, with 2 pixel gaps and never a negative
    // height. At 643 high in preparation, channels at 87 and 109 high give top 198 and a box of
    // 643 - 34 - 198 - 2 = 409; in mission, channels at 1 and 80 high give top 83 and a box of
    // 558.
    const int buttons = Panel_Buttons->height();
    Panel_Buttons->setGeometry(0, height() - buttons, width(), buttons);
    const int top = GroupBox_Channels->y() + GroupBox_Channels->height() + 2;
    GroupBox_Trames->setGeometry(4, top, width() - 8, std::max(0, height() - buttons - top - 2));
}

void TForm_8Measures::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Placed on every resize, so the frames box follows the window's size.
    PlaceBody();
}

void TForm_8Measures::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Any hide drops the name editor, including the hide that Timer_MessageTimer makes after a
    // save.
    FormHide();
}

bool TForm_8Measures::eventFilter(QObject* watched, QEvent* event) {
    // Escape drops what the name editor holds (where Escape also cancels the window, the cancel
    // button takes it first).
    if (watched == Edit_ChannelName && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        ForgetNameEditor();
        // Consumed, so the Escape key does not go on to the editor.
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A click on a column's control reaches the panel too, when that control leaves it.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == Panel_Channels) {
            // childAt is null only over the bare panel, so a release that a column's label or
            // check box passed up to the panel does not commit the editor; the event is consumed
            // either way.
            if (!Panel_Channels->childAt(mouse->position().toPoint())) Panel_ChannelsClick();
            return true;
        }
        // Each swatch carries this filter from BuildChannelControls; finding the watched one sends
        // it to ChannelColorClick, which reads its Tag.
        for (int k = 1; k <= kMaxColumns; ++k) {
            if (FColorPanels[k] && watched == FColorPanels[k]) {
                ChannelColorClick(watched);
                return true;
            }
        }
    }
    // Every other event goes on as usual.
    return QWidget::eventFilter(watched, event);
}

// ---- columns

bool TForm_8Measures::HasColumn(int k) const {
    // A column exists once its name label does: FreeColumn nulls the label and
    // BuildChannelControls skips channels whose format is not a measure, so a channel up to
    // FChannelCount may have no column.
    return k >= 1 && k <= kMaxColumns && FNameLabels[k] != nullptr;
}

std::string TForm_8Measures::ChannelName(int k) const {
    return HasColumn(k) ? FNameLabels[k]->text().toStdString() : std::string();
}

std::vector<std::string> TForm_8Measures::ChannelNames() const {
    std::vector<std::string> names;
    // One entry for each channel 1 to FChannelCount, a channel without a column giving an empty
    // name, so entry k - 1 always belongs to channel k.
    for (int k = 1; k <= FChannelCount; ++k) names.push_back(ChannelName(k));
    return names;
}

void TForm_8Measures::BuildChannelControls() {
    TraceCall("Form_8Measures.BuildChannelControls");
    // Dropped first, because the editor may point at a column that is about to be freed.
    ForgetNameEditor();
    FChannelCount = Form_protocole->FProtocole.Frame.ChannelCount;
    // Channels beyond kMaxColumns get no controls.
    const int columns = std::min(FChannelCount, kMaxColumns);
    for (int k = 1; k <= columns; ++k) {
        // A channel that is not a measure gets no column; HasColumn then stays false for it.
        if (!IsMeasureFormat(Form_protocole->FChannels[k].Format)) continue;
        FreeColumn(k);  // a caller that did not reset first
        // Columns are 75 pixels apart: for column 1, x is 75, the name spans 10 to 80, the tag and
        // value 30 to 70, the swatch sits at 14 and the check box at 40.
        const int x = 75 * k;
        FTagLabels[k] = ColumnLabel(Panel_Channels, QStringLiteral("M%1").arg(k),
                                    QRect(x - 45, 4, 40, 20), 8, ToolkitColour(kNavy));
        FTagLabels[k]->setObjectName(QStringLiteral("Label_Tag%1").arg(k));

        TLabel* name = ColumnLabel(Panel_Channels, Q(Form_protocole->FChannels[k].Name),
                                   QRect(x - 65, 24, 70, 20), 8, ToolkitColour(kBlack));
        name->setObjectName(QStringLiteral("Label_Name%1").arg(k));
        name->setToolTip(QString::fromUtf8("Nom de la mesure n° %1").arg(k));
        name->setCursor(Qt::PointingHandCursor);
        // ChannelNameClick finds the column from this Tag of the clicked label.
        name->Tag = k;
        connect(name, &TLabel::clicked, this, &TForm_8Measures::ChannelNameClick);
        FNameLabels[k] = name;

        FValueLabels[k] = ColumnLabel(Panel_Channels, QStringLiteral("----"),
                                      QRect(x - 45, 44, 40, 20), 9, ToolkitColour(kNavy));
        FValueLabels[k]->setObjectName(QStringLiteral("Label_Value%1").arg(k));
        FValueLabels[k]->setToolTip(QStringLiteral("Tension en milli volts"));

        auto* swatch = new TPanel(Panel_Channels);
        swatch->setObjectName(QStringLiteral("Panel_Color%1").arg(k));
        swatch->setGeometry(x - 61, 42, 14, 16);
        swatch->setToolTip(QStringLiteral("Couleur de la courbe"));
        swatch->setCursor(Qt::PointingHandCursor);
        // The Tag and the event filter let a click on the swatch reach ChannelColorClick for
        // column k.
        swatch->Tag = k;
        swatch->installEventFilter(this);
        swatch->show();
        FColorPanels[k] = swatch;

        auto* check = new QCheckBox(Panel_Channels);
        check->setObjectName(QStringLiteral("CheckBox_Graph%1").arg(k));
        check->move(x - 35, 65);
        check->setToolTip(QString::fromUtf8("Sélectionner jusqu'à 4 voies par graphe"));
        check->setCursor(Qt::PointingHandCursor);
        // Held as a dynamic property named Tag, as the name editor's column is.
        check->setProperty("Tag", k);
        connect(check, &QCheckBox::toggled, this, &TForm_8Measures::ChannelGraphCheckClick);
        check->show();
        FGraphChecks[k] = check;

        // The colour kept for the column and the one its swatch shows start equal;
        // ChannelColorClick compares the dialog's answer with the kept one.
        FDisplay.Titles[k].Color = FPalette[k];
        SetPanelColour(swatch, FPalette[k]);
    }
    // Read once every column exists, so what the file sets can be applied to the new columns.
    ReadDisplayFile();
}

void TForm_8Measures::FreeColumn(int k) {
    // An editor still pointing at this column is dropped, so a later commit cannot write into a
    // label that no longer exists.
    if (Edit_ChannelName->property("Tag").toInt() == k) ForgetNameEditor();
    // Deleting a null pointer does nothing, so a column that was never built is freed without
    // effect.
    delete FTagLabels[k];
    delete FNameLabels[k];
    delete FValueLabels[k];
    delete FColorPanels[k];
    delete FGraphChecks[k];
    FTagLabels[k] = nullptr;
    FNameLabels[k] = nullptr;
    FValueLabels[k] = nullptr;
    FColorPanels[k] = nullptr;
    FGraphChecks[k] = nullptr;
}

// Restores the normal look that DimChannel takes away; a channel without a column is left alone.
void TForm_8Measures::HighlightChannel(int k) {
    if (!HasColumn(k)) return;
    SetFontColour(FTagLabels[k], kNavy);
    SetFontColour(FNameLabels[k], kBlack);
    SetFontColour(FValueLabels[k], kBlack);
    FColorPanels[k]->show();
}

// Silver text and a hidden swatch for a channel that the current graph page does not draw; a
// channel without a column is left alone.
void TForm_8Measures::DimChannel(int k) {
    if (!HasColumn(k)) return;
    SetFontColour(FTagLabels[k], kDimmedTag);
    SetFontColour(FNameLabels[k], kSilver);
    SetFontColour(FValueLabels[k], kSilver);
    FColorPanels[k]->hide();
}

// ---- name editing

void TForm_8Measures::ChannelNameClick(QObject* sender) {
    const auto* label = qobject_cast<TLabel*>(sender);
    if (!label) return;
    const int edited = Edit_ChannelName->property("Tag").toInt();
    // A pending edit on the column last opened is stored before the editor moves; the editor is
    // only hidden here, and its column is set again below for the clicked one.
    if (HasColumn(edited) && Edit_ChannelName->text() != FNameLabels[edited]->text()) {
        FNameLabels[edited]->setText(Edit_ChannelName->text());
        Edit_ChannelName->hide();
        FModified = true;
    }
    const int k = label->Tag;
    if (!HasColumn(k)) return;
    // Only x follows the clicked label; the editor keeps its own row at 22, over the names at 24.
    Edit_ChannelName->move(FNameLabels[k]->x(), Edit_ChannelName->y());
    Edit_ChannelName->setText(FNameLabels[k]->text());
    // Records which column the text belongs to; 0, as ForgetNameEditor leaves it, is no column.
    Edit_ChannelName->setProperty("Tag", k);
    Edit_ChannelName->show();
    Edit_ChannelName->raise();
    Edit_ChannelName->setFocus();
}

void TForm_8Measures::Edit_ChannelNameKeyPress(char key) {
    // Only Return acts, whatever other key reaches this method.
    if (key != '\r') return;
    const int edited = Edit_ChannelName->property("Tag").toInt();
    // Text left equal to the label's changes nothing and leaves FModified as it was.
    if (HasColumn(edited) && Edit_ChannelName->text() != FNameLabels[edited]->text()) {
        FNameLabels[edited]->setText(Edit_ChannelName->text());
        FModified = true;
    }
    // Stored: a later click on a name must not store it again, over a newer name.
    ForgetNameEditor();
}

void TForm_8Measures::ForgetNameEditor() {
    Edit_ChannelName->hide();
    Edit_ChannelName->clear();
    // 0 never passes HasColumn, which needs 1 or more, so later commits find no column to write.
    Edit_ChannelName->setProperty("Tag", 0);
}

void TForm_8Measures::CommitNameEditor() {
    // A hidden editor holds nothing to store, so nothing happens then.
    if (!Edit_ChannelName->isHidden()) Edit_ChannelNameKeyPress('\r');
}

void TForm_8Measures::Panel_ChannelsClick() {
    // Same as CommitNameEditor: a click on the bare panel stores the visible editor's text.
    if (!Edit_ChannelName->isHidden()) Edit_ChannelNameKeyPress('\r');
}

void TForm_8Measures::FormHide() {
    // What was typed and left when the window went is dropped: a later click on a name must not
    // store it.
    ForgetNameEditor();
}

// ---- colours

void TForm_8Measures::ChannelColorClick(QObject* sender) {
    const auto* swatch = qobject_cast<TPanel*>(sender);
    // Only a swatch whose Tag names an existing column is handled.
    if (!swatch || !HasColumn(swatch->Tag)) return;
    const int k = swatch->Tag;
    const unsigned current = FDisplay.Titles[k].Color;
    ColorDialog->Color = current;
    // The dialog opens on the current colour; a cancelled dialog keeps the current one, so it and
    // a choice of the same colour both return below without marking the window modified.
    const unsigned chosen = ColorDialog->Execute(this) ? ColorDialog->Color : current;
    if (chosen == current) return;
    FDisplay.Titles[k].Color = chosen;
    SetPanelColour(FColorPanels[k], chosen);
    FModified = true;
    // Series are recoloured only when a device kind is set; each index in FChannelSeries[k] names
    // a series of FSeries drawing channel k.
    if (Form_Base->FDeviceKind != dkNone) {
        for (int s : FChannelSeries[k]) FSeries[s]->SetSeriesColor(chosen);
    }
}

// ---- layouts of the two phases

void TForm_8Measures::SetPreparationLayout() {
    TraceCall("SetPreparationLayout");
    // Hidden first, so the flag change and the moves that follow happen off screen; this method
    // does not show the window again.
    hide();
    SetBorderIcons(
        this, Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{Panel_Menu, GroupBox_SDCard, GroupBox_Recurrence,
                                         GroupBox_Acquisitions, GroupBox_ExternSerialData})
        widget->show();
    GroupBox_Channels->move(GroupBox_Channels->x(), 87);
    // The period can be changed only for a project of type "Pludo2".
    GroupBox_Recurrence->setEnabled(Form_Start->FProjectType == "Pludo2");
    // The boxes and the port as last saved or read; the period stays.
    RestoreExternControls();
    BitBtn_Annuler->setShortcut(QKeySequence(Qt::Key_Escape));

    // The trailing tab, which the mission may have hidden, comes back, and the bar regains its 34
    // pixels.
    SetTrailingTabVisible(true);
    Panel_Buttons->setFixedHeight(34);
    // Columns that the mission dimmed get their normal look back, and their graph check boxes
    // reappear.
    for (int k = 1; k <= std::min(FChannelCount, kMaxColumns); ++k) {
        if (!HasColumn(k)) continue;
        HighlightChannel(k);
        FGraphChecks[k]->show();
    }
    // 109 pixels leave room for the check boxes' row at 65 inside the panel; the mission shrinks
    // it to 80.
    GroupBox_Channels->resize(GroupBox_Channels->width(), 109);
    MenuItem_Close->setVisible(true);
    // Placed again with the new bar height and channels box.
    PlaceBody();
}

void TForm_8Measures::SetMissionLayout() {
    TraceCall("SetMissionLayout");
    // No close box during a mission.
    SetBorderIcons(this, Qt::WindowMinMaxButtonsHint);
    // Escape would empty the curves and hide a window that has no way back during a mission.
    BitBtn_Annuler->setShortcut(QKeySequence());
    // Shown after SetBorderIcons because changing the flags hides a shown window, which would undo
    // an earlier show.
    show();
    for (QWidget* widget :
         std::initializer_list<QWidget*>{Panel_Menu, GroupBox_SDCard, GroupBox_Recurrence,
                                         GroupBox_Acquisitions, GroupBox_ExternSerialData})
        widget->hide();
    // The menu and settings groups are hidden, so the channels box moves up to the top.
    GroupBox_Channels->move(GroupBox_Channels->x(), 1);
    // The trailing tab is hidden only when FCreatePageIndex is above 1.
    if (FCreatePageIndex > 1) SetTrailingTabVisible(false);
    // A bar 0 high lets PlaceBody give the frames box all the height below the channels box, 558
    // pixels for a 643 high window.
    Panel_Buttons->setFixedHeight(0);
    for (int k = 1; k <= std::min(FChannelCount, kMaxColumns); ++k)
        if (HasColumn(k)) FGraphChecks[k]->hide();
    GroupBox_Channels->resize(GroupBox_Channels->width(), 80);
    MenuItem_Close->setVisible(false);

    // ChannelGraphCheckClick runs for each setChecked below that changes a box, with
    // FUpdatingChecks true during all of them.
    FUpdatingChecks = true;
    for (int k = 1; k <= std::min(FChannelCount, kMaxColumns); ++k) {
        if (!HasColumn(k)) continue;
        // Page 0 shows every column normally; on a graph page every column is dimmed, then that
        // graph's channels are ticked and lit again. With FGraphChannels[2] holding 3 and 5, page
        // 2 leaves columns 3 and 5 normal and the others silver without swatches.
        if (FCurrentPage == 0) {
            HighlightChannel(k);
        } else {
            DimChannel(k);
        }
    }
    if (FCurrentPage >= 1 && FCurrentPage <= kMaxGraphs) {
        for (int c : FGraphChannels[FCurrentPage]) {
            if (!HasColumn(c)) continue;
            FGraphChecks[c]->setChecked(true);
            HighlightChannel(c);
        }
    }
    FUpdatingChecks = false;
    // Placed again with the bar at 0 and the channels box at 80.
    PlaceBody();
}

// ---- activation and device icons

void TForm_8Measures::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Brought to the front: the ports and the device connected may have changed meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TForm_8Measures::FormActivate() {
    TraceCall("Form_8Measures.FormActivate");
    const int kind = Form_Base->FDeviceKind;
    // Any other kind of device leaves the ports and pictures untouched.
    if (kind != dkNone && kind != dkBoard && kind != dkStation) return;
    SerialPortList_Ext->UpdatePortList();
    const int index = FindExternPortIndex(FExternPortName);
    // An index of 9999 leaves the list's selection as it is.
    if (index != 9999) SerialPortList_Ext->setCurrentIndex(index);
    switch (kind) {
        case dkNone:
            ShowBoardDisconnected();
            ShowStationDisconnected();
            break;
        case dkBoard:
            ShowBoardConnected();
            ShowStationDisconnected();
            break;
        // After the check above, only dkStation reaches this case.
        default:
            ShowBoardDisconnected();
            ShowStationConnected();
            break;
    }
    // The save button follows the device kind.
    measure_look::ShowSaveButton(BitBtn_Save, kind);
}

void TForm_8Measures::ShowBoardConnected() {
    Image_BoardNoConnected->hide();
    Image_BoardToUpdate->hide();
    Image_BoardConnected->show();
    // The tooltip joins the device type and connection texts as they read at this call.
    Image_BoardConnected->setToolTip(Form_Base->Label_DeviceType->text() +
                                     Form_Base->Label_DeviceConnected->text());
}

void TForm_8Measures::ShowBoardDisconnected() {
    Image_BoardNoConnected->show();
    Image_BoardConnected->hide();
    Image_BoardToUpdate->hide();
}

void TForm_8Measures::ShowStationConnected() {
    Image_StationNoConnected->hide();
    Image_StationToUpdate->hide();
    Image_StationConnected->show();
    Image_StationConnected->setToolTip(Form_Base->Label_DeviceType->text() +
                                       Form_Base->Label_DeviceConnected->text());
}

void TForm_8Measures::ShowStationDisconnected() {
    Image_StationNoConnected->show();
    Image_StationConnected->hide();
    Image_StationToUpdate->hide();
}

// ---- timers

void TForm_8Measures::Timer_BlinkTimer() {
    // Unmodified, the bar is forced back to its still colour, so it never stays grey once the
    // changes are saved.
    if (!FModified) {
        SetPanelColour(Panel_Buttons, kButtonsColour);
    } else {
        // Modified, the bar swaps colour on each tick: E1E1E1, then 808080, then E1E1E1 again, one
        // change every 500 ms.
        SetPanelColour(Panel_Buttons, PanelColour(Panel_Buttons) == kButtonsColour
                                          ? kButtonsBlink
                                          : kButtonsColour);
    }
}

void TForm_8Measures::Timer_MessageTimer() {
    Label_Message->hide();
    // Stopped by its own tick, so it acts once per start; hiding the window then runs FormHide
    // through hideEvent.
    Timer_Message->stop();
    hide();
}
