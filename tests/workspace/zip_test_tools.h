#pragma once

#include <map>
#include <string>
#include <vector>

// Independent zip tools for the archive tests: archives are written and read back with Python's
// zipfile module, so the application's zip code is checked by another implementation and
// hostile archives can hold entry names that no sane writer would produce.

struct TZipEntrySpec {
    std::string name;  // stored exactly as given
    std::string data;
    bool symlink = false;  // a Unix symbolic link whose target is data
};

// Writes zipPath (deflated entries); fails the test when Python cannot run.
void WriteZipWithPython(const std::string& zipPath, const std::vector<TZipEntrySpec>& entries);

struct TZipContents {
    bool readable = false;                     // opened and every checksum good (testzip)
    std::map<std::string, std::string> files;  // entry name -> data
    std::vector<std::string> names;            // in archive order
};

// Reads zipPath with Python's zipfile.
TZipContents ReadZipWithPython(const std::string& zipPath);

// Every file and folder under root: relative path ("/" separators, folders end with "/") -> data
// (empty for folders). Links are listed with the text "link -> " and their target.
std::map<std::string, std::string> ReadTree(const std::string& root);

// The whole content of a file; empty when it cannot be read.
std::string ReadTestFile(const std::string& path);
void WriteTestFile(const std::string& path, const std::string& bytes);
