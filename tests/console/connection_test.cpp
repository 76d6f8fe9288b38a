// The connection block of the main window: connecting over USB or Bluetooth, disconnecting,
// the Bluetooth port remembered in zobalu.ini, the update button, and what the buttons and
// hints show in each state. Every case runs through the real serial component, with the station
// emulator on a pseudo-terminal behind an entry of the fake device map.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <ostream>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "console/settings_ini.h"
#include "measures/form_8measures.h"
#include "measures/form_measures_n.h"
#include "serial/serial_port.h"
#include "serial/serial_port_list.h"
#include "settings/form_gsm.h"
#include "settings/form_radio.h"
#include "settings/form_update.h"
#include "support/link_session.h"
#include "support/wait_until.h"
#include "workspace/form_projet.h"

namespace {

using Events = std::vector<TLinkEvent>;

// The handshake, version and identity requests as a Bluetooth device receives them, each ending in
// CR LF.
const std::string kAskedBluetooth = "$#%\r\n$V?%\r\n$I?%\r\n";
// Tooltips the connection buttons show: connect to a board, connect to a station, and disconnect.
const QString kBoardHint = QString::fromUtf8("Connexion à une carte Zobalu");
const QString kStationHint = QString::fromUtf8("Connexion à une station Zobalu");
const QString kDisconnectHint = QString::fromUtf8("Déconnexion");

// The message label's colours: navy while work is in progress, red for a failure.
const QColor kNavy(0, 0, 128);
const QColor kRed(255, 0, 0);

// What the connection message showed at some moment.
struct TMessage {
    bool shown = false;
    QString text;
    QColor colour;
    // The defaulted comparison checks visibility, text and colour together, so a single
    // expectation covers the whole message.
    friend bool operator==(const TMessage&, const TMessage&) = default;
};
// Lets gtest print both sides of a failed message comparison.
void PrintTo(const TMessage& message, std::ostream* out) {
    *out << (message.shown ? "shown \"" : "hidden \"") << message.text.toStdString() << "\" in "
         << message.colour.name().toStdString();
}
// Visibility is taken separately from the text, because a hidden label still keeps its last text.
TMessage MessageNow() {
    return TMessage{!Form_Base->Label_ConnexionMessage->isHidden(),
                    Form_Base->Label_ConnexionMessage->text(),
                    FontColour(Form_Base->Label_ConnexionMessage)};
}

// Polls for up to 5000 ms and returns false if FDeviceKind never reaches `kind`.
bool WaitForDeviceKind(int kind) {
    return WaitUntil([&] { return Form_Base->FDeviceKind == kind; }, 5000);
}

// ---- USB

struct TNoAdapterCase {
    const char* label;
    const char* otherPort;  // "" none, "rfcomm0" a Bluetooth port, "ttyS0" a native UART
};
void PrintTo(const TNoAdapterCase& c, std::ostream* out) {
    *out << c.label;
}

class UsbWithoutAdapter : public testing::TestWithParam<TNoAdapterCase> {};

// Neither a Bluetooth port nor a native UART counts as a USB adapter. The click still sets the
// medium to USB, but it opens no port, keeps the port list hidden, leaves the Bluetooth button
// enabled and records no pause.
TEST_P(UsbWithoutAdapter, SaysSoInRedAndOpensNothing) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    session.EnterMission();
    const std::string other = GetParam().otherPort;
    if (other == "rfcomm0") session.AddBluetoothDevice('S', "ST123456", other);
    if (other == "ttyS0") session.Map().AddNative8250(other, 4, "/dev/null");
    // Clears the events so that only those caused by the click are checked.
    session.ClearEvents();

    session.Click("BitBtn_Connexion");

    EXPECT_EQ(MessageNow(), (TMessage{true, QString::fromUtf8("Matériel non trouvé."), kRed}));
    EXPECT_EQ(Form_Base->FLinkMedium, lmUSB);
    EXPECT_FALSE(Form_Base->SerialPort->Active());
    EXPECT_TRUE(Form_Base->SerialPortList->isHidden());
    EXPECT_TRUE(session.Button("BitBtn_Bluetooth")->isEnabled());
    EXPECT_TRUE(session.Events().empty());
}

