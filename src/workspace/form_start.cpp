/*
 * Builds the start window, fills its strip with one icon and caption per project type found in the
 * workspace, and runs a three-level browser over the chosen type's projects. The constructor
 * creates the fixed controls, then wires their signals, then reads the workspace folders and
 * types, in that order because each step uses pointers the one before it set. A type click sets
 * FProjectType and shows the action panel, an action click fills one of three lists, and a list
 * click stores the project and shows a button whose handler opens, exports or deletes it. Opening
 * or creating hides this window and shows Form_Projet, leaving FProjectType, FProjectName and the
 * folders in this object. Problems met at start-up are gathered in FStartupProblems and shown in
 * one message.
 */
#include "workspace/form_start.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "app/browser_runtime.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "workspace/form_projet.h"
#include "workspace/project_archive.h"
#include "workspace/project_file.h"
#include "workspace/start_pictures.h"

namespace {

// Width of one type slot in the strip: slot i starts at 124*(i-1), so the third type's icon sits
// at 22 + 248 = 270, and the strip grows by this much per type.
constexpr int kTypeSlotWidth = 124;
// The sliding cover over the rarer actions: where it rests covering them, where it rests aside,
// and its step at each tick.
constexpr int kCoverClosedLeft = 260;
// The slide from 260 to 560 is 300 pixels, exactly 10 steps of 30; the timer handler stops only
// when x equals an end exactly, so the distance must stay a multiple of kCoverStep.
constexpr int kCoverOpenLeft = 560;
constexpr int kCoverStep = 30;

// Converts through fromStdString, which reads the bytes as UTF-8; used for the type and project
// names read from disk.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Every image made here gets the pointing-hand cursor, logos and current-type picture included.
TImage* MakeImage(QWidget* parent, const char* name, const QRect& geometry) {
    auto* image = new TImage(parent);
    image->setObjectName(name);
    image->setGeometry(geometry);
    image->setCursor(Qt::PointingHandCursor);
    return image;
}

TLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption,
                  const QRect& geometry) {
    auto* label = new TLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

// All three project lists share this spot at the left of the action panel and start hidden;
// ListProjects shows one of them and TypeIconClick sets their height to the panel's.
QListWidget* MakeList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(20, 0, 220, 100);
    list->hide();
    return list;
}

// Each action button is placed on the form below the icon band, which ends at y 212, and starts
// hidden; open, export and delete all take left 300, so only one of them may show at a time.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(left, 236, 100, 28);
    button->hide();
    return button;
}

}  // namespace

// ConnectHandlers needs the pointers BuildControls sets, and FormCreate needs Panel_Types and the
// problem list ready. The window is not shown here: Timer1 shows it half a second later.
TForm_Start::TForm_Start(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Start");
    setWindowTitle(QStringLiteral("ZOBALU - Gestion de projets"));
    BuildControls();
    ConnectHandlers();
    FormCreate();
}

