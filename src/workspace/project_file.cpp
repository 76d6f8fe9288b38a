/*
 * Reads and writes the project description file, checks project names and creates a project from
 * templates. ParseProjectFile walks the split lines with one cursor: first the header, then the
 * four keyed lines in kKeys order, then NOTE, whose value and every later line become the notes.
 * It stops at the first wrong line. FormatProjectFile writes the same layout back with CR LF
 * endings, and the remaining functions wrap file reading, atomic writing and name checks.
 */
#include "workspace/project_file.h"

#include <filesystem>
#include <system_error>

#include "workspace/text_file.h"
#include "workspace/text_helpers.h"

namespace {

// Only ASCII letters change, so the bytes of UTF-8 characters are left as they are.
std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The key test compares the first characters of the line, as many as the key has.
bool KeyMatches(const std::string& line, const std::string& key, bool ignoreCase) {
    // Only the line is uppercased, so keys must be given in capitals. A line shorter than the key
    // fails, and "BOARDS = x" matches BOARD because only five characters are compared.
    const std::string head = line.substr(0, key.size());
    return (ignoreCase ? UpperAscii(head) : head) == key;
}

std::string ValueOf(const std::string& line) {
    return TrimLeftSpaces(GetField(line, 2, '='));
}

}  // namespace

TProjectReadResult ParseProjectFile(const std::string& bytes) {
    const std::vector<std::string> lines = SplitTextLines(bytes);
    std::size_t next = 0;
    // Past the last line it returns an empty line, which fails any key test.
    auto readLine = [&]() { return next < lines.size() ? lines[next++] : std::string(); };

    TProjectReadResult result;
    result.StructureGood = readLine() == "[PROJECT]";
    struct Key {
        const char* key;
        bool ignoreCase;
        std::string TProjectRecord::*field;
    };
    static const Key kKeys[] = {
        {"BOARD", true, &TProjectRecord::BoardId},
        {"STATION", true, &TProjectRecord::StationId},
        {"NAME", false, &TProjectRecord::Name},
        {"TEAM", false, &TProjectRecord::Team},
    };
    // The check comes before the read, so a line with a wrong key still has its value stored and
    // counted, and the later fields keep their defaults.
    for (const Key& key : kKeys) {
        if (!result.StructureGood) return result;
        const std::string line = readLine();
        result.StructureGood = KeyMatches(line, key.key, key.ignoreCase);
        result.Record.*key.field = ValueOf(line);
        ++result.FieldsRead;
    }
    if (!result.StructureGood) return result;
    const std::string line = readLine();
    result.StructureGood = KeyMatches(line, "NOTE", false);
    // Replaces the record's default single empty line.
    result.Record.Notes = {ValueOf(line)};
    while (next < lines.size()) result.Record.Notes.push_back(lines[next++]);
    ++result.FieldsRead;
    return result;
}

std::string FormatProjectFile(const TProjectRecord& record) {
    std::vector<std::string> lines = {
        "[PROJECT]",
        "BOARD = " + record.BoardId,
        "STATION = " + record.StationId,
        "NAME = " + record.Name,
        "TEAM = " + record.Team,
        "NOTE = " + (record.Notes.empty() ? std::string() : record.Notes.front()),
    };
    if (record.Notes.size() > 1)
        lines.insert(lines.end(), record.Notes.begin() + 1, record.Notes.end());
    return JoinCrLfLines(lines);
}

bool ProjectFileExists(const std::string& path) {
    return FileExists(path);
}

TProjectReadResult ReadProjectRecord(const std::string& path) {
    return ParseProjectFile(ReadFileBytes(path));
}

void WriteProjectRecord(const std::string& path, const TProjectRecord& record) {
    WriteFileAtomically(path, FormatProjectFile(record));
}

std::string ProjectNameProblem(const std::string& name) {
    if (name.empty()) return "le nom est vide.";
    if (name.find_first_not_of(' ') == std::string::npos)
        return "le nom ne contient que des blancs.";
    if (name.find_first_of("/\\") != std::string::npos)
        return "les caractères « / » et « \\ » sont interdits.";
    // Any ".." inside the name is refused, for example "a..b".
    if (name == "." || name.find("..") != std::string::npos)
        return "« . » seul et « .. » sont interdits.";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return "les caractères de contrôle sont interdits.";
    }
    // 255 minus the 15 bytes of "_DataGPS000.csv" gives 240 bytes at most.
    if (name.size() > kMaxProjectNameLength)
        return "le nom est trop long (" + std::to_string(kMaxProjectNameLength) +
               " octets au plus).";
    return std::string();
}

std::string SpacedProjectName(const std::string& name) {
    std::string spaced;
    spaced.reserve(name.size() * 2);
    for (const char c : name) {
        // A continuation byte stays with the character it belongs to.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) spaced += ' ';
        spaced += c;
    }
    return spaced;
}

void CreateProjectFromTemplates(const std::string& projectDir, const std::string& templateDir,
                                const std::string& type, const std::string& name) {
    std::error_code error;
    // create_directory returns false without an error when the folder already exists, so an
    // existing folder is accepted.
    if (!std::filesystem::create_directory(projectDir, error) && error)
        throw EInOutError("Impossible de créer le dossier du projet " + projectDir + " : " +
                          FrenchSystemError(error.value()));
    for (const char* extension : {".prot", ".radio", ".gsm"}) {
        const std::string source = templateDir + type + extension;
        std::string bytes;
        try {
            // A missing or unreadable template is skipped, but a failed write still throws.
            if (!FileExists(source)) continue;
            bytes = ReadFileBytes(source);
        } catch (const EInOutError&) {
            continue;
        }
        WriteFileAtomically(projectDir + name + extension, bytes);
    }
}
