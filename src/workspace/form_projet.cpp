/*
 * Implements the project dialog, built in code, which shares its state with the start window
 * (project type, name, folders) and the main window (dialog mode, device kind, visibility). Edits
 * of name, team or notes set FModified unless TFillGuard marks the change as the dialog's own
 * fill. While FModified is set, the blink timer flashes the buttons panel. OK runs Confirm. Before
 * the main window is visible, Confirm checks the name, builds the project folder path, creates or
 * opens the project, switches the main window's phase and loads protocol, radio and GSM settings
 * into the other windows. Once the main window is visible, OK only saves the description.
 */
#include "workspace/form_projet.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <system_error>

#include "app/application.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "console/recording_folders.h"
#include "measures/form_8measures.h"
#include "measures/form_measures_n.h"
#include "measures/rocket_data_folder.h"
#include "settings/form_gsm.h"
#include "settings/form_protocole.h"
#include "settings/form_radio.h"
#include "settings/form_settings_look.h"
#include "workspace/form_start.h"
#include "workspace/project_types.h"
#include "workspace/text_file.h"
#include "workspace/workspace_types.h"

namespace {

// Blink period in milliseconds. Each tick hands FModified to BlinkStep, so the buttons panel
// flashes for as long as the description is waiting for OK.
constexpr int kBlinkInterval = 500;
// How long, in milliseconds, the message label stays up before Timer_MessageTimer hides it
// together with the whole dialog.
constexpr int kMessageInterval = 1500;
// Top of the definition group inside its area when no type picture is shown (open, or new
// project).
constexpr int kDefinitionTop = 4;
// Top used in pdmNewType mode. The group is 230 high, so 80 + 230 = 310 still fits in the 316-high
// definition area.
constexpr int kDefinitionTopWithPicture = 80;
// What the identifier labels show while no board or station is linked to the project.
constexpr char kNoDeviceId[] = "xxxx-xxxx";

// The phase banners of the main window, followed by the spaced project name.
constexpr char kMissionBanner[] = "    C O N T R O L E      M I S S I O N                ";
constexpr char kPreparationBanner[] = " P R E P A R A T I O N   M I S S I O N                ";

// Converts between std::string and QString through UTF-8, in both directions.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}
std::string S(const QString& text) {
    return text.toStdString();
}

// The label is owned by parent through Qt's parent-child tree. Callers keep the returned pointer
// only for labels whose text changes later.
TLabel* MakeCaption(QWidget* parent, const QString& caption, const QRect& geometry) {
    auto* label = new TLabel(caption, parent);
    label->setGeometry(geometry);
    return label;
}

// Raised while the dialog fills its own controls, so that doing so is not taken for an edit.
class TFillGuard {
public:
    // Holds a reference to the dialog's flag, so a guard must never outlive the dialog. The flag
    // is raised for the guard's scope and lowered when it ends.
    explicit TFillGuard(bool& filling) : FFilling(filling) { FFilling = true; }
    ~TFillGuard() { FFilling = false; }
    // Copying is forbidden, so two destructors can never lower the same flag.
    TFillGuard(const TFillGuard&) = delete;
    TFillGuard& operator=(const TFillGuard&) = delete;

private:
    bool& FFilling;
};

}  // namespace

using namespace settings_look;

// Controls and timers must exist before FormCreate runs. BuildControls also starts the blink
// timer.
TForm_Projet::TForm_Projet(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Projet");
    setWindowTitle(QStringLiteral("ZOBALU - Projet"));
    BuildControls();
    FormCreate();
}

