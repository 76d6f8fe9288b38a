// The GSM window: its controls, the .gsm file and what the window and the main window show.

#include "settings/form_gsm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <climits>
#include <filesystem>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "map/form_localisation.h"
#include "settings/form_settings_look.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"
#include "workspace/text_helpers.h"

using namespace settings_look;

namespace {

// The window's fixed size; the right-hand device pictures, the bottom button panel and the Save
// button are all placed from these two values, so changing them moves those controls too.
constexpr int kWidth = 720;
constexpr int kHeight = 400;
// One grid row per phone the settings can hold, so RowsFromGrid, ClearGrid and ShowGSMConfig can
// all walk rows 0 to kRows-1 without checking the grid's own row count.
constexpr int kRows = kMaxPhones;

// The text forms in which dates and times are stored in FGsm and hence in the file; ReadGSMFile,
// WriteGSMFile and ShowGSMConfig all convert through these, so a period of one hour thirty is held
// as "01:30:00".
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kTimeFormat = QStringLiteral("HH:mm:ss");
// Colour of read and save failures; normal messages use kMessageColor, and ReadGSMFile switches
// Label_Commentaire back to it once a read succeeds.
const QColor kRed(0xFF, 0x00, 0x00);

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Tooltip for a connected device picture: the main window's device-type label and its connection
// label, joined by a space. It is read each time a picture is shown connected, so it follows the
// main window; ShowDeviceKind checks Form_Base before anything calls this.
QString ConnectedDeviceHint() {
    return Form_Base->Label_DeviceType->text() + ' ' + Form_Base->Label_DeviceConnected->text();
}

// Hands every cell editor of the grid to the window's key filter, and keeps out of it what
// would break the phone-book command or the file's line: "%", "$", CR, LF and the ";" that ends
// a number in the file. The key filter sees typed keys only; the validator also sees a paste.
class TGridDelegate : public QStyledItemDelegate {
public:
    // keyFilter is not owned. Here it is the window, which owns the grid that owns the delegate,
    // so the filter outlives every editor.
    TGridDelegate(QObject* keyFilter, QObject* parent)
        : QStyledItemDelegate(parent), FKeyFilter(keyFilter) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // Every editor gets the key filter, but only a line edit can take the text validator; any
        // other editor kind goes without it.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor) editor->installEventFilter(FKeyFilter);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setValidator(new TCommandTextValidator(QStringLiteral(";"), line));
        return editor;
    }

private:
    QObject* FKeyFilter;
};

// A fixed-position label owned by parent; callers keep the pointer only when they restyle the
// label afterwards.
QLabel* Caption(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

// Pickers show hours and minutes only, while the settings hold hh:mm:ss, so seconds read from a
// file sit in the picker's time without being shown.
QTimeEdit* HoursMinutes(QWidget* parent, const char* name, const QRect& geometry) {
    auto* edit = new QTimeEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setGeometry(geometry);
    return edit;
}

// Timers are created stopped; BuildControls starts only Timer_Blink, and BitBtn_SaveClick starts
// Timer_Message.
QTimer* MakeTimer(QObject* parent, const char* name, int interval) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(name);
    timer->setInterval(interval);
    return timer;
}

// Sets the time of a picker from "hh:mm:ss"; a text that is no time leaves it as it is.
void SetPickerTime(QTimeEdit* picker, const std::string& text) {
    // Parsing is strict to kTimeFormat: a text such as "07:05", lacking seconds, gives an invalid
    // time and the picker keeps its earlier value.
    const QTime time = QTime::fromString(Q(text), kTimeFormat);
    if (time.isValid()) picker->setTime(time);
}

}  // namespace

// Controls must exist before FormCreate, which moves panels that BuildSchedule created.
TForm_GSM::TForm_GSM(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_GSM");
    setWindowTitle(QString::fromUtf8("ZOBALU - GSM"));
    BuildControls();
    FormCreate();
}

