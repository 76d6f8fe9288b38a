#pragma once

#include <string>

// A new project of a type made from the type's template in the windows as a user makes it: the
// type chosen on the start window, the name typed in the project dialog, OK clicked. The main
// window is then in its preparation phase; whether the project opened is the caller's to check
// (Form_Start->FProjectName).
void OpenNewProjectAsUser(const std::string& type, const std::string& name);

// A project of the type opened as a user opens it: the start window shown, the type chosen, the
// project listed by "Ouvrir", selected, "Charger" clicked, OK clicked in the project dialog.
// False when the project is not listed.
bool OpenProjectAsUser(const std::string& type, const std::string& name);
