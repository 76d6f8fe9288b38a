#include "support/new_project.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/forms.h"
#include "console/form_base.h"
#include "workspace/form_projet.h"
#include "workspace/form_start.h"

void OpenNewProjectAsUser(const std::string& type, const std::string& name) {
    Form_Start->FProjectType = type;
    Form_Start->FTypeTemplateDir = Form_Start->FProjectTypesDir + type + "/";
    Form_Start->hide();
    Form_Base->FProjectDialogMode = pdmNewProject;
    Form_Projet->show();
    Form_Projet->LabeledEdit_Name->selectAll();
    QTest::keyClicks(Form_Projet->LabeledEdit_Name, QString::fromStdString(name));
    Form_Projet->BitBtn_OK->click();
}
