// The GSM window's board operations: programming the text-message settings, the text-message
// test and the SIM PIN.

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "app/call_trace.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "map/form_localisation.h"
#include "serial/serial_port.h"
#include "settings/form_gsm.h"
#include "settings/form_settings_look.h"

using namespace settings_look;

namespace {
const QColor kRed(0xFF, 0x00, 0x00);
}

// ---- programming

bool TForm_GSM::ProgramGSM(std::string* reason) {
    TraceCall("ProgramGSM");
    // The phones and the count as they stand in the window; the schedule as last read or saved.
    const TGsmProgram program = BuildGsmProgram(
        RowsFromGrid(), FGsm, Edit_NombreEnvois->text().toStdString(), Form_localisation->FAltiSMS);
    FModified = false;
    // The project's file is there but was never read: what is on show is not its settings, and
    // the board, which would take an empty phone book as an order to empty its own, keeps them.
    if (FFileUnread || !program.Built()) {
        const std::string refusal = FFileUnread
                                        ? "Fichier GSM illisible : rien n'est envoyé à la carte"
                                        : program.Refusal();
        Label_Commentaire->setText(QString::fromUtf8(refusal));
        SetFontColour(Label_Commentaire, kRed);
        FReadErrorShown = false;
        if (reason) *reason = refusal;
        return false;
    }
    FCmdSchedule = program.Schedule;
    FCmdCount = program.Count;
    FCmdPhones = program.Phones;
    FConfigStep = 1;
    Timer_ConfigGSM->start();
    return true;
}

void TForm_GSM::Timer_ConfigGSMTimer() {
    TSerialPort* port = Form_Base->SerialPort;
    switch (FConfigStep) {
        case 1:
            port->WriteData(FCmdSchedule);
            FConfigStep = 2;
            break;
        case 2:
            port->WriteData(FCmdCount);
            FConfigStep = 3;
            break;
        case 3:
            port->WriteData(FCmdPhones);
            FConfigStep = 4;
            break;
        case 4:
            FConfigStep = 0;
            Timer_ConfigGSM->stop();
            Label_Commentaire->setText(QString::fromUtf8("GSM programmé"));
            SetFontColour(Label_Commentaire, kMessageColor);
            FReadErrorShown = false;
            Timer_Commentaire->start();
            break;
        default:
            break;
    }
}

void TForm_GSM::Timer_CommentaireTimer() {
    Timer_Commentaire->stop();
    Label_Commentaire->clear();
    SetFontColour(Label_Commentaire, kMessageColor);
    FReadErrorShown = false;
}

// ---- text-message test

void TForm_GSM::ToggleBox_SMSTestChange() {
    Memo_SMS->show();
    Memo_SMS->clear();
    if (ToggleBox_SMSTest->isChecked()) {
        // The board's modem answers in lines ended by LF; the dispatcher puts them in the memo.
        Form_Base->SerialPort->SetEndString(EndString::kLineFeed);
        Form_Base->FLinkState = lsSmsTest;
        Form_Base->SerialPort->WriteData(StationCommand::SmsTest());
        Memo_SMS->appendPlainText(QStringLiteral("GSM power ON & Init..."));
        Memo_SMS->appendPlainText(QStringLiteral("----------------------"));
        // The modem stays powered while the test lasts, on the flight battery: the test ends
        // by itself.
        TimerTestSMS->start();
    } else {
        TimerTestSMS->stop();
        Memo_SMS->hide();
        Form_Base->FLinkState = lsIgnore;
        Form_Base->SerialPort->SetEndString(EndString::kNormal);
    }
}

void TForm_GSM::TimerTestSMSTimer() {
    ToggleBox_SMSTest->setChecked(false);
    TimerTestSMS->stop();
}

// ---- SIM PIN

void TForm_GSM::Button_EnterPINClick() {
    Edit_PIN->show();
    Button_EnterPIN->hide();
    Edit_PIN->setFocus();
}

bool TForm_GSM::Edit_PINKeyPress(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            Edit_PIN->hide();
            Button_EnterPIN->show();
            Timer_Commentaire->start();
            return false;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // The PIN goes to the board and nowhere else: no file, no setting, no trace.
            const std::string pin = Edit_PIN->text().toStdString();
            Edit_PIN->hide();
            Button_EnterPIN->show();
            Form_Base->SerialPort->WriteData(StationCommand::SimPin(pin));
            return false;
        }
        case Qt::Key_Backspace:
            return true;
        default:
            break;
    }
    const QString text = event->text();
    if (text.size() != 1 || text[0].unicode() < 0x20) return true;  // arrows, Home, Delete ...
    return text[0] >= '0' && text[0] <= '9';
}
