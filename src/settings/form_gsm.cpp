#include "settings/form_gsm.h"

#include "app/call_trace.h"

TForm_GSM::TForm_GSM(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_GSM");
    setWindowTitle(QString::fromUtf8("ZOBALU - GSM"));
}

void TForm_GSM::ReadGSMFile() {
    TraceCall("ReadGSMFile");
}

void TForm_GSM::ShowGSMConfig() {
    TraceCall("ShowGSMConfig");
}
