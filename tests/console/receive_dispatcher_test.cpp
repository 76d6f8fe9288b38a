// The receive dispatcher of the main window: the handshake, version and identity steps with
// their pauses, what a station, a key or a board sets up, and where the lines received in the
// other link states go. Every case runs through the real serial component, with the station
// emulator on a pseudo-terminal behind a CP210x entry of the device map.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "measures/form_8measures.h"
#include "measures/form_measures_n.h"
#include "serial/serial_port.h"
#include "settings/form_gsm.h"
#include "settings/form_update.h"
#include "support/link_session.h"
#include "support/pty_peer.h"
#include "support/wait_until.h"
#include "workspace/form_projet.h"

namespace {

using Events = std::vector<TLinkEvent>;

// The RGB colours the label checks expect; a component of 128 is the half-intensity step that navy
// and green use.
const QColor kNavy(0, 0, 128);
const QColor kWhite(255, 255, 255);
const QColor kAqua(0, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

// The events of a USB connection up to the sending of the identity request: the pause between
// opening and "$#%", the two around the handshake answer, the one before "$I?%".
Events HandshakeEvents() {
    // Each event holds, in order: what happened, the link state at that moment, what EndString()
    // reports in that state (kNormal while waiting for the handshake, "\n" for the version, "%"
    // for the identity), the bytes the emulator had received by then, and a flag. Every event here
    // has the flag false.
    return {
        {"Pause 200", lsWaitHandshake, kNormal, "", false},
        {"Pause 200", lsWaitHandshake, kNormal, "$#%", false},
        {"Pause 200", lsWaitVersion, "\n", "$#%", false},
        {"Pause 200", lsWaitIdentity, "%", "$#%$V?%\r\n", false},
    };
}

// Takes the left list by value, so a chain such as HandshakeEvents() + Events{...} builds a new
// list and leaves both operands as they were.
Events operator+(Events a, const Events& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- station and key

struct TStationCase {
    const char* label;
    // Passed to AddUsbDevice as the letter of the identity answer: 'S' for a station, 'K' for a
    // key.
    char kind;
    // The project type opened before connecting; it picks the mode command and the radio settings
    // that are expected.
    const char* type;
    const char* mode;  // the mode command of the type, none for a type the program does not know
};
// Lets gtest print the label instead of the raw bytes of the struct when a case fails.
void PrintTo(const TStationCase& c, std::ostream* out) {
    *out << c.label;
}

class StationIdentified : public testing::TestWithParam<TStationCase> {};

TEST_P(StationIdentified, IsSetUpInOrderWithItsModeAndRadioSettingsAndShown) {
    const TStationCase& c = GetParam();
    const bool key = c.kind == 'K';
    const std::string id = key ? "KEY00042" : "ST123456";
    LinkSession session;
    session.OpenNewProject(c.type);
    StationEmulator& device = session.AddUsbDevice(c.kind, id);
    // What a previous mission left.
    Form_Base->FSmsInProgress = true;
    // 67 seconds matches the "00:01:07" shown, so the reset to 0 and "00:00:00" checked below
    // comes from the identification, not from a fresh window.
    Form_Base->FChronoSeconds = 67;
    Form_Base->Label_Chrono->setText("00:01:07");
    // Clears what opening the project and adding the device logged, so the list starts at the
    // connection.
    session.ClearEvents();

    ASSERT_TRUE(session.ConnectUsb());

    // An empty mode makes moded equal to kAsked. kAsked is every byte the device has received once
    // the identity request is out, so an unknown type only adds the radio settings.
    const std::string mode = c.mode;
    const std::string moded = kAsked + mode;
    // radio.table is the type's channel table. All() is that table followed by the channel in use,
    // so all is the full byte stream the device ends up with.
    const TRadioSend radio = RadioSendOf(c.type);
    const std::string all = moded + radio.All();
    Events expected = HandshakeEvents();
    if (key) {
        // The project file first, then 300 ms, the mode, the idle state, the radio settings:
        // the type's channel table, 500 ms, the channel in use.
        expected = expected + Events{{"Pause 300", lsWaitIdentity, "%", kAsked, true},
                                     {"SendRadioSettings", lsIdle, kNormal, moded, true},
                                     {"Pause 500", lsIdle, kNormal, moded + radio.table, true}};
    } else {
        // The mode at once, 800 ms, the radio settings, then the idle state.
        expected = expected + Events{{"Pause 800", lsWaitIdentity, "%", moded, true},
                                     {"SendRadioSettings", lsWaitIdentity, "%", moded, true},
                                     {"Pause 500", lsWaitIdentity, "%", moded + radio.table, true}};
    }
    // Both branches end the same way: the four windows are activated in this order, in the idle
    // state, once every byte has been sent.
    for (const char* activation : {"Form_GSM.FormActivate", "Form_Radio.FormActivate",
                                   "Form_8Measures.FormActivate", "Form_Measures_n.FormActivate"})
        expected.push_back({activation, lsIdle, kNormal, all, true});
    EXPECT_EQ(session.Events(), expected);
    // The bytes pass through the pseudo-terminal asynchronously, so the test polls for up to 2 s
    // before comparing them.
    EXPECT_TRUE(WaitUntil([&] { return device.ReceivedBytes().size() >= all.size(); }, 2000));
    EXPECT_EQ(Visible(device.ReceivedBytes()), Visible(all));

    EXPECT_EQ(Form_Base->FLinkState, lsIdle);
    EXPECT_EQ(Form_Base->SerialPort->EndString(), kNormal);
    // A key is also recorded as dkStation; only its caption and colours below tell it apart.
    EXPECT_EQ(Form_Base->FDeviceKind, dkStation);
    EXPECT_EQ(Form_Base->FLinkMedium, lmUSB);

    QLabel* type = session.Label("Label_DeviceType");
    QLabel* connected = session.Label("Label_DeviceConnected");
    EXPECT_FALSE(type->isHidden());
    EXPECT_FALSE(connected->isHidden());
    EXPECT_EQ(type->text(), key ? "KEY" : "STATION");
    EXPECT_EQ(Background(type), key ? kAqua : kNavy);
    EXPECT_EQ(FontColour(type), key ? kBlack : kWhite);
    EXPECT_EQ(connected->text().toStdString(), id);
    EXPECT_EQ(FontColour(connected), kNavy);
    EXPECT_TRUE(session.Label("Label_ConnexionMessage")->isHidden());
    // "v1.23" comes from the emulator's default version answer; the VersionAnswer cases change
    // that text.
    EXPECT_EQ(session.Label("Label_Firmware")->text(), "Firmware : v1.23");
    EXPECT_TRUE(session.Button("Button_RSSIRequest")->isEnabled());
    EXPECT_FALSE(Form_Base->Image_RecordEnable->isHidden());
    // Identification resets the chrono and the SMS flag that were set before connecting.
    EXPECT_EQ(session.Label("Label_Chrono")->text(), "00:00:00");
    EXPECT_EQ(Form_Base->FChronoSeconds, 0);
    EXPECT_FALSE(Form_Base->FSmsInProgress);

    // The station is the project's, on disk and in the project dialog, which shows it.
    EXPECT_NE(session.ProjectFileText().find("STATION = " + id + "\r\n"), std::string::npos);
    EXPECT_EQ(Form_Projet->Label_StationId->text().toStdString(), id);
    EXPECT_FALSE(Form_Projet->Image_StationConnected->isHidden());
    EXPECT_TRUE(Form_Projet->Image_StationNoConnected->isHidden());

    // The USB button now disconnects; the Bluetooth one stays off.
    QAbstractButton* usb = session.Button("BitBtn_Connexion");
    EXPECT_EQ(usb->toolTip(), QString::fromUtf8("Déconnexion"));
    EXPECT_EQ(Glyph(usb), Picture(Form_Base->Image_USBClose));
    EXPECT_FALSE(session.Button("BitBtn_Bluetooth")->isEnabled());

    // Nothing of a board.
    EXPECT_FALSE(Form_8Measures->Button_Mesure->isEnabled());
    EXPECT_TRUE(Form_Update->isHidden());
    EXPECT_TRUE(session.Dialogs().empty());
}

// Four project types, each for a station and for a key. "Autre" has no mode command, so only the
// radio settings follow the identity request.
INSTANTIATE_TEST_SUITE_P(UsbLink, StationIdentified,
                         testing::Values(TStationCase{"StationBallon", 'S', "Ballon", "$MPAK%\r\n"},
                                         TStationCase{"StationFusee", 'S', "Fusee", "$MCON%\r\n"},
                                         TStationCase{"StationPludo2", 'S', "Pludo2", "$MMOB%\r\n"},
                                         TStationCase{"StationOfAnotherType", 'S', "Autre", ""},
                                         TStationCase{"KeyBallon", 'K', "Ballon", "$MPAK%\r\n"},
                                         TStationCase{"KeyFusee", 'K', "Fusee", "$MCON%\r\n"},
                                         TStationCase{"KeyPludo2", 'K', "Pludo2", "$MMOB%\r\n"},
                                         TStationCase{"KeyOfAnotherType", 'K', "Autre", ""}),
                         [](const testing::TestParamInfo<TStationCase>& info) {
                             // Labels are plain identifiers, which gtest requires in test names.
                             return std::string(info.param.label);
                         });

// ---- board

struct TBoardCase {
    const char* label;
    // What the emulated user answers to the confirmation box about joining the board to the
    // project.
    TDialogAnswer answer;
};
void PrintTo(const TBoardCase& c, std::ostream* out) {
    *out << c.label;
}

class BoardIdentified : public testing::TestWithParam<TBoardCase> {};

TEST_P(BoardIdentified, IsAskedForAndJoinsTheProjectOnlyOnYes) {
    const bool yes = GetParam().answer == mrYes;
    const std::string id = "BRD-0007";
    LinkSession session;
    session.OpenNewProject("Ballon");
    StationEmulator& device = session.AddUsbDevice('B', id);
    session.AnswerWith(GetParam().answer);
    // Snapshots taken before connecting, so the No case can show that the project file and the
    // board label are left untouched.
    const std::string projectBefore = session.ProjectFileText();
    const QString boardLabelBefore = Form_Base->Label_BoardId->text();
    session.ClearEvents();

    ASSERT_TRUE(session.ConnectUsb());

    const std::string question = "Intégrer la carte connectée dans votre projet ?";
    // The confirmation box is raised while the link still waits for the identity, with only kAsked
    // sent. A Yes adds ResetSteps in the same state.
    Events expected =
        HandshakeEvents() + Events{{"Dialog " + question, lsWaitIdentity, "%", kAsked, false}};
    if (yes) expected.push_back({"ResetSteps", lsWaitIdentity, "%", kAsked, true});
    EXPECT_EQ(session.Events(), expected);
    ASSERT_EQ(session.Dialogs().size(), 1u);
    EXPECT_EQ(session.Dialogs()[0].kind, TDialogKind::Confirmation);
    // No mode command, no radio settings.
    EXPECT_EQ(Visible(device.ReceivedBytes()), Visible(kAsked));

    EXPECT_EQ(Form_Base->FLinkState, lsIdle);
    EXPECT_EQ(Form_Base->SerialPort->EndString(), kNormal);
    // The link reaches the idle state whichever answer is given; only the project and the update
    // window depend on the answer.
    EXPECT_EQ(Form_Base->FDeviceKind, dkBoard);
    QLabel* type = session.Label("Label_DeviceType");
    QLabel* connected = session.Label("Label_DeviceConnected");
    EXPECT_FALSE(type->isHidden());
    EXPECT_EQ(type->text(), "CARTE");
    EXPECT_EQ(Background(type), kGreen);
    EXPECT_EQ(FontColour(type), kWhite);
    EXPECT_EQ(connected->text().toStdString(), id);
    EXPECT_EQ(FontColour(connected), kGreen);
    // A board hides the record picture and disables the signal request, but enables the measure
    // buttons of both measure windows.
    EXPECT_TRUE(Form_Base->Image_RecordEnable->isHidden());
    EXPECT_FALSE(session.Button("Button_RSSIRequest")->isEnabled());
    EXPECT_TRUE(Form_8Measures->Button_Mesure->isEnabled());
    EXPECT_TRUE(Form_Measures_n->Button_Mesure->isEnabled());
    EXPECT_EQ(session.Button("BitBtn_Connexion")->toolTip(), QString::fromUtf8("Déconnexion"));

    if (yes) {
        EXPECT_EQ(Form_Base->Label_BoardId->text().toStdString(), id);
        EXPECT_EQ(Form_Projet->Label_BoardId->text().toStdString(), id);
        EXPECT_NE(session.ProjectFileText().find("BOARD = " + id + "\r\n"), std::string::npos);
        // A Yes also brings up the update window with its timer running. A No leaves both off.
        EXPECT_FALSE(Form_Update->isHidden());
        EXPECT_TRUE(Form_Update->Timer_Update->isActive());
    } else {
        EXPECT_EQ(Form_Base->Label_BoardId->text(), boardLabelBefore);
        EXPECT_EQ(session.ProjectFileText(), projectBefore);
        EXPECT_TRUE(Form_Update->isHidden());
        EXPECT_FALSE(Form_Update->Timer_Update->isActive());
    }
}

INSTANTIATE_TEST_SUITE_P(UsbLink, BoardIdentified,
                         testing::Values(TBoardCase{"AnsweredYes", mrYes},
                                         TBoardCase{"AnsweredNo", mrNo}),
                         [](const testing::TestParamInfo<TBoardCase>& info) {
                             return std::string(info.param.label);
                         });

// ---- identity answers of other shapes

class UnknownIdentityLetter : public testing::TestWithParam<char> {};

TEST_P(UnknownIdentityLetter, IdentifiesNothingYetTurnsTheButtonAndWaitsForAnotherAnswer) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    // The parameter letter becomes the first character of the identity answer. 's' and 'b' are
    // unknown here, so the letter check is case-sensitive.
    StationEmulator& device = session.AddUsbDevice(GetParam(), "12345678");
    QAbstractButton* usb = session.Button("BitBtn_Connexion");

    usb->click();
    // The test waits on the tooltip, not on the link state, because the link never reaches idle in
    // this case: it stays in lsWaitIdentity.
    ASSERT_TRUE(
        WaitUntil([&] { return usb->toolTip() == QString::fromUtf8("Déconnexion"); }, 5000));

    EXPECT_EQ(Form_Base->FLinkState, lsWaitIdentity);
    EXPECT_EQ(Form_Base->SerialPort->EndString(), "%");
    EXPECT_EQ(Form_Base->FDeviceKind, dkNone);
    EXPECT_EQ(session.Label("Label_DeviceType")->text(), "");
    EXPECT_EQ(session.Label("Label_DeviceConnected")->text(), "");
    // The identifier in the unknown answer is neither shown nor written to the project.
    EXPECT_EQ(session.ProjectFileText().find("12345678"), std::string::npos);
    EXPECT_EQ(Visible(device.ReceivedBytes()), Visible(kAsked));

    // The next line is an identity answer again.
    device.Peer().Send("$S87654321%");
    // A valid answer after the unknown one completes the identification normally.
    ASSERT_TRUE(session.WaitForLinkState(lsIdle));
    EXPECT_EQ(Form_Base->FDeviceKind, dkStation);
    EXPECT_EQ(session.Label("Label_DeviceConnected")->text(), "87654321");
}

INSTANTIATE_TEST_SUITE_P(UsbLink, UnknownIdentityLetter, testing::Values('s', 'X', 'b', '#'),
                         [](const testing::TestParamInfo<char>& info) {
                             // The character is named by its code, for example '#' gives
                             // "Letter35", because a gtest name cannot hold '#'.
                             return "Letter" + std::to_string(static_cast<int>(info.param));
                         });

struct TIdentityLineCase {
    const char* label;
    const char* line;
    const char* caption;
    const char* identifier;
};
void PrintTo(const TIdentityLineCase& c, std::ostream* out) {
    *out << c.label;
}

class IdentityLine : public testing::TestWithParam<TIdentityLineCase> {};

TEST_P(IdentityLine, GivesCharactersThreeToTenAsTheIdentifier) {
    const TIdentityLineCase& c = GetParam();
    LinkSession session;
    session.OpenNewProject("Fusee");
    // The identifier given here is never used: SetIdentityLine replaces the whole answer line.
    StationEmulator& device = session.AddUsbDevice('S', "unused!!");
    device.SetIdentityLine(c.line);

    ASSERT_TRUE(session.ConnectUsb());

    EXPECT_EQ(session.Label("Label_DeviceType")->text(), c.caption);
    EXPECT_EQ(session.Label("Label_DeviceConnected")->text(), c.identifier);
    EXPECT_NE(session.ProjectFileText().find(std::string("STATION = ") + c.identifier + "\r\n"),
              std::string::npos);
}

// With the "%" end taken off, "$S1234" gives characters three on, "1234". "$K1234567890AB" is cut
// to its eight characters three to ten, "12345678". The first byte is not checked, so "xSABCDEFGH"
// still reads as a station.
INSTANTIATE_TEST_SUITE_P(
    UsbLink, IdentityLine,
    testing::Values(TIdentityLineCase{"SixCharacterLine", "$S1234%", "STATION", "1234"},
                    TIdentityLineCase{"LongerLine", "$K1234567890AB%", "KEY", "12345678"},
                    TIdentityLineCase{"FirstByteNotDollar", "xSABCDEFGH%", "STATION", "ABCDEFGH"}),
    [](const testing::TestParamInfo<TIdentityLineCase>& info) {
        return std::string(info.param.label);
    });

struct TVersionCase {
    const char* label;
    const char* firmware;  // what follows "$V" in the answer
    const char* shown;
};
void PrintTo(const TVersionCase& c, std::ostream* out) {
    *out << c.label;
}

class VersionAnswer : public testing::TestWithParam<TVersionCase> {};

TEST_P(VersionAnswer, ShowsTheTextFromTheFirstLowerCaseV) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    StationEmulator& device = session.AddUsbDevice('S', "ST123456");
    device.SetVersionText(GetParam().firmware);

    ASSERT_TRUE(session.ConnectUsb());

    EXPECT_EQ(session.Label("Label_Firmware")->text(), QString("Firmware : ") + GetParam().shown);
    EXPECT_EQ(Form_Base->FFirmwareVersion, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    UsbLink, VersionAnswer,
    testing::Values(TVersionCase{"Usual", "Zobalu station v1.23", "v1.23"},
                    TVersionCase{"WithoutLowerCaseV", "ZOBALU V2", "v"},
                    TVersionCase{"ShortAfterV", "fw v12", "v12"},
                    TVersionCase{"CutToFiveCharacters", "V9 v1.2.3.4", "v1.2."}),
    [](const testing::TestParamInfo<TVersionCase>& info) { return std::string(info.param.label); });

// ---- lines that arrive while the program is busy

TEST(ReceiveDispatcher, AnIdentityAnswerArrivingDuringAPauseIsHandledAfterItAndASecondIsDropped) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    StationEmulator& device = session.AddUsbDevice('S', "ST123456");
    // The pause before the identity request: an answer comes before the question.
    bool sent = false;
    // This is the fourth handshake event, the pause just before "$I?%". The identity answer is
    // sent there, before the question, and only once, because sent guards the callback.
    session.OnEvent([&](const TLinkEvent& event) {
        if (sent || event.what != "Pause 200" || event.linkState != lsWaitIdentity) return;
        device.Peer().Send("$SEARLY001%");
        sent = device.Peer().WaitAllSent(2000);
    });

    ASSERT_TRUE(session.ConnectUsb());
    ASSERT_TRUE(sent);

    EXPECT_EQ(session.Label("Label_DeviceConnected")->text(), "EARLY001");
    // The device's own answer to "$I?%" then came in the idle state: it changed nothing.
    ASSERT_TRUE(device.WaitForCommand("$MPAK%\r\n", 2000));
    RunEventsFor(50);
    EXPECT_EQ(Form_Base->FLinkState, lsIdle);
    EXPECT_EQ(session.Label("Label_DeviceConnected")->text(), "EARLY001");
    EXPECT_NE(session.ProjectFileText().find("STATION = EARLY001\r\n"), std::string::npos);
    const std::vector<std::string> names = session.EventNames();
    // A single SendRadioSettings shows that the second identity answer did not start the setup
    // again.
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string("SendRadioSettings")), 1);
}

