/*
 * Derives the workspace folder paths from the user's folder and lists the project-type sub-folders
 * found on disk, each paired with a name cut to a byte limit. BuildWorkspaceFolders builds each
 * path from the one before it, so every path ends with "/". ListProjectTypes takes the folders in
 * the order ListSubfolders returns them and passes each name through CutTypeName.
 */
#include "workspace/project_types.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
std::string WithSlash(std::string folder) {
    // An empty folder becomes "/", so an empty user folder puts every derived path under the root.
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}
}  // namespace

TWorkspaceFolders BuildWorkspaceFolders(const std::string& userDir) {
    TWorkspaceFolders folders;
    folders.FUserDir = WithSlash(userDir);
    folders.FDataDir = folders.FUserDir + "ZobaluData/";
    folders.FProjectTypesDir = folders.FDataDir + "ProjectTypes/";
    folders.FProjectsDir = folders.FDataDir + "Projects/";
    return folders;
}

std::vector<std::string> ListSubfolders(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(fs::path(folder), error);
    if (error) return names;
    // increment reports failures through error instead of throwing, and the first failure ends the
    // listing with the names gathered so far.
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        std::error_code typeError;
        // typeError is not checked: an entry whose type cannot be read gives false and is left
        // out.
        if (it->is_directory(typeError)) names.push_back(it->path().filename().string());
    }
    return names;
}

std::string CutTypeName(const std::string& name) {
    if (name.size() <= kMaxTypeNameLength) return name;
    // The byte at index length is the first byte cut off. If it continues a character, the whole
    // character is dropped. Example: 19 ASCII bytes followed by a two-byte "é" puts its second
    // byte at index 20, so length falls back to 19.
    std::size_t length = kMaxTypeNameLength;
    // Step back over UTF-8 continuation bytes so the cut name stays valid text.
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
    return name.substr(0, length);
}

std::vector<TProjectTypeFolder> ListProjectTypes(const std::string& projectTypesDir) {
    std::vector<TProjectTypeFolder> types;
    for (const std::string& folderName : ListSubfolders(projectTypesDir)) {
        // The list is unsorted, so which folders survive the cap depends on the file system's
        // order.
        if (static_cast<int>(types.size()) == kMaxProjectTypes) break;
        types.push_back({CutTypeName(folderName), folderName});
    }
    return types;
}

std::string ProjectTypeIconPath(const std::string& projectTypesDir, const std::string& typeName) {
    // typeName serves as both the folder and the file stem: "T" and "Lum" give
    // "T/Lum/Lum_icon.png".
    return WithSlash(projectTypesDir) + typeName + "/" + typeName + "_icon.png";
}
