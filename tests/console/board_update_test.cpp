// The board update: a board identified by the emulator and added to the project is programmed in
// three steps half a second apart (radio, measures of the type's window, GSM), each label going
// from silver to navy to green, and the window hides itself at the end. A step whose settings
// were never read sends nothing and turns red with its reason; so does the radio sent to a
// station, told on the main window's message line.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/forms.h"
#include "console/form_base.h"
#include "settings/form_gsm.h"
#include "settings/form_radio.h"
#include "settings/form_update.h"
#include "support/link_session.h"
#include "support/temp_home.h"
#include "support/unreadable_file.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;

const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kGreen(0x00, 0x80, 0x00);

// The colours of the three step labels, radio first.
std::vector<QColor> StepColours() {
    return {FontColour(Form_Update->Label_UpdateFrequency),
            FontColour(Form_Update->Label_UpdateSDX), FontColour(Form_Update->Label_UpdateGSM)};
}

// The leading code of a programming command.
std::string CommandCode(const std::string& command) {
    // Fields and on/off digits aside; "$SDN=" before "$SD".
    for (const char* code :
         {"$F&", "$F=", "$GSMPD=", "$GSMS", "$GSMF", "$SDN=", "$SD", "$XS", "$P", "$DCN", "$C"})
        if (command.rfind(code, 0) == 0) return code;
    return command;
}

bool RunDone() {
    return Form_Update->isHidden() && Form_GSM->ConfigStep() == 0 &&
           !Form_GSM->Timer_ConfigGSM->isActive();
}

// The user types a phone number in the first row of the GSM window and saves it (no device is
// connected yet: the file only).
void SavePhoneNumber(const QString& number) {
    Form_GSM->show();
    QTableWidget* grid = Form_GSM->Grid_GSM;
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, number.at(0).toLatin1());
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, number.mid(1));
    QTest::keyClick(editor, Qt::Key_Tab);
    ASSERT_EQ(grid->item(0, 0)->text(), number);
    Form_GSM->BitBtn_Save->click();
}

struct TTypeCase {
    const char* type;
    const char* measureStep;  // the measure window's operation, none for an unknown type
    std::vector<std::string> measureCommands;  // what that step sends, in order
};
void PrintTo(const TTypeCase& c, std::ostream* out) {
    *out << c.type;
}

class BoardUpdate : public testing::TestWithParam<TTypeCase> {};