TEST(ReceiveDispatcher, SmsTestLinesArrivingTogetherAreAllAddedInOrder) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    StationEmulator& device = session.AddUsbDevice('B', "BRD-0007");
    // No joins nothing, so the update window stays out of the way of the SMS test.
    session.AnswerWith(mrNo);
    ASSERT_TRUE(session.ConnectUsb());
    // As the SMS test starts it.
    Form_Base->SerialPort->SetEndString("\n");
    Form_Base->FLinkState = lsSmsTest;

    // The program is busy while the three lines come: they wait at the port together.
    const unsigned long long before = session.Consumed();
    const std::string lines = "AT+CPIN?\nOK\n+CSQ: 18,0\n";
    device.Peer().Send(lines);
    ASSERT_TRUE(device.Peer().WaitAllSent(2000));
    ASSERT_TRUE(session.WaitForConsumed(before, lines.size()));

    // Each line is added to the memo as its own line, in the order received, with the "\n" end
    // removed.
    EXPECT_EQ(Form_GSM->Memo_SMS->toPlainText(), "AT+CPIN?\nOK\n+CSQ: 18,0");
    EXPECT_EQ(Form_Base->FLinkState, lsSmsTest);
}

// ---- routes of the other link states

struct TRouteCase {
    const char* label;
    const char* type;
    int state;
    const char* line;     // sent with "%\r\n" after it
    const char* handler;  // the operation the line goes to; none when it is dropped
    int stateAfter;
    const char* then = "";  // an operation the handler itself calls, if any
};
void PrintTo(const TRouteCase& c, std::ostream* out) {
    *out << c.label;
}

