// The main window: connection and disconnection, the receive dispatcher and identification.

#include <poll.h>

#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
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
#include "console/form_base.h"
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

// Colours of the connection block, as the toolkit writes them: $00BBGGRR, blue in the high byte.
constexpr unsigned kClNavy = 0x800000;
constexpr unsigned kClWhite = 0xFFFFFF;
constexpr unsigned kClAqua = 0xFFFF00;
constexpr unsigned kClBlack = 0x000000;
constexpr unsigned kClGreen = 0x008000;
constexpr unsigned kClRed = 0x0000FF;

// Width of the message label inside the connection block, and its margin.
constexpr int kMessageWidth = 180;
constexpr int kMessageMargin = 2;

QColor ToolkitColour(unsigned value) {
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

void SetBackground(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, colour);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
}

// Whether the line behind an open port has gone: the far end hung up, as a USB adapter pulled
// out does.
bool LineGone(const TSerialPort* port) {
    const int fd = port->SynSer().Handle();
    if (fd < 0) return true;
    pollfd probe{fd, POLLIN, 0};
    return ::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

using form_base_detail::Q;
using form_base_detail::SetFontColour;

// ---- connection and disconnection

void TForm_Base::ShowConnexionMessage(const QString& text, unsigned colour) {
    Label_ConnexionMessage->setText(text);
    // A message longer than the connection block runs on over the title line, on top of it,
    // rather than being cut.
    const int textWidth =
        Label_ConnexionMessage->fontMetrics().horizontalAdvance(text) + 2 * kMessageMargin;
    const int room =
        std::max(kMessageWidth, width() - Label_ConnexionMessage->x() - kMessageMargin);
    Label_ConnexionMessage->resize(std::clamp(textWidth, kMessageWidth, room),
                                   Label_ConnexionMessage->height());
    Label_ConnexionMessage->setAutoFillBackground(textWidth > kMessageWidth);
    Label_ConnexionMessage->raise();
    SetFontColour(Label_ConnexionMessage, ToolkitColour(colour));
    Label_ConnexionMessage->show();
}

std::string TForm_Base::ProjectFilePath() const {
    return Form_Start->FProjectDir + Form_Start->FProjectName + ".proj";
}

void TForm_Base::ReleaseStaleLink() {
    if (!SerialPort->Active()) return;
    if (SerialPort->SynSer().DevicePath() != FPortName || LineGone(SerialPort)) SerialPort->Close();
}

void TForm_Base::CloseLink() {
    Form_8Measures->StopTestMeasures();
    if (!SerialPort->Active()) return;
    // The device leaves its link mode; no answer is awaited.
    SerialPort->WriteData(StationCommand::Quit());
    SerialPort->Close();
}

void TForm_Base::BitBtn_ConnexionClick() {
    // The USB adapters are listed again on every click, connected or not.
    SerialPortList->hide();
    SerialPortList->SetDetectBluetooth(false);
    SerialPortList->SetDetectCPX(true);
    SerialPortList->SetDetectFTDI(true);
    SerialPortList->SetDetectNativePort(false);
    SerialPortList->UpdatePortList();

    if (FDeviceKind == dkNone) {
        // Connect, or (nothing identified yet) send the handshake again.
        if (FPhase == mpPreparation) {
            for (QWidget* window : std::initializer_list<QWidget*>{
                     Form_Projet, Form_Radio, Form_8Measures, Form_Measures_n, Form_GSM})
                window->hide();
        }
        Label_ConnexionMessage->hide();
        FLinkMedium = lmUSB;
        const QStringList ports = SerialPortList->Items();
        if (ports.isEmpty()) {
            ShowConnexionMessage(QString::fromUtf8("Matériel non trouvé."), kClRed);
            return;
        }
        FPortName = ports.first().toStdString();
        BitBtn_Bluetooth->setEnabled(false);
        ShowConnexionMessage(QString(), kClNavy);
        FLinkState = lsWaitHandshake;
        try {
            SerialPort->SetEndString(EndString::kNormal);
            SerialPort->SetDevice(FPortName);
            ReleaseStaleLink();
            SerialPort->Open();
            Pause(200);
            SerialPort->WriteData(StationCommand::HandshakeUsb());
        } catch (const std::exception&) {
            // The Bluetooth button stays disabled until a disconnection.
            ShowConnexionMessage(QStringLiteral("Erreur connexion"), kClRed);
        }
        return;
    }

    // Disconnect.
    Label_DeviceType->hide();
    Label_DeviceConnected->hide();
    Image_RecordEnable->hide();
    Image_RecordActivate->hide();
    ShowConnexionMessage(QStringLiteral("Deconnexion en cours..."), kClNavy);
    // The pause below blocks the thread: paint the message before it.
    Label_ConnexionMessage->repaint();
    CloseLink();
    Pause(500);
    Label_ConnexionMessage->clear();
    Label_ConnexionMessage->hide();
    Form_8Measures->Button_Mesure->setEnabled(false);
    BitBtn_Connexion->setToolTip(FPhase == mpPreparation
                                     ? QString::fromUtf8("Connexion à une carte Zobalu")
                                     : QString::fromUtf8("Connexion à une station Zobalu"));
    BitBtn_Connexion->setIcon(Image_USBOpen->pixmap());
    BitBtn_Connexion->setEnabled(true);
    BitBtn_Bluetooth->setEnabled(true);
    FDeviceKind = dkNone;
    FLinkMedium = lmNone;
}

void TForm_Base::LinkLost() {
    if (!SerialPort->Active() || !SerialPort->SynSer().HungUp()) {
        FLinkLostPending = false;
        return;
    }
    // Nothing can be sent to a device that is gone: no "$Q%", no pause. Still pending while the
    // port closes, so that a hand-over run by the close does not ask for this again.
    SerialPort->Close();
    FLinkLostPending = false;
    Form_8Measures->StopTestMeasures();
    Label_DeviceType->hide();
    Label_DeviceConnected->hide();
    Image_RecordEnable->hide();
    Image_RecordActivate->hide();
    Form_8Measures->Button_Mesure->setEnabled(false);
    BitBtn_Connexion->setToolTip(FPhase == mpPreparation
                                     ? QString::fromUtf8("Connexion à une carte Zobalu")
                                     : QString::fromUtf8("Connexion à une station Zobalu"));
    BitBtn_Connexion->setIcon(Image_USBOpen->pixmap());
    BitBtn_Connexion->setEnabled(true);
    BitBtn_Bluetooth->setToolTip(QString::fromUtf8("Connexion à une station Zobalu"));
    BitBtn_Bluetooth->setIcon(Image_BTOpen->pixmap());
    BitBtn_Bluetooth->setEnabled(true);
    FDeviceKind = dkNone;
    FLinkMedium = lmNone;
    // Nothing arrives any more: a recording under way is paused from now on (its files close
    // as a pause closes them), and the record button resumes it once a station is linked again.
    // One paused and then stopped is over, though its link state still reads paused.
    if (Form_Start->FProjectType == "Ballon" && StopOffered() &&
        (FLinkState == lsAcquiring || FLinkState == lsPaused))
        FResumeAfterLinkLost = true;
    if (RecordingLookShown()) Image_PauseActivateClick();
    ShowConnexionMessage(QString::fromUtf8("Liaison perdue : le matériel a été débranché. "
                                           "Rebranchez-le puis connectez-vous de nouveau."),
                         kClRed);
}

void TForm_Base::BitBtn_BluetoothClick() {
    if (FDeviceKind == dkNone) {
        // Show the Bluetooth ports, the one used last preselected.
        Label_ConnexionMessage->hide();
        FLinkMedium = lmBluetooth;
        SerialPortList->SetDetectBluetooth(true);
        SerialPortList->SetDetectCPX(false);
        SerialPortList->SetDetectFTDI(false);
        SerialPortList->SetDetectNativePort(false);
        SerialPortList->UpdatePortList();
        Button_BTConnect->show();
        SerialPortList->show();
        const std::string remembered = ReadBluetoothComPort(Form_Start->FUserDir);
        const QStringList ports = SerialPortList->Items();
        if (ports.isEmpty()) {
            SerialPortList->SetText(QStringLiteral("Pas de Bluetooth"));
            Button_BTConnect->setEnabled(false);
            return;
        }
        Button_BTConnect->setEnabled(true);
        SerialPortList->SetText(ports.first());
        for (const QString& port : ports)
            if (port.toStdString() == remembered) SerialPortList->SetText(port);
        return;
    }

    // Disconnect.
    Label_DeviceType->hide();
    Label_DeviceConnected->hide();
    Image_RecordEnable->hide();
    Image_RecordActivate->hide();
    if (Form_Start->FProjectType == "Fusee") {
        ShowConnexionMessage(QStringLiteral("Deconnexion en cours..."), kClNavy);
        Label_ConnexionMessage->repaint();
        CloseLink();
        Pause(500);
        Label_ConnexionMessage->hide();
    } else {
        // "Ballon" and every other type: at once and without a message. A port left open would
        // keep the next connection from opening it.
        CloseLink();
    }
    BitBtn_Bluetooth->setToolTip(QString::fromUtf8("Connexion à une station Zobalu"));
    BitBtn_Bluetooth->setIcon(Image_BTOpen->pixmap());
    BitBtn_Bluetooth->setEnabled(true);
    BitBtn_Connexion->setEnabled(true);
    FDeviceKind = dkNone;
    FLinkMedium = lmNone;
}

void TForm_Base::Button_BTConnectClick() {
    FPortName = SerialPortList->Text().toStdString();
    SerialPort->SetDevice(FPortName);
    Button_BTConnect->setCursor(Qt::WaitCursor);
    try {
        ReleaseStaleLink();
        SerialPort->Open();
        Pause(500);
        FLinkState = lsWaitHandshake;
        // The end string stays as the last link left it (none on the first link).
        SerialPort->WriteData(StationCommand::HandshakeBluetooth());
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Essayez de nouveau de vous connecter..."), this);
    }
    Button_BTConnect->unsetCursor();
}

void TForm_Base::SpeedButton_UpdateDeviceClick() {
    if (FDeviceKind == dkBoard) {
        // A new run from where the last one left its steps.
        Form_Update->show();
        Form_Update->Timer_Update->start();
    } else if (FDeviceKind == dkStation) {
        SendRadioSettingsToStation();
    }
}

void TForm_Base::SendRadioSettingsToStation() {
    std::string reason;
    if (Form_Radio->SendRadioSettings(&reason)) return;
    // The station keeps the channel it has, maybe not this project's: the user must know.
    ShowConnexionMessage(QString::fromUtf8("Réglages radio non envoyés à la station. ") + Q(reason),
                         kClRed);
}

// ---- receive dispatcher and identification

void TForm_Base::SerialPortRxData(TSerialPort* Sender) {
    const std::string line = Sender->ReadData();
    if (line.empty()) {
        // Every whole line held from before has been read by now. A port is never closed from
        // its own hand-over: that waits for the next turn of the event loop.
        if (Sender->SynSer().HungUp() && !FLinkLostPending) {
            FLinkLostPending = true;
            QTimer::singleShot(0, this, [this] { LinkLost(); });
        }
        return;
    }
    switch (FLinkState) {
        case lsWaitHandshake:
            if (IsHandshakeAnswer(line)) HandshakeStep();
            break;
        case lsWaitVersion:
            VersionStep(line);
            break;
        case lsWaitIdentity:
            IdentityStep(line);
            break;
        case lsAcquiring:
            HandleFrameLine(line);
            break;
        case lsSmsTest:
            Form_GSM->Memo_SMS->appendPlainText(Q(line));
            break;
        case lsTestMeasure: {
            const std::string& type = Form_Start->FProjectType;
            if (type == "Ballon") HandleTestMeasureLine(line);
            if (type == "Fusee") HandleMeasureLine(line);
            if (type == "Pludo2") HandleTestMeasureLine(line);
            FLinkState = lsIgnore;
            break;
        }
        case lsExtSerialTest:
            HandleExtSerialLine(line);
            break;
        case lsWaitRssi:
            ShowRSSI(RssiDigits(line));
            FLinkState = lsIdle;
            break;
        default:
            // Paused, idle, ignoring, or a state nobody defined: the line is dropped.
            break;
    }
}

void TForm_Base::HandshakeStep() {
    Panel_Sequence->setEnabled(true);
    Pause(200);
    if (FLinkMedium == lmBluetooth) WriteBluetoothComPort(Form_Start->FUserDir, FPortName);
    FLinkState = lsWaitVersion;
    SerialPort->SetEndString(EndString::kLineFeed);
    Pause(200);
    SerialPort->WriteData(StationCommand::VersionRequest());
}

void TForm_Base::VersionStep(const std::string& line) {
    FFirmwareVersion = VersionText(line);
    Label_Firmware->setText(QStringLiteral("Firmware : ") + Q(FFirmwareVersion));
    FLinkState = lsWaitIdentity;
    SerialPort->SetEndString(EndString::kPercent);
    Pause(200);
    SerialPort->WriteData(StationCommand::IdentityRequest());
}

void TForm_Base::IdentityStep(const std::string& line) {
    // Another letter identifies nothing: the state stays, and the next line is taken as an
    // identity answer again. The medium step runs all the same.
    if (const std::optional<TIdentityAnswer> answer = ParseIdentityAnswer(line)) {
        switch (answer->kind) {
            case 'S':
                StationIdentified(answer->identifier, false);
                break;
            case 'K':
                StationIdentified(answer->identifier, true);
                break;
            case 'B':
                BoardIdentified(answer->identifier);
                break;
            default:
                break;
        }
    }
    MediumStep();
}

void TForm_Base::ShowDevice(const char* caption, unsigned background, unsigned font,
                            const std::string& identifier, unsigned identifierFont) {
    Label_ConnexionMessage->hide();
    Label_DeviceType->show();
    Label_DeviceConnected->show();
    Label_DeviceType->setText(QString::fromLatin1(caption));
    SetBackground(Label_DeviceType, ToolkitColour(background));
    SetFontColour(Label_DeviceType, ToolkitColour(font));
    Label_DeviceConnected->setText(Q(identifier));
    SetFontColour(Label_DeviceConnected, ToolkitColour(identifierFont));
}

void TForm_Base::StationIdentified(const std::string& identifier, bool key) {
    if (key)
        ShowDevice("KEY", kClAqua, kClBlack, identifier, kClNavy);
    else
        ShowDevice("STATION", kClNavy, kClWhite, identifier, kClNavy);
    Button_RSSIRequest->setEnabled(true);
    FDeviceKind = dkStation;
    Image_RecordEnable->show();

    // The station becomes the project's station, without asking.
    Form_Projet->Label_StationId->setText(Q(identifier));
    Form_Projet->WriteProjectFile(ProjectFilePath(), true);

    const std::string mode = StationCommand::ModeForProjectType(Form_Start->FProjectType);
    if (key) {
        // A key needs a moment before its mode, and takes its radio settings once idle.
        Pause(300);
        if (!mode.empty()) SerialPort->WriteData(mode);
        FLinkState = lsIdle;
        SerialPort->SetEndString(EndString::kNormal);
        SendRadioSettingsToStation();
    } else {
        if (!mode.empty()) SerialPort->WriteData(mode);
        Pause(800);
        SendRadioSettingsToStation();
        FLinkState = lsIdle;
        SerialPort->SetEndString(EndString::kNormal);
    }

    // Every settings window shows the station now connected.
    Form_GSM->FormActivate();
    Form_Radio->FormActivate();
    Form_8Measures->FormActivate();
    Form_Measures_n->FormActivate();
    Form_Projet->FormActivate();

    FSmsInProgress = false;
    FChronoSeconds = 0;
    Label_Chrono->setText(QStringLiteral("00:00:00"));

    if (Form_Start->FProjectType == "Ballon" && Form_8Measures->FUseExternSerial)
        OpenRedirectionPort();
}

void TForm_Base::OpenRedirectionPort() {
    FExtPortOpen = true;
    TSerialPort* port = Form_8Measures->SerialPort_Ext;
    try {
        port->SetDevice(Label_PortRedirection->text().toStdString());
        port->Open();
    } catch (const std::exception&) {
        // The mission runs without forwarding; the label alone tells it.
        FExtPortOpen = false;
        Label_PortRedirection->setText(QStringLiteral("COM---"));
        SetFontColour(Label_PortRedirection, ToolkitColour(kClRed));
    }
}

void TForm_Base::BoardIdentified(const std::string& identifier) {
    ShowDevice("CARTE", kClGreen, kClWhite, identifier, kClGreen);
    FDeviceKind = dkBoard;
    Image_RecordEnable->hide();
    Form_8Measures->Button_Mesure->setEnabled(true);
    Form_Measures_n->Button_Mesure->setEnabled(true);

    if (AskYesNo(QStringLiteral("Confirmation"),
                 QString::fromUtf8("Intégrer la carte connectée dans votre projet ?"),
                 this) == mrYes) {
        Label_BoardId->setText(Q(identifier));
        Form_Projet->Label_BoardId->setText(Q(identifier));
        Form_Projet->WriteProjectFile(ProjectFilePath(), true);
        // A new board is programmed from the first step.
        Form_Update->ResetSteps();
        Form_Update->show();
        Form_Update->Timer_Update->start();
    }
    FLinkState = lsIdle;
    SerialPort->SetEndString(EndString::kNormal);
}

void TForm_Base::MediumStep() {
    if (FLinkMedium == lmBluetooth) {
        SerialPortList->hide();
        Button_BTConnect->hide();
        BitBtn_Bluetooth->setToolTip(QString::fromUtf8("Déconnexion"));
        BitBtn_Bluetooth->setIcon(Image_BtClose->pixmap());
        BitBtn_Connexion->setEnabled(false);
    } else if (FLinkMedium == lmUSB) {
        BitBtn_Connexion->setToolTip(QString::fromUtf8("Déconnexion"));
        BitBtn_Connexion->setIcon(Image_USBClose->pixmap());
    }
}
