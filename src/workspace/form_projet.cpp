#include "workspace/form_projet.h"

TForm_Projet::TForm_Projet(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Projet");
    setWindowTitle(QString::fromUtf8("ZOBALU - Projet"));
}

void TForm_Projet::ReadProjectFile(const std::string&) {}

int TForm_Projet::WriteProjectFile(const std::string&, bool) { return 1; }
