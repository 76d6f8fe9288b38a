/*
 * Edits the radio channel of the current project. ReadRadioFile loads the project's .radio file
 * into FRadio, and FillFrequencySelector shows its channels on the dial selector. A click on the
 * dial only changes FRadio.Selected. Save copies that choice into FRadio.Frequency, writes the
 * file and then sends the settings to the connected device. FRadioRead blocks both saving and
 * sending when the file was not read. FModified drives the blinking of the button panel, and a
 * small state machine driven by a timer slides the journal memo open and shut.
 */
#include "settings/form_radio.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/forms.h"
#include "app/pause.h"
#include "console/form_base.h"
#include "serial/serial_port.h"
#include "settings/form_radio_selector.h"
#include "settings/form_settings_look.h"
#include "workspace/form_projet.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"

using namespace settings_look;

namespace {

constexpr int kWidth = 400;
constexpr int kMenuHeight = 34;
// At one 20-pixel step every 50 ms, the journal reaches the group's height of 228 after 12 ticks,
// because 12 × 20 = 240, and the height is then clamped to 228.
constexpr int kJournalStep = 20;
const QColor kRed(0xFF, 0x00, 0x00);

// Treats the std::string as UTF-8.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The journal picture: a small notebook.
QPixmap JournalPicture() {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
    painter.setBrush(QColor(0xFF, 0xF8, 0xDC));
    painter.drawRect(QRectF(5, 2, 15, 20));
    for (int line = 0; line < 4; ++line)
        painter.drawLine(QPointF(8, 7 + 4 * line), QPointF(17, 7 + 4 * line));
    return pixmap;
}

// Uses Form_Base's labels. The callers reach this only after ShowDeviceKind has checked that
// Form_Base is not null.
QString ConnectedDeviceHint() {
    return Form_Base->Label_DeviceType->text() + ' ' + Form_Base->Label_DeviceConnected->text();
}

}  // namespace

TForm_Radio::TForm_Radio(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Radio");
    setWindowTitle(QString::fromUtf8("ZOBALU - RADIO"));
    BuildControls();
    FormCreate();
}

