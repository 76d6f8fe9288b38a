#pragma once

// Makes sure the current rocket project has its recording folder and finds the number of its
// last record file (".bin"); the stem of the record files goes to the main window. Throws
// EInOutError when the folder is missing and cannot be created (the stem is then left as it
// was).
void PrepareDataFolder();
