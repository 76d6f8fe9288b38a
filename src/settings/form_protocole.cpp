#include "settings/form_protocole.h"

#include "app/call_trace.h"

TForm_protocole::TForm_protocole(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_protocole");
    setWindowTitle(QString::fromUtf8("ZOBALU - Protocole"));
}

void TForm_protocole::LoadProtocol() {
    TraceCall("LoadProtocol");
}