void TForm_Start::BuildControls() {
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Only the width can change: the height stays at 350 and the width never drops below 614.
    setFixedHeight(350);
    setMinimumWidth(614);
    resize(640, 350);
    // Centres the 640x350 window on the primary screen's free area; with no screen it keeps its
    // default place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Label_IconsType = MakeLabel(this, "Label_IconsType", QStringLiteral("Type de télémesure"),
                                QRect(110, 12, 300, 24));
    QFont titleFont("DejaVu Sans", 14, QFont::Bold);
    Label_IconsType->setFont(titleFont);
    Label_ProjectName =
        MakeLabel(this, "Label_ProjectName", QStringLiteral("Projet"), QRect(110, 42, 400, 24));
    Label_ProjectName->hide();
    Image_CurrentProject = MakeImage(this, "Image_CurrentProject", QRect(14, 4, 80, 80));
    Image_CurrentProject->hide();

    // Panel_Icons is the 112-pixel band holding both the type strip and, raised over it, the
    // action panel; Panel_Types starts one slot wide and FormCreate widens it per type.
    Panel_Icons = new TPanel(this);
    Panel_Icons->setObjectName("Panel_Icons");
    Panel_Icons->setGeometry(0, 100, 640, 112);
    Panel_Types = new TPanel(Panel_Icons);
    Panel_Types->setObjectName("Panel_Types");
    Panel_Types->setGeometry(0, 0, kTypeSlotWidth, 110);
    // The new-type picture (22, 80 wide) and its caption (7, 110 wide) both centre on x 62, the
    // middle of a 124-pixel slot, like the type icons; both start hidden.
    Image_NouveauType = MakeImage(Panel_Icons, "Image_NouveauType", QRect(22, 4, 80, 80));
    Image_NouveauType->hide();
    Label_NouveauType = MakeLabel(Panel_Icons, "Label_NouveauType", QStringLiteral("Nouveau type"),
                                  QRect(7, 86, 110, 19));
    Label_NouveauType->hide();

    // The action panel covers the whole band and is raised over the strip when a type is chosen;
    // Image_BackClick hides it again.
    Panel_Project = new TPanel(Panel_Icons);
    Panel_Project->setObjectName("Panel_Project");
    Panel_Project->setGeometry(0, 2, 640, 105);
    Panel_Project->hide();
    // One row per action: the members are filled through the pointer-to-pointer fields, so the
    // loop below sets Image_OpenProject, Label_OpenProject and the rest.
    struct Action {
        TImage** image;
        TLabel** label;
        const char* imageName;
        const char* labelName;
        const char* caption;
        int left;
        QPixmap (*picture)();
    };
    const Action actions[] = {
        {&Image_OpenProject, &Label_OpenProject, "Image_OpenProject", "Label_OpenProject", "Ouvrir",
         20, OpenPicture},
        {&Image_NewProject, &Label_NewProject, "Image_NewProject", "Label_NewProject", "Nouveau",
         130, NewPicture},
        {&Image_Importer, &Label_Importer, "Image_Importer", "Label_Importer", "Importer", 260,
         ImportPicture},
        {&Image_Exporter, &Label_Exporter, "Image_Exporter", "Label_Exporter", "Exporter", 370,
         ExportPicture},
        {&Image_Delete, &Label_Delete, "Image_Delete", "Label_Delete", "Effacer", 480,
         DeletePicture},
    };
    // Each 64-pixel image is centred over its 94-pixel caption: (94 - 64) / 2 = 15, hence left +
    // 15.
    for (const Action& action : actions) {
        *action.image =
            MakeImage(Panel_Project, action.imageName, QRect(action.left + 15, 8, 64, 64));
        (*action.image)->setPixmap(action.picture());
        *action.label =
            MakeLabel(Panel_Project, action.labelName, QString::fromUtf8(action.caption),
                      QRect(action.left, 76, 94, 20));
        (*action.label)->setAlignment(Qt::AlignCenter);
    }
    Image_NouveauType->setPixmap(NewTypePicture());
    // The back arrow sits at 590, where the cover ends (260 + 330), so the cover at rest does not
    // hide it.
    Image_Back = MakeImage(Panel_Project, "Image_Back", QRect(590, 8, 40, 40));
    Image_Back->setPixmap(BackPicture());
    Image_Back->setToolTip(QStringLiteral("Annuler"));
    ListBox_Open = MakeList(Panel_Project, "ListBox_Open");
    ListBox_Delete = MakeList(Panel_Project, "ListBox_Delete");
    ListBox_Exporter = MakeList(Panel_Project, "ListBox_Exporter");
    // Shows a copy of the chosen action's picture and caption beside the open list; the image is
    // centred in 120 pixels at (120 - 64) / 2 = 28.
    Panel_CurrentAction = new TPanel(Panel_Project);
    Panel_CurrentAction->setObjectName("Panel_CurrentAction");
    Panel_CurrentAction->setGeometry(250, 0, 120, 100);
    Panel_CurrentAction->hide();
    Image_CurrentAction =
        MakeImage(Panel_CurrentAction, "Image_CurrentAction", QRect(28, 8, 64, 64));
    Label_CurrentAction =
        MakeLabel(Panel_CurrentAction, "Label_CurrentAction", QString(), QRect(0, 76, 120, 20));
    // At rest the cover lies over Importer, Exporter and Effacer (lefts 260, 370, 480); the +
    // label on it starts the slide that uncovers them.
    Panel_SimpleHide = new TPanel(Panel_Project);
    Panel_SimpleHide->setObjectName("Panel_SimpleHide");
    Panel_SimpleHide->setGeometry(260, 0, 330, 103);
    Label_PlusMenu =
        MakeLabel(Panel_SimpleHide, "Label_PlusMenu", QStringLiteral("+"), QRect(10, 30, 30, 40));
    Label_PlusMenu->setCursor(Qt::PointingHandCursor);

    Button_Open = MakeButton(this, "Button_Open", QStringLiteral("Charger"), 300);
    Button_Exporter = MakeButton(this, "Button_Exporter", QStringLiteral("Exporter"), 300);
    Button_Delete = MakeButton(this, "Button_Delete", QStringLiteral("Effacer"), 300);
    Button_Cancel = MakeButton(this, "Button_Cancel", QStringLiteral("Annuler"), 410);

    // Green message line under the buttons: Button_ExporterClick writes to it and Timer_Comment
    // clears it two seconds later.
    Label_Comment = MakeLabel(this, "Label_Comment", QString(), QRect(0, 272, 640, 20));
    Label_Comment->setAlignment(Qt::AlignCenter);
    Label_Comment->setStyleSheet("color: green;");
    Label_SiteZobalu =
        MakeLabel(this, "Label_SiteZobalu", QStringLiteral("https://zobalu.example.org"),
                  QRect(110, 318, 260, 20));
    Label_SiteZobalu->setCursor(Qt::PointingHandCursor);
    Label_Version =
        MakeLabel(this, "Label_Version", QStringLiteral("Version 1.0"), QRect(380, 318, 90, 20));
    Label_Date =
        MakeLabel(this, "Label_Date", QStringLiteral("Mars 2019"), QRect(480, 318, 90, 20));
    Image_zobalu = MakeImage(this, "Image_zobalu", QRect(10, 300, 90, 44));
    Image_zobalu->setPixmap(
        LogoPicture(90, 44, QColor(0x2B, 0x4C, 0x8C), QStringLiteral("ZOBALU")));
    Image_Quelm = MakeImage(this, "Image_Quelm", QRect(580, 300, 50, 44));
    Image_Quelm->setPixmap(LogoPicture(50, 44, QColor(0x2E, 0x9E, 0x3E), QStringLiteral("Q")));

    // Directory chooser for export and zip chooser for import; their Title is set just before each
    // Execute.
    DirectoryDialog = new TFileDialog(TFileDialogKind::Directory, this);
    DirectoryDialog->setObjectName("DirectoryDialog");
    OpenZipDialog = new TFileDialog(TFileDialogKind::OpenFile, this);
    OpenZipDialog->setObjectName("OpenZipDialog");
    OpenZipDialog->Filter = QStringLiteral("Archives zip (*.zip)");

    // Runs once: Timer1Timer shows the window and stops this timer, 500 ms after construction.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TForm_Start::Timer1Timer);
    Timer1->start();
    // Started by Button_ExporterClick and stopped by its own handler, so each message stays two
    // seconds.
    Timer_Comment = new QTimer(this);
    Timer_Comment->setObjectName("Timer_Comment");
    Timer_Comment->setInterval(2000);
    // Started by the + label; at 10 ms per tick a full slide of 10 steps takes about 100 ms, and
    // the handler stops it at either end.
    Timer_SimpleHide = new QTimer(this);
    Timer_SimpleHide->setObjectName("Timer_SimpleHide");
    Timer_SimpleHide->setInterval(10);
}

