/*
 * Exports a project folder to a zip archive with libzip and imports such an archive back under
 * strict checks. Export lists every regular file under the project folder in sorted order and adds
 * each one under its path relative to the type folder. Import opens the archive read-only with
 * consistency checks, and CheckedEntries validates every entry name, its attributes and the single
 * top folder. The declared sizes are then checked against the limit, and everything is unpacked
 * into a TTemporaryFolder inside the type folder while a TUnpackBudget counts the real bytes. Only
 * then is the result renamed or merged into place, and every refusal throws EProjectArchiveError
 * with a French message built by the helpers here.
 */
#include "workspace/project_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Wraps text in French guillemets, each separated from the text by a no-break space; every message
// here quotes names and paths this way.
std::string Quoted(const std::string& text) {
    return "\u00AB\u00A0" + text + "\u00A0\u00BB";
}

// Closes the refusals and failures that leave the type folder unchanged; it begins with a space so
// it can follow a sentence's full stop.
std::string NothingImported() {
    return " Rien n'a \u00E9t\u00E9 import\u00E9.";
}

// Splits on every "/" and keeps empty parts. "P//x/" gives "P", "", "x", "", and "" gives a single
// empty part. CheckEntryName relies on these empty parts to find odd components.
std::vector<std::string> SplitOnSlash(const std::string& name) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = name.find('/', start);
        // When no slash is left, npos as the length takes the rest of the name.
        parts.push_back(name.substr(start, slash == std::string::npos ? slash : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

// Gives the clause that RefusedEntry places after the entry's name; None, and any value outside
// the switch, give an empty string.
std::string ProblemText(TEntryProblem problem) {
    switch (problem) {
        case TEntryProblem::None:
            return {};
        case TEntryProblem::Empty:
            return "n'a pas de nom";
        case TEntryProblem::Absolute:
            return "est un chemin absolu";
        case TEntryProblem::DriveLetter:
            return "d\u00E9signe un lecteur";
        case TEntryProblem::Backslash:
            return "contient une barre oblique inverse " + Quoted("\\");
        case TEntryProblem::ParentFolder:
            return "remonte vers un dossier parent " + Quoted("..");
        case TEntryProblem::OddComponent:
            return "contient un \u00E9l\u00E9ment de chemin vide ou " + Quoted(".");
        case TEntryProblem::NotInAFolder:
            return "n'est pas dans le dossier d'un projet";
    }
    return {};
}

// The complete refusal for one entry: the entry, the archive, the reason clause and the closing
// sentence.
std::string RefusedEntry(const std::string& zipPath, const std::string& entry,
                         const std::string& reason) {
    return "Importation refus\u00E9e : l'entr\u00E9e " + Quoted(entry) + " de l'archive " +
           Quoted(zipPath) + " " + reason + "." + NothingImported();
}

// Frees an archive without writing it; ExportProject releases the handle after a successful
// zip_close so that an archive already closed is not discarded.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// Closes an entry opened for reading; UnpackEntry releases the handle on the normal path so that
// it can check zip_fclose's result itself.
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipFileHandle = std::unique_ptr<zip_file_t, ZipFileCloser>;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A folder that disappears with everything in it when the import ends, whatever the outcome.
class TTemporaryFolder {
public:
    // mkdtemp replaces the six X's in place with a unique suffix and creates the folder. The name
    // therefore keeps kImportFolderPrefix, and the folder sits in the same type folder that the
    // final rename targets.
    explicit TTemporaryFolder(const std::string& insideFolder) {
        std::string pattern =
            (fs::path(insideFolder) / (std::string(kImportFolderPrefix) + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw EProjectArchiveError("Impossible de cr\u00E9er un dossier temporaire dans " +
                                       Quoted(insideFolder) + "." + NothingImported());
        FPath = pattern;
    }
    // Errors are ignored because a destructor must not throw; a folder left behind is removed by
    // RemoveImportLeftovers.
    ~TTemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(FPath, ignored);
    }
    TTemporaryFolder(const TTemporaryFolder&) = delete;
    TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;
    const fs::path& Path() const { return FPath; }

private:
    fs::path FPath;
};

// If the attributes cannot be read, the entry is treated as no link. For Unix and macOS makers the
// upper 16 bits hold a st_mode, whose file type S_ISLNK tests.
bool IsSymlinkEntry(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // Only Unix-like makers store a file type in the upper half of the attributes.
    if (system != ZIP_OPSYS_UNIX && system != ZIP_OPSYS_OS_X) return false;
    return S_ISLNK(static_cast<mode_t>(attributes >> 16));
}

// One checked entry: its index in the archive, its name, whether it is a folder (trailing "/"),
// and the size its header declares, 0 when the stat gives none.
struct TEntry {
    zip_uint64_t index;
    std::string name;
    bool folder;
    zip_uint64_t declaredSize;
};

// Sizes in the messages: whole megabytes, rounded down (what is permitted, never more).
std::string Megabytes(std::uint64_t bytes) {
    // The shift divides by 1,048,576 and drops the remainder: 4 << 30 bytes gives "4096 Mo", and
    // 1,500,000 bytes gives "1 Mo".
    return std::to_string(bytes >> 20) + "\u00A0Mo";
}

// Used both when the declared sizes exceed the limit and when the bytes really unpacked do.
std::string TooLarge(const std::string& zipPath, std::uint64_t limit) {
    return "Importation refus\u00E9e : l'archive " + Quoted(zipPath) +
           " se d\u00E9compresse en plus des " + Megabytes(limit) +
           " permis (la place libre du dossier des projets, 4\u00A0Go au plus)." +
           NothingImported();
}

// Bytes unpacked so far, against the limit of the whole import.
struct TUnpackBudget {
    // Set once per import; used grows across all entries, not per entry.
    std::uint64_t limit;
    std::uint64_t used = 0;
};

// Every entry of the archive, checked; the first bad entry refuses the whole archive.
std::vector<TEntry> CheckedEntries(zip_t* archive, const std::string& zipPath,
                                   std::string& projectName) {
    // zip_get_num_entries returns -1 on error, so an error and an empty archive both get the
    // empty-archive message.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count <= 0)
        throw EProjectArchiveError("L'archive " + Quoted(zipPath) +
                                   " est vide : aucun projet \u00E0 importer.");
    std::vector<TEntry> entries;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        // ZIP_FL_ENC_GUESS returns the name converted to UTF-8 from its guessed encoding; a null
        // name means the entry's header cannot be read.
        const char* rawName = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
        if (rawName == nullptr)
            throw EProjectArchiveError("L'archive " + Quoted(zipPath) + " est endommag\u00E9e." +
                                       NothingImported());
        const std::string name = rawName;
        const TEntryProblem problem = CheckEntryName(name);
        if (problem != TEntryProblem::None)
            throw EProjectArchiveError(RefusedEntry(zipPath, name, ProblemText(problem)));
        if (IsSymlinkEntry(archive, index))
            throw EProjectArchiveError(RefusedEntry(zipPath, name, "est un lien symbolique"));
        // zip_stat_init clears valid, so when the stat fails no encryption is seen and the
        // declared size below becomes 0.
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) == 0 &&
            (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            throw EProjectArchiveError(
                RefusedEntry(zipPath, name, "est prot\u00E9g\u00E9e par un mot de passe"));

        // The top folder is the text before the first "/". CheckEntryName has already refused
        // top-level files, so top is never empty. The first entry fixes the project name, and
        // "P/a" followed by "Q/b" is refused.
        const std::string top = name.substr(0, name.find('/'));
        if (projectName.empty()) {
            projectName = top;
        } else if (top != projectName) {
            throw EProjectArchiveError("Importation refus\u00E9e : l'archive " + Quoted(zipPath) +
                                       " contient plusieurs dossiers (" + Quoted(projectName) +
                                       " et " + Quoted(top) + ") au lieu d'un seul projet." +
                                       NothingImported());
        }
        const zip_uint64_t declared = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        // name.back() is safe here because empty names were refused above.
        entries.push_back({index, name, name.back() == '/', declared});
    }
    return entries;
}

// Folder entries become directories. File entries are streamed in 32 KiB reads into a new file,
// and their parent folders are created first because entries may come in any order or without
// their folder entries.
void UnpackEntry(zip_t* archive, const TEntry& entry, const fs::path& root,
                 const std::string& zipPath, TUnpackBudget& budget) {
    // relative_path drops any root; with the names already checked, the target stays under root.
    const fs::path target = root / fs::path(entry.name).relative_path();
    const std::string cannotWrite = "Impossible d'\u00E9crire " + Quoted(target.string()) +
                                    " (entr\u00E9e " + Quoted(entry.name) + ")." +
                                    NothingImported();
    std::error_code error;
    if (entry.folder) {
        fs::create_directories(target, error);
        if (error) throw EProjectArchiveError(cannotWrite);
        return;
    }
    fs::create_directories(target.parent_path(), error);
    if (error) throw EProjectArchiveError(cannotWrite);

    const std::string damaged = "L'archive " + Quoted(zipPath) +
                                " est endommag\u00E9e : l'entr\u00E9e " + Quoted(entry.name) +
                                " est illisible." + NothingImported();
    // If a later step throws, the handle closes the entry, and the temporary folder takes the
    // partial file with it.
    ZipFileHandle source(zip_fopen_index(archive, entry.index, 0));
    if (!source) throw EProjectArchiveError(damaged);
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(target.c_str(), "wb"));
    if (!out) throw EProjectArchiveError(cannotWrite);
    char buffer[1 << 15];
    std::uint64_t written = 0;
    while (true) {
        const zip_int64_t read = zip_fread(source.get(), buffer, sizeof buffer);
        if (read < 0) throw EProjectArchiveError(damaged);
        if (read == 0) break;
        written += static_cast<std::uint64_t>(read);
        // More than the entry declared is a damaged (or hostile) archive; more than the limit
        // would fill the disk. Either way the temporary folder goes with what was unpacked.
        if (written > entry.declaredSize) throw EProjectArchiveError(damaged);
        budget.used += static_cast<std::uint64_t>(read);
        // The budget covers the whole import, so many entries that each stay under their declared
        // sizes are still stopped once their sum passes the limit.
        if (budget.used > budget.limit) throw EProjectArchiveError(TooLarge(zipPath, budget.limit));
        if (std::fwrite(buffer, 1, static_cast<std::size_t>(read), out.get()) !=
            static_cast<std::size_t>(read))
            throw EProjectArchiveError(cannotWrite);
    }
    // The checksum of an entry is checked as its end is read; a bad one fails zip_fclose.
    if (zip_fclose(source.release()) != 0) throw EProjectArchiveError(damaged);
    // fclose flushes the buffered data, so a full disk may first show up here.
    if (std::fclose(out.release()) != 0) throw EProjectArchiveError(cannotWrite);
}

// Only plain folders may stand on the way from the project folder to a merged file: a link
// there would carry the file out of the type's projects folder.
bool OnlyFoldersOnTheWay(const fs::path& projectFolder, const fs::path& relative) {
    // Checks every prefix except the full path, using symlink_status so that a link is seen as a
    // link; for "a/b/c.txt" it checks project/a, then project/a/b. The first missing prefix
    // returns true, because nothing below it can exist yet.
    fs::path path = projectFolder;
    for (auto part = relative.begin(); part != relative.end(); ++part) {
        if (std::next(part) == relative.end()) break;
        path /= *part;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        if (status.type() == fs::file_type::not_found) return true;
        if (status.type() != fs::file_type::directory) return false;
    }
    return true;
}

// Merges the unpacked project into the existing one: files of the same names are replaced, the
// others stay. Every conflict is looked for before anything moves.
void MergeInto(const fs::path& unpacked, const fs::path& project, const std::string& projectName) {
    struct TItem {
        fs::path relative;
        bool folder;
    };
    std::vector<TItem> items;
    try {
        // recursive_directory_iterator yields a folder before its contents, so the second pass
        // creates folders before it renames files into them.
        for (const auto& entry : fs::recursive_directory_iterator(unpacked))
            items.push_back({entry.path().lexically_relative(unpacked), entry.is_directory()});
    } catch (const fs::filesystem_error&) {
        throw EProjectArchiveError("Impossible de relire le projet " + Quoted(projectName) +
                                   " d\u00E9compress\u00E9." + NothingImported());
    }

    // First pass, before anything moves: a folder may land on a missing or existing folder, and a
    // file may replace anything except a folder.
    for (const TItem& item : items) {
        const fs::path target = project / item.relative;
        std::error_code error;
        const fs::file_type type = fs::symlink_status(target, error).type();
        const bool blocked =
            !OnlyFoldersOnTheWay(project, item.relative) ||
            (item.folder ? type != fs::file_type::not_found && type != fs::file_type::directory
                         : type == fs::file_type::directory);
        if (blocked)
            throw EProjectArchiveError("Importation impossible dans le projet " +
                                       Quoted(projectName) + " : " + Quoted(target.string()) +
                                       " est d'une autre nature que dans l'archive." +
                                       NothingImported());
    }
    // create_directory keeps an existing folder without error, and rename replaces an existing
    // file of the same name. A failure here leaves a partial merge, so this message does not claim
    // that nothing was imported.
    for (const TItem& item : items) {
        const fs::path target = project / item.relative;
        std::error_code error;
        if (item.folder)
            fs::create_directory(target, error);
        else
            fs::rename(unpacked / item.relative, target, error);
        if (error)
            throw EProjectArchiveError("Impossible d'\u00E9crire " + Quoted(target.string()) +
                                       " : l'importation du projet " + Quoted(projectName) +
                                       " est incompl\u00E8te.");
    }
}

}  // namespace

