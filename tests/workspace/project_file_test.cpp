// The project description file: its exact text, the key and "=" rules of its reader, what a
// faulty or short file leaves read, the project-name rule and the creation of a project from
// the type's templates.
#include "workspace/project_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "workspace/text_file.h"

namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// Binary mode, so the CR LF pairs reach the comparisons byte for byte and are not translated on
// any platform.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode, so the test's bytes, CR LF pairs included, land on disk exactly as given.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Only the folder's direct entries are listed, folders and files alike. They are sorted so that
// comparisons do not depend on the order the directory iterator returns.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Builds a record field by field. The parameters are taken by value and moved in, so callers can
// pass literals without extra copies.
TProjectRecord Record(std::string board, std::string station, std::string name, std::string team,
                      Lines notes) {
    TProjectRecord record;
    record.BoardId = std::move(board);
    record.StationId = std::move(station);
    record.Name = std::move(name);
    record.Team = std::move(team);
    record.Notes = std::move(notes);
    return record;
}

// ---- writing

struct TFormatCase {
    const char* what;
    TProjectRecord record;
    // The exact expected output of FormatProjectFile, compared as a whole string.
    std::string bytes;
};

// The header comes first, then the five keyed lines with " = ", the first note line sitting after
// "NOTE = ". Each later note line is written raw. Every line ends in CR LF, the last one too.
// Example: notes {"un", "  deux", "", "NAME = trois"} give "NOTE = un" and then three unkeyed
// lines. The empty one is a bare CR LF. The one that looks like a key is written unchanged.
TEST(ProjectFile, IsWrittenAsSixKeyedLinesThenTheFurtherNoteLinesWithCrLf) {
    const TFormatCase cases[] = {
        {"one note line", Record("1234-ABCD", "xxxx-xxxx", "Vol 1", "4e B", {"Lancer le 12"}),
         "[PROJECT]\r\nBOARD = 1234-ABCD\r\nSTATION = xxxx-xxxx\r\nNAME = Vol 1\r\n"
         "TEAM = 4e B\r\nNOTE = Lancer le 12\r\n"},
        {"empty notes give a bare NOTE line and nothing after it", Record("b", "s", "n", "", {""}),
         "[PROJECT]\r\nBOARD = b\r\nSTATION = s\r\nNAME = n\r\nTEAM = \r\nNOTE = \r\n"},
        {"further note lines are written unchanged, without key",
         Record("b", "s", "n", "t", {"un", "  deux", "", "NAME = trois"}),
         "[PROJECT]\r\nBOARD = b\r\nSTATION = s\r\nNAME = n\r\nTEAM = t\r\nNOTE = un\r\n"
         "  deux\r\n\r\nNAME = trois\r\n"},
        {"UTF-8 text is written as it stands, without byte-order mark",
         Record("b", "s", "Été", "Lycée", {"œuvre"}),
         "[PROJECT]\r\nBOARD = b\r\nSTATION = s\r\nNAME = \xC3\x89t\xC3\xA9\r\n"
         "TEAM = Lyc\xC3\xA9"
         "e\r\nNOTE = \xC5\x93uvre\r\n"},
    };
    for (const TFormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FormatProjectFile(c.record), c.bytes);
    }
}

// The round trip covers an empty team and note, blank and indented further note lines, and a name
// with trailing blanks. Trailing blanks survive reading while leading blanks after "=" do not, so
// none of these values begins with a blank.
TEST(ProjectFile, WrittenRecordReadsBackUnchanged) {
    const TProjectRecord records[] = {
        Record("1234-ABCD", "5678-EF01", "Ballon 2024", "Club des 4", {"Notes"}),
        Record("xxxx-xxxx", "xxxx-xxxx", "P", "", {""}),
        Record("b", "s", "n", "t", {"première", "", "  en retrait", "dernière  "}),
        Record("b", "s", "Nom avec blancs en fin  ", "Équipe", {"a", "b"}),
    };
    for (const TProjectRecord& record : records) {
        SCOPED_TRACE(record.Name);
        const TProjectReadResult read = ParseProjectFile(FormatProjectFile(record));
        EXPECT_TRUE(read.StructureGood);
        // FieldsRead counts the keyed fields stored. A complete file reaches kProjectFieldCount,
        // which is the same 5 the parse cases below expect for whole files.
        EXPECT_EQ(read.FieldsRead, kProjectFieldCount);
        EXPECT_EQ(read.Record, record);
    }
}

// ---- reading

