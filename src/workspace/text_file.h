#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

// Whole-file text input and output shared by the settings files. Files are UTF-8 without a
// byte-order mark; lines are written with CR LF and read up to CR LF, LF or CR.

// An input/output error on a file (missing folder, locked or read-only file, full disk). Its
// text is the French message shown to the user.
class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lines of a text. A line ends at CR LF, LF or CR; the end of the text ends the last line,
// and a text that ends with a line end has no empty line after it.
std::vector<std::string> SplitTextLines(const std::string& bytes);

// Each line followed by CR LF.
std::string JoinCrLfLines(const std::vector<std::string>& lines);

// A file that can be opened as a file (a folder of that name does not count).
bool FileExists(const std::string& path);

// The bytes of a file; throws EInOutError when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// Replaces the file with bytes at once: they go to a temporary file in the same folder, which
// then takes the file's name, so a failed or interrupted save leaves the old file whole.
// Throws EInOutError, leaving no temporary file behind.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

// WriteFileAtomically for contents too large to build in memory first: the bytes go to a
// temporary file in the same folder as they come, and Commit syncs it to disk and gives it the
// file's name. Until Commit has succeeded the old file stays whole; a writer destroyed before
// (an error on the way) removes its temporary file. Throws EInOutError.
class TAtomicFileWriter {
public:
    explicit TAtomicFileWriter(const std::string& path);
    ~TAtomicFileWriter();
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

    void Write(const char* bytes, std::size_t count);
    void Commit();

private:
    [[noreturn]] void Fail(int errorNumber);

    std::string FPath;
    std::string FTemporary;
    int FFd = -1;
};

// A system error number told in French, for the messages of EInOutError.
std::string FrenchSystemError(int errorNumber);