void TForm_GSM::BuildControls() {
    // Fixed, because every control below is placed by absolute geometry and nothing reflows on a
    // resize.
    setFixedSize(kWidth, kHeight);

    Panel_Menu = new TPanel(this);
    Panel_Menu->setObjectName("Panel_Menu");
    Panel_Menu->setGeometry(0, 0, kWidth, 40);
    SetPanelColour(Panel_Menu, kButtonsColor);
    // Image_New and Image_Clean are built and wired to their handlers but start hidden; nothing in
    // BuildControls shows them.
    Image_New = new TImage(Panel_Menu);
    Image_New->setObjectName("Image_New");
    Image_New->setToolTip(QString::fromUtf8("Efface le tableau des numéros de téléphone"));
    Image_New->setGeometry(8, 4, 32, 32);
    Image_New->hide();
    Image_Clean = new TImage(Panel_Menu);
    Image_Clean->setObjectName("Image_Clean");
    Image_Clean->setToolTip(QString::fromUtf8("Effacer les informations GSM du projet"));
    Image_Clean->setGeometry(48, 4, 32, 32);
    Image_Clean->hide();
    // Each device has three pictures stacked on one spot (board 84 px, station 44 px from the
    // right edge); each Show method shows one of its three and hides the other two.
    const int boardLeft = kWidth - 84, stationLeft = kWidth - 44;
    Image_BoardNoConnected =
        MakeDeviceImage(Panel_Menu, "Image_BoardNoConnected", TDevicePicture::Board,
                        TDeviceState::NotConnected, boardLeft, 4);
    Image_BoardNoConnected->setToolTip(QString::fromUtf8("Zobalu non connecté"));
    // Until ShowDeviceKind runs, the not-connected pictures are the ones on show for both devices.
    Image_BoardNoConnected->show();
    Image_BoardConnected =
        MakeDeviceImage(Panel_Menu, "Image_BoardConnected", TDevicePicture::Board,
                        TDeviceState::Connected, boardLeft, 4);
    Image_BoardToUpdate = MakeDeviceImage(Panel_Menu, "Image_BoardToUpdate", TDevicePicture::Board,
                                          TDeviceState::ToUpdate, boardLeft, 4);
    Image_BoardToUpdate->setToolTip(QString::fromUtf8("Valider pour mettre à jour la carte"));
    Image_StationNoConnected =
        MakeDeviceImage(Panel_Menu, "Image_StationNoConnected", TDevicePicture::Station,
                        TDeviceState::NotConnected, stationLeft, 4);
    Image_StationNoConnected->setToolTip(
        QString::fromUtf8("Station non concernée par ces paramètres"));
    Image_StationNoConnected->show();
    Image_StationConnected =
        MakeDeviceImage(Panel_Menu, "Image_StationConnected", TDevicePicture::Station,
                        TDeviceState::Connected, stationLeft, 4);
    Image_StationToUpdate =
        MakeDeviceImage(Panel_Menu, "Image_StationToUpdate", TDevicePicture::Station,
                        TDeviceState::ToUpdate, stationLeft, 4);

    // Column 0 holds the number and column 1 the identity; RowsFromGrid reads them in that order.
    Grid_GSM = new QTableWidget(kRows, 2, this);
    Grid_GSM->setObjectName("Grid_GSM");
    Grid_GSM->setGeometry(10, 50, 400, 200);
    Grid_GSM->setHorizontalHeaderLabels(
        {QString::fromUtf8("Numéro"), QString::fromUtf8("Identité")});
    Grid_GSM->horizontalHeader()->setStretchLastSection(true);
    Grid_GSM->setColumnWidth(0, 140);
    // The delegate sends every cell editor's keys through this window's eventFilter, the same
    // filter the grid itself gets next, so typed keys are checked whether the grid or an editor
    // has the focus.
    Grid_GSM->setItemDelegate(new TGridDelegate(this, Grid_GSM));
    Grid_GSM->installEventFilter(this);

    // The schedule lives in its own child area so that Panel_HideMobile can be sized to cover
    // exactly that area.
    auto* scheduleArea = new QWidget(this);
    scheduleArea->setGeometry(420, 50, 290, 200);
    BuildSchedule(scheduleArea);

    // "----" is the neutral state; ReadGSMFile puts it back once a later read succeeds after an
    // error.
    Label_Commentaire = new QLabel(QStringLiteral("----"), this);
    Label_Commentaire->setObjectName("Label_Commentaire");
    Label_Commentaire->setGeometry(10, 330, 700, 18);
    SetFontColour(Label_Commentaire, kMessageColor);

    BuildBoardTools();

    Panel_Buttons = new TPanel(this);
    Panel_Buttons->setObjectName("Panel_Buttons");
    Panel_Buttons->setGeometry(0, kHeight - 50, kWidth, 50);
    SetPanelColour(Panel_Buttons, kButtonsColor);
    BitBtn_Annuler = new QPushButton(QStringLiteral("Annuler"), Panel_Buttons);
    BitBtn_Annuler->setObjectName("BitBtn_Annuler");
    BitBtn_Annuler->setGeometry(10, 10, 100, 30);
    BitBtn_Save = new QPushButton(QStringLiteral("&Enregistrer"), Panel_Buttons);
    BitBtn_Save->setObjectName("BitBtn_Save");
    BitBtn_Save->setGeometry(kWidth - 110, 10, 100, 30);
    Label_Message = new QLabel(QStringLiteral("OK"), Panel_Buttons);
    Label_Message->setObjectName("Label_Message");
    Label_Message->setGeometry(200, 15, 300, 20);
    Label_Message->setAlignment(Qt::AlignCenter);
    SetFontColour(Label_Message, kMessageColor);
    Label_Message->hide();

    // Blink runs from the start and flashes the button panel while FModified is set; Message hides
    // the window 1.5 s after a good save.
    Timer_Blink = MakeTimer(this, "Timer_Blink", 500);
    Timer_Message = MakeTimer(this, "Timer_Message", 1500);
    Timer_Commentaire = MakeTimer(this, "Timer_Commentaire", 3000);
    Timer_ConfigGSM = MakeTimer(this, "Timer_ConfigGSM", 500);
    TimerTestSMS = MakeTimer(this, "TimerTestSMS", 10000);

    // ShowGSMConfig fills cells with FLoading set, so only the user's edits reach FModified.
    connect(Grid_GSM, &QTableWidget::cellChanged, this, [this] {
        // An edit of a cell is a change of the settings, as Enter and the focus are.
        if (!FLoading) FModified = true;
    });
    // The date and all three time pickers share one handler, since each only marks the settings as
    // changed.
    connect(ZVDate, &QDateEdit::dateChanged, this, &TForm_GSM::ZVDateChange);
    for (QTimeEdit* picker : {ZVTime, ZVTimeAfterStart, ZVPeriod})
        connect(picker, &QTimeEdit::timeChanged, this, &TForm_GSM::ZVDateChange);
    connect(CheckBox_AltiSMS, &QCheckBox::toggled, this, &TForm_GSM::CheckBox_AltiSMSChange);
    connect(Edit_NombreEnvois, &QLineEdit::textChanged, this, &TForm_GSM::Edit_NombreEnvoisChange);
    connect(Image_New, &TImage::clicked, this, &TForm_GSM::Image_NewClick);
    connect(Image_Clean, &TImage::clicked, this, &TForm_GSM::Image_CleanClick);
    connect(BitBtn_Save, &QPushButton::clicked, this, &TForm_GSM::BitBtn_SaveClick);
    connect(BitBtn_Annuler, &QPushButton::clicked, this, &TForm_GSM::BitBtn_AnnulerClick);
    connect(Timer_Blink, &QTimer::timeout, this, &TForm_GSM::Timer_BlinkTimer);
    connect(Timer_Message, &QTimer::timeout, this, &TForm_GSM::Timer_MessageTimer);
    connect(Timer_Commentaire, &QTimer::timeout, this, &TForm_GSM::Timer_CommentaireTimer);
    connect(Timer_ConfigGSM, &QTimer::timeout, this, &TForm_GSM::Timer_ConfigGSMTimer);
    connect(TimerTestSMS, &QTimer::timeout, this, &TForm_GSM::TimerTestSMSTimer);
    connect(ToggleBox_SMSTest, &QPushButton::toggled, this, &TForm_GSM::ToggleBox_SMSTestChange);
    connect(Button_EnterPIN, &QPushButton::clicked, this, &TForm_GSM::Button_EnterPINClick);
    Timer_Blink->start();
}

