#pragma once

#include <chrono>
#include <string>

// One file of a flight recording. A flight is flown once, so what was received must survive a
// crash of the program or a power cut: every line reaches the operating system before Write
// returns, and the file is synced to disk at most a second after a write and when it closes.
// Failures raise EInOutError (workspace/text_file.h) with a French message.
class TRecordingFile {
public:
    enum class TMode { Create, Append };

    TRecordingFile(const std::string& path, TMode mode);
    // Closes the file if still open; never throws (an error there is lost, so call Close).
    ~TRecordingFile();
    TRecordingFile(const TRecordingFile&) = delete;
    TRecordingFile& operator=(const TRecordingFile&) = delete;

    void Write(const std::string& bytes);
    // The line followed by CR LF.
    void WriteLine(const std::string& line);
    // Syncs to disk when the last sync is a second old or more and something was written since.
    void SyncIfDue();
    // Syncs and closes.
    void Close();
    bool IsOpen() const { return FFd >= 0; }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
    int FFd = -1;
    bool FUnsynced = false;
    std::chrono::steady_clock::time_point FLastSync;
};