// Fixed 480 x 500 layout stacked from the top: menu panel 0–52, hardware group 58–118, definition
// area 124–440, buttons panel 444–500.
void TForm_Projet::BuildControls() {
    setFixedSize(480, 500);

    Panel_Menu = new TPanel(this);
    Panel_Menu->setObjectName("Panel_Menu");
    Panel_Menu->setGeometry(0, 0, 480, 52);
    SetPanelColour(Panel_Menu, Qt::white);
    // Every device picture sits at y 6 in the menu panel, board at x 10 and station at x 60. The
    // three states of a device share one spot, and the Show* methods keep exactly one of them
    // visible.
    const auto picture = [this](const char* name, TDevicePicture device, TDeviceState state,
                                int left) {
        return MakeDeviceImage(Panel_Menu, name, device, state, left, 6, TDeviceSize::Large);
    };
    Image_BoardNoConnected =
        picture("Image_BoardNoConnected", TDevicePicture::Board, TDeviceState::NotConnected, 10);
    Image_BoardNoConnected->setToolTip(QStringLiteral("Zobalu non connecté"));
    // Only the not-connected pictures start visible. FormActivate switches them to match the
    // device kind whenever the window is activated.
    Image_BoardNoConnected->show();
    Image_BoardConnected =
        picture("Image_BoardConnected", TDevicePicture::Board, TDeviceState::Connected, 10);
    Image_BoardToUpdate =
        picture("Image_BoardToUpdate", TDevicePicture::Board, TDeviceState::ToUpdate, 10);
    Image_StationNoConnected = picture("Image_StationNoConnected", TDevicePicture::Station,
                                       TDeviceState::NotConnected, 60);
    Image_StationNoConnected->setToolTip(QStringLiteral("Station non connectée"));
    Image_StationConnected =
        picture("Image_StationConnected", TDevicePicture::Station, TDeviceState::Connected, 60);
    Image_StationToUpdate =
        picture("Image_StationToUpdate", TDevicePicture::Station, TDeviceState::ToUpdate, 60);

    GroupBox_Materiel = new QGroupBox(QStringLiteral("Matériel lié au projet"), this);
    GroupBox_Materiel->setObjectName("GroupBox_Materiel");
    GroupBox_Materiel->setGeometry(10, 58, 460, 60);
    MakeCaption(GroupBox_Materiel, QStringLiteral("Carte  :"), QRect(12, 26, 70, 20));
    // Shows kNoDeviceId until ReadProjectFile or ShowNewDescription sets the identifier.
    Label_BoardId = MakeCaption(GroupBox_Materiel, kNoDeviceId, QRect(90, 26, 120, 20));
    Label_BoardId->setObjectName("Label_BoardId");
    MakeCaption(GroupBox_Materiel, QStringLiteral("Station :"), QRect(240, 26, 70, 20));
    Label_StationId = MakeCaption(GroupBox_Materiel, kNoDeviceId, QRect(320, 26, 120, 20));
    Label_StationId->setObjectName("Label_StationId");

    // The definition moves down to make room for the type picture when a type is chosen.
    auto* definitionArea = new QWidget(this);
    definitionArea->setGeometry(0, 124, 480, 316);
    GroupBox_Definition = new QGroupBox(QStringLiteral("Définition"), definitionArea);
    GroupBox_Definition->setObjectName("GroupBox_Definition");
    GroupBox_Definition->setGeometry(10, kDefinitionTop, 460, 230);
    auto* nameCaption =
        MakeCaption(GroupBox_Definition, QStringLiteral("Nom :"), QRect(12, 28, 70, 22));
    LabeledEdit_Name = new QLineEdit(GroupBox_Definition);
    LabeledEdit_Name->setObjectName("LabeledEdit_Name");
    LabeledEdit_Name->setGeometry(90, 26, 250, 26);
    nameCaption->setBuddy(LabeledEdit_Name);
    auto* teamCaption =
        MakeCaption(GroupBox_Definition, QStringLiteral("Equipe :"), QRect(12, 62, 70, 22));
    LabeledEdit_Team = new QLineEdit(GroupBox_Definition);
    LabeledEdit_Team->setObjectName("LabeledEdit_Team");
    LabeledEdit_Team->setGeometry(90, 60, 250, 26);
    teamCaption->setBuddy(LabeledEdit_Team);
    auto* notesCaption =
        MakeCaption(GroupBox_Definition, QStringLiteral("Notes :"), QRect(12, 96, 70, 22));
    Memo_Project = new QPlainTextEdit(GroupBox_Definition);
    Memo_Project->setObjectName("Memo_Project");
    Memo_Project->setGeometry(90, 96, 358, 124);
    notesCaption->setBuddy(Memo_Project);
    Image_ProjectType = new TImage(GroupBox_Definition);
    Image_ProjectType->setObjectName("Image_ProjectType");
    Image_ProjectType->setGeometry(370, 12, 80, 80);
    Image_ProjectType->setScaledContents(true);
    // Stays hidden except when FormShow runs in pdmNewType mode, which loads the type's icon into
    // it.
    Image_ProjectType->hide();

    Panel_Buttons = new TPanel(this);
    Panel_Buttons->setObjectName("Panel_Buttons");
    Panel_Buttons->setGeometry(0, 444, 480, 56);
    SetPanelColour(Panel_Buttons, kButtonsColor);
    BitBtn_Cancel = new QPushButton(QStringLiteral("Annuler"), Panel_Buttons);
    BitBtn_Cancel->setObjectName("BitBtn_Cancel");
    BitBtn_Cancel->setGeometry(20, 12, 110, 32);
    // Escape runs the same cancel as the button and as the window's close button.
    BitBtn_Cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    BitBtn_OK = new QPushButton(QStringLiteral("&Continuer"), Panel_Buttons);
    BitBtn_OK->setObjectName("BitBtn_OK");
    BitBtn_OK->setGeometry(350, 12, 110, 32);
    Label_Message = new TLabel(QStringLiteral("OK"), Panel_Buttons);
    Label_Message->setObjectName("Label_Message");
    Label_Message->setGeometry(140, 18, 200, 20);
    Label_Message->setAlignment(Qt::AlignCenter);
    SetFontColour(Label_Message, kMessageColor);
    QFont messageFont = Label_Message->font();
    messageFont.setBold(true);
    Label_Message->setFont(messageFont);
    // Hidden until ShowMessageLabel. Confirm may replace its "OK" text, and Timer_MessageTimer
    // puts "OK" back.
    Label_Message->hide();

    Timer_Blink = new QTimer(this);
    Timer_Blink->setObjectName("Timer_Blink");
    Timer_Blink->setInterval(kBlinkInterval);
    Timer_Message = new QTimer(this);
    Timer_Message->setObjectName("Timer_Message");
    Timer_Message->setInterval(kMessageInterval);

    connect(BitBtn_OK, &QPushButton::clicked, this, &TForm_Projet::BitBtn_OKClick);
    connect(BitBtn_Cancel, &QPushButton::clicked, this, &TForm_Projet::BitBtn_CancelClick);
    connect(Timer_Blink, &QTimer::timeout, this, &TForm_Projet::Timer_BlinkTimer);
    connect(Timer_Message, &QTimer::timeout, this, &TForm_Projet::Timer_MessageTimer);
    // textChanged also fires for text set by code, which is why every fill of these controls runs
    // under TFillGuard.
    connect(LabeledEdit_Name, &QLineEdit::textChanged, this,
            [this] { TextChanged(LabeledEdit_Name); });
    connect(LabeledEdit_Team, &QLineEdit::textChanged, this,
            [this] { TextChanged(LabeledEdit_Team); });
    connect(Memo_Project, &QPlainTextEdit::textChanged, this,
            [this] { TextChanged(Memo_Project); });
    // The blink timer runs for the whole life of the dialog; it is never stopped.
    Timer_Blink->start();
}

