#include "settings/form_update.h"

TForm_Update::TForm_Update(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Update");
    setWindowTitle(QString::fromUtf8("Update"));
}