void TForm_Radio::BuildControls() {
    setFixedSize(kWidth, 330);

    Panel_Menu = new TPanel(this);
    Panel_Menu->setObjectName("Panel_Menu");
    Panel_Menu->setGeometry(0, 0, kWidth, kMenuHeight);
    SetPanelColour(Panel_Menu, kButtonsColor);
    Image_JournalRadio = new TImage(Panel_Menu);
    Image_JournalRadio->setObjectName("Image_JournalRadio");
    Image_JournalRadio->setGeometry(8, 5, 24, 24);
    Image_JournalRadio->setPixmap(JournalPicture());
    Image_JournalRadio->setToolTip(QStringLiteral("Lire le journal"));
    // The three board pictures share x = 320 and the three station pictures share x = 360; the
    // Show* methods leave one of each group visible.
    Image_BoardNoConnected =
        MakeDeviceImage(Panel_Menu, "Image_BoardNoConnected", TDevicePicture::Board,
                        TDeviceState::NotConnected, kWidth - 80, 1);
    Image_BoardConnected =
        MakeDeviceImage(Panel_Menu, "Image_BoardConnected", TDevicePicture::Board,
                        TDeviceState::Connected, kWidth - 80, 1);
    Image_BoardToUpdate = MakeDeviceImage(Panel_Menu, "Image_BoardToUpdate", TDevicePicture::Board,
                                          TDeviceState::ToUpdate, kWidth - 80, 1);
    Image_StationNoConnected =
        MakeDeviceImage(Panel_Menu, "Image_StationNoConnected", TDevicePicture::Station,
                        TDeviceState::NotConnected, kWidth - 40, 1);
    Image_StationConnected =
        MakeDeviceImage(Panel_Menu, "Image_StationConnected", TDevicePicture::Station,
                        TDeviceState::Connected, kWidth - 40, 1);
    Image_StationToUpdate =
        MakeDeviceImage(Panel_Menu, "Image_StationToUpdate", TDevicePicture::Station,
                        TDeviceState::ToUpdate, kWidth - 40, 1);
    Image_BoardNoConnected->show();
    Image_StationNoConnected->show();
    // Over the icons until the mouse comes to it.
    Panel_Cache = new TPanel(Panel_Menu);
    Panel_Cache->setObjectName("Panel_Cache");
    Panel_Cache->setGeometry(0, 0, kWidth, kMenuHeight);
    SetPanelColour(Panel_Cache, kButtonsColor);
    Panel_Cache->setMouseTracking(true);
    Panel_Cache->raise();

    GroupBox_Frequency = new QGroupBox(QString::fromUtf8("Fréquence Radio"), this);
    GroupBox_Frequency->setObjectName("GroupBox_Frequency");
    GroupBox_Frequency->setGeometry(8, kMenuHeight + 6, kWidth - 16, 228);
    GroupBox_Frequency->setMouseTracking(true);
    uESelector_Frequency = new TuESelector(GroupBox_Frequency);
    uESelector_Frequency->setObjectName("uESelector_Frequency");
    uESelector_Frequency->setGeometry(20, 30, 170, 170);
    Label_Frequency = new QLabel(GroupBox_Frequency);
    Label_Frequency->setObjectName("Label_Frequency");
    Label_Frequency->setGeometry(210, 80, 160, 26);
    QFont big = Label_Frequency->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Label_Frequency->setFont(big);
    Label_Power = new QLabel(GroupBox_Frequency);
    Label_Power->setObjectName("Label_Power");
    Label_Power->setGeometry(210, 120, 160, 22);
    Label_FileProblem = new QLabel(GroupBox_Frequency);
    Label_FileProblem->setObjectName("Label_FileProblem");
    Label_FileProblem->setGeometry(200, 150, 176, 70);
    Label_FileProblem->setWordWrap(true);
    Label_FileProblem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetFontColour(Label_FileProblem, kRed);
    Label_FileProblem->hide();

    Memo_Journal = new QPlainTextEdit(this);
    Memo_Journal->setObjectName("Memo_Journal");
    Memo_Journal->setReadOnly(true);
    // The journal starts 0 pixels high just under the menu and is raised, so growing its height
    // slides it down over the frequency group.
    Memo_Journal->setGeometry(0, kMenuHeight, kWidth, 0);
    Memo_Journal->raise();

    Panel_Buttons = new TPanel(this);
    Panel_Buttons->setObjectName("Panel_Buttons");
    Panel_Buttons->setGeometry(0, 280, kWidth, 50);
    SetPanelColour(Panel_Buttons, kButtonsColor);
    BitBtn_Cancel = new QPushButton(QStringLiteral("Annuler"), Panel_Buttons);
    BitBtn_Cancel->setObjectName("BitBtn_Cancel");
    BitBtn_Cancel->setGeometry(10, 10, 100, 30);
    BitBtn_Save = new QPushButton(QStringLiteral("Enregistrer"), Panel_Buttons);
    BitBtn_Save->setObjectName("BitBtn_Save");
    BitBtn_Save->setGeometry(kWidth - 110, 10, 100, 30);
    Label_Message = new QLabel(QStringLiteral("OK"), Panel_Buttons);
    Label_Message->setObjectName("Label_Message");
    Label_Message->setGeometry(115, 15, 170, 20);
    Label_Message->setAlignment(Qt::AlignCenter);
    SetFontColour(Label_Message, kMessageColor);
    Label_Message->hide();

    Timer_Journal = new QTimer(this);
    Timer_Journal->setObjectName("Timer_Journal");
    Timer_Journal->setInterval(50);
    Timer_Blink = new QTimer(this);
    Timer_Blink->setObjectName("Timer_Blink");
    Timer_Blink->setInterval(500);
    Timer_Message = new QTimer(this);
    Timer_Message->setObjectName("Timer_Message");
    Timer_Message->setInterval(1000);

    connect(uESelector_Frequency, &TuESelector::clicked, this,
            &TForm_Radio::uESelector_FrequencyClick);
    connect(BitBtn_Save, &QPushButton::clicked, this, &TForm_Radio::BitBtn_SaveClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &TForm_Radio::BitBtn_CancelClick);
    connect(Image_JournalRadio, &TImage::clicked, this, &TForm_Radio::Image_JournalRadioClick);
    connect(Timer_Journal, &QTimer::timeout, this, &TForm_Radio::Timer_JournalTimer);
    connect(Timer_Blink, &QTimer::timeout, this, &TForm_Radio::Timer_BlinkTimer);
    connect(Timer_Message, &QTimer::timeout, this, &TForm_Radio::Timer_MessageTimer);
    Panel_Cache->installEventFilter(this);
    Panel_Menu->installEventFilter(this);
    GroupBox_Frequency->installEventFilter(this);
    // The blink timer runs for the whole life of the window; BlinkStep receives FModified on each
    // tick.
    Timer_Blink->start();
}