void TForm_GSM::BuildSchedule(QWidget* area) {
    Panel_PremierEnvoiSMSBallon = new TPanel(area);
    Panel_PremierEnvoiSMSBallon->setObjectName("Panel_PremierEnvoiSMSBallon");
    Panel_PremierEnvoiSMSBallon->resize(282, 90);
    CheckBox_AltiSMS = new QCheckBox(QStringLiteral("ALTI-SMS actif"), Panel_PremierEnvoiSMSBallon);
    CheckBox_AltiSMS->setObjectName("CheckBox_AltiSMS");
    CheckBox_AltiSMS->setGeometry(4, 4, 200, 22);
    CheckBox_AltiSMS->setToolTip(QString::fromUtf8(
        "SMS envoyés lors de la descente de \r\nla nacelle sous 2000m d'altitude"));
    Caption(Panel_PremierEnvoiSMSBallon, QString::fromUtf8("1er envoi :"), QRect(4, 34, 80, 22));
    // Today's date until ShowGSMConfig shows the project's stored date.
    ZVDate = new QDateEdit(QDate::currentDate(), Panel_PremierEnvoiSMSBallon);
    ZVDate->setObjectName("ZVDate");
    ZVDate->setDisplayFormat(kDateFormat);
    ZVDate->setCalendarPopup(true);
    ZVDate->setGeometry(84, 32, 110, 26);
    ZVTime = HoursMinutes(Panel_PremierEnvoiSMSBallon, "ZVTime", QRect(198, 32, 60, 26));
    auto* utc =
        Caption(Panel_PremierEnvoiSMSBallon, QStringLiteral("T.U."), QRect(262, 34, 30, 22));
    // The red "T.U." caption marks that the first-send time is entered in universal time, not
    // local time.
    SetFontColour(utc, kRed);
    utc->setToolTip(QString::fromUtf8("Heure d'hiver -1h ou Heure d'été -2h"));

    // Shown instead of the balloon panel for type "Fusee": a delay after start rather than a date
    // and a time of day.
    Panel_PremierEnvoiSMSFusee = new TPanel(area);
    Panel_PremierEnvoiSMSFusee->setObjectName("Panel_PremierEnvoiSMSFusee");
    Panel_PremierEnvoiSMSFusee->resize(278, 90);
    Caption(Panel_PremierEnvoiSMSFusee, QString::fromUtf8("1er envoi après"),
            QRect(4, 34, 100, 22));
    ZVTimeAfterStart =
        HoursMinutes(Panel_PremierEnvoiSMSFusee, "ZVTimeAfterStart", QRect(104, 32, 60, 26));
    Caption(Panel_PremierEnvoiSMSFusee, QStringLiteral("de fonctionnement"),
            QRect(168, 34, 110, 22));
    Panel_PremierEnvoiSMSFusee->hide();

    Caption(area, QString::fromUtf8("Période d'envoi des SMS :"), QRect(4, 104, 170, 22));
    ZVPeriod = HoursMinutes(area, "ZVPeriod", QRect(180, 102, 60, 26));
    Caption(area, QString::fromUtf8("Nombre total d'envois :"), QRect(4, 140, 170, 22));
    // "2" is shown only until ShowGSMConfig puts in the count from the settings.
    Edit_NombreEnvois = new QLineEdit(QStringLiteral("2"), area);
    Edit_NombreEnvois->setObjectName("Edit_NombreEnvois");
    Edit_NombreEnvois->setGeometry(180, 138, 60, 26);
    // Digits only, three at most as typed; a longer count read from the file is shown whole.
    Edit_NombreEnvois->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,3}")), Edit_NombreEnvois));

    // Covers the schedule of a project type that sends no scheduled messages.
    Panel_HideMobile = new TPanel(area);
    Panel_HideMobile->setObjectName("Panel_HideMobile");
    // Placed just right of the area, so it is out of sight even if shown; ShowGSMConfig moves it
    // to x 0 and raises it over the schedule for type "Pludo2".
    Panel_HideMobile->setGeometry(area->width(), 0, area->width(), area->height());
    // Painted in the window's own background colour so the covered schedule looks absent rather
    // than covered.
    SetPanelColour(Panel_HideMobile, palette().color(QPalette::Window));
    Panel_HideMobile->hide();
}

