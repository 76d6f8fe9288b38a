#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <string>

// A temporary home folder for one test: HOME points at it while the object lives, and it holds
// the data root ZobaluData/ with ProjectTypes/ (the shipped templates, unless told otherwise)
// and Projects/.
class TempHome {
public:
    enum class Templates { Shipped, None };
    explicit TempHome(Templates templates = Templates::Shipped);
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    std::string Home() const;         // ends with "/"
    std::string DataDir() const;      // Home() + "ZobaluData/"
    std::string TypesDir() const;     // DataDir() + "ProjectTypes/"
    std::string ProjectsDir() const;  // DataDir() + "Projects/"

    // Copies one shipped template folder under another type name.
    void AddTypeFromTemplate(const std::string& shippedType, const std::string& typeName);
    // An empty type folder (no icon, no settings files).
    void AddEmptyType(const std::string& typeName);
    void WriteFile(const std::string& relativePath, const std::string& bytes);

private:
    QTemporaryDir FDir;
    QByteArray FOldHome;
};

// The folder of the shipped project-type templates in the source tree.
std::string ShippedTemplatesDir();