void TForm_Radio::FormCreate() {
    // Journal states: 0 is open, 1 is opening, 2 is closed and 3 is closing. The window starts
    // closed at height 0 with nothing to save.
    FJournalState = 2;
    FJournalHeight = 0;
    FModified = false;
}

bool TForm_Radio::event(QEvent* event) {
    // The device icons are refreshed each time the window is activated.
    if (event->type() == QEvent::WindowActivate) ShowDeviceKind();
    return QWidget::event(event);
}

bool TForm_Radio::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel_Cache && event->type() == QEvent::MouseMove) Panel_CacheMouseMove();
    if (watched == Panel_Menu && event->type() == QEvent::Leave) Panel_MenuMouseLeave();
    if (watched == GroupBox_Frequency && event->type() == QEvent::MouseMove)
        GroupBox_FrequencyMouseMove();
    // The filter never consumes an event; each event goes on to the base class after the handlers
    // run.
    return QWidget::eventFilter(watched, event);
}

void TForm_Radio::closeEvent(QCloseEvent* event) {
    // The window's close button drops the choice as Cancel does; the window is only hidden.
    if (event->spontaneous()) {
        event->ignore();
        BitBtn_CancelClick();
        return;
    }
    QWidget::closeEvent(event);
}

std::string TForm_Radio::RadioFilePath() const {
    // The directory is joined without a separator, so FProjectDir must already end with one.
    return Form_Start->FProjectDir + Form_Start->FProjectName + ".radio";
}

void TForm_Radio::ReadRadioFile() {
    TraceCall("ReadRadioFile");
    // Cleared first, so each failure path below leaves FRadioRead false, which blocks Save and
    // SendRadioSettings.
    FRadioRead = false;
    const std::string path = RadioFilePath();
    const QString unread = QString::fromUtf8("Fichier radio non lu : ");
    if (!FileExists(path)) {
        ShowProblem(unread + Q(Form_Start->FProjectName) +
                    QString::fromUtf8(".radio est absent ou n'est pas un fichier"));
        return;
    }
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const EInOutError& error) {
        // The settings of the file read before stay on show, but are not this project's.
        ShowProblem(unread + QString::fromUtf8(error.what()));
        return;
    }
    // A nonzero result is the parser's error number. Unlike the other failures, it also pops up a
    // message box.
    if (const int error = ParseRadioFile(bytes, FRadio); error != 0) {
        ShowMessage(QStringLiteral("Radio Error #%1").arg(error), this);
        ShowProblem(unread + QStringLiteral("Radio Error #%1").arg(error));
        return;
    }
    FRadioRead = true;
    ClearProblem();
}

void TForm_Radio::WriteRadioFile() {
    WriteFileAtomically(RadioFilePath(), FormatRadioFile(FRadio));
}

void TForm_Radio::ShowProblem(const QString& text) {
    Label_FileProblem->setText(text);
    Label_FileProblem->show();
}

void TForm_Radio::ClearProblem() {
    Label_FileProblem->clear();
    Label_FileProblem->hide();
}

