#include "workspace/form_projet.h"

TForm_Projet::TForm_Projet(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Projet");
    setWindowTitle(QString::fromUtf8("ZOBALU - Projet"));
}
