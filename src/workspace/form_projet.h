#pragma once

#include <QWidget>
#include <string>

// The project dialog. Its behaviour arrives with its own work; for now it exists with its caption,
// created at start-up like every window of the application.
class TForm_Projet : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Projet(QWidget* parent = nullptr);

    // Fills the dialog from a project file.
    void ReadProjectFile(const std::string& path);
    // Writes the project file from the dialog; returns 1 when written.
    int WriteProjectFile(const std::string& path, bool noConfirm);
};
