#pragma once

// Makes sure the current balloon project has its recording folders and finds the number of its
// last recording (FRecordNumber of the main window) and of its last map page (FMapNumber of the
// localisation window); sets the stems of the recording files. Called when a "Ballon" project
// is loaded. A folder that cannot be created raises EInOutError.
void PrepareDataFolders();

// The altitude-message mode of the GSM settings, copied when the folders are prepared and read
// by the handling of GPS lines.
extern bool AltiSMSActive;
