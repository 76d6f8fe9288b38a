#pragma once

#include <chrono>
#include <string>
#include <string_view>

// One file of a flight recording. A flight is flown once, so what was received must survive a
// crash of the program or a power cut: every line reaches the operating system before Write
// returns (no buffer of our own, so a killed program loses nothing already written), and the
// file is synced to disk at most a second after a write and when it closes.
// Failures raise EInOutError (workspace/text_file.h) with a French message.
class TRecordingFile {
public:
    // Create: a new, empty file (an existing one is emptied). Append: an existing file, written
    // after its end; a missing file is an error, since a resumed recording whose file has gone
    // must not start over silently.
    enum class TMode { Create, Append };
    using TClock = std::chrono::steady_clock::time_point (*)();

    // clock: where the time of the once-a-second sync comes from; tests give their own.
    TRecordingFile(const std::string& path, TMode mode,
                   TClock clock = &std::chrono::steady_clock::now);
    // Closes the file if still open; never throws (an error there is lost, so call Close).
    ~TRecordingFile();
    TRecordingFile(const TRecordingFile&) = delete;
    TRecordingFile& operator=(const TRecordingFile&) = delete;

    void Write(std::string_view bytes);
    // The line followed by CR LF, given to the operating system in one call.
    void WriteLine(std::string_view line);
    // Syncs to disk when the last sync (or the opening) is a second old or more and something was
    // written since. Write calls it; a timer may call it too, so that the last lines before a
    // silence do not wait for the next one.
    void SyncIfDue();
    // Syncs and closes; does nothing on a closed file.
    void Close();
    bool IsOpen() const { return FFd >= 0; }
    const std::string& Path() const { return FPath; }
    // Disk syncs done by SyncIfDue since the file was opened.
    int SyncCount() const { return FSyncCount; }

private:
    void WriteAll(const char* first, std::size_t firstSize, const char* second,
                  std::size_t secondSize);

    std::string FPath;
    int FFd = -1;
    TClock FClock;
    bool FUnsynced = false;
    int FSyncCount = 0;
    std::chrono::steady_clock::time_point FLastSync;
};

// Whether a record file saved whole at the end of a recording (a new file written beside it,
// then renamed over it) can be created at path: a file is made in its folder and removed at
// once. Raises EInOutError, with the reason in French, when it cannot (the folder gone, a file
// in its place, no permission, no room).
void CheckRecordFileCreatable(const std::string& path);
