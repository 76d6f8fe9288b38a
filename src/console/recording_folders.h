#pragma once

// Makes sure the current balloon project has its recording folders and finds the next record
// number.
void PrepareDataFolders();
