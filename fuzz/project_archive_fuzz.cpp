// The project import on any archive bytes, in a folder of its own: it never fails other than by
// its French refusal, writes nothing outside that folder, never leaves its temporary folder
// behind, never unpacks a link, and a refused archive leaves the projects as they were.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "workspace/project_archive.h"

namespace fs = std::filesystem;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// The sandbox: <root>/inside/ is the folder given to the import (archive and projects); <root>
// itself must only ever hold it, so an entry that climbs out shows there.
struct TSandbox {
    fs::path root;
    fs::path inside;
    fs::path projects;
    fs::path zip;
};

const TSandbox& Sandbox() {
    static const TSandbox sandbox = [] {
        std::string pattern = (fs::temp_directory_path() / "zobalu-zip-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        TSandbox made;
        made.root = pattern;
        made.inside = made.root / "inside";
        made.projects = made.inside / "Projects";
        made.zip = made.inside / "archive.zip";
        fs::create_directories(made.projects);
        return made;
    }();
    return sandbox;
}

// Every path under folder -> its bytes ("<dir>" for a folder); a link fails the run.
std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const fs::file_type type = entry.symlink_status().type();
        Check(type == fs::file_type::directory || type == fs::file_type::regular);
        std::string bytes = "<dir>";
        if (type == fs::file_type::regular) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        tree[entry.path().lexically_relative(folder).generic_string()] = bytes;
    }
    return tree;
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Check(out.good());
}

// The existing project every run starts with, so that archives of the same name go through the
// merge. Put back only after a run that changed it.
void ResetProjects(const TSandbox& box) {
    fs::remove_all(box.projects);
    fs::create_directories(box.projects / "P" / "P_Data");
    Write(box.projects / "P" / "P.proj", "NAME=P\r\n");
    Write(box.projects / "P" / "P_Data" / "P_Data001.csv", "Heure;RSSI\r\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TSandbox& box = Sandbox();
    static const auto initial = [&] {
        ResetProjects(box);
        return Tree(box.projects);
    }();
    Write(box.zip, std::string(reinterpret_cast<const char*>(data), size));

    const bool agree = size % 2 == 0;
    bool asked = false;
    std::string imported;
    bool refused = false;
    bool incomplete = false;
    try {
        imported = ImportProject(
            box.projects.string() + "/", box.zip.string(),
            [&](const std::string&) {
                asked = true;
                return agree;
            },
            64 * 1024);
    } catch (const EProjectArchiveError& error) {
        refused = true;
        const std::string message = error.what();
        Check(message.starts_with("Importation") || message.starts_with("L'archive") ||
              message.starts_with("Le fichier") || message.starts_with("Impossible"));
        // A merge that fails half-way says so; every other refusal leaves the projects alone.
        incomplete = message.find("incompl") != std::string::npos;
    }

    // Nothing beside the import's folder, nothing in it but the archive and the projects.
    for (const auto& entry : fs::directory_iterator(box.root)) Check(entry.path() == box.inside);
    for (const auto& entry : fs::directory_iterator(box.inside))
        Check(entry.path() == box.projects || entry.path() == box.zip);
    for (const auto& entry : fs::directory_iterator(box.projects))
        Check(!IsImportLeftover(entry.path().filename().string()));
    const auto after = Tree(box.projects);
    if (refused && !incomplete) Check(after == initial);
    if (!refused) {
        Check(imported.empty() == (asked && !agree));
        if (imported.empty()) Check(after == initial);
        if (!imported.empty())
            Check(IsProjectFolderName(imported) && fs::is_directory(box.projects / imported));
    }
    if (after != initial) ResetProjects(box);
    return 0;
}