void TForm_Radio::FillFrequencySelector() {
    TraceCall("FillFrequencySelector");
    uESelector_Frequency->ClearItems();
    // The arc angles depend on the channel count: one channel puts both ends at 1800, two channels
    // span 1350 to 2250, and any other count spans 600 to 3000.
    switch (FRadio.Count) {
        case 1:
            uESelector_Frequency->SetAngles(1800, 1800);
            break;
        case 2:
            uESelector_Frequency->SetAngles(1350, 2250);
            break;
        default:
            uESelector_Frequency->SetAngles(600, 3000);
            break;
    }
    for (const std::string& entry : FRadio.List) uESelector_Frequency->AddItem(Q(entry));
    int match = -1;
    // Only the first Count entries that List really holds are searched, and if the saved channel
    // appears twice, the later index wins.
    for (int i = 0; i < FRadio.Count && i < static_cast<int>(FRadio.List.size()); ++i)
        if (FRadio.List[static_cast<std::size_t>(i)] == FRadio.Frequency) match = i;
    // A saved channel that the list does not offer stays the channel in use: it is shown as it
    // is, with the pointer on no position, and nothing changes until the user turns the knob.
    uESelector_Frequency->SetItemIndex(match);
    FRadio.Selected = match >= 0 ? FRadio.List[static_cast<std::size_t>(match)] : FRadio.Frequency;
    Label_Frequency->setText(Q(FRadio.Selected));
    // Form_Base is checked here because this can run before the base window exists.
    if (Form_Base) Form_Base->Label_Frequency->setText(Q(FRadio.Selected));
    Label_Power->setText(Q(FRadio.Power + "dBm"));
}

// Sends the channel table for the project's type, if it has one, then waits 500 ms and selects
// FRadio.Frequency, not the pending Selected. Returns false, and fills reason when it is given,
// only when the file was not read.
bool TForm_Radio::SendRadioSettings(std::string* reason) {
    TraceCall("SendRadioSettings");
    if (!FRadioRead) {
        // The channels on show are another project's, or none: the device keeps its own.
        if (reason) *reason = "Fichier radio non lu : aucun canal envoyé";
        return false;
    }
    TSerialPort* port = Form_Base->SerialPort;
    if (const auto table = RadioChannelTableOf(Form_Start->FProjectType))
        port->WriteData(StationCommand::RadioChannelTable(*table));
    Pause(500);
    port->WriteData(RadioChannelChoiceCommand(FRadio.Frequency));
    Label_Frequency->setText(Q(FRadio.Frequency));
    Form_Base->Label_Frequency->setText(Q(FRadio.Frequency));
    return true;
}

void TForm_Radio::uESelector_FrequencyClick() {
    FRadio.Selected = uESelector_Frequency->Text().toStdString();
    Label_Frequency->setText(Q(FRadio.Selected));
    // Turning the dial back to the saved channel clears FModified and stops the blinking.
    FModified = FRadio.Selected != FRadio.Frequency;
}

void TForm_Radio::BitBtn_SaveClick() {
    if (!FRadioRead) {
        // What is on show was never read from this project's file: writing it would replace the
        // project's settings with another project's, or with empty ones.
        ShowProblem(QString::fromUtf8("Fichier radio non lu : rien n'est enregistré ni envoyé"));
        return;
    }
    // The file first: a choice that could not be kept is not sent either.
    const std::string saved = FRadio.Frequency;
    // FormatRadioFile works from FRadio, so the choice must be in Frequency before the write. If
    // the write fails, Frequency is restored so memory still matches the file.
    FRadio.Frequency = FRadio.Selected;
    try {
        WriteRadioFile();
    } catch (const EInOutError& error) {
        FRadio.Frequency = saved;
        ShowProblem(QString::fromUtf8("Réglages radio non enregistrés ni envoyés : ") +
                    QString::fromUtf8(error.what()));
        ShowError(QStringLiteral("Erreur"),
                  QString::fromUtf8("Les réglages radio n'ont pas été enregistrés ni envoyés.\n") +
                      QString::fromUtf8(error.what()),
                  this);
        return;
    }
    // FRadioRead is true at this point, so the send goes ahead.
    SendRadioSettings();
    // Refilling puts the pointer on the new channel and updates both frequency labels.
    FillFrequencySelector();
    FModified = false;
    ClearProblem();
    // A device kind not listed here keeps the message's previous text.
    switch (Form_Base->FDeviceKind) {
        case dkBoard:
            Label_Message->setText(QStringLiteral("Carte et Fichier OK"));
            break;
        case dkStation:
            Label_Message->setText(QStringLiteral("Station et Fichier OK"));
            break;
        case dkNone:
            Label_Message->setText(QStringLiteral("Fichier OK"));
            break;
        default:
            break;
    }
    Label_Message->show();
    // One second later, Timer_MessageTimer hides the message and the window.
    Timer_Message->start();
}

void TForm_Radio::Timer_MessageTimer() {
    Label_Message->hide();
    Timer_Message->stop();
    hide();
}

