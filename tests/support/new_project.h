#pragma once

#include <string>

// A new project of a type made from the type's template in the windows as a user makes it: the
// type chosen on the start window, the name typed in the project dialog, OK clicked. The main
// window is then in its preparation phase; whether the project opened is the caller's to check
// (Form_Start->FProjectName).
void OpenNewProjectAsUser(const std::string& type, const std::string& name);