void TForm_GSM::BuildBoardTools() {
    // Both board tool groups start disabled; ShowGSMConfig enables them only when the main
    // window's device kind is dkBoard.
    GroupBox_PinCode = new QGroupBox(QStringLiteral("Code PIN"), this);
    GroupBox_PinCode->setObjectName("GroupBox_PinCode");
    GroupBox_PinCode->setToolTip(
        QString::fromUtf8("Il faut être connecté à une carte Zobalu pour entrer le code PIN"));
    GroupBox_PinCode->setGeometry(10, 256, 140, 66);
    Button_EnterPIN = new QPushButton(QStringLiteral("Entrer"), GroupBox_PinCode);
    Button_EnterPIN->setObjectName("Button_EnterPIN");
    Button_EnterPIN->setGeometry(20, 26, 100, 28);
    // Same geometry as Button_EnterPIN, and hidden at first, so the button is what shows in the
    // group.
    Edit_PIN = new QLineEdit(GroupBox_PinCode);
    Edit_PIN->setObjectName("Edit_PIN");
    Edit_PIN->setGeometry(20, 26, 100, 28);
    Edit_PIN->setAlignment(Qt::AlignCenter);
    // A secret: never shown as typed.
    Edit_PIN->setEchoMode(QLineEdit::Password);
    // At most four digits as typed; its key presses also pass through eventFilter to
    // Edit_PINKeyPress.
    Edit_PIN->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,4}")), Edit_PIN));
    Edit_PIN->installEventFilter(this);
    Edit_PIN->hide();
    GroupBox_PinCode->setEnabled(false);

    GroupBox_TestSMS = new QGroupBox(QStringLiteral("SMS"), this);
    GroupBox_TestSMS->setObjectName("GroupBox_TestSMS");
    GroupBox_TestSMS->setToolTip(
        QString::fromUtf8("Il faut  être connecté à une carte Zobalu pour faire un test SMS"));
    GroupBox_TestSMS->setGeometry(160, 256, 120, 66);
    ToggleBox_SMSTest = new QPushButton(QStringLiteral("Test"), GroupBox_TestSMS);
    ToggleBox_SMSTest->setObjectName("ToggleBox_SMSTest");
    // Checkable, so ToggleBox_SMSTestChange is raised both when it is pressed in and when it is
    // released.
    ToggleBox_SMSTest->setCheckable(true);
    ToggleBox_SMSTest->setGeometry(10, 26, 100, 28);
    GroupBox_TestSMS->setEnabled(false);

    // Read-only, bold and in the message colour; it starts hidden and ShowGSMConfig hides it again
    // on each display.
    Memo_SMS = new QPlainTextEdit(this);
    Memo_SMS->setObjectName("Memo_SMS");
    Memo_SMS->setReadOnly(true);
    Memo_SMS->setGeometry(290, 256, 420, 70);
    Memo_SMS->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetFontColour(Memo_SMS, kMessageColor);
    QPalette memoPalette = Memo_SMS->palette();
    memoPalette.setColor(QPalette::Text, kMessageColor);
    Memo_SMS->setPalette(memoPalette);
    QFont bold = Memo_SMS->font();
    bold.setBold(true);
    Memo_SMS->setFont(bold);
    Memo_SMS->hide();
}

