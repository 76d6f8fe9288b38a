#include "settings/form_gsm.h"

#include <QPlainTextEdit>

#include "app/call_trace.h"

TForm_GSM::TForm_GSM(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_GSM");
    setWindowTitle(QString::fromUtf8("ZOBALU - GSM"));

    Memo_SMS = new QPlainTextEdit(this);
    Memo_SMS->setObjectName("Memo_SMS");
    Memo_SMS->setReadOnly(true);
    Memo_SMS->hide();
}

void TForm_GSM::ReadGSMFile() {
    TraceCall("ReadGSMFile");
}

void TForm_GSM::ShowGSMConfig() {
    TraceCall("ShowGSMConfig");
}

void TForm_GSM::FormActivate() {
    TraceCall("Form_GSM.FormActivate");
}
