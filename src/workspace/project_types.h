#pragma once

#include <string>
#include <vector>

// The data root and the project types found in it. Folder paths end with "/".

struct TWorkspaceFolders {
    std::string FUserDir;          // the user's home folder
    std::string FDataDir;          // FUserDir + "ZobaluData/"
    std::string FProjectTypesDir;  // FDataDir + "ProjectTypes/"
    std::string FProjectsDir;      // FDataDir + "Projects/"
};

TWorkspaceFolders BuildWorkspaceFolders(const std::string& userDir);

// The type strip has room for this many types; further type folders are ignored.
constexpr int kMaxProjectTypes = 50;
// A type name is kept to this many bytes.
constexpr std::size_t kMaxTypeNameLength = 20;

struct TProjectTypeFolder {
    std::string name;        // the name the application uses, cut to kMaxTypeNameLength
    std::string folderName;  // the folder's own name on disk
    bool IsCut() const { return name != folderName; }
};

// The sub-folders of folder, not recursive, in the order the file system gives them (not
// sorted). A missing or unreadable folder gives an empty list.
std::vector<std::string> ListSubfolders(const std::string& folder);

// The project types: one per sub-folder of the types folder, at most kMaxProjectTypes.
std::vector<TProjectTypeFolder> ListProjectTypes(const std::string& projectTypesDir);

// A type name cut to kMaxTypeNameLength bytes, without splitting a UTF-8 character.
std::string CutTypeName(const std::string& name);

// The icon of a type: <types folder><name>/<name>_icon.png.
std::string ProjectTypeIconPath(const std::string& projectTypesDir, const std::string& typeName);