bool IsProjectFolderName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

// is_regular_file skips folders, so empty folders never become entries; generic_string gives "/"
// separators.
std::vector<std::string> ProjectArchiveEntries(const std::string& typeProjectsDir,
                                               const std::string& projectName) {
    const fs::path folder = fs::path(typeProjectsDir) / projectName;
    std::vector<std::string> names;
    try {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            names.push_back(projectName + "/" +
                            entry.path().lexically_relative(folder).generic_string());
        }
    } catch (const fs::filesystem_error&) {
        throw EProjectArchiveError("Impossible de lire le dossier du projet " +
                                   Quoted(folder.string()) + ".");
    }
    // Sorting makes the entry order independent of the directory iteration order.
    std::sort(names.begin(), names.end());
    return names;
}

void ExportProject(const std::string& typeProjectsDir, const std::string& projectName,
                   const std::string& zipPath) {
    // The name is checked before it is joined to the path, so "..", "a/b" or "" cannot reach
    // outside the type folder.
    if (!IsProjectFolderName(projectName))
        throw EProjectArchiveError("Exportation refus\u00E9e : " + Quoted(projectName) +
                                   " n'est pas un nom de projet.");
    const fs::path typeFolder(typeProjectsDir);
    std::error_code error;
    if (!fs::is_directory(typeFolder / projectName, error))
        throw EProjectArchiveError("Le dossier du projet " + Quoted(projectName) +
                                   " n'existe pas.");
    const std::vector<std::string> entries = ProjectArchiveEntries(typeProjectsDir, projectName);
    // An archive without entries is no file at all for the zip writer: say so instead.
    if (entries.empty())
        throw EProjectArchiveError("Le projet " + Quoted(projectName) +
                                   " ne contient aucun fichier : rien \u00E0 exporter.");

    const std::string cannotWrite = "L'exportation du projet " + Quoted(projectName) +
                                    " a \u00E9chou\u00E9 : impossible d'\u00E9crire " +
                                    Quoted(zipPath) + ".";
    int openError = 0;
    // ZIP_TRUNCATE starts from an empty archive even when zipPath already holds one.
    ZipHandle archive(zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError));
    if (!archive) throw EProjectArchiveError(cannotWrite);
    for (const std::string& name : entries) {
        const fs::path file = typeFolder / fs::path(name);
        // The file's contents are read when zip_close writes the archive, so a read failure at
        // that point gets the write message.
        zip_source_t* source = zip_source_file(archive.get(), file.c_str(), 0, 0);
        if (source == nullptr)
            throw EProjectArchiveError("L'exportation du projet " + Quoted(projectName) +
                                       " a \u00E9chou\u00E9 : impossible de lire " +
                                       Quoted(file.string()) + ".");
        // A failed add leaves the source with the caller, so it is freed here; after a successful
        // add the archive owns it.
        if (zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            throw EProjectArchiveError(cannotWrite);
        }
    }
    // The zip writer builds the archive in a temporary file beside zipPath and renames it on
    // success; on failure the archive is discarded and zipPath is left as it was.
    if (zip_close(archive.get()) != 0) throw EProjectArchiveError(cannotWrite);
    // A successful zip_close has already freed the archive, so the handle must not discard it
    // again.
    archive.release();
}

