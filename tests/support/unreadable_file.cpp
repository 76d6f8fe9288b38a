/*
 * Binds a Unix stream socket at the path, so an entry exists there that cannot be opened as a
 * file. Remove closes the socket and deletes the entry, and it acts only once because it marks the
 * socket closed.
 */
#include "support/unreadable_file.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

UnreadableFile::UnreadableFile(const std::string& path) : FPath(path) {
    FSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating zero must both fit in sun_path.
    if (FSocket < 0 || path.size() >= sizeof address.sun_path)
        throw std::runtime_error("no socket for " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::bind(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("cannot bind " + path);
}

void UnreadableFile::Remove() {
    if (FSocket < 0) return;
    ::close(FSocket);
    FSocket = -1;
    std::filesystem::remove(FPath);
}
