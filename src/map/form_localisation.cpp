#include "map/form_localisation.h"

TForm_localisation::TForm_localisation(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_localisation");
    setWindowTitle(QString::fromUtf8("ZOBALU - Localisation"));
}
