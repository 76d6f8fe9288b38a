#pragma once

// How the start window hands a project to the project dialog.
enum TProjectDialogMode { pdmOpen = 0, pdmNewType = 1, pdmNewProject = 2 };