void TForm_Start::ConnectHandlers() {
    // The current-type picture leads to the same new-type dialog as the new-type picture and
    // caption.
    connect(Image_CurrentProject, &TImage::clicked, this, &TForm_Start::Image_NouveauTypeClick);
    connect(Image_NouveauType, &TImage::clicked, this, &TForm_Start::Image_NouveauTypeClick);
    connect(Label_NouveauType, &TLabel::clicked, this, &TForm_Start::Image_NouveauTypeClick);
    // The strip is a plain panel, so its drag is read through eventFilter rather than through
    // signals.
    Panel_Types->installEventFilter(this);
    connect(Image_OpenProject, &TImage::clicked, this, &TForm_Start::Image_OpenProjectClick);
    connect(Image_NewProject, &TImage::clicked, this, &TForm_Start::Image_NewProjectClick);
    connect(Image_Importer, &TImage::clicked, this, &TForm_Start::Image_ImporterClick);
    connect(Image_Exporter, &TImage::clicked, this, &TForm_Start::Image_ExporterClick);
    connect(Image_Delete, &TImage::clicked, this, &TForm_Start::Image_DeleteClick);
    connect(Image_Back, &TImage::clicked, this, &TForm_Start::Image_BackClick);
    connect(ListBox_Open, &QListWidget::itemClicked, this, &TForm_Start::ListBox_OpenClick);
    connect(ListBox_Open, &QListWidget::itemDoubleClicked, this,
            &TForm_Start::ListBox_OpenDblClick);
    connect(ListBox_Delete, &QListWidget::itemClicked, this, &TForm_Start::ListBox_DeleteClick);
    connect(ListBox_Exporter, &QListWidget::itemClicked, this, &TForm_Start::ListBox_ExporterClick);
    connect(Label_PlusMenu, &TLabel::clicked, this, &TForm_Start::Label_PlusMenuClick);
    connect(Button_Open, &QPushButton::clicked, this, &TForm_Start::Button_OpenClick);
    connect(Button_Exporter, &QPushButton::clicked, this, &TForm_Start::Button_ExporterClick);
    connect(Button_Delete, &QPushButton::clicked, this, &TForm_Start::Button_DeleteClick);
    // Cancel shares the back arrow's handler, so from a list it steps back one level.
    connect(Button_Cancel, &QPushButton::clicked, this, &TForm_Start::Image_BackClick);
    connect(Label_SiteZobalu, &TLabel::clicked, this, &TForm_Start::Label_SiteZobaluClick);
    connect(Timer_Comment, &QTimer::timeout, this, &TForm_Start::Timer_CommentTimer);
    connect(Timer_SimpleHide, &QTimer::timeout, this, &TForm_Start::Timer_SimpleHideTimer);
}

