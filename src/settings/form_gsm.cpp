#include "settings/form_gsm.h"

TForm_GSM::TForm_GSM(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_GSM");
    setWindowTitle(QString::fromUtf8("ZOBALU - GSM"));
}
