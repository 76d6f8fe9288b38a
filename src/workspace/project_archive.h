#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// Zip archives of whole project folders, and the deletion of a project folder.
//
// Every function takes the folder of the projects of one type ("<data root>/Projects/<type>/").
// An archive holds one entry per file of the project folder and its sub-folders (empty folders
// are not stored), named by the file's path relative to that type folder with "/" separators, so
// every entry begins with the project's folder name: "P/P.proj", "P/P_Data/P_Data001.csv".

// A refused or failed archive or folder operation. what() is the French message for the user.
class EProjectArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when name can only mean a folder directly inside a type's projects folder: one non-empty
// path component, neither "." nor "..", without "/" or "\".
bool IsProjectFolderName(const std::string& name);

// The entry names of the archive of a project, sorted: every file (a link to a file counts as
// the file; links to folders are not followed) under typeProjectsDir/projectName.
// Throws EProjectArchiveError when the folder cannot be read.
std::vector<std::string> ProjectArchiveEntries(const std::string& typeProjectsDir,
                                               const std::string& projectName);

// Writes the archive of a project to zipPath, replacing a file already there. The archive is
// written to a temporary file beside zipPath and renamed at the end, so a failed export leaves
// what was at zipPath as it was. Throws EProjectArchiveError on a bad project name, a missing or
// empty project folder, or a file that cannot be read or written. The working directory is not
// used.
void ExportProject(const std::string& typeProjectsDir, const std::string& projectName,
                   const std::string& zipPath);

// Why an entry name is refused on import.
enum class TEntryProblem {
    None,
    Empty,         // ""
    Absolute,      // begins with "/"
    DriveLetter,   // begins with a letter and ":" ("C:", "c:/x")
    Backslash,     // holds a "\" (a Windows separator that could climb out once unpacked)
    ParentFolder,  // a component is ".."
    OddComponent,  // a component is "." or empty ("P//x", "./P")
    NotInAFolder,  // a file at the top of the archive, outside any project folder
};

// The check of one entry name, the first problem found (in the order above).
TEntryProblem CheckEntryName(const std::string& name);

// Asked when the archive's project folder already exists in the type's projects folder; false
// keeps the existing project and imports nothing.
using TOverwriteQuestion = std::function<bool(const std::string& projectName)>;

// The most one import may unpack: a project is a few megabytes, and an archive that would
// unpack to more than this (or than the free space) is refused before anything fills the disk.
inline constexpr std::uint64_t kMaxImportBytes = std::uint64_t{4} << 30;

// What an import into typeProjectsDir may unpack: kMaxImportBytes, or less when the disk of that
// folder has less free space.
std::uint64_t ImportSpaceLimit(const std::string& typeProjectsDir);

// Unpacks a project archive into typeProjectsDir and returns the project's folder name, or an
// empty string when the overwrite question was answered no.
//
// The archive is accepted only as a whole: every entry must pass CheckEntryName, none may be a
// symbolic link, and all must lie in one and the same top folder (the project). Everything is
// first unpacked into a temporary folder inside typeProjectsDir; only a complete, readable
// archive is then moved into place: renamed as a whole when the project is new, or merged file
// by file into the existing project (files of the same names replaced, the others kept) once
// overwrite is agreed. Any refusal or failure throws EProjectArchiveError with a French message
// and leaves typeProjectsDir as it was.
//
// The archive may unpack to maxUnpackedBytes at most (ImportSpaceLimit when not given): the
// sizes its entries declare are added up before anything is unpacked, and the bytes actually
// unpacked are counted as they come, so an archive that lies about its sizes is stopped too.
std::string ImportProject(const std::string& typeProjectsDir, const std::string& zipPath,
                          const TOverwriteQuestion& mayOverwrite);
std::string ImportProject(const std::string& typeProjectsDir, const std::string& zipPath,
                          const TOverwriteQuestion& mayOverwrite, std::uint64_t maxUnpackedBytes);

// The temporary folder of an import: its name begins with this. One left behind by a crash is no
// project: the lists skip it and RemoveImportLeftovers removes it.
inline constexpr const char* kImportFolderPrefix = ".import-";
bool IsImportLeftover(const std::string& folderName);
// Removes every import leftover directly inside typeProjectsDir (at start-up, before any import
// can run); returns how many were removed.
int RemoveImportLeftovers(const std::string& typeProjectsDir);

// Deletes the folder typeProjectsDir/name with everything in it; a file that cannot be deleted
// stops the deletion there, leaving the rest. A name that is not IsProjectFolderName is refused:
// false, nothing deleted. A project folder that is a link is removed as a link only.
bool DeleteProjectFolder(const std::string& typeProjectsDir, const std::string& name);