TEntryProblem CheckEntryName(const std::string& name) {
    if (name.empty()) return TEntryProblem::Empty;
    if (name.front() == '/') return TEntryProblem::Absolute;
    // Any ASCII letter followed by ":" counts, so "C:x" and also "a:b" are refused.
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return TEntryProblem::DriveLetter;
    if (name.find('\\') != std::string::npos) return TEntryProblem::Backslash;
    std::vector<std::string> parts = SplitOnSlash(name);
    const bool folder = name.back() == '/';
    // "P/" splits into "P" and "", and only "P" is kept.
    if (folder) parts.pop_back();  // the empty part after a folder entry's last "/"
    if (std::find(parts.begin(), parts.end(), "..") != parts.end())
        return TEntryProblem::ParentFolder;
    for (const std::string& part : parts)
        if (part.empty() || part == ".") return TEntryProblem::OddComponent;
    // A single part that is not a folder is a file at the top: "P.proj" is refused, while "P/" and
    // "P/P.proj" pass.
    if (parts.size() == 1 && !folder) return TEntryProblem::NotInAFolder;
    return TEntryProblem::None;
}

std::uint64_t ImportSpaceLimit(const std::string& typeProjectsDir) {
    std::error_code error;
    const fs::space_info space = fs::space(typeProjectsDir, error);
    // Free space unknown: the fixed limit alone, the disk still reporting a full write.
    if (error || space.available == static_cast<std::uintmax_t>(-1)) return kMaxImportBytes;
    // For example, 1 GiB free gives a 1 GiB limit, and 100 GiB free gives 4 GiB.
    return std::min<std::uint64_t>(kMaxImportBytes, space.available);
}

