/*
 * Reads and writes whole files in binary mode, and turns a folder tree into a path-to-contents map
 * for before-and-after comparisons.
 */
#include "support/file_bytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Binary mode with stream-buffer iterators keeps every byte unchanged, and a file that cannot
    // be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string path = entry.path().string();
        // The keys are paths as iteration gives them, so two snapshots compare equal only when
        // they are taken from the same folder string.
        entries[path] = entry.is_directory() ? std::string("<dir>") : ReadBytes(path);
    }
    return entries;
}
