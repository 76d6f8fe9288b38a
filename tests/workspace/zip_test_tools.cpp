/*
 * Builds and inspects zip archives with Python's zipfile module so the archive tests never depend
 * on the application's own zip code. WriteZipWithPython writes one "file" or "link" line per
 * entry, name and data in hex, into a spec file in a temporary folder, and RunPython runs the
 * embedded kWriter script on it. ReadZipWithPython runs kReader, which writes the testzip verdict
 * and then one hex name and hex data line per entry, and parses that listing back. ReadTree,
 * ReadTestFile and WriteTestFile give the tests a byte-exact view of files on disk.
 */
#include "zip_test_tools.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Names and data cross the process boundary as hexadecimal, so no byte needs quoting.
std::string ToHex(const std::string& bytes) {
    // Lower-case digits, two per byte, matching what Python's bytes.fromhex reads and bytes.hex
    // writes; "A" becomes "41".
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// Inverse of ToHex: each pair of digits is parsed in base 16 into one byte.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// create_system 3 marks the entry as made on Unix, and mode 0o120777 in the top 16 bits of
// external_attr marks it as a symbolic link whose target is the entry data.
const char* kWriter = R"(import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for line in open(sys.argv[2]).read().split('\n'):
        if not line:
            continue
        kind, name, data = line.split(' ')
        info = zipfile.ZipInfo(bytes.fromhex(name).decode('utf-8'))
        info.compress_type = zipfile.ZIP_DEFLATED
        if kind == 'link':
            info.create_system = 3
            info.external_attr = 0o120777 << 16
        z.writestr(info, bytes.fromhex(data))
)";

// Any exception, a damaged archive included, writes a lone "bad" line, so that case gives a "bad"
// listing rather than a failed run.
const char* kReader = R"(import sys, zipfile
out = open(sys.argv[2], 'w')
try:
    with zipfile.ZipFile(sys.argv[1]) as z:
        bad = z.testzip()
        out.write('ok\n' if bad is None else 'bad\n')
        for info in z.infolist():
            out.write(info.filename.encode('utf-8').hex() + ' ' + z.read(info).hex() + '\n')
except Exception:
    out.write('bad\n')
)";

// The script is written into its own temporary folder, removed when dir leaves scope after the
// run; success means the shell command returned status 0.
bool RunPython(const std::string& script, const std::string& first, const std::string& second) {
    QTemporaryDir dir;
    const std::string scriptPath = dir.path().toStdString() + "/script.py";
    WriteTestFile(scriptPath, script);
    const std::string command =
        "python3 '" + scriptPath + "' '" + first + "' '" + second + "' 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace

void WriteZipWithPython(const std::string& zipPath, const std::vector<TZipEntrySpec>& entries) {
    QTemporaryDir dir;
    const std::string specPath = dir.path().toStdString() + "/entries.txt";
    std::string spec;
    for (const TZipEntrySpec& entry : entries)
        spec += std::string(entry.symlink ? "link " : "file ") + ToHex(entry.name) + " " +
                ToHex(entry.data) + "\n";
    WriteTestFile(specPath, spec);
    // ASSERT_TRUE leaves only this function on failure; the calling test keeps running unless it
    // checks for a fatal failure.
    ASSERT_TRUE(RunPython(kWriter, zipPath, specPath)) << "python3 could not write " << zipPath;
}

TZipContents ReadZipWithPython(const std::string& zipPath) {
    TZipContents contents;
    QTemporaryDir dir;
    const std::string outPath = dir.path().toStdString() + "/listing.txt";
    if (!RunPython(kReader, zipPath, outPath)) {
        ADD_FAILURE() << "python3 could not read " << zipPath;
        return contents;
    }
    std::istringstream lines(ReadTestFile(outPath));
    std::string line;
    std::getline(lines, line);
    // The first line is the testzip verdict; every following line is one entry, name and data
    // split at the first blank.
    contents.readable = line == "ok";
    while (std::getline(lines, line)) {
        const std::size_t blank = line.find(' ');
        const std::string name = FromHex(line.substr(0, blank));
        // names keeps archive order and any duplicate names, while files keeps the data of the
        // last entry with a given name.
        contents.names.push_back(name);
        contents.files[name] = FromHex(line.substr(blank + 1));
    }
    return contents;
}

std::map<std::string, std::string> ReadTree(const std::string& root) {
    std::map<std::string, std::string> tree;
    std::error_code error;
    // The error_code overload keeps exists from throwing, so a missing root gives an empty map.
    if (!fs::exists(root, error)) return tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string relative = entry.path().lexically_relative(root).generic_string();
        // Symbolic links are tested before folders, so a link to a folder is listed as a link; the
        // iterator does not descend into linked folders by default.
        if (entry.is_symlink())
            tree[relative] = "link -> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            tree[relative + "/"] = "";
        else
            tree[relative] = ReadTestFile(entry.path().string());
    }
    return tree;
}

std::string ReadTestFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    // Copies the whole stream buffer; when the file could not be opened, the result is empty.
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteTestFile(const std::string& path, const std::string& bytes) {
    // Parent folders are created first so a test can write to a path whose folders do not exist
    // yet.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}
