#include "settings/form_protocole.h"

TForm_protocole::TForm_protocole(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_protocole");
    setWindowTitle(QString::fromUtf8("ZOBALU - Protocole"));
}
