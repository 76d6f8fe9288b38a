#include "workspace/form_start.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "app/browser_runtime.h"
#include "app/controls.h"
#include "app/dialogs.h"

namespace {

constexpr int kTypeSlotWidth = 124;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Stands in for a type icon that cannot be read, so the type stays usable.
QPixmap PlaceholderTypeIcon() {
    QPixmap pixmap(80, 80);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 3));
    painter.setBrush(QColor(0xE1, 0xE1, 0xE1));
    painter.drawRoundedRect(QRectF(4, 4, 72, 72), 10, 10);
    QFont font("DejaVu Sans", 36, QFont::Bold);
    painter.setFont(font);
    painter.drawText(QRectF(4, 4, 72, 72), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

TImage* MakeImage(QWidget* parent, const char* name, const QRect& geometry) {
    auto* image = new TImage(parent);
    image->setObjectName(name);
    image->setGeometry(geometry);
    image->setCursor(Qt::PointingHandCursor);
    return image;
}

TLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, const QRect& geometry) {
    auto* label = new TLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QListWidget* MakeList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(20, 0, 220, 100);
    list->hide();
    return list;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(left, 236, 100, 28);
    button->hide();
    return button;
}

}  // namespace

TForm_Start::TForm_Start(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Start");
    setWindowTitle(QStringLiteral("ZOBALU - Gestion de projets"));
    BuildControls();
    FormCreate();
}

void TForm_Start::BuildControls() {
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFixedHeight(350);
    setMinimumWidth(614);
    resize(640, 350);

    Label_IconsType = MakeLabel(this, "Label_IconsType", QStringLiteral("Type de télémesure"),
                                QRect(110, 12, 300, 24));
    QFont titleFont("DejaVu Sans", 14, QFont::Bold);
    Label_IconsType->setFont(titleFont);
    Label_ProjectName = MakeLabel(this, "Label_ProjectName", QStringLiteral("Projet"),
                                  QRect(110, 42, 400, 24));
    Label_ProjectName->hide();
    Image_CurrentProject = MakeImage(this, "Image_CurrentProject", QRect(14, 4, 80, 80));
    Image_CurrentProject->hide();

    Panel_Icons = new TPanel(this);
    Panel_Icons->setObjectName("Panel_Icons");
    Panel_Icons->setGeometry(0, 100, 640, 112);
    Panel_Types = new TPanel(Panel_Icons);
    Panel_Types->setObjectName("Panel_Types");
    Panel_Types->setGeometry(0, 0, kTypeSlotWidth, 110);
    Image_NouveauType = MakeImage(Panel_Icons, "Image_NouveauType", QRect(22, 4, 80, 80));
    Image_NouveauType->hide();
    Label_NouveauType = MakeLabel(Panel_Icons, "Label_NouveauType", QStringLiteral("Nouveau type"),
                                  QRect(7, 86, 110, 19));
    Label_NouveauType->hide();

    Panel_Project = new TPanel(Panel_Icons);
    Panel_Project->setObjectName("Panel_Project");
    Panel_Project->setGeometry(0, 2, 640, 105);
    Panel_Project->hide();
    struct Action {
        TImage** image;
        TLabel** label;
        const char* imageName;
        const char* labelName;
        const char* caption;
        int left;
    };
    const Action actions[] = {
        {&Image_OpenProject, &Label_OpenProject, "Image_OpenProject", "Label_OpenProject", "Ouvrir", 20},
        {&Image_NewProject, &Label_NewProject, "Image_NewProject", "Label_NewProject", "Nouveau", 130},
        {&Image_Importer, &Label_Importer, "Image_Importer", "Label_Importer", "Importer", 260},
        {&Image_Exporter, &Label_Exporter, "Image_Exporter", "Label_Exporter", "Exporter", 370},
        {&Image_Delete, &Label_Delete, "Image_Delete", "Label_Delete", "Effacer", 480},
    };
    for (const Action& action : actions) {
        *action.image = MakeImage(Panel_Project, action.imageName, QRect(action.left + 15, 8, 64, 64));
        *action.label = MakeLabel(Panel_Project, action.labelName, QString::fromUtf8(action.caption),
                                  QRect(action.left, 76, 94, 20));
        (*action.label)->setAlignment(Qt::AlignCenter);
    }
    Image_Back = MakeImage(Panel_Project, "Image_Back", QRect(590, 8, 40, 40));
    Image_Back->setToolTip(QStringLiteral("Annuler"));
    ListBox_Open = MakeList(Panel_Project, "ListBox_Open");
    ListBox_Delete = MakeList(Panel_Project, "ListBox_Delete");
    ListBox_Exporter = MakeList(Panel_Project, "ListBox_Exporter");
    Panel_CurrentAction = new TPanel(Panel_Project);
    Panel_CurrentAction->setObjectName("Panel_CurrentAction");
    Panel_CurrentAction->setGeometry(250, 0, 120, 100);
    Panel_CurrentAction->hide();
    Image_CurrentAction = MakeImage(Panel_CurrentAction, "Image_CurrentAction", QRect(28, 8, 64, 64));
    Label_CurrentAction = MakeLabel(Panel_CurrentAction, "Label_CurrentAction", QString(),
                                    QRect(0, 76, 120, 20));
    Panel_SimpleHide = new TPanel(Panel_Project);
    Panel_SimpleHide->setObjectName("Panel_SimpleHide");
    Panel_SimpleHide->setGeometry(260, 0, 330, 103);
    Label_PlusMenu = MakeLabel(Panel_SimpleHide, "Label_PlusMenu", QStringLiteral("+"),
                               QRect(10, 30, 30, 40));
    Label_PlusMenu->setCursor(Qt::PointingHandCursor);

    Button_Open = MakeButton(this, "Button_Open", QStringLiteral("Charger"), 300);
    Button_Exporter = MakeButton(this, "Button_Exporter", QStringLiteral("Exporter"), 300);
    Button_Delete = MakeButton(this, "Button_Delete", QStringLiteral("Effacer"), 300);
    Button_Cancel = MakeButton(this, "Button_Cancel", QStringLiteral("Annuler"), 410);

    Label_Comment = MakeLabel(this, "Label_Comment", QString(), QRect(0, 272, 640, 20));
    Label_Comment->setAlignment(Qt::AlignCenter);
    Label_Comment->setStyleSheet("color: green;");
    Label_SiteZobalu = MakeLabel(this, "Label_SiteZobalu", QStringLiteral("https://zobalu.example.org"),
                                 QRect(110, 318, 260, 20));
    Label_SiteZobalu->setCursor(Qt::PointingHandCursor);
    Label_Version = MakeLabel(this, "Label_Version", QStringLiteral("Version 1.0"), QRect(380, 318, 90, 20));
    Label_Date = MakeLabel(this, "Label_Date", QStringLiteral("Mars 2019"), QRect(480, 318, 90, 20));
    Image_zobalu = MakeImage(this, "Image_zobalu", QRect(10, 300, 90, 44));
    Image_Quelm = MakeImage(this, "Image_Quelm", QRect(580, 300, 50, 44));

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TForm_Start::Timer1Timer);
    Timer1->start();
    Timer_Comment = new QTimer(this);
    Timer_Comment->setObjectName("Timer_Comment");
    Timer_Comment->setInterval(2000);
    Timer_SimpleHide = new QTimer(this);
    Timer_SimpleHide->setObjectName("Timer_SimpleHide");
    Timer_SimpleHide->setInterval(10);
}