TEST_P(BoardUpdate, ProgramsRadioMeasuresAndGsmInOrderWithTheirPausesAndHides) {
    const TTypeCase& c = GetParam();
    LinkSession session;
    // As made from its template: no phone number.
    session.OpenNewProject(c.type);
    StationEmulator& board = session.AddUsbDevice('B', "BRD-0042");
    session.AnswerWith(mrYes);
    // The steps, as they are called, with the labels at that moment.
    const std::set<std::string> steps = {"ResetSteps", "SendRadioSettings",
                                         "Form_8Measures.ProgramBoardMeasures",
                                         "Form_Measures_n.ProgramBoardMeasures", "ProgramGSM"};
    std::vector<std::string> called;
    std::vector<std::vector<QColor>> colours;
    session.OnEvent([&](const TLinkEvent& event) {
        if (!steps.count(event.what)) return;
        called.push_back(event.what);
        colours.push_back(StepColours());
    });
    session.ClearEvents();

    ASSERT_TRUE(session.ConnectUsb());
    ASSERT_TRUE(WaitUntil(RunDone, 10000));

    std::vector<std::string> expected = {"ResetSteps", "SendRadioSettings"};
    if (*c.measureStep) expected.push_back(c.measureStep);
    expected.push_back("ProgramGSM");
    EXPECT_EQ(called, expected);
    const std::vector<QColor> atRadio = {kNavy, kSilver, kSilver};
    const std::vector<QColor> atMeasures = {kGreen, kNavy, kSilver};
    const std::vector<QColor> atGsm = {kGreen, kGreen, kNavy};
    ASSERT_EQ(colours.size(), expected.size());
    EXPECT_EQ(colours[1], atRadio);
    if (*c.measureStep) {
        EXPECT_EQ(colours[2], atMeasures);
    }
    EXPECT_EQ(colours.back(), atGsm);
    EXPECT_EQ(StepColours(), (std::vector<QColor>{kGreen, kGreen, kGreen}));
    EXPECT_EQ(Form_Update->Step(), 0);
    EXPECT_FALSE(Form_Update->Timer_Update->isActive());

    // The radio table and choice are 500 ms apart (a pause of the thread).
    const TRadioSend radio = RadioSendOf(c.type);
    const std::vector<std::string> names = session.EventNames();
    const auto send = std::find(names.begin(), names.end(), "SendRadioSettings");
    ASSERT_NE(send, names.end());
    ASSERT_NE(send + 1, names.end());
    EXPECT_EQ(*(send + 1), "Pause 500");
    const TLinkEvent& pause = session.Events()[static_cast<std::size_t>(send + 1 - names.begin())];
    EXPECT_EQ(Visible(pause.received.substr(pause.received.size() - radio.table.size())),
              Visible(radio.table));

    // What the board was sent, in order: the radio settings, then the GSM commands, whose timer
    // starts half a second after the measure step and sends one every half second. Times are
    // checked against half of what the program schedules: a loaded machine delays a command
    // but never brings one forward.
    std::vector<ReceivedCommand> commands;
    for (const StationEmulator::ProgrammingEntry& entry : board.ProgrammingLog())
        commands.push_back({entry.at, CommandCode(entry.command)});
    std::vector<std::string> kinds;
    for (const ReceivedCommand& command : commands) kinds.push_back(command.bytes);
    std::vector<std::string> expectedKinds = {"$F="};
    if (!radio.table.empty()) expectedKinds.insert(expectedKinds.begin(), "$F&");
    expectedKinds.insert(expectedKinds.end(), c.measureCommands.begin(), c.measureCommands.end());
    for (const char* gsm : {"$GSMPD=", "$GSMS", "$GSMF"}) expectedKinds.push_back(gsm);
    EXPECT_EQ(kinds, expectedKinds);
    const std::size_t choice = radio.table.empty() ? 0 : 1;
    const std::size_t gsm = choice + 1 + c.measureCommands.size();
    ASSERT_EQ(commands.size(), gsm + 3);
    // Two steps of the update and one of the GSM timer at least.
    EXPECT_GE(commands[gsm].at - commands[choice].at, 750ms);
    EXPECT_GE(commands[gsm + 1].at - commands[gsm].at, 250ms);
    EXPECT_GE(commands[gsm + 2].at - commands[gsm + 1].at, 250ms);
    // No number in the grid: the board's phone book is emptied.
    const std::vector<StationEmulator::ProgrammingEntry> log = board.ProgrammingLog();
    EXPECT_EQ(log[gsm + 1].command, "$GSMS00%");
    EXPECT_EQ(log[gsm + 2].command, "$GSMF%");
}

INSTANTIATE_TEST_SUITE_P(Types, BoardUpdate,
                         testing::Values(TTypeCase{"Ballon",
                                                   "Form_8Measures.ProgramBoardMeasures",
                                                   {"$MPAK%", "$SD", "$SDN=", "$XS"}},
                                         TTypeCase{"Pludo2",
                                                   "Form_8Measures.ProgramBoardMeasures",
                                                   {"$MMOB%", "$SD", "$SDN=", "$XS", "$P", "$DCN"}},
                                         TTypeCase{"Fusee",
                                                   "Form_Measures_n.ProgramBoardMeasures",
                                                   {"$MCON%", "$C", "$SD", "$SDN=", "$XS"}},
                                         TTypeCase{"Autre", "", {}}),
                         [](const testing::TestParamInfo<TTypeCase>& info) {
                             return std::string(info.param.type);
                         });

TEST(BoardUpdateAgain, ConfigureCommandStartsWithTheLabelsOfTheLastRunUntilStepZero) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    session.AddUsbDevice('B', "BRD-0042");
    session.AnswerWith(mrYes);
    ASSERT_TRUE(session.ConnectUsb());
    ASSERT_TRUE(WaitUntil(RunDone, 10000));
    std::vector<QColor> atRadio;
    session.OnEvent([&](const TLinkEvent& event) {
        if (event.what == "SendRadioSettings") atRadio = StepColours();
    });

    session.Click("SpeedButton_UpdateDevice");
    EXPECT_EQ(StepColours(), (std::vector<QColor>{kGreen, kGreen, kGreen}));
    EXPECT_FALSE(Form_Update->isHidden());
    ASSERT_TRUE(WaitUntil([&] { return !atRadio.empty(); }, 10000));
    EXPECT_EQ(atRadio, (std::vector<QColor>{kNavy, kGreen, kGreen}));
    ASSERT_TRUE(WaitUntil(RunDone, 10000));
}

