#include "settings/form_radio.h"

#include "app/call_trace.h"

TForm_Radio::TForm_Radio(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Radio");
    setWindowTitle(QString::fromUtf8("ZOBALU - RADIO"));
}

void TForm_Radio::ReadRadioFile() {
    TraceCall("ReadRadioFile");
}

void TForm_Radio::FillFrequencySelector() {
    TraceCall("FillFrequencySelector");
}

void TForm_Radio::SendRadioSettings() {
    TraceCall("SendRadioSettings");
}

void TForm_Radio::FormActivate() {
    TraceCall("Form_Radio.FormActivate");
}