// Puts the strip and cover at their start, takes the workspace folders under the home directory
// and builds one slot per type found.
void TForm_Start::FormCreate() {
    FDragging = false;
    Panel_Types->move(0, Panel_Types->y());
    Panel_SimpleHide->setGeometry(kCoverClosedLeft, Panel_SimpleHide->y(),
                                  Panel_SimpleHide->width(), 103);

    const TWorkspaceFolders folders = BuildWorkspaceFolders(QDir::homePath().toStdString());
    FUserDir = folders.FUserDir;
    FDataDir = folders.FDataDir;
    FProjectTypesDir = folders.FProjectTypesDir;
    FProjectsDir = folders.FProjectsDir;

    FStartupProblems.clear();
    FTypeCount = 0;
    // Types get slots 1, 2, 3 and so on: ++FTypeCount is taken before use, so slot 0 stays empty
    // and FTypeCount ends as the number of types.
    for (const TProjectTypeFolder& type : ListProjectTypes(FProjectTypesDir)) {
        const int i = ++FTypeCount;
        FTypeNames[i] = type.name;
        // A cut name stays in use but is noted, with both the folder name and the name used.
        if (type.IsCut())
            FStartupProblems << QStringLiteral(
                                    "Le nom du type de projet « %1 » dépasse 20 caractères : "
                                    "il est raccourci en « %2 ».")
                                    .arg(Q(type.folderName), Q(type.name));
        // The strip is widened before the icon is made, so slot i lies inside it; with n types the
        // strip is 124*(n+1) wide.
        Panel_Types->resize(Panel_Types->width() + kTypeSlotWidth, Panel_Types->height());
        CreateTypeIcon(i);
    }
    CreateProjectsFolders();
    // An import cut short by a crash left its temporary folder: no import runs yet, so every
    // such folder is a leftover.
    for (int i = 1; i <= FTypeCount; ++i) RemoveImportLeftovers(FProjectsDir + FTypeNames[i]);
    StartBrowserRuntime();

    // One bad type folder must not cost the others: the problems are told once, at the end.
    if (!FStartupProblems.isEmpty())
        ShowInformation(QStringLiteral("ZOBALU"), FStartupProblems.join(QStringLiteral("\n\n")),
                        this);
}

// Makes each type's projects folder under FProjectsDir when it is missing; a failure is noted and
// the loop goes on with the next type.
void TForm_Start::CreateProjectsFolders() {
    for (int i = 1; i <= FTypeCount; ++i) {
        const QString folder = Q(FProjectsDir + FTypeNames[i]);
        if (QDir(folder).exists()) continue;
        // One level only: the projects folder itself must exist.
        if (!QDir().mkdir(folder))
            FStartupProblems
                << QStringLiteral("Impossible de créer le dossier des projets :\n%1").arg(folder);
    }
}

