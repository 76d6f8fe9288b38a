#include "console/recording_file.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "workspace/text_file.h"

namespace {

constexpr auto kSyncInterval = std::chrono::seconds(1);

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw EInOutError(what + " " + path + " : " + FrenchSystemError(error));
}

// A file that cannot be synced (a device, a pipe) loses nothing by it: its bytes went where
// they go when write returned.
bool Synced(int result) {
    return result == 0 || errno == EINVAL;
}

// The name of a new file is part of the folder: sync the folder too, or a power cut can lose
// a whole recording whose bytes were synced. Best effort: the file itself is already created.
void SyncFolderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void CheckRecordFileCreatable(const std::string& path) {
    const std::filesystem::path target(path);
    std::string probe = (target.parent_path() / ".zobalu-probe-XXXXXX").string();
    if (target.parent_path().empty()) probe = ".zobalu-probe-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) Fail("Impossible de créer le fichier d'enregistrement", path, errno);
    ::close(fd);
    ::unlink(probe.c_str());
}

TRecordingFile::TRecordingFile(const std::string& path, TMode mode, TClock clock)
    : FPath(path), FClock(clock), FLastSync(clock()) {
    const int flags = O_WRONLY | O_CLOEXEC | (mode == TMode::Append ? O_APPEND : O_CREAT | O_TRUNC);
    do {
        FFd = ::open(path.c_str(), flags, 0644);
    } while (FFd < 0 && errno == EINTR);
    if (FFd < 0) {
        if (mode == TMode::Append)
            Fail("Impossible d'ouvrir pour ajout le fichier d'enregistrement", path, errno);
        Fail("Impossible de créer le fichier d'enregistrement", path, errno);
    }
    if (mode == TMode::Create) SyncFolderOf(path);
}

TRecordingFile::~TRecordingFile() {
    if (FFd < 0) return;
    ::fsync(FFd);
    ::close(FFd);
}

void TRecordingFile::WriteAll(const char* first, std::size_t firstSize, const char* second,
                              std::size_t secondSize) {
    if (FFd < 0) throw EInOutError("Fichier d'enregistrement fermé : " + FPath);
    // Straight to the operating system, both parts in one call, looping over the rare partial
    // write (a signal, a nearly full disk) until every byte is taken or an error is reported.
    iovec parts[2] = {{const_cast<char*>(first), firstSize},
                      {const_cast<char*>(second), secondSize}};
    iovec* part = parts;
    int count = 2;
    while (count > 0 && part->iov_len == 0) {
        ++part;
        --count;
    }
    while (count > 0) {
        const ssize_t n = ::writev(FFd, part, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("Impossible d'écrire dans le fichier d'enregistrement", FPath, errno);
        }
        auto done = static_cast<std::size_t>(n);
        while (count > 0 && done >= part->iov_len) {
            done -= part->iov_len;
            ++part;
            --count;
        }
        if (count > 0) {
            part->iov_base = static_cast<char*>(part->iov_base) + done;
            part->iov_len -= done;
        }
    }
    FUnsynced = true;
    SyncIfDue();
}

void TRecordingFile::Write(std::string_view bytes) {
    WriteAll(bytes.data(), bytes.size(), nullptr, 0);
}

void TRecordingFile::WriteLine(std::string_view line) {
    static constexpr char kCrLf[] = "\r\n";
    WriteAll(line.data(), line.size(), kCrLf, 2);
}

void TRecordingFile::SyncIfDue() {
    if (FFd < 0 || !FUnsynced) return;
    const auto now = FClock();
    if (now - FLastSync < kSyncInterval) return;
    if (!Synced(::fdatasync(FFd)))
        Fail("Impossible d'écrire sur le disque le fichier d'enregistrement", FPath, errno);
    FLastSync = now;
    FUnsynced = false;
    ++FSyncCount;
}

void TRecordingFile::Close() {
    if (FFd < 0) return;
    const int fd = FFd;
    FFd = -1;
    const bool synced = Synced(::fsync(fd));
    const int syncError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (!synced)
        Fail("Impossible d'écrire sur le disque le fichier d'enregistrement", FPath, syncError);
    // A close interrupted by a signal has still released the descriptor; nothing is lost.
    if (!closed && closeError != EINTR)
        Fail("Impossible de fermer le fichier d'enregistrement", FPath, closeError);
}