class LineRoute : public testing::TestWithParam<TRouteCase> {};

TEST_P(LineRoute, GoesToTheHandlerOfTheLinkState) {
    const TRouteCase& c = GetParam();
    LinkSession session;
    session.OpenNewProject(c.type);
    StationEmulator& device = session.AddUsbDevice('S', "ST123456");
    ASSERT_TRUE(session.ConnectUsb());
    // As the sender of the request would.
    Form_Base->FLinkState = c.state;
    // Only the events caused by the line sent below are compared.
    session.ClearEvents();

    const unsigned long long before = session.Consumed();
    const std::string line = std::string(c.line) + "%\r\n";
    device.Peer().Send(line);
    ASSERT_TRUE(session.WaitForConsumed(before, line.size()));

    std::vector<std::string> expected;
    // An empty handler means the line is dropped. The expected list then holds only what is named,
    // in the order handler, then follow-up.
    if (*c.handler != '\0') expected.push_back(c.handler);
    if (*c.then != '\0') expected.push_back(c.then);
    EXPECT_EQ(session.EventNames(), expected);
    EXPECT_EQ(Form_Base->FLinkState, c.stateAfter);
}

// A test measure always leaves the link in lsIgnore, even when the type has no handler ("Autre").
// "Fusee" sends it to the measure-line handler. A signal answer of any length returns to idle.
// Idle, paused, ignoring, an undefined state (9) and a handshake wait for another answer all drop
// the line and keep their state.
INSTANTIATE_TEST_SUITE_P(
    UsbLink, LineRoute,
    testing::Values(
        TRouteCase{"FrameWhileRecording", "Ballon", lsAcquiring, "$M12:00:01;1;2;3",
                   "HandleFrameLine", lsAcquiring, "ShowRSSI"},
        TRouteCase{"TestMeasureBallon", "Ballon", lsTestMeasure, "$D12:00:01;1;2",
                   "HandleTestMeasureLine", lsIgnore},
        TRouteCase{"TestMeasurePludo2", "Pludo2", lsTestMeasure, "$D12:00:01;1;2",
                   "HandleTestMeasureLine", lsIgnore},
        TRouteCase{"TestMeasureFusee", "Fusee", lsTestMeasure, "$D0001200034", "HandleMeasureLine",
                   lsIgnore},
        TRouteCase{"TestMeasureOfAnotherType", "Autre", lsTestMeasure, "$D0001200034", "",
                   lsIgnore},
        TRouteCase{"ExternalDataTest", "Ballon", lsExtSerialTest, "$Xabc", "HandleExtSerialLine",
                   lsExtSerialTest},
        TRouteCase{"SignalStrength", "Fusee", lsWaitRssi, "$L072", "ShowRSSI", lsIdle},
        TRouteCase{"ShortSignalStrength", "Fusee", lsWaitRssi, "$L7", "ShowRSSI", lsIdle},
        TRouteCase{"Idle", "Ballon", lsIdle, "$M12:00:01", "", lsIdle},
        TRouteCase{"Paused", "Ballon", lsPaused, "$M12:00:01", "", lsPaused},
        TRouteCase{"Ignoring", "Ballon", lsIgnore, "$D12:00:01", "", lsIgnore},
        TRouteCase{"UndefinedState", "Ballon", 9, "$#OK", "", 9},
        TRouteCase{"HandshakeAwaitedOtherKind", "Ballon", lsWaitHandshake, "$V1", "",
                   lsWaitHandshake},
        TRouteCase{"HandshakeAwaitedOneByte", "Ballon", lsWaitHandshake, "#", "", lsWaitHandshake}),
    [](const testing::TestParamInfo<TRouteCase>& info) { return std::string(info.param.label); });