void TForm_GSM::FormCreate() {
    // The two schedule panels take the same place; only their visibility differs.
    Panel_PremierEnvoiSMSBallon->move(4, 0);
    Panel_PremierEnvoiSMSFusee->move(8, 0);
}

// Each activation refreshes the device pictures and the Save button, so they follow a device
// connected or removed while the window was hidden.
bool TForm_GSM::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) ShowDeviceKind();
    return QWidget::event(event);
}

// A filter that returns true swallows the event, while the key handlers return true to let a key
// through, hence the negation. Only key presses and the grid's focus-in are handled here; every
// other event goes on as usual.
bool TForm_GSM::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == Edit_PIN) return !Edit_PINKeyPress(key);
        // The grid itself, or one of its cell editors.
        return !Grid_GSMKeyPress(key);
    }
    // Entering the grid counts as a change (outside loading), just as Enter does in
    // Grid_GSMKeyPress.
    if (watched == Grid_GSM && event->type() == QEvent::FocusIn) Grid_GSMEnter();
    return QWidget::eventFilter(watched, event);
}

void TForm_GSM::closeEvent(QCloseEvent* event) {
    // The window's close button cancels as BitBtn_Annuler does; the window is only hidden.
    if (event->spontaneous()) {
        event->ignore();
        BitBtn_AnnulerClick();
        return;
    }
    QWidget::closeEvent(event);
}

// Returns whether the key may reach the grid or cell editor. Enter and Return mark the settings
// changed and are held back; keys that type no character, and control characters, pass; of typed
// characters only ASCII letters, digits, space and backspace pass.
bool TForm_GSM::Grid_GSMKeyPress(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        FModified = true;
        return false;
    }
    const QString text = event->text();
    if (text.size() != 1) return true;  // no character typed: arrows, Tab, Delete ...
    const QChar c = text[0];
    if (c.unicode() < 0x20 && c != QChar('\b')) return true;  // other control keys
    // Examples: "a", "Z" and "7" pass; "+", "é", "%" and ";" are refused, as is any other
    // punctuation.
    const bool asciiLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    return (c >= '0' && c <= '9') || asciiLetter || c == ' ' || c == '\b';
}

void TForm_GSM::Grid_GSMEnter() {
    if (!FLoading) FModified = true;
}

// Reached by the date picker and all three time pickers; FLoading keeps the pickers set by
// ShowGSMConfig from counting as a change.
void TForm_GSM::ZVDateChange() {
    if (!FLoading) FModified = true;
}

void TForm_GSM::CheckBox_AltiSMSChange() {
    if (!FLoading) FModified = true;
}

void TForm_GSM::Edit_NombreEnvoisChange() {
    if (!FLoading) FModified = true;
}

// Fresh empty items in every cell, so ShowGSMConfig can call item(...)->setText without checking
// for a missing item; setItem replaces whatever item was there.
void TForm_GSM::ClearGrid() {
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < 2; ++column)
            Grid_GSM->setItem(row, column, new QTableWidgetItem());
}

// Cells with no item read as empty strings, so the result always has kRows entries; grid row r
// becomes entry r of TGsmRows.
TGsmRows TForm_GSM::RowsFromGrid() const {
    TGsmRows rows;
    for (int row = 0; row < kRows; ++row) {
        const QTableWidgetItem* number = Grid_GSM->item(row, 0);
        const QTableWidgetItem* identity = Grid_GSM->item(row, 1);
        rows[static_cast<std::size_t>(row)] = {number ? number->text().toStdString() : "",
                                               identity ? identity->text().toStdString() : ""};
    }
    return rows;
}

// Empties only the grid; nothing is written to the file or sent anywhere from here.
void TForm_GSM::Image_NewClick() {
    ClearGrid();
}

// After a yes, only the grid is emptied and a message shown; this method writes nothing to the
// file and sends nothing to the board.
void TForm_GSM::Image_CleanClick() {
    if (AskYesNo(QString::fromUtf8("Effacement de données téléphoniques"),
                 QString::fromUtf8("En validant, les informations du répertoire et du code PIN "
                                   "seront définitivement effacées de la carte Zobalu connectée."),
                 this) != mrYes)
        return;
    ClearGrid();
    Label_Message->setText(QString::fromUtf8("Informations effacées"));
    Label_Message->show();
}

// ---- the .gsm file

std::string TForm_GSM::WritePath() const {
    // Saves go to the project folder Form_Start holds; reads use ReadPath, which is built from the
    // user folder instead.
    return Form_Start->FProjectDir + Form_Start->FProjectName + ".gsm";
}

std::string TForm_GSM::ReadPath() const {
    // The project folder, spelt from the user folder as the project's own place.
    return Form_Start->FUserDir + "ZobaluData/Projects/" + Form_Start->FProjectType + "/" +
           Form_Start->FProjectName + "/" + Form_Start->FProjectName + ".gsm";
}