std::string ImportProject(const std::string& typeProjectsDir, const std::string& zipPath,
                          const TOverwriteQuestion& mayOverwrite) {
    return ImportProject(typeProjectsDir, zipPath, mayOverwrite, ImportSpaceLimit(typeProjectsDir));
}

std::string ImportProject(const std::string& typeProjectsDir, const std::string& zipPath,
                          const TOverwriteQuestion& mayOverwrite, std::uint64_t maxUnpackedBytes) {
    int openError = 0;
    // ZIP_CHECKCONS makes libzip check the archive's structure on open, so a damaged archive fails
    // here and falls into the not-a-valid-archive message.
    ZipHandle archive(zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &openError));
    if (!archive) {
        // These three errors mean the file itself could not be reached or read, not that its
        // contents are bad.
        if (openError == ZIP_ER_NOENT || openError == ZIP_ER_OPEN || openError == ZIP_ER_READ)
            throw EProjectArchiveError("Impossible de lire le fichier " + Quoted(zipPath) + ".");
        throw EProjectArchiveError("Le fichier " + Quoted(zipPath) +
                                   " n'est pas une archive zip valide ou il est endommag\u00E9." +
                                   NothingImported());
    }
    std::string projectName;
    const std::vector<TEntry> entries = CheckedEntries(archive.get(), zipPath, projectName);

    std::uint64_t declared = 0;
    // Both one entry and the running sum are compared. With a limit of 10 Mo, entries of 6 and 5
    // Mo are refused at the second entry, before anything is unpacked.
    for (const TEntry& entry : entries) {
        declared += entry.declaredSize;
        if (entry.declaredSize > maxUnpackedBytes || declared > maxUnpackedBytes)
            throw EProjectArchiveError(TooLarge(zipPath, maxUnpackedBytes));
    }

    // From here on, any throw or return removes the temporary folder and everything left in it.
    TTemporaryFolder unpacked(typeProjectsDir);
    TUnpackBudget budget{maxUnpackedBytes};
    for (const TEntry& entry : entries)
        UnpackEntry(archive.get(), entry, unpacked.Path(), zipPath, budget);

    const fs::path project = fs::path(typeProjectsDir) / projectName;
    std::error_code error;
    // symlink_status is used so that a link named like the project counts as something other than
    // a directory and is refused below.
    const fs::file_type existing = fs::symlink_status(project, error).type();
    if (existing == fs::file_type::not_found) {
        // A new project is moved as one folder; the empty temporary folder is then removed by its
        // destructor.
        fs::rename(unpacked.Path() / projectName, project, error);
        if (error)
            throw EProjectArchiveError("Impossible d'\u00E9crire le projet " + Quoted(projectName) +
                                       " dans " + Quoted(typeProjectsDir) + "." +
                                       NothingImported());
        return projectName;
    }
    if (existing != fs::file_type::directory)
        throw EProjectArchiveError("Importation impossible : " + Quoted(project.string()) +
                                   " existe d\u00E9j\u00E0 et n'est pas un dossier." +
                                   NothingImported());
    // An empty mayOverwrite counts as no: nothing is imported, and the unpacked copy is removed.
    if (!mayOverwrite || !mayOverwrite(projectName)) return {};
    MergeInto(unpacked.Path() / projectName, project, projectName);
    return projectName;
}