struct TParseCase {
    const char* what;
    std::string bytes;
    bool good;
    // How many of the five keyed fields were stored before reading stopped. A field counts even
    // when its key line then marks the structure bad.
    int fieldsRead;
    // Unread notes compare equal to a single empty line, as the cases that stop early show with
    // {""}.
    TProjectRecord record;  // fields not read keep the defaults
};

// The key is compared on its first characters only, so "BOARDID" counts as BOARD while "BORD"
// fails. BOARD and STATION ignore case. NAME, TEAM and NOTE do not: with a wrong case the value is
// still stored and counted, then the structure is bad and reading stops. NOTE still keeps its
// further lines.
TEST(ProjectFile, ReaderAppliesTheKeyValueAndLengthRules) {
    const std::string head = "[PROJECT]\r\n";
    // Each keyed line here already carries its CR LF, so the cases below are plain concatenations.
    const std::string board = "BOARD = B\r\n", station = "STATION = S\r\n", name = "NAME = N\r\n",
                      team = "TEAM = T\r\n";
    // The value starts after the first "=" and stops at the next one, with leading blanks dropped.
    // Example: "NAME = a=b" gives "a", "NOTE = c = d" gives "c ", and "NAME == N" gives "". A line
    // without "=" gives its whole text. The header must match exactly, without a trailing blank or
    // a byte-order mark before it. Otherwise nothing is read: fieldsRead is 0 and the record keeps
    // its defaults.
    const TParseCase cases[] = {
        {"BOARD and STATION keys in lower case are accepted",
         head + "board = B\r\nstation = S\r\n" + name + team + "NOTE = x\r\n", true, 5,
         Record("B", "S", "N", "T", {"x"})},
        {"BOARD and STATION keys in mixed case are accepted",
         head + "BoArD = B\r\nStation = S\r\n" + name + team + "NOTE = x\r\n", true, 5,
         Record("B", "S", "N", "T", {"x"})},
        {"only the first characters of a key are compared",
         head + "BOARDID = B\r\nSTATIONS = S\r\nNAMES = N\r\nTEAMS = T\r\nNOTES = x\r\n", true, 5,
         Record("B", "S", "N", "T", {"x"})},
        {"a NAME key in lower case stops after storing its value",
         head + board + station + "name = N\r\n" + team + "NOTE = x\r\n", false, 3,
         Record("B", "S", "N", "", {""})},
        {"a TEAM key in lower case stops after storing its value",
         head + board + station + name + "Team = T\r\nNOTE = x\r\n", false, 4,
         Record("B", "S", "N", "T", {""})},
        {"a NOTE key in lower case keeps its value and the further note lines",
         head + board + station + name + team + "note = x\r\ny\r\n", false, 5,
         Record("B", "S", "N", "T", {"x", "y"})},
        {"a wrong BOARD key stops the reading after its value",
         head + "BORD = B\r\n" + station + name + team + "NOTE = x\r\n", false, 1,
         Record("B", "", "", "", {""})},
        {"a value holding \"=\" is cut before it",
         head + board + station + "NAME = a=b\r\n" + team + "NOTE = c = d\r\n", true, 5,
         Record("B", "S", "a", "T", {"c "})},
        {"leading blanks of a value go, trailing blanks stay",
         head + "BOARD =    B  \r\n" + station + name + team + "NOTE = x\r\n", true, 5,
         Record("B  ", "S", "N", "T", {"x"})},
        {"blanks around \"=\" are not required",
         head + "BOARD=B\r\nSTATION=S\r\nNAME=N\r\nTEAM=T\r\nNOTE=x\r\n", true, 5,
         Record("B", "S", "N", "T", {"x"})},
        {"a key line without \"=\" gives its whole text as the value",
         head + board + station + "NAME\r\n" + "TEAM  solo\r\n" + "NOTE = x\r\n", true, 5,
         Record("B", "S", "NAME", "TEAM  solo", {"x"})},
        {"a value after an empty field reads as empty",
         head + board + station + "NAME == N\r\n" + team + "NOTE = x\r\n", true, 5,
         Record("B", "S", "", "T", {"x"})},
        {"a header followed by a blank is bad and nothing else is read",
         "[PROJECT] \r\n" + board + station + name + team + "NOTE = x\r\n", false, 0,
         TProjectRecord{}},
        {"the header is compared with its case",
         "[project]\r\n" + board + station + name + team + "NOTE = x\r\n", false, 0,
         TProjectRecord{}},
        {"an empty file is bad and nothing is read", "", false, 0, TProjectRecord{}},
        {"a file ending after BOARD reads STATION as empty and stops", head + board, false, 2,
         Record("B", "", "", "", {""})},
        {"a file ending after TEAM reads an empty note line as a bad key",
         head + board + station + name + team, false, 5, Record("B", "S", "N", "T", {""})},
        {"a last line without line end is read",
         head + board + station + name + team + "NOTE = x\r\nlast", true, 5,
         Record("B", "S", "N", "T", {"x", "last"})},
        {"further note lines keep their blanks and empty lines",
         head + board + station + name + team + "NOTE = x\r\n  y\r\n\r\nTEAM = z \r\n", true, 5,
         Record("B", "S", "N", "T", {"x", "  y", "", "TEAM = z "})},
        {"a byte-order mark is not skipped",
         "\xEF\xBB\xBF" + head + board + station + name + team + "NOTE = x\r\n", false, 0,
         TProjectRecord{}},
    };
    // At end of file, a missing line reads as empty. After BOARD alone, STATION is stored empty
    // and counted (2), but the empty line is no STATION key, so reading stops. With no NOTE line,
    // fieldsRead reaches 5 yet the structure is bad.
    for (const TParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TProjectReadResult read = ParseProjectFile(c.bytes);
        EXPECT_EQ(read.StructureGood, c.good);
        EXPECT_EQ(read.FieldsRead, c.fieldsRead);
        EXPECT_EQ(read.Record, c.record);
    }
}

