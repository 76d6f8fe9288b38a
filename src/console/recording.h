#pragma once

#include <string>
#include <vector>

#include "console/recording_file.h"

// The recording files of a balloon mission, as the main window opens and closes them. They act
// on the global windows (the recording fields of Form_Base).

// Opens the recording files by the link state and starts the chrono. Paused: the files of the
// current number are appended to and the merged journal is emptied. Any other state: a new
// recording of the next number, whose files are created with their headers (a state that is
// neither paused nor idle, as a test measure leaves it, must not stream lines into files that
// are not open). A close still pending from a pause or a stop is finished first. Raises
// EInOutError when a file cannot be created or a resumed journal is missing, leaving no file
// open and the link state as it was.
void OpenRecordFiles();

// Opens the recording files, moves to lsAcquiring and, 200 ms later, asks the station for its
// frame stream.
void StartBalloonAcquisition();

// Closes the recording files, then rebuilds the merged journal; stops Timer_CloseFile and
// clears FFilesOpen, whatever fails. An input/output error is shown once; nothing is tried
// again.
void CloseRecordFiles();

// Syncs to disk the open recording files whose last sync is a second old, so that the lines
// before a silence reach the disk too. A failure is shown once per recording.
void SyncRecordFiles();

// The clock the recording files opened from now on take the time of their sync from (tests
// give their own); nullptr restores the steady clock.
void SetRecordingClock(TRecordingFile::TClock clock);

// Channel names of the data journal's header: the loaded name of each channel when there is
// one, else "Voie" and its number, for channels 1 to count.
std::vector<std::string> JournalChannelNames(const std::vector<std::string>& loadedNames,
                                             int count);
