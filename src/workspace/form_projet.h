#pragma once

#include <QWidget>
#include <string>

#include "workspace/project_file.h"

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TImage;
class TLabel;
class TPanel;

// The project dialog: the description of the current project (linked board and station, name,
// team, notes) and the gate through which a project becomes current. Its first confirmation
// shows the main window, creates a new project from the type's templates and loads the project
// into the other windows; later confirmations only save the description. Shown without being
// modal, hidden and never closed.
class TForm_Projet : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Projet(QWidget* parent = nullptr);

    // Fills the dialog (and the board identifier of the main window) from a project file.
    void ReadProjectFile(const std::string& path);
    // Writes the project file from the dialog. Without noConfirm an existing file is replaced
    // only if the user answers OK; returns 1 (written), 7 (No) or 2 (Cancel).
    int WriteProjectFile(const std::string& path, bool noConfirm);
    // Puts a new project's description in the dialog, named after the current project's folder:
    // no board or station linked (the main bar shows no board either), no team, no notes. For a
    // project folder whose description is missing, which must not inherit what the dialog showed.
    void ShowNewDescription();

    void ShowBoardConnected();
    void ShowBoardDisconnected();
    void ShowStationConnected();
    void ShowStationDisconnected();

    // The description differs from the project file and is waiting for OK.
    bool Modified() const { return FModified; }

    TPanel* Panel_Menu;
    TImage* Image_BoardNoConnected;
    TImage* Image_BoardConnected;
    TImage* Image_BoardToUpdate;
    TImage* Image_StationNoConnected;
    TImage* Image_StationConnected;
    TImage* Image_StationToUpdate;
    QGroupBox* GroupBox_Materiel;
    TLabel* Label_BoardId;
    TLabel* Label_StationId;
    QGroupBox* GroupBox_Definition;
    QLineEdit* LabeledEdit_Name;
    QLineEdit* LabeledEdit_Team;
    QPlainTextEdit* Memo_Project;
    TImage* Image_ProjectType;
    TPanel* Panel_Buttons;
    QPushButton* BitBtn_Cancel;
    QPushButton* BitBtn_OK;
    TLabel* Label_Message;
    QTimer* Timer_Blink;
    QTimer* Timer_Message;

public slots:
    void FormCreate();
    void FormShow();
    void FormActivate();
    void BitBtn_OKClick();
    void BitBtn_CancelClick();
    void Timer_BlinkTimer();
    void Timer_MessageTimer();
    // Bound to the name, team and notes: a change made by the user marks the description.
    void TextChanged(QObject* sender);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void Confirm();
    void LoadProjectByType();
    void LoadCommonTail();
    void ShowMessageLabel();
    // The name box is read-only, holding the project folder's name, while the dialog opens a
    // project or a project is current; editable for a new project or type.
    void LockNameToFolder();
    void ShowFolderName();
    // Whether the project file of a project being opened is there, written anew from the
    // dialog when it was missing; false (and told) when it cannot be.
    bool OpenedProjectDescribed(const std::string& path);
    std::string ProjectFilePath() const;
    TProjectRecord RecordFromControls() const;

    bool FModified = false;
    // Set while the dialog fills its own controls, which is not an edit.
    bool FFilling = false;
};