// Returns true once the name is accepted, whether or not removal succeeded, because the error is
// ignored.
bool DeleteProjectFolder(const std::string& typeProjectsDir, const std::string& name) {
    if (!IsProjectFolderName(name)) return false;
    std::error_code ignored;
    fs::remove_all(fs::path(typeProjectsDir) / name, ignored);
    return true;
}

bool IsImportLeftover(const std::string& folderName) {
    return folderName.starts_with(kImportFolderPrefix);
}

int RemoveImportLeftovers(const std::string& typeProjectsDir) {
    std::vector<fs::path> leftovers;
    std::error_code error;
    // Directory entries are collected first and removed afterwards so that removal does not
    // disturb the iteration; a folder that cannot be read yields 0.
    for (fs::directory_iterator it(typeProjectsDir, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code typeError;
        // Only real directories count; a link with the prefix is left alone.
        if (IsImportLeftover(it->path().filename().string()) &&
            it->symlink_status(typeError).type() == fs::file_type::directory)
            leftovers.push_back(it->path());
    }
    int removed = 0;
    for (const fs::path& leftover : leftovers) {
        std::error_code ignored;
        // remove_all returns -1 on failure; only complete removals are counted.
        if (fs::remove_all(leftover, ignored) != static_cast<std::uintmax_t>(-1) && !ignored)
            ++removed;
    }
    return removed;
}