void TForm_Start::StartBrowserRuntime() {
    // The browser's own files are looked for in the folder the program was started from.
    const QString resources = QDir::currentPath() + QStringLiteral("/Resources");
    InitBrowserRuntime(resources, resources + QStringLiteral("/locales"));
}

// Builds the icon and caption of slot i; Tag holds i so TypeIconClick can find the type's name
// again. A missing or unreadable icon gets a placeholder and a noted problem, so the slot still
// shows and stays clickable.
void TForm_Start::CreateTypeIcon(int i) {
    const std::string& name = FTypeNames[i];
    TImage* icon = new TImage(Panel_Types);
    FTypeIcons[i] = icon;
    icon->setObjectName(QStringLiteral("TypeIcon_%1").arg(i));
    icon->setGeometry(22 + kTypeSlotWidth * (i - 1), 4, 80, 80);
    icon->Tag = i;
    icon->setCursor(Qt::PointingHandCursor);
    connect(icon, &TImage::clicked, this, &TForm_Start::TypeIconClick);
    const QString iconPath = Q(ProjectTypeIconPath(FProjectTypesDir, name));
    if (!icon->LoadFromFile(iconPath)) {
        icon->setPixmap(PlaceholderTypeIcon());
        FStartupProblems << QStringLiteral(
                                "L'icône du type de projet « %1 » est absente ou illisible :\n%2")
                                .arg(Q(name), iconPath);
    }
    icon->show();

    TLabel* label = new TLabel(Q(name), Panel_Types);
    FTypeLabels[i] = label;
    label->setObjectName(QStringLiteral("TypeLabel_%1").arg(i));
    // The 110-wide caption at 7 + 124*(i-1) and the 80-wide icon at 22 + 124*(i-1) both centre 62
    // pixels into the slot.
    label->setGeometry(7 + kTypeSlotWidth * (i - 1), 86, 110, 19);
    label->Tag = i;
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(13);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: black;"));
    label->setAlignment(Qt::AlignCenter);
    label->show();
}

// A sender that is not a TImage is ignored. Sets FTypeIndex and FProjectType from the icon's Tag,
// shows the type's picture and name, and raises the action panel over the strip.
void TForm_Start::TypeIconClick(QObject* sender) {
    auto* icon = qobject_cast<TImage*>(sender);
    if (!icon) return;
    FTypeIndex = icon->Tag;
    FProjectType = FTypeNames[FTypeIndex];
    if (!Image_CurrentProject->LoadFromFile(Q(ProjectTypeIconPath(FProjectTypesDir, FProjectType))))
        Image_CurrentProject->setPixmap(PlaceholderTypeIcon());
    Image_CurrentProject->show();
    Label_IconsType->setText(Q(FProjectType));
    Panel_Project->move(Panel_Project->x(), 2);
    Panel_Project->show();
    Panel_Project->raise();
    // Each list is set to the panel's height plus one: 105 + 1 = 106 with the sizes built above.
    const int listHeight = Panel_Project->height() + 1;
    for (QListWidget* list : {ListBox_Open, ListBox_Exporter, ListBox_Delete})
        list->resize(list->width(), listHeight);
}

// Returns the strip to its left end, so any drag offset is dropped whenever the window is resized.
void TForm_Start::FormResize() {
    Panel_Types->move(0, Panel_Types->y());
}

// Shows the window once, after Timer1's 500 ms, then stops the timer so it never fires again.
void TForm_Start::Timer1Timer() {
    show();
    Timer1->stop();
}

// Panel_Icons follows the window's width; this is the width the drag limit in Panel_TypesMouseMove
// compares against.
void TForm_Start::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Panel_Icons->resize(width(), Panel_Icons->height());
    FormResize();
}

// Quits only when the event is still accepted after the base handler has run.
void TForm_Start::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Closing the main window ends the application.
    if (event->isAccepted()) QCoreApplication::quit();
}

// Routes press, move and release on the strip to the three drag handlers with positions in the
// strip's own coordinates; every event then goes on to the base filter, whose result decides
// whether the strip still receives it.
bool TForm_Start::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Panel_Types) {
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
            type == QEvent::MouseButtonRelease) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (type == QEvent::MouseButtonPress)
                Panel_TypesMouseDown(at.x(), at.y());
            else if (type == QEvent::MouseMove)
                Panel_TypesMouseMove(at.x(), at.y());
            else
                Panel_TypesMouseUp(at.x(), at.y());
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Before a type is chosen FProjectType is empty and this yields FProjectsDir itself.
std::string TForm_Start::TypeProjectsDir() const {
    return FProjectsDir + FProjectType;
}

