#include "settings/form_radio.h"

TForm_Radio::TForm_Radio(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Radio");
    setWindowTitle(QString::fromUtf8("ZOBALU - RADIO"));
}