// All three line ends give the same record, including the empty note line between "a" and "b". So
// a lone CR ends a line by itself and is not held back waiting for an LF.
TEST(ProjectFile, ReaderAcceptsCrLfLfAndCrLineEnds) {
    const Lines lines = {
        "[PROJECT]", "BOARD = B", "STATION = S", "NAME = N", "TEAM = T", "NOTE = a", "", "b"};
    const TProjectRecord expected = Record("B", "S", "N", "T", {"a", "", "b"});
    // Each literal becomes a std::string, so the concatenation below is string plus string.
    for (const std::string end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        std::string bytes;
        // Every line gets the end, the last one too.
        for (const std::string& line : lines) bytes += line + end;
        const TProjectReadResult read = ParseProjectFile(bytes);
        EXPECT_TRUE(read.StructureGood);
        EXPECT_EQ(read.Record, expected);
    }
}

// CR LF counts as one end, and a lone LF or lone CR each end a line. So "a\n\rb" holds two ends
// and an empty line between them. "a\r\r\nb" is a CR, then a CR LF. A final end adds no empty
// line, so "" gives no lines while "\r\n\r\n" gives two empty ones.
TEST(TextFile, LinesEndAtCrLfLfOrCrAndAFinalLineEndAddsNoLine) {
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(SplitTextLines(c.bytes), c.lines);
    }
}

// ---- files on disk

class ProjectFileOnDisk : public testing::Test {
protected:
    // QTemporaryDir creates its folder when the fixture is built and removes it with its contents
    // when the fixture is destroyed. Each test therefore starts on an empty folder.
    fs::path Folder() const { return fs::path(FDir.path().toStdString()); }
    QTemporaryDir FDir;
};

TEST_F(ProjectFileOnDisk, SavingReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    const std::string path = (Folder() / "P.proj").string();
    // The old text is longer than the new one, so writing in place over the old bytes would leave
    // a tail that the byte comparison below would catch.
    WriteBytes(path, "old contents that are longer than the new ones, much longer indeed\r\n");
    const TProjectRecord record = Record("b", "s", "P", "t", {"n"});
    WriteProjectRecord(path, record);
    EXPECT_EQ(ReadBytes(path), FormatProjectFile(record));
    // Only P.proj remains: no temporary or backup file is left beside it.
    EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"P.proj"});
    EXPECT_EQ(ReadProjectRecord(path).Record, record);
}

// The parent folder does not exist. The message gives the path exactly as passed, between the
// French lead and the reason.
TEST_F(ProjectFileOnDisk, SavingIntoAMissingFolderFailsWithAFrenchMessageAndCreatesNothing) {
    const std::string path = (Folder() / "absent" / "P.proj").string();
    try {
        WriteProjectRecord(path, TProjectRecord{});
        // Reached only when WriteProjectRecord returned without throwing.
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Impossible d'écrire le fichier " + path + " : fichier ou dossier introuvable");
    }
    // Not even the missing "absent" folder is created.
    EXPECT_TRUE(FolderEntries(Folder()).empty());
}