INSTANTIATE_TEST_SUITE_P(Connection, UsbWithoutAdapter,
                         testing::Values(TNoAdapterCase{"NoPortAtAll", ""},
                                         TNoAdapterCase{"OnlyABluetoothPort", "rfcomm0"},
                                         TNoAdapterCase{"OnlyANativePort", "ttyS0"}),
                         [](const testing::TestParamInfo<TNoAdapterCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(Connection, UsbAdapterThatCannotBeOpenedSaysErreurConnexionAndKeepsBluetoothOff) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    session.EnterMission();
    session.Map().AddCp210x("ttyUSB0");  // listed, with no device behind it
    // Set beforehand, so that the check after the click shows the failed open still moved the
    // state to lsWaitHandshake.
    Form_Base->FLinkState = lsIgnore;

    session.Click("BitBtn_Connexion");

    EXPECT_EQ(MessageNow(), (TMessage{true, "Erreur connexion", kRed}));
    EXPECT_EQ(Form_Base->FPortName, session.PortOf("ttyUSB0"));
    EXPECT_EQ(Form_Base->FLinkState, lsWaitHandshake);
    EXPECT_EQ(Form_Base->SerialPort->EndString(), kNormal);
    EXPECT_FALSE(Form_Base->SerialPort->Active());
    // Even though the open failed, the Bluetooth button stays disabled and the medium stays USB.
    EXPECT_FALSE(session.Button("BitBtn_Bluetooth")->isEnabled());
    EXPECT_EQ(Form_Base->FLinkMedium, lmUSB);
}

// The CP210x adapter on ttyUSB1 is taken even though the FTDI one is on ttyUSB0; the FTDI device
// receives no byte at all.
TEST(Connection, UsbTakesTheCp210xAdapterBeforeTheFtdiOne) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    StationEmulator& ftdi = session.AddFtdiDevice('S', "FTDI0001", "ttyUSB0");
    StationEmulator& cp210x = session.AddUsbDevice('S', "SILAB001", "ttyUSB1");

    ASSERT_TRUE(session.ConnectUsb());

    EXPECT_EQ(Form_Base->FPortName, session.PortOf("ttyUSB1"));
    EXPECT_EQ(session.Label("Label_DeviceConnected")->text(), "SILAB001");
    // The mode command follows the three requests once the station is identified.
    EXPECT_TRUE(cp210x.WaitForCommand("$MPAK%\r\n", 2000));
    EXPECT_EQ(ftdi.ReceivedBytes(), "");
}

struct TPhaseCase {
    const char* label;
    bool mission;
};
void PrintTo(const TPhaseCase& c, std::ostream* out) {
    *out << c.label;
}

class UsbConnectionWindows : public testing::TestWithParam<TPhaseCase> {};

TEST_P(UsbConnectionWindows, SettingsWindowsAreHiddenInPreparationOnly) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    // Only the mission case enters the mission phase; the preparation case connects straight after
    // opening the project.
    if (GetParam().mission) session.EnterMission();
    session.AddUsbDevice('S', "ST123456");
    QWidget* const windows[] = {Form_Projet, Form_Radio, Form_8Measures, Form_Measures_n, Form_GSM};
    for (QWidget* window : windows) window->show();

    session.Click("BitBtn_Connexion");

    for (QWidget* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        // Connecting hides the project and settings windows in preparation; in mission they stay
        // shown.
        EXPECT_EQ(window->isHidden(), !GetParam().mission);
    }
    // The message is shown blank, in navy.
    EXPECT_EQ(MessageNow(), (TMessage{true, "", kNavy}));
    EXPECT_FALSE(session.Button("BitBtn_Bluetooth")->isEnabled());
    // Waiting for lsIdle lets the handshake finish before the session is torn down.
    EXPECT_TRUE(session.WaitForLinkState(lsIdle));
}

INSTANTIATE_TEST_SUITE_P(Connection, UsbConnectionWindows,
                         testing::Values(TPhaseCase{"Preparation", false},
                                         TPhaseCase{"Mission", true}),
                         [](const testing::TestParamInfo<TPhaseCase>& info) {
                             return std::string(info.param.label);
                         });

