#include "settings/form_update.h"

#include <QTimer>

#include "app/call_trace.h"

TForm_Update::TForm_Update(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Update");
    setWindowTitle(QString::fromUtf8("Update"));

    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName("Timer_Update");
    Timer_Update->setInterval(500);
}

void TForm_Update::ResetSteps() {
    TraceCall("ResetSteps");
}
