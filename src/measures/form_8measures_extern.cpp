// The balloon measure window: external serial data (use, display, redirection port and its
// test) and the SD card switch.

#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <exception>

#include "app/controls.h"
#include "app/dialogs.h"
#include "app/forms.h"
#include "app/pause.h"
#include "console/console_types.h"
#include "console/form_base.h"
#include "console/station_protocol.h"
#include "measures/form_8measures.h"
#include "serial/serial_port.h"
#include "serial/serial_port_list.h"

namespace {

// The port name that means no redirection port; the code also compares FExternPortName with the
// same text, "COM---".
const QString kNoPort = QStringLiteral("COM---");

// An open port gets Form_Base's Image_USBClose picture and a closed one Image_USBOpen.
void SetPortPicture(QPushButton* button, bool open) {
    const TImage* image = open ? Form_Base->Image_USBClose : Form_Base->Image_USBOpen;
    button->setIcon(QIcon(image->pixmap()));
}

}  // namespace

void TForm_8Measures::CheckBox_UseExternSerialDataClick() {
    const bool on = CheckBox_UseExternSerialData->isChecked();
    // Compared with the saved setting: checking marks the window modified only when
    // FUseExternSerial was off, unchecking only when it was on. With FUseExternSerial true,
    // unchecking gives true and checking again gives false.
    FModified = on ? !FUseExternSerial : FUseExternSerial;
    ShowExternUse(on);
    BitBtn_Connexion->setEnabled(false);
    // Unchecking it closes an open redirection port, through its own handler.
    CheckBox_Redirection->setChecked(false);
    // y 13 is the box's place while the port list is hidden; ShowRedirectionPort(true) moves it to
    // -2.
    CheckBox_Redirection->move(CheckBox_Redirection->x(), 13);
    SerialPortList_Ext->hide();
    // The period edit is what PeriodSeconds reads when the test measures restart their countdown:
    // 3 seconds with external data, 2 without.
    Edit_Recurrence->setText(on ? QStringLiteral("3") : QStringLiteral("2"));
}

void TForm_8Measures::ShowExternUse(bool on) {
    Form_Base->Label_ExternSerialDataUsage->setText(on ? QStringLiteral("OUI")
                                                       : QStringLiteral("NON"));
    CheckBox_Redirection->setEnabled(on);
    Button_StartTest->setEnabled(on);
    CheckBox_VisuExtData->setChecked(on);
    Memo_ExternSerialData->setVisible(on);
    ToggleBox_Text->setVisible(on);
    ToggleBox_Hexa->setVisible(on);
}

// The blocker holds the box's signals until it goes out of scope, so no handler connected to the
// box runs for this change.
void TForm_8Measures::SetBoxQuietly(QCheckBox* box, bool checked) {
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
}

void TForm_8Measures::CheckBox_UseSDClick() {
    // Stays false only when the box is checked and FUseSD was on; every other combination sets
    // FModified.
    FModified = !(CheckBox_UseSD->isChecked() && FUseSD);
}

void TForm_8Measures::CheckBox_RedirectionClick() {
    ShowRedirectionPort(CheckBox_Redirection->isChecked());
}

// Showing leaves the port as it is; hiding also resets the button picture, closes an active
// redirection port and pauses.
void TForm_8Measures::ShowRedirectionPort(bool on) {
    if (on) {
        CheckBox_Redirection->move(CheckBox_Redirection->x(), -2);
        SerialPortList_Ext->show();
        BitBtn_Connexion->setEnabled(true);
        return;
    }
    SerialPortList_Ext->hide();
    CheckBox_Redirection->move(CheckBox_Redirection->x(), 13);
    SetPortPicture(BitBtn_Connexion, false);
    BitBtn_Connexion->setEnabled(false);
    if (SerialPort_Ext->Active()) SerialPort_Ext->Close();
    Pause(200);
}

int TForm_8Measures::FindExternPortIndex(const std::string& name) const {
    const QStringList items = SerialPortList_Ext->Items();
    const QString wanted = QString::fromStdString(name);
    // The scan runs from the last item down, so with duplicate names the last one wins; callers
    // test the result against 9999.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i)
        if (items[i] == wanted) return i;
    return 9999;
}

void TForm_8Measures::SerialPortList_ExtClick() {
    // Each click on the list refreshes its ports.
    SerialPortList_Ext->UpdatePortList();
}

void TForm_8Measures::BitBtn_ConnexionClick() {
    if (!SerialPort_Ext->Active()) {
        SerialPort_Ext->SetDevice(SerialPortList_Ext->Text().toStdString());
        // A failure to open is swallowed; Active() afterwards decides between the greeting line
        // and the error message.
        try {
            SerialPort_Ext->Open();
        } catch (const std::exception&) {
        }
        Pause(100);
        if (SerialPort_Ext->Active()) {
            SerialPort_Ext->WriteData("Redirection trame externe\r\n");
            Form_Base->Label_PortRedirection->setText(
                QString::fromStdString(SerialPort_Ext->Device()));
        } else {
            ShowMessage(QStringLiteral("Ouverture ComPort impossible..."), this);
        }
        // On failure the picture is left unchanged.
        if (SerialPort_Ext->Active()) SetPortPicture(BitBtn_Connexion, true);
        return;
    }
    try {
        SerialPort_Ext->Close();
    } catch (const std::exception&) {
        // A failed close still shows the closed picture below.
        ShowMessage(QStringLiteral("Fermeture ") +
                        QString::fromStdString(SerialPort_Ext->Device()) +
                        QStringLiteral(" impossible..."),
                    this);
    }
    SetPortPicture(BitBtn_Connexion, false);
}