TEST(Connection, UsbClickBeforeAnyAnswerSendsTheHandshakeAgainOnThePortAlreadyOpen) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    StationEmulator& device = session.AddUsbDevice('S', "ST123456");
    // The device answers nothing, so the link stays in lsWaitHandshake between the two clicks.
    device.GoSilent();
    int opens = 0;
    // Counts HR_Connect notices, that is, how many times the port was opened.
    Form_Base->SerialPort->SetOnStatus([&](TSerialPort*, THookSerialReason reason,
                                           const std::string&) { opens += reason == HR_Connect; });
    session.ClearEvents();

    session.Click("BitBtn_Connexion");
    session.Click("BitBtn_Connexion");

    // Each click waits 200 ms in lsWaitHandshake. The second wait already sees the first handshake
    // received, so the second click resends it on the port the first click opened.
    EXPECT_EQ(session.Events(), (Events{{"Pause 200", lsWaitHandshake, kNormal, "", false},
                                        {"Pause 200", lsWaitHandshake, kNormal, "$#%", false}}));
    EXPECT_TRUE(WaitUntil([&] { return device.ReceivedBytes().size() >= 6; }, 2000));
    // Over USB the handshake goes without CR LF: two handshakes make six bytes.
    EXPECT_EQ(device.ReceivedBytes(), "$#%$#%");
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(Form_Base->FDeviceKind, dkNone);
    EXPECT_EQ(session.Button("BitBtn_Connexion")->toolTip(), kBoardHint);
}

class UsbDisconnection : public testing::TestWithParam<TPhaseCase> {};

