#include "measures/form_measures_n.h"

TForm_Measures_n::TForm_Measures_n(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Measures_n");
    setWindowTitle(QString::fromUtf8("ZOBALU - Mesures"));
}