// ---- redirection port

struct TRedirectionCase {
    const char* label;
    const char* type;
    char kind;
    bool useExtern;
    const char* port;  // "pty": a line that exists; else the caption as it is
    // Whether the external port ends up active and FExtPortOpen set.
    bool opened;
    bool markedFailed;  // "COM---" in red
};
void PrintTo(const TRedirectionCase& c, std::ostream* out) {
    *out << c.label;
}

class RedirectionPort : public testing::TestWithParam<TRedirectionCase> {};

TEST_P(RedirectionPort, IsOpenedForABalloonStationWithExternalDataAndShownWhenItFails) {
    const TRedirectionCase& c = GetParam();
    LinkSession session;
    session.OpenNewProject(c.type);
    session.AddUsbDevice(c.kind, "ST123456");
    session.AnswerWith(mrNo);
    PtyPeer forwardTo;
    // "pty" becomes the slave path of a real pseudo-terminal. Every other label is used as the
    // caption as written, whether or not such a port exists.
    const QString caption =
        std::string(c.port) == "pty" ? QString::fromStdString(forwardTo.SlavePath()) : c.port;
    Form_Base->Label_PortRedirection->setText(caption);
    // Read before connecting, so the cases that neither open nor fail can show that the colour is
    // unchanged.
    const QColor colourBefore = FontColour(Form_Base->Label_PortRedirection);
    // The external-data flag of the measure window, one of the conditions for opening the
    // redirection port.
    Form_8Measures->FUseExternSerial = c.useExtern;

    ASSERT_TRUE(session.ConnectUsb());

    TSerialPort* port = Form_8Measures->SerialPort_Ext;
    EXPECT_EQ(port->Active(), c.opened);
    EXPECT_EQ(Form_Base->FExtPortOpen, c.opened);
    if (c.opened) {
        // The port opened is the one named by the caption.
        EXPECT_EQ(port->Device(), caption.toStdString());
    }
    if (c.markedFailed) {
        EXPECT_EQ(Form_Base->Label_PortRedirection->text(), "COM---");
        EXPECT_EQ(FontColour(Form_Base->Label_PortRedirection), kRed);
    } else {
        EXPECT_EQ(Form_Base->Label_PortRedirection->text(), caption);
        EXPECT_EQ(FontColour(Form_Base->Label_PortRedirection), colourBefore);
    }
    // A board is only asked about; a failure shows no box.
    EXPECT_EQ(session.Dialogs().size(), c.kind == 'B' ? 1u : 0u);
    // The external port is closed before forwardTo, the other end of the pseudo-terminal, is
    // destroyed at the end of the scope.
    port->Close();
}

