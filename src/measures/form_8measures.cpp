#include "measures/form_8measures.h"

TForm_8Measures::TForm_8Measures(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_8Measures");
    setWindowTitle(QString::fromUtf8("ZOBALU - Mesures"));
}
