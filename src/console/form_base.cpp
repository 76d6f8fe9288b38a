#include "console/form_base.h"

TForm_Base::TForm_Base(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Base");
    setWindowTitle(QString::fromStdString(FCaptionText));
}