// FReadErrorShown lets a later successful read put the neutral "----" back.
void TForm_GSM::ShowReadError(const std::string& text) {
    Label_Commentaire->setText(Q(text));
    SetFontColour(Label_Commentaire, kRed);
    FReadErrorShown = true;
}

// Resets FGsm and the Alti-SMS state, then fills FGsm from the file. FFileUnread ends true only
// when something exists at the path but could not be read or parsed, and BitBtn_SaveClick then
// refuses to save; a plain missing file leaves it false so a new project can still be saved.
void TForm_GSM::ReadGSMFile() {
    TraceCall("ReadGSMFile");
    // What the file does not give is a new project's, never the project opened before.
    FGsm = DefaultGsmSettings(QDate::currentDate().toString(kDateFormat).toStdString());
    // FLoading is restored to its earlier value rather than cleared, so a call made while loading
    // is still loading afterwards.
    const bool loading = FLoading;
    FLoading = true;
    CheckBox_AltiSMS->setChecked(false);
    FLoading = loading;
    Form_localisation->FAltiSMS = false;
    FFileUnread = false;
    // The result of a save of what was on show before.
    Label_Message->hide();

    const std::string path = ReadPath();
    if (!FileExists(path)) {
        // A folder of that name is not a file to read, nor one a save could replace.
        FFileUnread = std::filesystem::exists(path);
        ShowReadError("Erreur du fichier de configuration GSM : fichier introuvable");
        return;
    }
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const EInOutError& error) {
        FFileUnread = true;
        ShowReadError("Erreur du fichier de configuration GSM : " + std::string(error.what()));
        return;
    }
    // ParseGsmFile fills FGsm from the bytes; the Alti-SMS box and the map window's flag change
    // only when the file gave that setting.
    const TGsmReadResult result = ParseGsmFile(bytes, FGsm);
    if (result.AltiSMSRead) {
        FLoading = true;
        CheckBox_AltiSMS->setChecked(FGsm.AltiSMS);
        FLoading = loading;
        Form_localisation->FAltiSMS = FGsm.AltiSMS;
    }
    if (const std::string error = result.ErrorText(); !error.empty()) {
        FFileUnread = true;
        ShowReadError(error);
    } else if (FReadErrorShown) {
        // The complaint was about another file.
        Label_Commentaire->setText(QStringLiteral("----"));
        SetFontColour(Label_Commentaire, kMessageColor);
        FReadErrorShown = false;
    }
}

// Returns 0 once written, or the row number reported for a bad phone, in which case nothing is
// written and FGsm is untouched. A write failure raised from WriteFileAtomically leaves FGsm
// already updated from the pickers, but not its Alti-SMS value.
int TForm_GSM::WriteGSMFile() {
    const TGsmRows rows = RowsFromGrid();
    // Every number is checked before anything is written, so that a refused save leaves the
    // stored phones and schedule whole.
    if (const std::vector<int> failing = FailingPhoneRows(rows); !failing.empty()) {
        // When several rows fail, only the last entry of the list is shown and returned.
        ShowError(QStringLiteral("Erreur"),
                  QString::fromUtf8("Erreur dans le numéro de téléphone ligne :") +
                      QString::number(failing.back()),
                  this);
        return failing.back();
    }
    const std::string& type = Form_Start->FProjectType;
    FGsm.StartDate = ZVDate->date().toString(kDateFormat).toStdString();
    // Only the picker of the project's type supplies the start time; for any other type
    // FGsm.StartTime keeps the value read from the file.
    if (type == "Ballon") FGsm.StartTime = ZVTime->time().toString(kTimeFormat).toStdString();
    if (type == "Fusee")
        FGsm.StartTime = ZVTimeAfterStart->time().toString(kTimeFormat).toStdString();
    FGsm.Period = ZVPeriod->time().toString(kTimeFormat).toStdString();
    // PeriodSeconds is recomputed from the text just built, so the text and the seconds always
    // agree after a save.
    FGsm.PeriodSeconds = ParseDuration(FGsm.Period);
    std::optional<bool> altiSMS;
    // Alti-SMS is passed only for balloons; every other type passes an empty optional.
    if (type == "Ballon") altiSMS = CheckBox_AltiSMS->isChecked();
    WriteFileAtomically(
        WritePath(), FormatGsmFile(rows, FGsm, Edit_NombreEnvois->text().toStdString(), altiSMS));
    // FGsm and the map window take the new Alti-SMS value only after the write has returned.
    if (altiSMS) {
        FGsm.AltiSMS = *altiSMS;
        Form_localisation->FAltiSMS = *altiSMS;
    }
    return 0;
}

// ---- showing the settings