void TForm_Radio::BitBtn_CancelClick() {
    // Reading the file again throws away any choice that was not saved, and the selector shows the
    // file's channel again.
    ReadRadioFile();
    FillFrequencySelector();
    FModified = false;
    hide();
}

void TForm_Radio::FormActivate() {
    TraceCall("Form_Radio.FormActivate");
    ShowDeviceKind();
}

void TForm_Radio::ShowDeviceKind() {
    if (Form_Base == nullptr) return;
    // Keeps the button's right edge at 390: it is 100 pixels wide for the short caption and 250
    // pixels wide for the longer caption shown when a device is connected.
    const auto saveButton = [this](int width, const char* caption) {
        BitBtn_Save->setText(QString::fromLatin1(caption));
        BitBtn_Save->setGeometry(kWidth - 10 - width, BitBtn_Save->y(), width,
                                 BitBtn_Save->height());
    };
    switch (Form_Base->FDeviceKind) {
        case dkNone:
            ShowBoardDisconnected();
            ShowStationDisconnected();
            saveButton(100, "Enregistrer");
            break;
        case dkBoard:
            ShowBoardConnected();
            ShowStationDisconnected();
            saveButton(250, "Enregistrer et Programmer");
            break;
        case dkStation:
            ShowBoardDisconnected();
            ShowStationConnected();
            saveButton(250, "Enregistrer et Programmer");
            break;
        default:
            break;
    }
}

void TForm_Radio::ShowBoardConnected() {
    Image_BoardConnected->show();
    Image_BoardNoConnected->hide();
    Image_BoardToUpdate->hide();
    Image_BoardConnected->setToolTip(ConnectedDeviceHint());
}

void TForm_Radio::ShowBoardDisconnected() {
    Image_BoardNoConnected->show();
    Image_BoardConnected->hide();
    Image_BoardToUpdate->hide();
    Image_BoardNoConnected->setToolTip(QStringLiteral("Carte ") +
                                       Form_Projet->Label_BoardId->text() +
                                       QString::fromUtf8(" non connectée"));
}

void TForm_Radio::ShowStationConnected() {
    Image_StationConnected->show();
    Image_StationNoConnected->hide();
    Image_StationToUpdate->hide();
    Image_StationConnected->setToolTip(ConnectedDeviceHint());
}

void TForm_Radio::ShowStationDisconnected() {
    Image_StationNoConnected->show();
    Image_StationConnected->hide();
    Image_StationToUpdate->hide();
    Image_StationNoConnected->setToolTip(QStringLiteral("Station ") +
                                         Form_Projet->Label_StationId->text() +
                                         QString::fromUtf8(" non connectée"));
}

void TForm_Radio::Timer_BlinkTimer() {
    BlinkStep(Panel_Buttons, FModified);
}

void TForm_Radio::Image_JournalRadioClick() {
    // A click during a slide changes nothing.
    if (FJournalState == 0) {
        FJournalState = 3;
        Timer_Journal->start();
    } else if (FJournalState == 2) {
        FJournalState = 1;
        Timer_Journal->start();
    }
}

void TForm_Radio::Timer_JournalTimer() {
    // Each tick moves 20 pixels. When the height passes a limit, it is clamped to that limit, the
    // timer stops and the state settles at 0 or 2.
    if (FJournalState == 1) {
        FJournalHeight += kJournalStep;
        if (FJournalHeight >= GroupBox_Frequency->height()) {
            Timer_Journal->stop();
            FJournalState = 0;
            FJournalHeight = GroupBox_Frequency->height();
        }
    } else if (FJournalState == 3) {
        FJournalHeight -= kJournalStep;
        if (FJournalHeight <= 0) {
            Timer_Journal->stop();
            FJournalState = 2;
            FJournalHeight = 0;
        }
    }
    // The memo's height is applied on every tick, including the last clamped one.
    Memo_Journal->resize(Memo_Journal->width(), FJournalHeight);
}

void TForm_Radio::Panel_CacheMouseMove() {
    // Uncovers the device icons while the mouse is in the menu strip.
    Panel_Cache->hide();
}

void TForm_Radio::Panel_MenuMouseLeave() {
    Panel_Cache->show();
}

void TForm_Radio::GroupBox_FrequencyMouseMove() {
    Panel_Cache->show();
}
