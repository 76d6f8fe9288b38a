// The balloon measure window: test measures, one at a time or in a run at the measure period,
// and the period list.

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <climits>

#include "app/application.h"
#include "app/controls.h"
#include "app/forms.h"
#include "console/console_types.h"
#include "console/form_base.h"
#include "console/station_protocol.h"
#include "measures/form_8measures.h"
#include "serial/serial_port.h"
#include "workspace/text_helpers.h"

namespace {

const char kNotACount[] = "Le nombre de mesures doit être un nombre entier.";

bool ReadCount(const QLineEdit* edit, int& count) {
    long long value = 0;
    if (!TryReadInteger(edit->text().toStdString(), value) || value > INT_MAX || value < INT_MIN)
        return false;
    count = static_cast<int>(value);
    return true;
}

// The period in seconds; the edit is filled by the program only, with digits.
int PeriodSeconds(const QLineEdit* edit) {
    int seconds = 0;
    return ReadCount(edit, seconds) ? seconds : 0;
}

// The link waits for nothing else: idle, ignoring lines, or a test answer that never came.
bool LinkFreeForTestMeasure(int linkState) {
    return linkState == lsIdle || linkState == lsIgnore || linkState == lsTestMeasure;
}

}  // namespace

void TForm_8Measures::SendTestMeasureRequest() {
    Form_Base->FLinkState = lsTestMeasure;
    Form_Base->SerialPort->WriteData(StationCommand::TestMeasureBalloon());
}

void TForm_8Measures::ComboBox_RecurrenceChange() {
    const int item = ComboBox_Recurrence->currentIndex();
    if (item >= 0 && item < static_cast<int>(kPeriodItems.size()))
        Edit_Recurrence->setText(QString::number(kPeriodItems[item].Seconds));
    FSecondsLeft = PeriodSeconds(Edit_Recurrence);
    Label_NbSecondes->setText(Edit_Recurrence->text());
}

void TForm_8Measures::RadioButton_ManuelClick() {
    Label_NMesuresTitle->setEnabled(false);
    Edit_nFrames->setEnabled(false);
    Button_Mesure->setText(QStringLiteral("Mesure"));
    Label_MesuresUniteTemp->hide();
    Label_NbSecondes->hide();
    Label_Mesures->hide();
}

void TForm_8Measures::RadioButton_AutomatiqueClick() {
    Label_NMesuresTitle->setEnabled(true);
    Edit_nFrames->setEnabled(true);
    Button_Mesure->setText(QStringLiteral("Start"));
    Label_MesuresUniteTemp->show();
    Label_NbSecondes->show();
    Label_Mesures->show();
    int count = 0;
    if (!ReadCount(Edit_nFrames, count)) {
        ReportUnhandledError(kNotACount);
        return;
    }
    FMeasureCount = count;
    FMeasuresLeft = FMeasureCount;
    FSecondsLeft = PeriodSeconds(Edit_Recurrence);
    Label_NbSecondes->setText(QString::number(FSecondsLeft));
}

void TForm_8Measures::Edit_nFramesKeyPress(char key) {
    if (key != '\r') return;
    int count = 0;
    if (!ReadCount(Edit_nFrames, count)) {
        ReportUnhandledError(kNotACount);
        return;
    }
    FMeasureCount = count;
    FMeasuresLeft = FMeasureCount;
}

void TForm_8Measures::Button_MesureClick() {
    if (RadioButton_Manuel->isChecked()) {
        SendTestMeasureRequest();
    } else if (Button_Mesure->text() == QStringLiteral("Start")) {
        // A count that is not a number starts nothing and leaves the external data free.
        int count = 0;
        if (!ReadCount(Edit_nFrames, count)) {
            ReportUnhandledError(kNotACount);
            return;
        }
        GroupBox_ExternSerialData->setEnabled(false);
        FMeasureCount = count;
        FMeasuresLeft = FMeasureCount;
        Button_Mesure->setText(QStringLiteral("Stop"));
        FSecondsLeft = PeriodSeconds(Edit_Recurrence);
        Timer_TestMeasures->start();
    } else {
        StopTestMeasures();
    }
}

void TForm_8Measures::StopTestMeasures() {
    if (!Timer_TestMeasures->isActive()) return;
    GroupBox_ExternSerialData->setEnabled(true);
    Edit_nFrames->setText(QString::number(FMeasureCount));
    Button_Mesure->setText(QStringLiteral("Start"));
    Timer_TestMeasures->stop();
}

void TForm_8Measures::Timer_TestMeasuresTimer() {
    // A run belongs to the board it was started with; the link may have ended meanwhile.
    if (Form_Base->FDeviceKind != dkBoard) {
        StopTestMeasures();
        return;
    }
    --FSecondsLeft;
    Label_NbSecondes->setText(QString::number(FSecondsLeft));
    if (FSecondsLeft != 0) return;
    FSecondsLeft = PeriodSeconds(Edit_Recurrence);
    // Another exchange owns the link (an external-data or text-message test, a recording):
    // its lines must not be taken for the answer. This request is skipped.
    if (!LinkFreeForTestMeasure(Form_Base->FLinkState)) return;
    SendTestMeasureRequest();
    --FMeasuresLeft;
    Edit_nFrames->setText(QString::number(FMeasuresLeft));
    if (FMeasuresLeft != 0) return;
    Timer_TestMeasures->stop();
    GroupBox_ExternSerialData->setEnabled(true);
    Button_Mesure->setText(QStringLiteral("Start"));
    Edit_nFrames->setText(QString::number(FMeasureCount));
    FMeasuresLeft = FMeasureCount;
    FSecondsLeft = PeriodSeconds(Edit_Recurrence);
    Label_NbSecondes->setText(QString::number(FSecondsLeft));
}