// True only for an existing regular file. A folder carrying the project file's name and a missing
// path both give false, and an empty file gives true.
TEST_F(ProjectFileOnDisk, AFolderIsNotAProjectFile) {
    fs::create_directory(Folder() / "P.proj");
    EXPECT_FALSE(ProjectFileExists((Folder() / "P.proj").string()));
    EXPECT_FALSE(ProjectFileExists((Folder() / "Q.proj").string()));
    WriteBytes(Folder() / "Q.proj", "");
    EXPECT_TRUE(ProjectFileExists((Folder() / "Q.proj").string()));
}

// Template files named after the type are copied into the project folder under the project's name,
// byte for byte. Only the two templates present here appear, so a template that is not found is
// skipped silently.
TEST_F(ProjectFileOnDisk, NewProjectTakesTheTemplatesUnderItsNameAndSkipsAMissingOne) {
    const fs::path templates = Folder() / "ProjectTypes" / "Fusee";
    fs::create_directories(templates);
    WriteBytes(templates / "Fusee.prot", "protocol\r\n");
    WriteBytes(templates / "Fusee.gsm", "gsm\r\n");
    // Only the project folder's parent exists; the last level is left for
    // CreateProjectFromTemplates to make.
    fs::create_directories(Folder() / "Projects" / "Fusee");
    // The folder paths end in "/", and the test appends file names directly to them below.
    const std::string projectDir = (Folder() / "Projects" / "Fusee" / "P").string() + "/";

    CreateProjectFromTemplates(projectDir, templates.string() + "/", "Fusee", "P");

    EXPECT_EQ(FolderEntries(projectDir), (std::vector<std::string>{"P.gsm", "P.prot"}));
    EXPECT_EQ(ReadBytes(projectDir + "P.prot"), "protocol\r\n");
    EXPECT_EQ(ReadBytes(projectDir + "P.gsm"), "gsm\r\n");
}

// Projects/Fusee does not exist, so making the single last level fails and the error names the
// project folder.
TEST_F(ProjectFileOnDisk, NewProjectFolderIsCreatedOneLevelOnly) {
    const std::string projectDir = (Folder() / "Projects" / "Fusee" / "P").string() + "/";
    try {
        CreateProjectFromTemplates(projectDir, Folder().string() + "/", "Fusee", "P");
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(std::string(error.what()), "Impossible de créer le dossier du projet " +
                                                 projectDir + " : fichier ou dossier introuvable");
    }
    // None of the parent levels are made on the way to the failure.
    EXPECT_FALSE(fs::exists(Folder() / "Projects"));
}

// ---- names

TEST(ProjectName, NamesThatWouldLeadElsewhereOrNotFitAreRefused) {
    // Accepted names may hold inner or surrounding blanks, non-ASCII letters and single dots
    // between characters. Refused names are: empty or all blanks, any slash or backslash, "." or
    // "..", any run of two dots even inside a name ("x..y"), control characters (tab, newline,
    // NUL, DEL), and anything longer than kMaxProjectNameLength.
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"Ballon 2024", true},
        {"  blancs autour  ", true},
        {"Été-Lycée_1.v2", true},
        {"x.y", true},
        {std::string(kMaxProjectNameLength, 'a'), true},
        {"", false},
        {"   ", false},
        {"a/b", false},
        {"/", false},
        {"a\\b", false},
        {"..", false},
        {".", false},
        {"x..y", false},
        {"...", false},
        {"a\tb", false},
        {"a\nb", false},
        {std::string("a\0b", 3), false},
        {"a\x7F"
         "b",
         false},
        {std::string(kMaxProjectNameLength + 1, 'a'), false},
        {std::string(300, 'a'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        // An empty result means the name is accepted; otherwise the message is printed with the
        // failure.
        EXPECT_EQ(ProjectNameProblem(c.name).empty(), c.accepted) << ProjectNameProblem(c.name);
    }
}

TEST(ProjectName, LongestNameLeavesRoomForTheLongestRecordingFile) {
    // "_DataGPS001.csv" is 15 characters, so the longest accepted name plus this suffix fills
    // exactly 255 bytes.
    EXPECT_EQ(kMaxProjectNameLength + std::string("_DataGPS001.csv").size(), 255u);
}

// A blank goes before each character, not each byte, so a multi-byte UTF-8 character stays whole.
// Example: "a b" gives " a", then a blank before the space, then " b", which is " a   b" with
// three blanks in the middle.
TEST(ProjectName, SpacedNamePutsABlankBeforeEachCharacter) {
    const struct {
        std::string name;
        std::string spaced;
    } cases[] = {
        {"", ""},
        {"P", " P"},
        {"abc", " a b c"},
        {"a b", " a   b"},
        {"Été", " \xC3\x89 t \xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpacedProjectName(c.name), c.spaced);
    }
}

}  // namespace
