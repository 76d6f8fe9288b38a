/*
 * Sets up and tears down a home folder for each test. The constructor checks the temporary folder,
 * points HOME at it and creates the types and projects folders, copying the shipped templates when
 * asked. The destructor puts the old HOME value back. Every path is built from Home(), so every
 * helper writes inside the temporary folder.
 */
#include "temp_home.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

std::string ShippedTemplatesDir() {
    return std::string(ZOBALU_SOURCE_DIR) + "/data/ProjectTypes/";
}

TempHome::TempHome(Templates templates) : FOldHome(qgetenv("HOME")) {
    if (!FDir.isValid()) throw std::runtime_error("cannot make a temporary home");
    // Code that reads HOME from here on finds the temporary folder.
    qputenv("HOME", FDir.path().toUtf8());
    fs::create_directories(TypesDir());
    fs::create_directories(ProjectsDir());
    if (templates == Templates::Shipped)
        fs::copy(ShippedTemplatesDir(), TypesDir(), fs::copy_options::recursive);
}

TempHome::~TempHome() {
    qputenv("HOME", FOldHome);
}

std::string TempHome::Home() const {
    return FDir.path().toStdString() + "/";
}
std::string TempHome::DataDir() const {
    return Home() + "ZobaluData/";
}
std::string TempHome::TypesDir() const {
    return DataDir() + "ProjectTypes/";
}
std::string TempHome::ProjectsDir() const {
    return DataDir() + "Projects/";
}

void TempHome::AddTypeFromTemplate(const std::string& shippedType, const std::string& typeName) {
    const fs::path target = fs::path(TypesDir()) / typeName;
    fs::create_directories(target);
    for (const auto& entry :
         fs::directory_iterator(fs::path(ShippedTemplatesDir()) / shippedType)) {
        std::string file = entry.path().filename().string();
        // Only the first shippedType.size() characters are replaced, with no check that the name
        // starts with the type. With shipped "Fusee" and name "Test", "Fusee.ini" becomes
        // "Test.ini".
        file.replace(0, shippedType.size(), typeName);
        fs::copy_file(entry.path(), target / file);
    }
}

void TempHome::AddEmptyType(const std::string& typeName) {
    fs::create_directories(fs::path(TypesDir()) / typeName);
}

// Missing parent folders under Home() are created, and the file is written as raw bytes, replacing
// any file already there.
void TempHome::WriteFile(const std::string& relativePath, const std::string& bytes) {
    const fs::path path = fs::path(Home()) / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}