void TForm_8Measures::Button_StartTestClick() {
    if (Form_Base->FDeviceKind != dkBoard) {
        ShowMessage(QString::fromUtf8("Vous devez être connecté à une carte Zobalu pour faire ce "
                                      "test"),
                    this);
        return;
    }
    TSerialPort* link = Form_Base->SerialPort;
    // Whether data is forwarded follows the saved port name, not whether SerialPort_Ext is open.
    const bool redirected = FExternPortName != "COM---";
    // The button's caption holds the state of the test: "Tester" starts it, "Stop" ends it.
    if (Button_StartTest->text() == QStringLiteral("Tester")) {
        // The end string is changed before the on command is sent and restored only after the off
        // command. Button_Mesure stays disabled meanwhile, and the test measure timer skips its
        // requests while FLinkState is lsExtSerialTest.
        link->SetEndString(EndString::kPercent);
        Button_Mesure->setEnabled(false);
        if (redirected) SerialPort_Ext->WriteData("Start Extern Serial Data\r\n");
        Pause(200);
        Button_StartTest->setText(QStringLiteral("Stop"));
        Form_Base->FLinkState = lsExtSerialTest;
        link->WriteData(StationCommand::ExtSerialTestOn());
    } else {
        Button_StartTest->setText(QStringLiteral("Tester"));
        link->WriteData(StationCommand::ExtSerialTestOff());
        Form_Base->FLinkState = lsIgnore;
        link->SetEndString(EndString::kNormal);
        Button_Mesure->setEnabled(true);
        if (redirected) SerialPort_Ext->WriteData("End of Extern Serial Data\r\n");
        Pause(200);
    }
}

void TForm_8Measures::CheckBox_VisuExtDataClick() {
    // The memo and both toggles follow FShowExternData.
    FShowExternData = CheckBox_VisuExtData->isChecked();
    ToggleBox_Text->setVisible(FShowExternData);
    ToggleBox_Hexa->setVisible(FShowExternData);
    Memo_ExternSerialData->setVisible(FShowExternData);
}

void TForm_8Measures::ToggleBox_TextChange() {
    // The two toggles are kept opposite; FExternDataAsText is 1 for text and 0 for hexadecimal.
    ToggleBox_Hexa->setChecked(!ToggleBox_Text->isChecked());
    FExternDataAsText = ToggleBox_Text->isChecked() ? 1 : 0;
}

void TForm_8Measures::ToggleBox_HexaClick() {
    ToggleBox_Text->setChecked(!ToggleBox_Hexa->isChecked());
    FExternDataAsText = ToggleBox_Hexa->isChecked() ? 0 : 1;
}

void TForm_8Measures::RestoreExternControls() {
    // The boxes are set without their handlers: those are the user's choices, which also reset
    // the redirection and the period, and mark the window modified.
    SetBoxQuietly(CheckBox_UseSD, FUseSD);
    SetBoxQuietly(CheckBox_UseExternSerialData, FUseExternSerial);
    // Run directly, since the box's own handler was kept silent.
    ShowExternUse(FUseExternSerial);
    QLabel* redirection = Form_Base->Label_PortRedirection;
    int index = 9999;
    // A port is looked up only when external data is in use and a port other than "COM---" was
    // saved.
    if (FUseExternSerial && FExternPortName != "COM---") {
        index = FindExternPortIndex(FExternPortName);
        // The list is filled when the window is activated: a project opened before that would
        // otherwise lose a port that is there.
        if (index == 9999) {
            SerialPortList_Ext->UpdatePortList();
            index = FindExternPortIndex(FExternPortName);
        }
    }
    // A port found in the list is selected and shown in Form_Base's redirection label, with the
    // box checked quietly and the connection button enabled.
    if (index != 9999) {
        BitBtn_Connexion->setEnabled(true);
        SetBoxQuietly(CheckBox_Redirection, true);
        ShowRedirectionPort(true);
        SerialPortList_Ext->setCurrentIndex(index);
        redirection->setText(QString::fromStdString(FExternPortName));
    } else {
        SetBoxQuietly(CheckBox_Redirection, false);
        // Closing takes a pause: only when there is something to close or hide.
        if (SerialPort_Ext->Active() || !SerialPortList_Ext->isHidden()) {
            ShowRedirectionPort(false);
        } else {
            // The cheap part of ShowRedirectionPort(false), without its pause.
            CheckBox_Redirection->move(CheckBox_Redirection->x(), 13);
            BitBtn_Connexion->setEnabled(false);
        }
        SerialPortList_Ext->SetText(kNoPort);
        // A saved port that is not in the list is forgotten here: FExternPortName becomes
        // "COM---".
        FExternPortName = "COM---";
        redirection->setText(kNoPort);
    }
}
