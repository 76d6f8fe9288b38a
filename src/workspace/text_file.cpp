/*
 * Reads whole files, splits and joins text lines, and saves files by writing a temporary file in
 * the target's folder, syncing it and renaming it onto the target. WriteFileAtomically does all of
 * this in one call. TAtomicFileWriter spreads it out: the constructor creates the temporary, Write
 * appends to it, and Commit syncs and renames it, while the destructor removes the temporary when
 * Commit never ran. Every failure throws EInOutError, whose text ends with FrenchSystemError's
 * wording of the error number.
 */
#include "workspace/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

std::vector<std::string> SplitTextLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(from));
            break;
        }
        lines.push_back(bytes.substr(from, end - from));
        from = end + 1;
        // Only CR followed by LF counts as one line end. LF followed by CR counts as two, so
        // "x\n\ry" gives "x", "", "y", while "a\r\nb\rc\n" gives "a", "b", "c".
        if (bytes[end] == '\r' && from < bytes.size() && bytes[from] == '\n') ++from;
    }
    return lines;
}

std::string JoinCrLfLines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // An error from status, such as a folder on the way that cannot be entered, counts as absent.
    // status follows symbolic links to their target.
    return !error && fs::exists(status) && !fs::is_directory(status);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EInOutError("Impossible de lire le fichier " + path + " : " +
                          FrenchSystemError(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw EInOutError("Erreur de lecture du fichier " + path);
    return bytes;
}

namespace {

// Gives the new file the permissions of the one it replaces, or those of a newly created file.
void TakePermissions(int fd, const std::string& path) {
    struct stat existing {};
    // A target that exists passes on all its mode bits, setuid, setgid and sticky included
    // (07777). Otherwise the mode is what a new file gets from 0666 under the current umask.
    if (::stat(path.c_str(), &existing) == 0) {
        ::fchmod(fd, existing.st_mode & 07777);
        return;
    }
    // umask can only be read by setting it, so it is set to 0 and restored at once. Under a mask
    // of 022 the file gets 0644 instead of the owner-only mode mkstemp gives.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
    const fs::path target(path);
    // A short fixed temporary name, so that a file whose own name is near the file system's
    // limit can still be saved.
    std::string temporary = (target.parent_path() / ".zobalu-save-XXXXXX").string();
    if (target.parent_path().empty()) temporary = ".zobalu-save-XXXXXX";
    // mkstemp replaces the six X's in place with a unique suffix and creates the file exclusively,
    // so temporary must be writable and afterwards names the real file.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        throw EInOutError("Impossible d'écrire le fichier " + path + " : " +
                          FrenchSystemError(errno));

    // fail closes and removes the temporary before throwing. It is called only while fd is still
    // open.
    auto fail = [&](int errorNumber) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw EInOutError("Impossible d'écrire le fichier " + path + " : " +
                          FrenchSystemError(errorNumber));
    };
    std::size_t written = 0;
    // write may take fewer bytes than asked, so the loop resumes at written, and an interrupted
    // call is retried.
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        written += static_cast<std::size_t>(count);
    }
    // The mode is set on the open descriptor before the sync, so the renamed file appears with its
    // final permissions.
    TakePermissions(fd, path);
    // The data is synced before the rename, so the name never points at a file whose contents are
    // not yet on disk.
    if (::fsync(fd) != 0) fail(errno);
    // Once close has been called, fail cannot be used. errno is saved before unlink can overwrite
    // it.
    if (::close(fd) != 0) {
        const int errorNumber = errno;
        ::unlink(temporary.c_str());
        throw EInOutError("Impossible d'écrire le fichier " + path + " : " +
                          FrenchSystemError(errorNumber));
    }
    // rename replaces the target in a single step within one file system, which is why the
    // temporary is created in the target's folder.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int errorNumber = errno;
        ::unlink(temporary.c_str());
        throw EInOutError("Impossible d'écrire le fichier " + path + " : " +
                          FrenchSystemError(errorNumber));
    }
}

TAtomicFileWriter::TAtomicFileWriter(const std::string& path) : FPath(path) {
    const fs::path target(path);
    // The same short temporary name as WriteFileAtomically.
    FTemporary = (target.parent_path() / ".zobalu-save-XXXXXX").string();
    if (target.parent_path().empty()) FTemporary = ".zobalu-save-XXXXXX";
    // If mkstemp fails the constructor throws, so no destructor runs and no temporary exists.
    FFd = ::mkstemp(FTemporary.data());
    if (FFd < 0)
        throw EInOutError("Impossible d'écrire le fichier " + path + " : " +
                          FrenchSystemError(errno));
}

TAtomicFileWriter::~TAtomicFileWriter() {
    // FFd is -1 after Fail, and from the start of Commit's final close, so a failed or committed
    // writer removes nothing here.
    if (FFd < 0) return;
    ::close(FFd);
    ::unlink(FTemporary.c_str());
}

// Every path throws. The descriptor is released only once, so a second Fail just throws.
void TAtomicFileWriter::Fail(int errorNumber) {
    if (FFd >= 0) {
        ::close(FFd);
        ::unlink(FTemporary.c_str());
        FFd = -1;
    }
    throw EInOutError("Impossible d'écrire le fichier " + FPath + " : " +
                      FrenchSystemError(errorNumber));
}

void TAtomicFileWriter::Write(const char* bytes, std::size_t count) {
    // Writing after Fail or Commit reports EBADF instead of touching a closed descriptor.
    if (FFd < 0) Fail(EBADF);
    std::size_t written = 0;
    while (written < count) {
        const ssize_t n = ::write(FFd, bytes + written, count - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
}

void TAtomicFileWriter::Commit() {
    if (FFd < 0) Fail(EBADF);
    TakePermissions(FFd, FPath);
    if (::fsync(FFd) != 0) Fail(errno);
    // FFd is cleared before closing, so the destructor can neither close the descriptor again nor
    // unlink a temporary that rename may already have moved onto the target.
    const int fd = FFd;
    FFd = -1;
    // The || skips rename when close fails, so errno belongs to whichever call failed.
    if (::close(fd) != 0 || ::rename(FTemporary.c_str(), FPath.c_str()) != 0) {
        const int errorNumber = errno;
        ::unlink(FTemporary.c_str());
        throw EInOutError("Impossible d'écrire le fichier " + FPath + " : " +
                          FrenchSystemError(errorNumber));
    }
}

std::string FrenchSystemError(int errorNumber) {
    // Common codes get a short French phrase, and EACCES and EPERM share one. Any other code n
    // gives "erreur système n (" followed by strerror's text and ")".
    switch (errorNumber) {
        case ENOENT:
            return "fichier ou dossier introuvable";
        case EACCES:
        case EPERM:
            return "accès refusé";
        case EEXIST:
            return "un fichier ou dossier de ce nom existe déjà";
        case ENOTDIR:
            return "un élément du chemin n'est pas un dossier";
        case EISDIR:
            return "c'est un dossier";
        case ENOSPC:
            return "plus de place sur le disque";
        case EROFS:
            return "support en lecture seule";
        case ENAMETOOLONG:
            return "nom trop long";
        case EBUSY:
            return "fichier occupé";
        case EIO:
            return "erreur d'entrée-sortie";
        default:
            return "erreur système " + std::to_string(errorNumber) + " (" +
                   std::strerror(errorNumber) + ")";
    }
}