TEST_P(UsbDisconnection, QuitsClosesWaitsAndPutsTheConnectButtonsBack) {
    const bool mission = GetParam().mission;
    LinkSession session;
    session.OpenNewProject("Ballon");
    if (mission) session.EnterMission();
    StationEmulator& device = session.AddUsbDevice('B', "BRD-0007");
    // The board's connection question is answered No, where Yes starts the board update.
    session.AnswerWith(mrNo);
    ASSERT_TRUE(session.ConnectUsb());
    ASSERT_TRUE(Form_8Measures->Button_Mesure->isEnabled());
    // Shown here so that the test can see the disconnection hide it.
    Form_Base->Image_RecordActivate->show();
    TMessage duringPause;
    bool openDuringPause = true;
    // The only event during the disconnection is the 500 ms pause, so these values are the ones
    // seen during that pause.
    session.OnEvent([&](const TLinkEvent&) {
        duringPause = MessageNow();
        openDuringPause = Form_Base->SerialPort->Active();
    });
    session.ClearEvents();

    session.Click("BitBtn_Connexion");

    // "$Q%", the port closed, then 500 ms with the message up.
    EXPECT_EQ(session.Events(), (Events{{"Pause 500", lsIdle, kNormal, kAsked + "$Q%", false}}));
    EXPECT_EQ(duringPause, (TMessage{true, "Deconnexion en cours...", kNavy}));
    // The port is already closed during the pause, not after it.
    EXPECT_FALSE(openDuringPause);
    EXPECT_EQ(Visible(device.ReceivedBytes()), Visible(kAsked + "$Q%"));

    // After the pause the message label is hidden again.
    EXPECT_EQ(MessageNow(), (TMessage{false, "", kNavy}));
    for (const char* name : {"Label_DeviceType", "Label_DeviceConnected"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(session.Label(name)->isHidden());
    }
    EXPECT_TRUE(Form_Base->Image_RecordEnable->isHidden());
    EXPECT_TRUE(Form_Base->Image_RecordActivate->isHidden());
    // The 8-measure window's test button is disabled, while the n-measure window's stays enabled.
    EXPECT_FALSE(Form_8Measures->Button_Mesure->isEnabled());
    EXPECT_TRUE(Form_Measures_n->Button_Mesure->isEnabled());
    QAbstractButton* usb = session.Button("BitBtn_Connexion");
    // The USB tooltip depends on the phase: the station hint in mission, the board hint in
    // preparation.
    EXPECT_EQ(usb->toolTip(), mission ? kStationHint : kBoardHint);
    EXPECT_EQ(Glyph(usb), Picture(Form_Base->Image_USBOpen));
    EXPECT_TRUE(usb->isEnabled());
    EXPECT_TRUE(session.Button("BitBtn_Bluetooth")->isEnabled());
    EXPECT_EQ(Form_Base->FDeviceKind, dkNone);
    EXPECT_EQ(Form_Base->FLinkMedium, lmNone);
    EXPECT_FALSE(Form_Base->SerialPort->Active());
    // The state is left as it was; the next connection sets its own.
    EXPECT_EQ(Form_Base->FLinkState, lsIdle);

    // And the next click connects again.
    session.Click("BitBtn_Connexion");
    // The board receives the three requests again after "$Q%", so the second connection reopened
    // the port.
    ASSERT_TRUE(WaitForDeviceKind(dkBoard));
    EXPECT_EQ(Visible(device.ReceivedBytes()), Visible(kAsked + "$Q%" + kAsked));
}

INSTANTIATE_TEST_SUITE_P(Connection, UsbDisconnection,
                         testing::Values(TPhaseCase{"Preparation", false},
                                         TPhaseCase{"Mission", true}),
                         [](const testing::TestParamInfo<TPhaseCase>& info) {
                             return std::string(info.param.label);
                         });

// ---- Bluetooth

struct TRememberedCase {
    const char* label;
    // An rfcomm name is turned into its pseudo-terminal path before being written; any other name,
    // such as COM7, is written as it is and is never listed.
    const char* remembered;  // tty of the map, or a port name as it is; "" for no settings file
    const char* preselected;
};
void PrintTo(const TRememberedCase& c, std::ostream* out) {
    *out << c.label;
}

class BluetoothPorts : public testing::TestWithParam<TRememberedCase> {};

// Only the three Bluetooth ports are listed, not ttyUSB0. The remembered port is preselected when
// it is listed, and the first port otherwise. Choosing Bluetooth opens no port until
// Button_BTConnect is clicked.
TEST_P(BluetoothPorts, AreShownWithTheRememberedOnePreselectedWhenListed) {
    const TRememberedCase& c = GetParam();
    LinkSession session;
    session.OpenNewProject("Ballon");
    session.EnterMission();
    session.AddUsbDevice('S', "USB00001", "ttyUSB0");
    session.AddBluetoothDevice('S', "ST000000", "rfcomm0");
    session.AddBluetoothDevice('S', "ST000001", "rfcomm1");
    session.AddBluetoothDevice('S', "ST000002", "rfcomm2");
    const std::string remembered = c.remembered;
    if (!remembered.empty())
        WriteBluetoothComPort(session.Home().Home(), remembered.rfind("rfcomm", 0) == 0
                                                         ? session.PortOf(remembered)
                                                         : remembered);

    session.Click("BitBtn_Bluetooth");

    TSerialPortList* list = Form_Base->SerialPortList;
    EXPECT_FALSE(list->isHidden());
    EXPECT_EQ(list->Items(), (QStringList{QString::fromStdString(session.PortOf("rfcomm0")),
                                          QString::fromStdString(session.PortOf("rfcomm1")),
                                          QString::fromStdString(session.PortOf("rfcomm2"))}));
    EXPECT_EQ(list->Text().toStdString(), session.PortOf(c.preselected));
    EXPECT_FALSE(session.Button("Button_BTConnect")->isHidden());
    EXPECT_TRUE(session.Button("Button_BTConnect")->isEnabled());
    EXPECT_EQ(Form_Base->FLinkMedium, lmBluetooth);
    EXPECT_TRUE(Form_Base->Label_ConnexionMessage->isHidden());
    EXPECT_FALSE(Form_Base->SerialPort->Active());
}

INSTANTIATE_TEST_SUITE_P(
    Connection, BluetoothPorts,
    testing::Values(TRememberedCase{"NothingRemembered", "", "rfcomm0"},
                    TRememberedCase{"RememberedAndListedNotFirst", "rfcomm2", "rfcomm2"},
                    TRememberedCase{"RememberedAndListedFirst", "rfcomm0", "rfcomm0"},
                    TRememberedCase{"RememberedNoLongerListed", "COM7", "rfcomm0"}),
    [](const testing::TestParamInfo<TRememberedCase>& info) {
        return std::string(info.param.label);
    });

TEST(Connection, NoBluetoothPortShowsPasDeBluetoothAndNoConnectButton) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    session.EnterMission();
    session.AddUsbDevice('S', "USB00001", "ttyUSB0");

    session.Click("BitBtn_Bluetooth");

    // With no Bluetooth port, the list shows this text instead of a port, and the connect button
    // is shown but disabled.
    EXPECT_EQ(Form_Base->SerialPortList->Text(), "Pas de Bluetooth");
    EXPECT_FALSE(Form_Base->SerialPortList->isHidden());
    EXPECT_FALSE(session.Button("Button_BTConnect")->isHidden());
    EXPECT_FALSE(session.Button("Button_BTConnect")->isEnabled());
    EXPECT_EQ(Form_Base->FLinkMedium, lmBluetooth);
}