void TForm_Start::FormCreate() {
    FDragging = false;
    Panel_Types->move(0, Panel_Types->y());
    Panel_SimpleHide->setGeometry(260, Panel_SimpleHide->y(), Panel_SimpleHide->width(), 103);

    const TWorkspaceFolders folders = BuildWorkspaceFolders(QDir::homePath().toStdString());
    FUserDir = folders.FUserDir;
    FDataDir = folders.FDataDir;
    FProjectTypesDir = folders.FProjectTypesDir;
    FProjectsDir = folders.FProjectsDir;

    FStartupProblems.clear();
    FTypeCount = 0;
    for (const TProjectTypeFolder& type : ListProjectTypes(FProjectTypesDir)) {
        const int i = ++FTypeCount;
        FTypeNames[i] = type.name;
        if (type.IsCut())
            FStartupProblems << QStringLiteral(
                                    "Le nom du type de projet « %1 » dépasse 20 caractères : "
                                    "il est raccourci en « %2 ».")
                                    .arg(Q(type.folderName), Q(type.name));
        Panel_Types->resize(Panel_Types->width() + kTypeSlotWidth, Panel_Types->height());
        CreateTypeIcon(i);
    }
    CreateProjectsFolders();
    StartBrowserRuntime();

    // One bad type folder must not cost the others: the problems are told once, at the end.
    if (!FStartupProblems.isEmpty())
        ShowInformation(QStringLiteral("ZOBALU"), FStartupProblems.join(QStringLiteral("\n\n")), this);
}

void TForm_Start::CreateProjectsFolders() {
    for (int i = 1; i <= FTypeCount; ++i) {
        const QString folder = Q(FProjectsDir + FTypeNames[i]);
        if (QDir(folder).exists()) continue;
        // One level only: the projects folder itself must exist.
        if (!QDir().mkdir(folder))
            FStartupProblems << QStringLiteral("Impossible de créer le dossier des projets :\n%1").arg(folder);
    }
}

void TForm_Start::StartBrowserRuntime() {
    // The browser's own files are looked for in the folder the program was started from.
    const QString resources = QDir::currentPath() + QStringLiteral("/Resources");
    InitBrowserRuntime(resources, resources + QStringLiteral("/locales"));
}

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
        FStartupProblems << QStringLiteral("L'icône du type de projet « %1 » est absente ou illisible :\n%2")
                                .arg(Q(name), iconPath);
    }
    icon->show();

    TLabel* label = new TLabel(Q(name), Panel_Types);
    FTypeLabels[i] = label;
    label->setObjectName(QStringLiteral("TypeLabel_%1").arg(i));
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
    const int listHeight = Panel_Project->height() + 1;
    for (QListWidget* list : {ListBox_Open, ListBox_Exporter, ListBox_Delete})
        list->resize(list->width(), listHeight);
}

void TForm_Start::FormResize() { Panel_Types->move(0, Panel_Types->y()); }

void TForm_Start::Timer1Timer() {
    show();
    Timer1->stop();
}

void TForm_Start::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Panel_Icons->resize(width(), Panel_Icons->height());
    FormResize();
}

void TForm_Start::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // Closing the main window ends the application.
    if (event->isAccepted()) QCoreApplication::quit();
}