// Hides the start window and shows Form_Projet in new-type mode, setting FReloadProject as
// OpenProject also does.
void TForm_Start::Image_NouveauTypeClick() {
    hide();
    Form_Base->FProjectDialogMode = pdmNewType;
    FReloadProject = true;
    Form_Projet->show();
}

// A second press while a drag is on is ignored, so the start point stays that of the first press.
void TForm_Start::Panel_TypesMouseDown(int x, int) {
    if (FDragging) return;
    FDragging = true;
    FDragStartX = x;
}

void TForm_Start::Panel_TypesMouseMove(int x, int) {
    if (!FDragging) return;
    // x is in the strip's coordinates, which shift as the strip moves, so each step moves it by
    // the pointer's travel since the last event: strip at 0, press at 300, pointer at 280 gives
    // newLeft = 0 - 20 = -20. When the strip is narrower than Panel_Icons the second test always
    // fails and it never moves.
    const int newLeft = Panel_Types->x() - (FDragStartX - x);
    // The strip follows the pointer but never leaves a gap at either end.
    if (newLeft <= 0 && newLeft + Panel_Types->width() >= Panel_Icons->width())
        Panel_Types->move(newLeft, Panel_Types->y());
}

void TForm_Start::Panel_TypesMouseUp(int, int) {
    FDragging = false;
}

// Clears the message once, two seconds after the timer was started.
void TForm_Start::Timer_CommentTimer() {
    Timer_Comment->stop();
    Label_Comment->clear();
}

void TForm_Start::Timer_SimpleHideTimer() {
    // The direction is read from the label, which flips only at the end of a slide: a second
    // click during a slide restarts the timer but cannot turn the cover back.
    if (Label_PlusMenu->text() == QStringLiteral("+")) {
        Panel_SimpleHide->move(Panel_SimpleHide->x() + kCoverStep, Panel_SimpleHide->y());
        // From 260 this is reached on the tenth tick; the label then turns to - so the next click
        // slides back.
        if (Panel_SimpleHide->x() == kCoverOpenLeft) {
            Label_PlusMenu->setText(QStringLiteral("-"));
            Timer_SimpleHide->stop();
        }
    } else {
        Panel_SimpleHide->move(Panel_SimpleHide->x() - kCoverStep, Panel_SimpleHide->y());
        if (Panel_SimpleHide->x() == kCoverClosedLeft) {
            Label_PlusMenu->setText(QStringLiteral("+"));
            Timer_SimpleHide->stop();
        }
    }
}

// Only starts the timer; the direction comes from the label's current text.
void TForm_Start::Label_PlusMenuClick() {
    Timer_SimpleHide->start();
}

// From a list it hides the lists, buttons and current-action panel and brings the cover back;
// otherwise it hides the action panel and type picture and resets both captions, back to the type
// choice.
void TForm_Start::Image_BackClick() {
    // A list shown (by its own flag, whether or not the window is on screen) means level 2.
    const bool atListLevel =
        !ListBox_Open->isHidden() || !ListBox_Exporter->isHidden() || !ListBox_Delete->isHidden();
    if (atListLevel) {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 Button_Cancel, Button_Exporter, Button_Open, Button_Delete, ListBox_Open,
                 ListBox_Exporter, ListBox_Delete, Panel_CurrentAction})
            control->hide();
        Panel_SimpleHide->show();
        return;
    }
    // Hiding the action panel, which covers the band, shows the type strip again.
    for (QWidget* control : std::initializer_list<QWidget*>{
             Panel_Project, Label_ProjectName, Image_CurrentProject, Panel_CurrentAction})
        control->hide();
    Label_IconsType->setText(QStringLiteral("Type de projet"));
    Label_ProjectName->setText(QStringLiteral("Projet"));
    for (QWidget* control : std::initializer_list<QWidget*>{
             ListBox_Open, ListBox_Exporter, ListBox_Delete, Button_Open, Button_Exporter,
             Button_Delete, Button_Cancel})
        control->hide();
}