TEST(Connection,
     FirstBluetoothLinkAfterStartUpReadsTheHandshakeWithNoEndStringAndRemembersThePort) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    session.EnterMission();
    StationEmulator& device = session.AddBluetoothDevice('S', "ST123456", "rfcomm1");
    const std::string port = session.PortOf("rfcomm1");
    std::string rememberedAtVersionRequest;
    session.OnEvent([&](const TLinkEvent& event) {
        // Records the remembered port at each event in lsWaitVersion, to show that it is saved
        // before the version request is answered.
        if (event.linkState == lsWaitVersion)
            rememberedAtVersionRequest = ReadBluetoothComPort(session.Home().Home());
    });
    session.ClearEvents();

    ASSERT_TRUE(session.ConnectBluetooth());

    // The three Bluetooth requests followed by the Ballon mode command.
    const std::string moded = kAskedBluetooth + "$MPAK%\r\n";
    const TRadioSend radio = RadioSendOf("Ballon");
    // Adds the radio table and choice that the radio step sends.
    const std::string all = moded + radio.All();
    // The end string goes from "" before and after the handshake, to "\n" while the version is
    // awaited, then to "%". The radio table arrives during the final 500 ms pause.
    Events expected{
        {"Pause 500", lsWaitHandshake, "", "", false},
        {"Pause 200", lsWaitHandshake, "", "$#%\r\n", false},
        {"Pause 200", lsWaitVersion, "\n", "$#%\r\n", false},
        {"Pause 200", lsWaitIdentity, "%", "$#%\r\n$V?%\r\n", false},
        {"Pause 800", lsWaitIdentity, "%", moded, true},
        {"SendRadioSettings", lsWaitIdentity, "%", moded, true},
        {"Pause 500", lsWaitIdentity, "%", moded + radio.table, true},
    };
    // Once idle, the four settings windows are activated in this order, with the end string back
    // to kNormal.
    for (const char* activation : {"Form_GSM.FormActivate", "Form_Radio.FormActivate",
                                   "Form_8Measures.FormActivate", "Form_Measures_n.FormActivate"})
        expected.push_back({activation, lsIdle, kNormal, all, true});
    EXPECT_EQ(session.Events(), expected);
    EXPECT_EQ(Visible(device.ReceivedBytes()), Visible(all));
    EXPECT_EQ(rememberedAtVersionRequest, port);
    EXPECT_EQ(ReadBluetoothComPort(session.Home().Home()), port);
    EXPECT_EQ(Form_Base->FPortName, port);

    // The Bluetooth button now disconnects; the list, its button and the USB button are off.
    QAbstractButton* bluetooth = session.Button("BitBtn_Bluetooth");
    EXPECT_EQ(bluetooth->toolTip(), kDisconnectHint);
    EXPECT_EQ(Glyph(bluetooth), Picture(Form_Base->Image_BtClose));
    EXPECT_TRUE(Form_Base->SerialPortList->isHidden());
    EXPECT_TRUE(session.Button("Button_BTConnect")->isHidden());
    EXPECT_FALSE(session.Button("BitBtn_Connexion")->isEnabled());
    // The USB button is disabled but keeps the station hint.
    EXPECT_EQ(session.Button("BitBtn_Connexion")->toolTip(), kStationHint);
    EXPECT_EQ(Form_Base->FLinkMedium, lmBluetooth);
    EXPECT_EQ(session.Label("Label_DeviceType")->text(), "STATION");
    // The busy cursor shown during the connection is put back to the arrow.
    EXPECT_EQ(Form_Base->Button_BTConnect->cursor().shape(), Qt::ArrowCursor);
}

