/*
 * Drives the start window and the project dialog the way a user would, to create or reopen a
 * project in tests. OpenNewProjectAsUser sets the start window's chosen type and template folder
 * directly and sets the main window's dialog mode before it shows the dialog. OpenProjectAsUser
 * clicks through the start window and returns false at the first step that does not happen.
 */
#include "support/new_project.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "app/controls.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "workspace/form_projet.h"
#include "workspace/form_start.h"

void OpenNewProjectAsUser(const std::string& type, const std::string& name) {
    Form_Start->FProjectType = type;
    Form_Start->FTypeTemplateDir = Form_Start->FProjectTypesDir + type + "/";
    Form_Start->hide();
    // This is set before the dialog is shown and OK is clicked, so the dialog runs in new-project
    // mode.
    Form_Base->FProjectDialogMode = pdmNewProject;
    Form_Projet->show();
    Form_Projet->LabeledEdit_Name->selectAll();
    QTest::keyClicks(Form_Projet->LabeledEdit_Name, QString::fromStdString(name));
    Form_Projet->BitBtn_OK->click();
}

bool OpenProjectAsUser(const std::string& type, const std::string& name) {
    Form_Start->show();
    if (!QTest::qWaitForWindowExposed(Form_Start)) return false;
    for (int i = 1; i <= Form_Start->FTypeCount; ++i)
        if (Form_Start->FTypeNames[i] == type)
            QTest::mouseClick(Form_Start->FTypeIcons[i], Qt::LeftButton);
    // A type that matches no icon leaves the chosen type as it was, and this check catches that.
    if (Form_Start->FProjectType != type) return false;
    QTest::mouseClick(Form_Start->findChild<QWidget*>("Image_OpenProject"), Qt::LeftButton);
    QListWidget* list = Form_Start->ListBox_Open;
    const auto items = list->findItems(QString::fromStdString(name), Qt::MatchExactly);
    if (items.size() != 1) return false;
    // The click lands at the centre of the item's rectangle in the viewport, so the item is
    // selected the way a mouse click selects it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items.first()).center());
    QTest::mouseClick(Form_Start->Button_Open, Qt::LeftButton);
    if (!Form_Projet->isVisible()) return false;
    Form_Projet->BitBtn_OK->click();
    return Form_Start->FProjectName == name && Form_Base->isVisible();
}