// Only a balloon station or key with external data on and a port that exists opens the port. An
// unchosen port ("COM---") or a path that does not exist is shown as "COM---" in red. Another
// type, a board, or external data off leaves the caption untouched.
INSTANTIATE_TEST_SUITE_P(
    UsbLink, RedirectionPort,
    testing::Values(TRedirectionCase{"BalloonStation", "Ballon", 'S', true, "pty", true, false},
                    TRedirectionCase{"BalloonKey", "Ballon", 'K', true, "pty", true, false},
                    TRedirectionCase{"NoPortChosen", "Ballon", 'S', true, "COM---", false, true},
                    TRedirectionCase{"PortGone", "Ballon", 'S', true, "/nonexistent/ttyUSB7", false,
                                     true},
                    TRedirectionCase{"ExternalDataOff", "Ballon", 'S', false, "pty", false, false},
                    TRedirectionCase{"RocketStation", "Fusee", 'S', true, "pty", false, false},
                    TRedirectionCase{"Pludo2Station", "Pludo2", 'S', true, "pty", false, false},
                    TRedirectionCase{"BalloonBoard", "Ballon", 'B', true, "pty", false, false}),
    [](const testing::TestParamInfo<TRedirectionCase>& info) {
        return std::string(info.param.label);
    });

}  // namespace
