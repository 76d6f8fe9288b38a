#pragma once

// Makes sure the current balloon project has its recording folders and finds the next record
// number.
void PrepareDataFolders();

// The altitude-message mode of the GSM settings, copied when the folders are prepared and read
// by the handling of GPS lines.
extern bool AltiSMSActive;