// Makes the project folder of `name` beforehand from its type's template, as an earlier session
// left it, with the files of these extensions there but unreadable; opening a new project of
// that name then loads that folder as it stands.
std::vector<std::unique_ptr<UnreadableFile>> PrepareProjectWithUnreadable(
    TempHome& home, const std::string& type, const std::vector<std::string>& extensions,
    const std::string& name = "Vol") {
    const std::string dir = home.ProjectsDir() + type + "/" + name + "/";
    std::filesystem::create_directories(dir);
    std::vector<std::unique_ptr<UnreadableFile>> unreadable;
    for (const std::string& extension : extensions)
        unreadable.push_back(std::make_unique<UnreadableFile>(dir + name + extension));
    for (const std::string own : {".prot", ".radio", ".gsm"})
        if (std::find(extensions.begin(), extensions.end(), own) == extensions.end())
            std::filesystem::copy_file(home.TypesDir() + type + "/" + type + own, dir + name + own);
    return unreadable;
}

struct TRefusedCase {
    const char* label;
    const char* type;
    const char* number;                   // typed in the GSM window, none when empty
    std::vector<std::string> unreadable;  // the project's files that cannot be read
    std::vector<QColor> colours;
    const char* reasons;
    std::vector<std::string> sent;  // the programming commands the board received
};
void PrintTo(const TRefusedCase& c, std::ostream* out) {
    *out << c.label;
}

class BoardUpdateRefused : public testing::TestWithParam<TRefusedCase> {};

TEST_P(BoardUpdateRefused, StepThatSentNothingTurnsRedWithItsReasonAndTheWindowStays) {
    const TRefusedCase& c = GetParam();
    LinkSession session;
    const auto unreadable = PrepareProjectWithUnreadable(session.Home(), c.type, c.unreadable);
    session.OpenNewProject(c.type);
    if (*c.number) SavePhoneNumber(QString::fromLatin1(c.number));
    StationEmulator& board = session.AddUsbDevice('B', "BRD-0042");
    session.AnswerWith(mrYes);
    bool gsmStep = false;
    session.OnEvent([&](const TLinkEvent& event) {
        if (event.what == "ProgramGSM") gsmStep = true;
    });
    const auto runEnded = [&] {
        return gsmStep && Form_Update->Step() == 0 && !Form_Update->Timer_Update->isActive() &&
               Form_GSM->ConfigStep() == 0 && !Form_GSM->Timer_ConfigGSM->isActive();
    };

    ASSERT_TRUE(session.ConnectUsb());
    ASSERT_TRUE(WaitUntil(runEnded, 20000));
    // The board has taken what it was sent.
    RunEventsFor(700);

    EXPECT_EQ(StepColours(), c.colours);
    EXPECT_EQ(Form_Update->Label_UpdateReason->text(), QString::fromUtf8(c.reasons));
    EXPECT_FALSE(Form_Update->isHidden());
    // Every reason can be read whole in the window.
    const QLabel* reasons = Form_Update->Label_UpdateReason;
    EXPECT_GE(reasons->height(), reasons->heightForWidth(reasons->width()));
    EXPECT_LE(reasons->geometry().bottom(), Form_Update->height());
    std::vector<std::string> sent;
    for (const StationEmulator::ProgrammingEntry& entry : board.ProgrammingLog())
        sent.push_back(CommandCode(entry.command));
    EXPECT_EQ(sent, c.sent);

    // The next run starts afresh: its reasons are its own, not added to the last run's.
    gsmStep = false;
    session.Click("SpeedButton_UpdateDevice");
    ASSERT_TRUE(WaitUntil(runEnded, 20000));
    EXPECT_EQ(StepColours(), c.colours);
    EXPECT_EQ(Form_Update->Label_UpdateReason->text(), QString::fromUtf8(c.reasons));
}

const QColor kRed(0xFF, 0x00, 0x00);