// Starts from an empty list, so a repeated click does not duplicate entries, and skips import
// leftovers. The clicked action's caption and picture are copied to Panel_CurrentAction, and the
// cover is hidden so that it does not lie over this panel.
void TForm_Start::ListProjects(QListWidget* list, TLabel* actionLabel, TImage* actionImage) {
    list->clear();
    for (const std::string& name : ListSubfolders(TypeProjectsDir()))
        if (!IsImportLeftover(name)) list->addItem(Q(name));
    list->show();
    list->raise();
    Label_CurrentAction->setText(actionLabel->text());
    Image_CurrentAction->setPixmap(actionImage->pixmap());
    Panel_CurrentAction->show();
    Panel_CurrentAction->raise();
    Panel_SimpleHide->hide();
}

void TForm_Start::Image_OpenProjectClick() {
    ListProjects(ListBox_Open, Label_OpenProject, Image_OpenProject);
}

void TForm_Start::Image_ExporterClick() {
    ListProjects(ListBox_Exporter, Label_Exporter, Image_Exporter);
}

void TForm_Start::Image_DeleteClick() {
    ListProjects(ListBox_Delete, Label_Delete, Image_Delete);
}

namespace {
// The selected item of a list, or null when none is selected.
QListWidgetItem* SelectedItem(QListWidget* list) {
    // currentItem can stay set on an item that is no longer selected, so both are checked.
    QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}
}  // namespace

// Does nothing when no item is selected. Stores the name in FProjectName, which OpenProject and
// Button_ExporterClick read, then shows the given button with Cancel and hides the other, since
// both sit at the same place.
void TForm_Start::ChooseListedProject(QListWidget* list, QPushButton* action,
                                      QPushButton* otherAction) {
    QListWidgetItem* item = SelectedItem(list);
    if (!item) return;
    FProjectName = item->text().toStdString();
    Label_ProjectName->setText(item->text());
    Label_ProjectName->show();
    action->show();
    Button_Cancel->show();
    otherAction->hide();
}

void TForm_Start::ListBox_OpenClick() {
    ChooseListedProject(ListBox_Open, Button_Open, Button_Exporter);
}

void TForm_Start::ListBox_ExporterClick() {
    ChooseListedProject(ListBox_Exporter, Button_Exporter, Button_Open);
}

void TForm_Start::ListBox_DeleteClick() {
    QListWidgetItem* item = SelectedItem(ListBox_Delete);
    if (!item) return;
    // The name to delete lives in the caption only; FProjectName keeps the current project.
    Label_ProjectName->setText(item->text());
    Label_ProjectName->show();
    Button_Delete->show();
}

// The folder comes from the caption and the file name from FProjectName; with a project picked in
// the open list both hold the same name, so a project Essai gives <projects
// folder><type>/Essai/Essai.proj.
void TForm_Start::OpenProject() {
    hide();
    Form_Base->FProjectDialogMode = pdmOpen;
    FProjectDir = FProjectsDir + FProjectType + "/" + Label_ProjectName->text().toStdString() + "/";
    const std::string projectFile = FProjectDir + FProjectName + ".proj";
    Form_Projet->ReadProjectFile(projectFile);
    // A folder without its description opens as a new project of that name, never with the
    // description of the project the dialog showed before.
    if (!ProjectFileExists(projectFile)) Form_Projet->ShowNewDescription();
    FReloadProject = true;
    Form_Projet->show();
}

// Opens, then brings back the cover that ListProjects hid.
void TForm_Start::Button_OpenClick() {
    OpenProject();
    Panel_SimpleHide->show();
}

// Repeats the choice steps without Cancel, then opens at once; unlike Button_OpenClick it does not
// show the cover again.
void TForm_Start::ListBox_OpenDblClick() {
    QListWidgetItem* item = SelectedItem(ListBox_Open);
    if (!item) return;
    FProjectName = item->text().toStdString();
    Label_ProjectName->setText(item->text());
    Label_ProjectName->show();
    Button_Open->show();
    OpenProject();
}

// Records the type's template folder, FProjectTypesDir plus the type and "/", and puts the type
// name in Form_Projet's title before showing it in new-project mode.
void TForm_Start::Image_NewProjectClick() {
    hide();
    Form_Base->FProjectDialogMode = pdmNewProject;
    Form_Projet->setWindowTitle(QStringLiteral("ZOBALU - Projet : ") + Q(FProjectType));
    FTypeTemplateDir = FProjectTypesDir + FProjectType + "/";
    Form_Projet->show();
}

