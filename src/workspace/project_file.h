#pragma once

#include <string>
#include <vector>

// The project description file "<name>.proj" in the project folder:
//
//   [PROJECT]
//   BOARD = <board identifier>
//   STATION = <station identifier>
//   NAME = <project name>
//   TEAM = <team name>
//   NOTE = <first line of the notes>
//   <further lines of the notes, unchanged, to the end of the file>

struct TProjectRecord {
    std::string BoardId;
    std::string StationId;
    std::string Name;
    std::string Team;
    // One entry per line of the notes; empty notes are one empty line.
    std::vector<std::string> Notes{std::string()};

    bool operator==(const TProjectRecord&) const = default;
};

// The keyed lines in file order. Reading stops after the first one whose key is wrong, so a
// read fills a prefix of this list.
enum TProjectField { pfBoard = 0, pfStation = 1, pfName = 2, pfTeam = 3, pfNote = 4 };
constexpr int kProjectFieldCount = 5;

struct TProjectReadResult {
    // False when the header line or a key was wrong.
    bool StructureGood = false;
    // How many keyed lines were read, in file order. The last of them holds the faulty line's
    // own value when the structure is bad; the fields after it were not read and keep the
    // record's defaults.
    int FieldsRead = 0;
    TProjectRecord Record;

    bool Read(TProjectField field) const { return field < FieldsRead; }
};

// Reads the record from the file's text. A missing line reads as an empty one. Once the NOTE
// line has been read (good key or not), every further line belongs to the notes.
TProjectReadResult ParseProjectFile(const std::string& bytes);

// The file's text for a record, lines ended by CR LF.
std::string FormatProjectFile(const TProjectRecord& record);

// Whether the project file exists (a folder of that name does not count).
bool ProjectFileExists(const std::string& path);
// Reads and parses the file; throws EInOutError when it cannot be read.
TProjectReadResult ReadProjectRecord(const std::string& path);
// Writes the file atomically; throws EInOutError.
void WriteProjectRecord(const std::string& path, const TProjectRecord& record);

// Why a project name cannot name a project folder, in French; empty when it can. A name is
// refused when it would lead somewhere else than its own folder under the type's projects
// folder ("/", "\", "..", a name of blanks only), holds a control character, or leaves no room
// under the file system's 255-byte limit for the longest file a project is given
// (name + "_DataGPSNNN.csv").
std::string ProjectNameProblem(const std::string& name);
// The longest project name, in bytes, that ProjectNameProblem lets through.
constexpr std::size_t kMaxProjectNameLength =
    255 - std::char_traits<char>::length("_DataGPS000.csv");

// The name with a blank put before each of its characters (a UTF-8 character counts as one),
// as the main window's phase banners show it.
std::string SpacedProjectName(const std::string& name);

// Creates the folder of a new project (one level: the type's projects folder must exist) and
// copies the type's templates into it under the project's name: <type>.prot, <type>.radio and
// <type>.gsm of templateDir become <name>.prot, <name>.radio and <name>.gsm, replacing any file
// there. A template that cannot be read is skipped. Folders end with "/". Throws EInOutError
// when the folder cannot be created or a copy cannot be written.
void CreateProjectFromTemplates(const std::string& projectDir, const std::string& templateDir,
                                const std::string& type, const std::string& name);