// Unlike the first Bluetooth link after start-up, this link starts with the kNormal end string
// left by the USB link. Its first pause is in lsIdle, because the disconnection left the state
// there.
TEST(Connection, LaterBluetoothLinkKeepsTheEndStringTheLastLinkLeft) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    session.EnterMission();
    session.AddUsbDevice('S', "USB00001", "ttyUSB0");
    ASSERT_TRUE(session.ConnectUsb());
    session.Click("BitBtn_Connexion");  // disconnect
    ASSERT_EQ(Form_Base->FDeviceKind, dkNone);
    StationEmulator& device = session.AddBluetoothDevice('S', "ST123456", "rfcomm0");
    session.ClearEvents();

    session.Click("BitBtn_Bluetooth");
    session.Click("Button_BTConnect");
    ASSERT_TRUE(WaitForDeviceKind(dkStation));

    ASSERT_GE(session.Events().size(), 2u);
    EXPECT_EQ(session.Events()[0], (TLinkEvent{"Pause 500", lsIdle, kNormal, "", false}));
    EXPECT_EQ(session.Events()[1],
              (TLinkEvent{"Pause 200", lsWaitHandshake, kNormal, "$#%\r\n", false}));
    EXPECT_TRUE(device.WaitForCommand("$MPAK%\r\n", 2000));
}

TEST(Connection, BluetoothPortThatCannotBeOpenedAsksToTryAgain) {
    LinkSession session;
    session.OpenNewProject("Ballon");
    session.EnterMission();
    session.Map().AddBluetooth("rfcomm0");  // listed, with nothing behind it
    // Set beforehand; unlike the failed USB open, the failed Bluetooth open leaves this state
    // untouched.
    Form_Base->FLinkState = lsIgnore;
    session.Click("BitBtn_Bluetooth");
    session.ClearEvents();

    session.Click("Button_BTConnect");

    ASSERT_EQ(session.Dialogs().size(), 1u);
    EXPECT_EQ(session.Dialogs()[0].text, "Essayez de nouveau de vous connecter...");
    // The dialog is a message, not a question.
    EXPECT_NE(session.Dialogs()[0].kind, TDialogKind::Confirmation);
    EXPECT_EQ(Form_Base->FLinkState, lsIgnore);
    EXPECT_FALSE(Form_Base->SerialPort->Active());
    EXPECT_EQ(Form_Base->FPortName, session.PortOf("rfcomm0"));
    // The cursor is put back to the arrow after the failure too.
    EXPECT_EQ(Form_Base->Button_BTConnect->cursor().shape(), Qt::ArrowCursor);
    // Nothing waited after the failed open.
    EXPECT_EQ(session.EventNames(),
              std::vector<std::string>{"Dialog Essayez de nouveau de vous connecter..."});
}

struct TBluetoothDisconnectCase {
    const char* label;
    const char* type;
    // Only the Fusee type shows "Deconnexion en cours..." and waits 500 ms; the other types close
    // without any recorded event.
    bool messageAndPause;
};
void PrintTo(const TBluetoothDisconnectCase& c, std::ostream* out) {
    *out << c.label;
}

class BluetoothDisconnection : public testing::TestWithParam<TBluetoothDisconnectCase> {};