void TForm_GSM::ShowGSMConfig() {
    TraceCall("ShowGSMConfig");
    // FLoading keeps every control set below from marking the settings changed; both flags are
    // reset at the end.
    FLoading = true;
    ClearGrid();
    // FGsm's phones count from 1: entry i goes to grid row i-1. With PhoneCount 3, rows 0 to 2 get
    // Phones[1] to Phones[3]; a count above kMaxPhones is cut to kMaxPhones.
    for (int i = 1; i <= FGsm.PhoneCount && i <= kMaxPhones; ++i) {
        const auto entry = static_cast<std::size_t>(i);
        Grid_GSM->item(i - 1, 0)->setText(Q(FGsm.Phones[entry]));
        Grid_GSM->item(i - 1, 1)->setText(Q(FGsm.Names[entry]));
    }

    // Every type's save takes the date from its picker, shown or not: it must be this project's.
    const QDate date = QDate::fromString(Q(FGsm.StartDate), kDateFormat);
    if (date.isValid()) ZVDate->setDate(date);

    const std::string& type = Form_Start->FProjectType;
    // Each project type shows its own schedule panel and sets the main window's next-SMS label; a
    // type other than these three leaves the panels and the label as they were.
    if (type == "Ballon") {
        Panel_HideMobile->hide();
        Panel_PremierEnvoiSMSFusee->hide();
        Panel_PremierEnvoiSMSBallon->show();
        SetPickerTime(ZVTime, FGsm.StartTime);
        // Reads the checkbox that ReadGSMFile set; with Alti-SMS on, the label shows "Alti SMS"
        // and the start date and time move into its tooltip.
        if (CheckBox_AltiSMS->isChecked()) {
            Form_Base->Label_NextSMSChrono->setText(QStringLiteral("Alti SMS"));
            const QString period = QString::fromUtf8("Période : ") + Q(FGsm.Period);
            Form_Base->Label_SMSSent->setToolTip(period);
            Form_Base->Label_SMSToSend->setToolTip(period);
            Form_Base->Label_NextSMSChrono->setToolTip(QStringLiteral("Envois sans condition : ") +
                                                       Q(FGsm.StartDate) + QStringLiteral(" @ ") +
                                                       Q(FGsm.StartTime) + QStringLiteral(" T.U."));
        } else {
            Form_Base->Label_NextSMSChrono->setText(Q(FGsm.StartTime) + QStringLiteral(" T.U."));
            Form_Base->Label_NextSMSChrono->setToolTip(QString::fromUtf8("Période : ") +
                                                       Q(FGsm.Period));
        }
    } else if (type == "Fusee") {
        Panel_HideMobile->hide();
        Panel_PremierEnvoiSMSBallon->hide();
        Panel_PremierEnvoiSMSFusee->show();
        SetPickerTime(ZVTimeAfterStart, FGsm.StartTime);
        Form_Base->Label_NextSMSChrono->setText(Q(FGsm.StartTime));
        Form_Base->Label_NextSMSChrono->setToolTip(QString::fromUtf8("Période : ") +
                                                   Q(FGsm.Period));
    } else if (type == "Pludo2") {
        // Brought in from beyond the right edge of the area so that it covers the whole schedule.
        Panel_HideMobile->move(0, Panel_HideMobile->y());
        Panel_HideMobile->show();
        Panel_HideMobile->raise();
    }

    SetPickerTime(ZVPeriod, FGsm.Period);
    Edit_NombreEnvois->setText(Q(FGsm.SMSCount));
    long long total = 0;
    // Label and total come from the same text: "12" shows 12 and sets 12; text TryReadInteger does
    // not accept, or a value outside int, shows "---" and sets 0.
    if (TryReadInteger(FGsm.SMSCount, total) && total >= INT_MIN && total <= INT_MAX) {
        Form_Base->Label_SMSToSend->setText(Q(FGsm.SMSCount));
        Form_Base->FSmsTotal = static_cast<int>(total);
    } else {
        Form_Base->Label_SMSToSend->setText(QStringLiteral("---"));
        Form_Base->FSmsTotal = 0;
    }

    // The board tools follow the device kind known at this moment; ShowDeviceKind does not touch
    // them.
    const bool board = Form_Base->FDeviceKind == dkBoard;
    GroupBox_PinCode->setEnabled(board);
    GroupBox_TestSMS->setEnabled(board);
    Memo_SMS->hide();
    FLoading = false;
    // The controls now match FGsm, so there is nothing pending and the button panel stops
    // blinking.
    FModified = false;
}

// ---- save, cancel and the device pictures

void TForm_GSM::ShowSaveResult(const QString& text, bool good) {
    Label_Message->setText(text);
    SetFontColour(Label_Message, good ? kMessageColor : kRed);
    Label_Message->show();
}

