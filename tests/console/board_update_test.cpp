// The board update: a board identified by the emulator and added to the project is programmed in
// three steps half a second apart (radio, measures of the type's window, GSM), each label going
// from silver to navy to green, and the window hides itself at the end.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "app/forms.h"
#include "console/form_base.h"
#include "settings/form_gsm.h"
#include "settings/form_update.h"
#include "support/link_session.h"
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
    // starts half a second after the measure step and sends one every half second.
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
    EXPECT_GE(commands[gsm].at - commands[choice].at, 1400ms);
    EXPECT_GE(commands[gsm + 1].at - commands[gsm].at, 450ms);
    EXPECT_GE(commands[gsm + 2].at - commands[gsm + 1].at, 450ms);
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
    ASSERT_TRUE(WaitUntil([&] { return !atRadio.empty(); }, 3000));
    EXPECT_EQ(atRadio, (std::vector<QColor>{kNavy, kGreen, kGreen}));
    ASSERT_TRUE(WaitUntil(RunDone, 10000));
}

}  // namespace