TEST_P(BluetoothDisconnection, QuitsAndClosesThePortSoThatTheNextLinkOpensIt) {
    const TBluetoothDisconnectCase& c = GetParam();
    LinkSession session;
    session.OpenNewProject(c.type);
    session.EnterMission();
    StationEmulator& device = session.AddBluetoothDevice('B', "BRD-0007", "rfcomm0");
    // No board update is run, so the disconnection is tested on its own.
    session.AnswerWith(mrNo);
    session.Click("BitBtn_Bluetooth");
    session.Click("Button_BTConnect");
    ASSERT_TRUE(WaitForDeviceKind(dkBoard));
    TMessage duringPause;
    session.OnEvent([&](const TLinkEvent&) { duringPause = MessageNow(); });
    session.ClearEvents();

    session.Click("BitBtn_Bluetooth");

    if (c.messageAndPause) {
        EXPECT_EQ(session.Events(),
                  (Events{{"Pause 500", lsIdle, kNormal, kAskedBluetooth + "$Q%", false}}));
        EXPECT_EQ(duringPause, (TMessage{true, "Deconnexion en cours...", kNavy}));
    } else {
        EXPECT_TRUE(session.Events().empty());
    }
    EXPECT_FALSE(Form_Base->SerialPort->Active());
    // The device reads on another thread, so its copy of "$Q%" is waited for; "$Q%" goes without
    // CR LF.
    EXPECT_TRUE(WaitUntil([&] { return device.ReceivedBytes().ends_with("$Q%"); }, 2000));
    EXPECT_EQ(Visible(device.ReceivedBytes()), Visible(kAskedBluetooth + "$Q%"));
    EXPECT_TRUE(Form_Base->Label_ConnexionMessage->isHidden());
    EXPECT_TRUE(session.Label("Label_DeviceType")->isHidden());
    EXPECT_TRUE(session.Label("Label_DeviceConnected")->isHidden());
    QAbstractButton* bluetooth = session.Button("BitBtn_Bluetooth");
    EXPECT_EQ(bluetooth->toolTip(), kStationHint);
    EXPECT_EQ(Glyph(bluetooth), Picture(Form_Base->Image_BTOpen));
    EXPECT_TRUE(bluetooth->isEnabled());
    EXPECT_TRUE(session.Button("BitBtn_Connexion")->isEnabled());
    // Unlike the USB disconnection, the test-measure button stays as it was.
    EXPECT_TRUE(Form_8Measures->Button_Mesure->isEnabled());
    EXPECT_EQ(Form_Base->FDeviceKind, dkNone);
    EXPECT_EQ(Form_Base->FLinkMedium, lmNone);

    // The port is free for the next link.
    session.Click("BitBtn_Bluetooth");
    session.Click("Button_BTConnect");
    ASSERT_TRUE(WaitForDeviceKind(dkBoard));
    // The requests arrive again after "$Q%", so the port was closed and reopened.
    EXPECT_EQ(Visible(device.ReceivedBytes()), Visible(kAskedBluetooth + "$Q%" + kAskedBluetooth));
}

INSTANTIATE_TEST_SUITE_P(Connection, BluetoothDisconnection,
                         testing::Values(TBluetoothDisconnectCase{"Ballon", "Ballon", false},
                                         TBluetoothDisconnectCase{"Fusee", "Fusee", true},
                                         TBluetoothDisconnectCase{"Pludo2", "Pludo2", false},
                                         TBluetoothDisconnectCase{"OtherType", "Autre", false}),
                         [](const testing::TestParamInfo<TBluetoothDisconnectCase>& info) {
                             return std::string(info.param.label);
                         });

// ---- update button

struct TUpdateCase {
    const char* label;
    // Zero means no device is added and nothing is connected.
    char kind;  // 0: nothing connected
    // The names of the events the update click records, in order.
    std::vector<std::string> calls;
    // Whether the click shows the update window and starts its timer.
    bool updateShown;
};
void PrintTo(const TUpdateCase& c, std::ostream* out) {
    *out << c.label;
}

class UpdateDevice : public testing::TestWithParam<TUpdateCase> {};

TEST_P(UpdateDevice, SendsTheConnectedDeviceItsSettingsAgain) {
    const TUpdateCase& c = GetParam();
    LinkSession session;
    session.OpenNewProject("Ballon");
    session.AnswerWith(mrNo);
    if (c.kind != 0) {
        session.AddUsbDevice(c.kind, "DEV00001");
        ASSERT_TRUE(session.ConnectUsb());
    }
    session.ClearEvents();

    // For a board the click records no event at all: only the update window and its timer start. A
    // station or key gets its radio settings again, followed by a 500 ms pause, and the update
    // window stays hidden.
    session.Click("SpeedButton_UpdateDevice");

    // A board's steps are not reset: they go on from where the last run left them.
    EXPECT_EQ(session.EventNames(), c.calls);
    // The update window's visibility and the running of its timer are expected to match each
    // other.
    EXPECT_EQ(!Form_Update->isHidden(), c.updateShown);
    EXPECT_EQ(Form_Update->Timer_Update->isActive(), c.updateShown);
}