// Order: refuse an unread file, write, update the main window's chrono label, then program the
// board only when one is connected. FModified is cleared first and set back on every failure, so
// the blinking stops only once the file is written.
void TForm_GSM::BitBtn_SaveClick() {
    if (FFileUnread) {
        // The grid and the schedule were never read from the file: writing them would replace
        // the project's settings with empty ones.
        ShowSaveResult(QString::fromUtf8("Fichier GSM illisible : rien n'est enregistré"), false);
        return;
    }
    FModified = false;
    int failedRow = 0;
    try {
        failedRow = WriteGSMFile();
    } catch (const EInOutError& error) {
        // Nothing was saved: the settings stay marked as changed.
        FModified = true;
        ShowSaveResult(QString::fromUtf8("Fichier GSM non enregistré"), false);
        ShowError(QStringLiteral("Erreur"), QString::fromUtf8(error.what()), this);
        return;
    }
    // The label is updated even when a row failed; in that case WriteGSMFile returned before
    // changing StartTime, so it shows the value already held.
    const std::string& type = Form_Start->FProjectType;
    if (type == "Ballon")
        Form_Base->Label_NextSMSChrono->setText(Q(FGsm.StartTime) + QStringLiteral(" T.U."));
    if (type == "Fusee") Form_Base->Label_NextSMSChrono->setText(Q(FGsm.StartTime));
    // WriteGSMFile has already shown an error box for this row; this adds the row under the
    // buttons, followed by a warning.
    if (failedRow != 0) {
        FModified = true;
        ShowSaveResult(QString::fromUtf8("Erreur dans le numéro de téléphone ligne :") +
                           QString::number(failedRow),
                       false);
        ShowWarning(QStringLiteral("Attention"),
                    QStringLiteral("Erreur de sauvagarde du fichier de configuration GSM"), this);
        return;
    }
    // Without a board, writing the file is the whole job, and Timer_Message hides the window 1.5 s
    // later.
    if (Form_Base->FDeviceKind != dkBoard) {
        ShowSaveResult(QStringLiteral("Fichier OK"), true);
        Timer_Message->start();
        return;
    }
    // ProgramGSM's result decides only the message and whether the window closes; the file is
    // written either way.
    if (ProgramGSM()) {
        ShowSaveResult(QStringLiteral("Carte et Fichier OK"), true);
        Timer_Message->start();
    } else {
        // Saved, but the board keeps what it had; the reason is in Label_Commentaire. The window
        // stays so that it can be read.
        ShowSaveResult(QString::fromUtf8("Fichier OK, carte non programmée"), false);
    }
}

// Stopped at its first tick so that it acts once per save, and the next save starts it afresh.
void TForm_GSM::Timer_MessageTimer() {
    Timer_Message->stop();
    hide();
}

// Drops any edits by reading the file again and showing it. The message text is reset but left
// hidden, and the window is hidden rather than closed.
void TForm_GSM::BitBtn_AnnulerClick() {
    ReadGSMFile();
    ShowGSMConfig();
    FModified = false;
    Label_Message->hide();
    Label_Message->setText(QStringLiteral("Annulation OK"));
    SetFontColour(Label_Message, kMessageColor);
    hide();
}

void TForm_GSM::Timer_BlinkTimer() {
    BlinkStep(Panel_Buttons, FModified);
}

void TForm_GSM::FormActivate() {
    TraceCall("Form_GSM.FormActivate");
    ShowDeviceKind();
}

// Chooses one picture per device and the Save button's caption, width and state from the main
// window's device kind; a kind other than these three changes nothing, and a connected station
// disables Save.
void TForm_GSM::ShowDeviceKind() {
    if (Form_Base == nullptr) return;
    const auto saveButton = [this](int width, const char* caption, bool enabled) {
        BitBtn_Save->setText(QString::fromLatin1(caption));
        // Kept 10 px from the right edge: a width of 250 puts the button at x 460, a width of 100
        // at x 610.
        BitBtn_Save->setGeometry(kWidth - 10 - width, BitBtn_Save->y(), width,
                                 BitBtn_Save->height());
        BitBtn_Save->setEnabled(enabled);
    };
    switch (Form_Base->FDeviceKind) {
        case dkNone:
            ShowBoardDisconnected();
            ShowStationDisconnected();
            saveButton(100, "Enregistrer", true);
            break;
        case dkBoard:
            ShowBoardConnected();
            ShowStationDisconnected();
            saveButton(250, "Enregistrer et Programmer", true);
            break;
        case dkStation:
            ShowBoardDisconnected();
            ShowStationConnected();
            saveButton(100, "Enregistrer", false);
            break;
        default:
            break;
    }
}

// The connected picture's tooltip is refreshed each time, so it names the device currently
// reported by the main window.
void TForm_GSM::ShowBoardConnected() {
    Image_BoardConnected->show();
    Image_BoardNoConnected->hide();
    Image_BoardToUpdate->hide();
    Image_BoardConnected->setToolTip(ConnectedDeviceHint());
}

void TForm_GSM::ShowBoardDisconnected() {
    Image_BoardNoConnected->show();
    Image_BoardConnected->hide();
    Image_BoardToUpdate->hide();
}

void TForm_GSM::ShowStationConnected() {
    Image_StationConnected->show();
    Image_StationNoConnected->hide();
    Image_StationToUpdate->hide();
    Image_StationConnected->setToolTip(ConnectedDeviceHint());
}

void TForm_GSM::ShowStationDisconnected() {
    Image_StationNoConnected->show();
    Image_StationConnected->hide();
    Image_StationToUpdate->hide();
}