INSTANTIATE_TEST_SUITE_P(
    Cases, BoardUpdateRefused,
    testing::Values(
        TRefusedCase{"BadPhoneNumber",
                     "Ballon",
                     "06a1234567",
                     {},
                     {kGreen, kGreen, kRed},
                     "Paramètres GSM : Erreur ligne 1 ",
                     {"$F&", "$F=", "$MPAK%", "$SD", "$SDN=", "$XS"}},
        TRefusedCase{"ShortPhoneNumber",
                     "Ballon",
                     "061234567",
                     {},
                     {kGreen, kGreen, kRed},
                     "Paramètres GSM : Erreur ligne 1 ",
                     {"$F&", "$F=", "$MPAK%", "$SD", "$SDN=", "$XS"}},
        TRefusedCase{"GsmFileUnread",
                     "Ballon",
                     "",
                     {".gsm"},
                     {kGreen, kGreen, kRed},
                     "Paramètres GSM : Fichier GSM illisible : rien n'est envoyé à la carte",
                     {"$F&", "$F=", "$MPAK%", "$SD", "$SDN=", "$XS"}},
        TRefusedCase{"RadioFileUnread",
                     "Ballon",
                     "0612345678",
                     {".radio"},
                     {kRed, kGreen, kGreen},
                     "Fréquence Radio : Fichier radio non lu : aucun canal envoyé",
                     {"$MPAK%", "$SD", "$SDN=", "$XS", "$GSMPD=", "$GSMS", "$GSMF"}},
        TRefusedCase{"RadioAndDisplayFilesUnread",
                     "Ballon",
                     "",
                     {".radio", ".disp"},
                     {kRed, kRed, kGreen},
                     "Fréquence Radio : Fichier radio non lu : aucun canal envoyé\nParamètres SD & "
                     "Ext : Réglages des mesures non lus : rien n'est envoyé à la carte",
                     {"$GSMPD=", "$GSMS", "$GSMF"}},
        TRefusedCase{"BalloonDisplayFileUnread",
                     "Ballon",
                     "",
                     {".disp"},
                     {kGreen, kRed, kGreen},
                     "Paramètres SD & Ext : Réglages des mesures non lus : rien n'est envoyé à la "
                     "carte",
                     {"$F&", "$F=", "$GSMPD=", "$GSMS", "$GSMF"}},
        TRefusedCase{"PludoDisplayFileUnread",
                     "Pludo2",
                     "",
                     {".disp"},
                     {kGreen, kRed, kGreen},
                     "Paramètres SD & Ext : Réglages des mesures non lus : rien n'est envoyé à la "
                     "carte",
                     {"$F=", "$GSMPD=", "$GSMS", "$GSMF"}},
        TRefusedCase{"RocketDisplayFileUnread",
                     "Fusee",
                     "",
                     {".disp"},
                     {kGreen, kRed, kGreen},
                     "Paramètres SD & Ext : Réglages des mesures non lus : rien n'est envoyé à la "
                     "carte",
                     {"$F&", "$F=", "$GSMPD=", "$GSMS", "$GSMF"}}),
    [](const testing::TestParamInfo<TRefusedCase>& info) { return std::string(info.param.label); });

// A station, or a key, takes only the radio settings, at its connection and at the configure
// command. With the project's radio file unread, nothing goes out and the message line of the
// main window says so, with the reason.
TEST(StationRadioRefused, ConnectionAndConfigureCommandSendNothingAndSaySoOnTheMainWindow) {
    for (const char kind : {'S', 'K'}) {
        SCOPED_TRACE(kind);
        LinkSession session;
        const auto unreadable = PrepareProjectWithUnreadable(session.Home(), "Ballon", {".radio"});
        session.OpenNewProject("Ballon");
        StationEmulator& station = session.AddUsbDevice(kind, "STA-0007");
        QLabel* message = session.Label("Label_ConnexionMessage");
        const QString told = QString::fromUtf8(
            "Réglages radio non envoyés à la station. Fichier radio non lu : aucun canal envoyé");

        ASSERT_TRUE(session.ConnectUsb());
        RunEventsFor(300);
        EXPECT_EQ(Form_Base->FDeviceKind, dkStation);
        EXPECT_FALSE(message->isHidden());
        EXPECT_EQ(message->text(), told);
        EXPECT_EQ(FontColour(message), QColor(0xFF, 0x00, 0x00));

        // Told again at each configure command.
        message->hide();
        session.Click("SpeedButton_UpdateDevice");
        EXPECT_FALSE(message->isHidden());
        EXPECT_EQ(message->text(), told);

        RunEventsFor(300);
        for (const ReceivedCommand& command : station.Commands())
            EXPECT_NE(command.bytes.rfind("$F", 0), 0u) << Visible(command.bytes);
    }
}

}  // namespace