INSTANTIATE_TEST_SUITE_P(
    Connection, UpdateDevice,
    testing::Values(TUpdateCase{"NothingConnected", 0, {}, false},
                    TUpdateCase{"Board", 'B', {}, true},
                    TUpdateCase{"Station", 'S', {"SendRadioSettings", "Pause 500"}, false},
                    TUpdateCase{"Key", 'K', {"SendRadioSettings", "Pause 500"}, false}),
    [](const testing::TestParamInfo<TUpdateCase>& info) { return std::string(info.param.label); });

// ---- a device pulled out during the handshake

struct TUnplugCase {
    const char* label;
    // The index of the recorded event, counted from 0, during which the device is pulled out.
    std::size_t atEvent;  // the device goes during this pause
    // The link state the program is expected to be left in.
    int stateLeft;
};
void PrintTo(const TUnplugCase& c, std::ostream* out) {
    *out << c.label;
}

class DeviceUnplugged : public testing::TestWithParam<TUnplugCase> {};

TEST_P(DeviceUnplugged, LeavesTheProgramResponsiveAndAbleToConnectAgain) {
    const TUnplugCase& c = GetParam();
    LinkSession session;
    session.OpenNewProject("Ballon");
    StationEmulator& first = session.AddUsbDevice('S', "OLD00001");
    session.OnEvent([&](const TLinkEvent&) {
        // The hook runs after each event is recorded, so the size equals atEvent + 1 during the
        // event with that index.
        if (session.Events().size() == c.atEvent + 1) first.Unplug();
    });
    session.ClearEvents();

    session.Click("BitBtn_Connexion");
    // The device's answers come from another thread: the pause it goes in, and the port the
    // program closes when it finds it gone, are waited for; then nothing more may happen.
    ASSERT_TRUE(WaitUntil(
        [&] { return session.Events().size() > c.atEvent && !Form_Base->SerialPort->Active(); },
        10000));
    // Gives any late event time to arrive, so that the count shows nothing happened after the
    // unplug.
    RunEventsFor(100);

    EXPECT_EQ(session.Events().size(), c.atEvent + 1);
    EXPECT_EQ(Form_Base->FLinkState, c.stateLeft);
    EXPECT_EQ(Form_Base->FDeviceKind, dkNone);
    EXPECT_EQ(session.Button("BitBtn_Connexion")->toolTip(), kBoardHint);

    // Another device plugged in where the first one was.
    session.OnEvent(nullptr);
    // Frees ttyUSB0 so that the new device is mapped to the same name.
    session.RemovePort("ttyUSB0");
    StationEmulator& second = session.AddUsbDevice('S', "NEW00001");
    ASSERT_TRUE(session.ConnectUsb());

    EXPECT_EQ(Form_Base->FDeviceKind, dkStation);
    EXPECT_EQ(session.Label("Label_DeviceConnected")->text(), "NEW00001");
    EXPECT_TRUE(second.WaitForCommand("$MPAK%\r\n", 2000));
    // The radio choice is the last thing sent, so once it arrives the whole byte stream can be
    // compared.
    EXPECT_TRUE(second.WaitForCommand(RadioSendOf("Ballon").choice, 2000));
    EXPECT_EQ(Visible(second.ReceivedBytes()),
              Visible(kAsked + "$MPAK%\r\n" + RadioSendOf("Ballon").All()));
}

INSTANTIATE_TEST_SUITE_P(
    Connection, DeviceUnplugged,
    testing::Values(TUnplugCase{"BeforeTheHandshake", 0, lsWaitHandshake},
                    TUnplugCase{"BeforeTheVersionRequest", 2, lsWaitVersion},
                    TUnplugCase{"BeforeTheIdentityRequest", 3, lsWaitIdentity}),
    [](const testing::TestParamInfo<TUnplugCase>& info) { return std::string(info.param.label); });

}  // namespace