void TForm_Projet::FormCreate() {
    FModified = false;
}

// Every activation refreshes the device pictures from the main window's device kind; the event is
// then handled as usual.
bool TForm_Projet::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) FormActivate();
    return QWidget::event(event);
}

void TForm_Projet::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events coming from the window system are skipped. Only a show requested by the
    // application re-runs the layout and name lock.
    if (!event->spontaneous()) FormShow();
}

void TForm_Projet::closeEvent(QCloseEvent* event) {
    // The window's close button is a cancel: the dialog stays alive, and before a project is
    // current the start window must come back or no window would be left on screen.
    if (event->spontaneous()) {
        // Ignoring the event keeps the widget alive. The cancel path then hides it or brings the
        // start window back.
        event->ignore();
        BitBtn_CancelClick();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm_Projet::FormShow() {
    LockNameToFolder();
    // The mode comes from the main window. Any other mode leaves the layout as the previous show
    // set it.
    switch (Form_Base->FProjectDialogMode) {
        case pdmNewType:
            GroupBox_Definition->move(GroupBox_Definition->x(), kDefinitionTopWithPicture);
            Image_ProjectType->LoadFromFile(
                Q(ProjectTypeIconPath(Form_Start->FProjectTypesDir, Form_Start->FProjectType)));
            Image_ProjectType->show();
            break;
        case pdmOpen:
        case pdmNewProject:
            GroupBox_Definition->move(GroupBox_Definition->x(), kDefinitionTop);
            Image_ProjectType->hide();
            break;
        default:
            break;
    }
}

void TForm_Projet::LockNameToFolder() {
    // A project is the folder it lives in: once a project is chosen (opened, or current), its
    // name is the folder's and is not edited here; only a new project or type is named here.
    const bool locked = Form_Base->isVisible() || Form_Base->FProjectDialogMode == pdmOpen;
    LabeledEdit_Name->setReadOnly(locked);
    if (!locked) {
        LabeledEdit_Name->setToolTip(QString());
        return;
    }
    LabeledEdit_Name->setToolTip(
        QString::fromUtf8("Le nom du projet est celui de son dossier : il ne se change pas ici."));
    // Replaces whatever the name box held with the folder's name.
    ShowFolderName();
}

void TForm_Projet::ShowFolderName() {
    // Guarded so that putting the folder name back does not count as an edit.
    TFillGuard guard(FFilling);
    LabeledEdit_Name->setText(Q(Form_Start->FProjectName));
}

void TForm_Projet::FormActivate() {
    // Any kind not listed leaves the pictures as they were.
    switch (Form_Base->FDeviceKind) {
        case dkNone:
            ShowBoardDisconnected();
            ShowStationDisconnected();
            break;
        case dkBoard:
            ShowBoardConnected();
            ShowStationDisconnected();
            break;
        case dkStation:
            ShowBoardDisconnected();
            ShowStationConnected();
            break;
        default:
            break;
    }
}

namespace {
// Built from the main window's device type and connection labels, joined by one space.
QString ConnectedDeviceHint() {
    return Form_Base->Label_DeviceType->text() + ' ' + Form_Base->Label_DeviceConnected->text();
}
}  // namespace

void TForm_Projet::ShowBoardConnected() {
    Image_BoardNoConnected->hide();
    Image_BoardConnected->show();
    Image_BoardToUpdate->hide();
    // The tooltip is refreshed on each call, so it follows the main window's labels at that
    // moment.
    Image_BoardConnected->setToolTip(ConnectedDeviceHint());
}

void TForm_Projet::ShowBoardDisconnected() {
    Image_BoardNoConnected->show();
    Image_BoardConnected->hide();
    // None of these four methods shows the to-update pictures; they only ever hide them.
    Image_BoardToUpdate->hide();
}

void TForm_Projet::ShowStationConnected() {
    Image_StationNoConnected->hide();
    Image_StationConnected->show();
    Image_StationToUpdate->hide();
    Image_StationConnected->setToolTip(ConnectedDeviceHint());
}

void TForm_Projet::ShowStationDisconnected() {
    Image_StationNoConnected->show();
    Image_StationConnected->hide();
    Image_StationToUpdate->hide();
}

void TForm_Projet::TextChanged(QObject*) {
    // The sender is not used: any edit of name, team or notes sets the flag. OK or cancel clears
    // it when they return normally.
    if (!FFilling) FModified = true;
}

std::string TForm_Projet::ProjectFilePath() const {
    // FProjectDir ends with "/" as Confirm builds it, so project "Alpha" of type "Ballon" gives
    // "<projects>Ballon/Alpha/Alpha.proj".
    return Form_Start->FProjectDir + Form_Start->FProjectName + ".proj";
}

void TForm_Projet::ShowMessageLabel() {
    Label_Message->show();
    // Starting the timer again restarts the 1500 ms, after which the label and the dialog are
    // hidden.
    Timer_Message->start();
}

void TForm_Projet::BitBtn_OKClick() {
    try {
        Confirm();
    } catch (const std::exception& error) {
        // Ends the confirmation where it failed, as an unhandled error would, but is reported
        // here so that a direct call (the tests, another window) is covered too.
        ReportUnhandledError(error);
        return;
    }
    // Not reached when Confirm throws, so FModified stays set and the panel keeps flashing.
    FModified = false;
}

void TForm_Projet::Confirm() {
    if (LabeledEdit_Name->text().isEmpty()) {
        ShowMessage(QStringLiteral("Vous devez entrer un nom de projet ou annuler"), this);
        return;
    }
    // A project is already current: only the description is saved, and only when it was edited.
    if (Form_Base->isVisible()) {
        if (FModified) WriteProjectFile(ProjectFilePath(), true);
        ShowMessageLabel();
        return;
    }

    TForm_Start& start = *Form_Start;
    const bool opening = Form_Base->FProjectDialogMode == pdmOpen;
    // First confirmation: the name becomes part of the project's path, so it must not lead
    // anywhere else before anything is shown or created. An opened project is the folder chosen
    // in the list, whatever name its description holds.
    const std::string name = opening ? start.FProjectName : S(LabeledEdit_Name->text());
    // An empty answer means the name is accepted; any other text is shown to the user and nothing
    // is created.
    const std::string problem = ProjectNameProblem(name);
    if (!problem.empty()) {
        ShowMessage(QStringLiteral("Nom de projet invalide : ") + Q(problem), this);
        return;
    }
    // With projects folder "P/", type "Ballon" and name "Alpha", this gives "P/Ballon/Alpha/".
    const std::string dir = start.FProjectsDir + start.FProjectType + "/" + name + "/";
    // When the description can be neither found nor rewritten, nothing has been shown or changed
    // yet, and the main window stays hidden.
    if (opening && !OpenedProjectDescribed(dir + name + ".proj")) return;
    // From here on Form_Base->isVisible() is true, so later confirmations take the save-only
    // branch and the name stays locked.
    Form_Base->show();
    start.FProjectName = name;
    start.FProjectDir = dir;
    const std::string& type = start.FProjectType;
    // The description is written only into the folder of the project being opened or into the
    // one this confirmation has just created: a name typed to match another existing project
    // must never replace that project's description.
    bool ownFolder = opening;

    switch (Form_Base->FProjectDialogMode) {
        case pdmNewProject:
            // The error_code form does not throw. A failed check returns false, which takes the
            // creation branch.
            if (std::error_code error; !std::filesystem::exists(start.FProjectDir, error)) {
                CreateProjectFromTemplates(start.FProjectDir, start.FTypeTemplateDir, type, name);
                ownFolder = true;
                // Set so that the check after the switch writes the dialog's description into the
                // new folder.
                FModified = true;
            } else {
                // The existing project is loaded as it stands: its description is neither
                // read nor replaced by what the dialog holds.
                FModified = false;
                Label_Message->setText(QStringLiteral("Projet existant chargé"));
                ShowMessageLabel();
            }
            LoadProjectByType();
            Form_Base->EnterPreparationPhase();
            LoadCommonTail();
            break;
        case pdmOpen:
            // In this method an opened project is not loaded by type here; that happens only
            // through FReloadProject below. A type other than these three keeps its current phase.
            if (type == "Ballon" || type == "Fusee") {
                Form_Base->EnterMissionPhase();
                Form_Base->RestoreWindowPositions();
            } else if (type == "Pludo2") {
                Form_Base->EnterPreparationPhase();
            }
            break;
        default:
            break;
    }
    // A name edited before opening points at a folder that does not exist: there is nothing
    // to save the description into, and the project is loaded from that folder as it is.
    if (std::error_code error;
        FModified && ownFolder && std::filesystem::is_directory(start.FProjectDir, error))
        WriteProjectFile(ProjectFilePath(), true);
    // The flag is set elsewhere and cleared before loading, so each request loads the project
    // once.
    if (start.FReloadProject) {
        start.FReloadProject = false;
        LoadProjectByType();
        LoadCommonTail();
    }
    ShowMessageLabel();
    // The main window is now visible, so the name box becomes read-only and shows the folder's
    // name.
    LockNameToFolder();
    // Only these two types prepare data folders; Pludo2 and any other type prepare none.
    if (type == "Ballon") {
        PrepareDataFolders();
    } else if (type == "Fusee") {
        PrepareDataFolder();
    }
}

bool TForm_Projet::OpenedProjectDescribed(const std::string& path) {
    // An existing file is kept as it is and is not read here.
    if (ProjectFileExists(path)) return true;
    // A description that could not be read is written anew from the dialog, so that the
    // project opens whole; where it cannot be written (a folder of that name, a folder gone or
    // read-only) the project is not opened at all.
    try {
        TFillGuard guard(FFilling);
        // Writing the folder name under the guard puts that name into the rewritten description
        // without marking the dialog as edited.
        LabeledEdit_Name->setText(Q(Form_Start->FProjectName));
        WriteProjectFile(path, true);
    } catch (const EInOutError& error) {
        ShowMessage(Q(error.what()) +
                        QString::fromUtf8("\r\nLa description du projet manque et ne peut pas "
                                          "être écrite : le projet n'est pas ouvert."),
                    this);
        return false;
    }
    return true;
}

void TForm_Projet::LoadProjectByType() {
    const std::string& type = Form_Start->FProjectType;
    // Ballon and Pludo2 rebuild the eight-measure graphs around the protocol load, and Fusee
    // rebuilds the n-measure charts. Any other type loads nothing here.
    if (type == "Ballon" || type == "Pludo2") {
        Form_8Measures->ResetGraphs();
        Form_protocole->LoadProtocol();
        Form_8Measures->BuildGraphs();
    } else if (type == "Fusee") {
        Form_protocole->LoadProtocol();
        Form_Measures_n->BuildCharts();
    }
}

void TForm_Projet::LoadCommonTail() {
    Form_Radio->ReadRadioFile();
    Form_Radio->FillFrequencySelector();
    Form_GSM->ReadGSMFile();
    Form_GSM->ShowGSMConfig();

    const std::string& type = Form_Start->FProjectType;
    const std::string& name = Form_Start->FProjectName;
    // Type "Ballon" and name "Alpha" give "ZOBALU - Protocole - Projet Ballon : Alpha".
    Form_protocole->setWindowTitle(Q("ZOBALU - Protocole - Projet " + type + " : " + name));
    Form_Base->setWindowTitle(Q(Form_Base->FCaptionText + "Projet " + type + " : " + name));
    const std::string spaced = SpacedProjectName(name);
    Form_Base->Label_Mission->setText(Q(kMissionBanner + spaced));
    Form_Base->Label_Preparation->setText(Q(kPreparationBanner + spaced));
}

void TForm_Projet::BitBtn_CancelClick() {
    try {
        // With a project current, cancel drops the edits by reading the file back in. Before that,
        // it returns to the start window, so a window stays on screen.
        if (Form_Base->isVisible()) {
            ReadProjectFile(ProjectFilePath());
            // The description may name the project otherwise (edited by hand): it is the
            // folder's name that the next save writes.
            ShowFolderName();
        } else {
            Form_Start->show();
        }
    } catch (const std::exception& error) {
        // On an error the dialog stays shown and FModified keeps its value.
        ReportUnhandledError(error);
        return;
    }
    FModified = false;
    hide();
}

void TForm_Projet::Timer_MessageTimer() {
    Label_Message->hide();
    // Stopping the timer makes it fire once per ShowMessageLabel.
    Timer_Message->stop();
    // Restores the default text after messages such as "Projet existant chargé".
    Label_Message->setText(QStringLiteral("OK"));
    hide();
}

void TForm_Projet::Timer_BlinkTimer() {
    BlinkStep(Panel_Buttons, FModified);
}

void TForm_Projet::ReadProjectFile(const std::string& path) {
    // A missing file changes nothing except showing the message.
    if (!ProjectFileExists(path)) {
        ShowMessage(QStringLiteral("Le fichier du projet n'existe pas !"), this);
        return;
    }
    setWindowTitle(
        Q("ZOBALU - Projet " + Form_Start->FProjectType + ": " + Form_Start->FProjectName));
    // Fields the result does not report as read keep the values the controls already held.
    const TProjectReadResult result = ReadProjectRecord(path);
    {
        TFillGuard guard(FFilling);
        const TProjectRecord& record = result.Record;
        if (result.Read(pfBoard)) {
            // The board identifier also goes to the main window's bar; the station identifier goes
            // to the dialog only.
            Form_Base->Label_BoardId->setText(Q(record.BoardId));
            Label_BoardId->setText(Q(record.BoardId));
        }
        if (result.Read(pfStation)) Label_StationId->setText(Q(record.StationId));
        if (result.Read(pfName)) LabeledEdit_Name->setText(Q(record.Name));
        if (result.Read(pfTeam)) LabeledEdit_Team->setText(Q(record.Team));
        if (result.Read(pfNote)) {
            QStringList lines;
            for (const std::string& line : record.Notes) lines << Q(line);
            // Notes are joined with '\n'. RecordFromControls splits on '\n', so a read followed by
            // a save keeps the same lines.
            Memo_Project->setPlainText(lines.join('\n'));
        }
    }
    // Reported after the fields that could be read are shown, so the user sees what was recovered.
    if (!result.StructureGood)
        ShowMessage(QStringLiteral("Problème dans la structure du fichier ") + Q(path), this);
}

void TForm_Projet::ShowNewDescription() {
    setWindowTitle(
        Q("ZOBALU - Projet " + Form_Start->FProjectType + ": " + Form_Start->FProjectName));
    TFillGuard guard(FFilling);
    // The main bar shows the board of the description, as a read of it would.
    Form_Base->Label_BoardId->setText(kNoDeviceId);
    Label_BoardId->setText(kNoDeviceId);
    Label_StationId->setText(kNoDeviceId);
    LabeledEdit_Name->setText(Q(Form_Start->FProjectName));
    LabeledEdit_Team->clear();
    Memo_Project->clear();
}

TProjectRecord TForm_Projet::RecordFromControls() const {
    TProjectRecord record;
    record.BoardId = S(Label_BoardId->text());
    record.StationId = S(Label_StationId->text());
    record.Name = S(LabeledEdit_Name->text());
    record.Team = S(LabeledEdit_Team->text());
    record.Notes.clear();
    // Splitting empty text gives one empty string, so an empty notes box is stored as a single
    // empty line.
    for (const QString& line : Memo_Project->toPlainText().split('\n'))
        record.Notes.push_back(S(line));
    return record;
}

int TForm_Projet::WriteProjectFile(const std::string& path, bool noConfirm) {
    // Stays mrOk when no question is asked, so a write with noConfirm always goes ahead.
    int result = mrOk;
    // The question is asked only when the file exists and noConfirm is false.
    if (ProjectFileExists(path) && !noConfirm)
        result = AskNoOkCancel(QStringLiteral("Fichier Projet"),
                               QStringLiteral("Ecraser le fichier existant ?"), this);
    // Any answer other than OK returns without touching the file.
    if (result == mrOk) WriteProjectRecord(path, RecordFromControls());
    return result;
}
