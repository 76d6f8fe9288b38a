#pragma once

#include <string>

// A file that is there but cannot be opened, whoever runs the test (root included): a socket
// bound at its path, removed again at the end.
class UnreadableFile {
public:
    explicit UnreadableFile(const std::string& path);
    ~UnreadableFile() { Remove(); }
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;
    void Remove();

private:
    std::string FPath;
    int FSocket = -1;
};
