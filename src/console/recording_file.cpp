#include "console/recording_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "workspace/text_file.h"

namespace {

constexpr auto kSyncInterval = std::chrono::seconds(1);

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw EInOutError(what + " " + path + " : " + std::strerror(error));
}

}  // namespace

TRecordingFile::TRecordingFile(const std::string& path, TMode mode)
    : FPath(path), FLastSync(std::chrono::steady_clock::now()) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == TMode::Append ? O_APPEND : O_TRUNC);
    FFd = ::open(path.c_str(), flags, 0644);
    if (FFd < 0) Fail("Impossible d'ouvrir le fichier d'enregistrement", path, errno);
}

TRecordingFile::~TRecordingFile() {
    if (FFd < 0) return;
    ::fsync(FFd);
    ::close(FFd);
}

void TRecordingFile::Write(const std::string& bytes) {
    if (FFd < 0) throw EInOutError("Fichier d'enregistrement fermé : " + FPath);
    // Straight to the operating system, no buffer of our own: a killed program loses nothing
    // that was written.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(FFd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("Impossible d'écrire dans le fichier d'enregistrement", FPath, errno);
        }
        done += static_cast<std::size_t>(n);
    }
    FUnsynced = true;
    SyncIfDue();
}

void TRecordingFile::WriteLine(const std::string& line) {
    Write(line + "\r\n");
}

void TRecordingFile::SyncIfDue() {
    if (FFd < 0 || !FUnsynced) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - FLastSync < kSyncInterval) return;
    if (::fdatasync(FFd) != 0)
        Fail("Impossible d'écrire sur le disque le fichier d'enregistrement", FPath, errno);
    FLastSync = now;
    FUnsynced = false;
}

void TRecordingFile::Close() {
    if (FFd < 0) return;
    const int fd = FFd;
    FFd = -1;
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    const bool closed = ::close(fd) == 0;
    if (!synced)
        Fail("Impossible d'écrire sur le disque le fichier d'enregistrement", FPath, syncError);
    if (!closed) Fail("Impossible de fermer le fichier d'enregistrement", FPath, errno);
}