// Works from the caption set by ListBox_DeleteClick. Whether refused, cancelled or done, it hides
// the button, clears the caption and refills the delete list, so a deleted project drops out of
// it.
void TForm_Start::Button_DeleteClick() {
    const QString name = Label_ProjectName->text();
    const QString title = QStringLiteral("Effacement");
    // The caption is the only record of what to delete: refuse anything but a folder name, so
    // the deletion can never reach outside the type's projects folder.
    if (!IsProjectFolderName(name.toStdString())) {
        ShowError(
            title,
            QStringLiteral("Effacement refusé : « %1 » n'est pas le nom d'un projet du type %2.")
                .arg(name, Q(FProjectType)),
            this);
    } else if (AskOkCancel(title,
                           QStringLiteral("Vous confirmez l'effacement du projet ") + name +
                               QStringLiteral(" ?"),
                           this) == mrOk) {
        DeleteProjectFolder(TypeProjectsDir(), name.toStdString());
    }
    Button_Delete->hide();
    Label_ProjectName->clear();
    Image_DeleteClick();
}

// Exports FProjectName to the chosen folder as <name>.zip. result stays empty unless ExportProject
// returns, and the message line is set to it in every case, so a cancel or an error leaves it
// blank.
void TForm_Start::Button_ExporterClick() {
    QString result;
    const QString name = Q(FProjectName);
    const QString title = QStringLiteral("Exportation");
    DirectoryDialog->Title =
        QStringLiteral("Exportation du projet \"") + name + QStringLiteral("\"");
    const QString folder = DirectoryDialog->Execute(this);
    if (!folder.isEmpty()) {
        const QString zipPath = QDir(folder).filePath(name + QStringLiteral(".zip"));
        bool replace = true;
        // An existing zip is replaced only after OK; an empty folder, from a cancelled chooser,
        // skips the export altogether.
        if (QFileInfo::exists(zipPath))
            replace = AskOkCancel(title,
                                  QStringLiteral("Ce fichier d'exportation du projet \"") + name +
                                      QStringLiteral("\" existe déjà.\r\n"
                                                     "Voulez-vous le remplacer par le nouveau ?"),
                                  this) == mrOk;
        if (replace) {
            // Entries are named from paths relative to the type's projects folder, so the
            // working directory is never changed, not even for a moment.
            try {
                ExportProject(TypeProjectsDir(), FProjectName, zipPath.toStdString());
                result = QStringLiteral("Exportation terminée");
            } catch (const EProjectArchiveError& error) {
                ShowError(title, QString::fromStdString(error.what()), this);
            }
        }
    }
    Button_Exporter->hide();
    Button_Cancel->hide();
    Label_Comment->setText(result);
    Timer_Comment->start();
    Panel_SimpleHide->show();
}

// Returns without importing when the chooser gives an empty path.
void TForm_Start::Image_ImporterClick() {
    OpenZipDialog->Title = QStringLiteral("Choisir le fichier Zip d'un projet Zobalu");
    const QString zipPath = OpenZipDialog->Execute(this);
    if (zipPath.isEmpty()) return;
    const QString title = QStringLiteral("Importation");
    // Passed to ImportProject as its overwrite question, worded for a project already in the
    // chosen type; it returns true only on OK.
    const auto mayOverwrite = [&](const std::string& projectName) {
        return AskOkCancel(title,
                           QStringLiteral("Le projet \"%1\" existe déjà dans le type %2.\r\n"
                                          "Ses fichiers qui portent le même nom qu'un fichier de "
                                          "l'archive seront remplacés.\r\n"
                                          "Voulez-vous continuer l'importation ?")
                               .arg(Q(projectName), Q(FProjectType)),
                           this) == mrOk;
    };
    try {
        // A successful import is silent and refreshes no list: the project shows in the next one.
        ImportProject(TypeProjectsDir(), zipPath.toStdString(), mayOverwrite);
    } catch (const EProjectArchiveError& error) {
        ShowError(title, QString::fromStdString(error.what()), this);
    }
}

// Opens the label's own text as the address, so changing the caption changes the page opened; a
// false from OpenUrl gives an error message.
void TForm_Start::Label_SiteZobaluClick() {
    if (!OpenUrl(QUrl(Label_SiteZobalu->text())))
        ShowError(QStringLiteral("ZOBALU"),
                  QStringLiteral("Impossible d'ouvrir la page %1 dans le navigateur.")
                      .arg(Label_SiteZobalu->text()),
                  this);
}
