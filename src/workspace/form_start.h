#pragma once

#include <QWidget>
#include <array>
#include <string>

#include "workspace/project_types.h"

class QListWidget;
class QPushButton;
class QTimer;
class TFileDialog;
class TImage;
class TLabel;
class TPanel;

// The start window, main window of the application: the strip of project types and the
// actions on the projects of the chosen type. It owns the workspace folders and the current
// project's type, name and folders, which the other windows read.
class TForm_Start : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Start(QWidget* parent = nullptr);

    // Workspace fields (folders end with "/").
    std::string FUserDir;
    std::string FDataDir;
    std::string FProjectTypesDir;
    std::string FProjectsDir;
    int FTypeCount = 0;
    // Slots 1 to kMaxProjectTypes; slot 0 is unused.
    std::array<std::string, kMaxProjectTypes + 1> FTypeNames{};
    std::array<TImage*, kMaxProjectTypes + 1> FTypeIcons{};
    std::array<TLabel*, kMaxProjectTypes + 1> FTypeLabels{};
    int FTypeIndex = 0;
    std::string FProjectType;
    std::string FTypeTemplateDir;
    std::string FProjectDir;
    std::string FProjectName;
    std::string FDataFolder;
    std::string FMapsFolder;
    bool FReloadProject = false;
    bool FDragging = false;
    int FDragStartX = 0;

    // Controls.
    TLabel* Label_IconsType;
    TLabel* Label_ProjectName;
    TImage* Image_CurrentProject;
    TPanel* Panel_Icons;
    TPanel* Panel_Types;
    TImage* Image_NouveauType;
    TLabel* Label_NouveauType;
    TPanel* Panel_Project;
    TImage* Image_OpenProject;
    TLabel* Label_OpenProject;
    TImage* Image_NewProject;
    TLabel* Label_NewProject;
    TImage* Image_Importer;
    TLabel* Label_Importer;
    TImage* Image_Exporter;
    TLabel* Label_Exporter;
    TImage* Image_Delete;
    TLabel* Label_Delete;
    TImage* Image_Back;
    QListWidget* ListBox_Open;
    QListWidget* ListBox_Delete;
    QListWidget* ListBox_Exporter;
    TPanel* Panel_CurrentAction;
    TImage* Image_CurrentAction;
    TLabel* Label_CurrentAction;
    TPanel* Panel_SimpleHide;
    TLabel* Label_PlusMenu;
    QPushButton* Button_Open;
    QPushButton* Button_Exporter;
    QPushButton* Button_Delete;
    QPushButton* Button_Cancel;
    TLabel* Label_Comment;
    TLabel* Label_SiteZobalu;
    TLabel* Label_Version;
    TLabel* Label_Date;
    TImage* Image_zobalu;
    TImage* Image_Quelm;
    TFileDialog* DirectoryDialog;
    TFileDialog* OpenZipDialog;
    QTimer* Timer1;
    QTimer* Timer_Comment;
    QTimer* Timer_SimpleHide;

public slots:
    void FormCreate();
    void FormResize();
    void Timer1Timer();
    void CreateTypeIcon(int i);
    void TypeIconClick(QObject* sender);

    // The project browser: three levels (type choice, actions, a list of the type's projects).
    void Image_NouveauTypeClick();
    // Pointer positions are in the strip's own coordinates.
    void Panel_TypesMouseDown(int x, int y);
    void Panel_TypesMouseMove(int x, int y);
    void Panel_TypesMouseUp(int x, int y);
    void Timer_CommentTimer();
    void Timer_SimpleHideTimer();
    void Image_BackClick();
    void Image_OpenProjectClick();
    void Label_PlusMenuClick();
    void ListBox_OpenClick();
    void ListBox_OpenDblClick();
    void Button_OpenClick();
    void Image_NewProjectClick();
    void Image_DeleteClick();
    void ListBox_DeleteClick();
    void Button_DeleteClick();
    void Image_ExporterClick();
    void ListBox_ExporterClick();
    void Button_ExporterClick();
    void Image_ImporterClick();
    void Label_SiteZobaluClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Mouse events of the type strip, which is a plain panel.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ConnectHandlers();
    void CreateProjectsFolders();
    void StartBrowserRuntime();
    // The folder of the chosen type's projects, without a trailing "/".
    std::string TypeProjectsDir() const;
    // Fills list with the chosen type's projects and shows it as the current action.
    // A project picked in the open or export list: its name and the action's button shown.
    void ChooseListedProject(QListWidget* list, QPushButton* action, QPushButton* otherAction);
    void ListProjects(QListWidget* list, TLabel* actionLabel, TImage* actionImage);
    // The steps shared by the button and the double click that open a project.
    void OpenProject();
    // Problems met while listing the types, shown together once the strip is built.
    QStringList FStartupProblems;
};
