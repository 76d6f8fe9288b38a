/*
 * Drives the program's windows as a user would, while the pause, call and dialog hooks turn each
 * pause, traced operation and message box into a logged TLinkEvent. Construction sets up the home,
 * the windows and the device map before installing the hooks. Destruction removes the hooks,
 * installs a silent dialog handler, and drops the windows while the emulated devices still exist.
 * Watch takes a snapshot of two counters, and SettledBytes later uses them to know how many bytes
 * to wait for. Free helpers escape bytes, give each type's radio sends, and read colours and
 * images back from widgets.
 */
#include "support/link_session.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/forms.h"
#include "app/pause.h"
#include "console/form_base.h"
#include "serial/serial_port.h"
#include "serial/serial_port_list.h"
#include "station_sim/device_tree.h"
#include "support/new_project.h"
#include "support/settled_bytes.h"
#include "support/wait_until.h"
#include "workspace/form_start.h"

// CR and LF become two-character escapes, any other control or non-ASCII byte becomes an uppercase
// \xHH escape, and printable ASCII stays as it is; for example, byte 0x01 gives "\x01".
std::string Visible(const std::string& bytes) {
    std::string out;
    for (const unsigned char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            // The escape is four characters, so the eight-byte buffer holds it together with its
            // terminating NUL.
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

// Puts one event on one line and passes both byte fields through Visible, so that CR, LF and
// binary bytes show in messages.
void PrintTo(const TLinkEvent& event, std::ostream* out) {
    *out << "{" << event.what << ", state " << event.linkState << ", end \""
         << Visible(event.endString) << "\", received \"" << Visible(event.received) << "\", "
         << (event.projectNamesDevice ? "project names the device" : "project does not name it")
         << "}";
}

LinkSession::LinkSession() {
    // The template type is added to the home before the windows are created.
    FHome.AddTypeFromTemplate("Pludo2", "Autre");
    FWindows = std::make_unique<AppWindows>();
    TSerialPortList::SetDeviceMapRoot(FMap.Root());
    SetPauseObserver([this](int milliseconds) { Log("Pause " + std::to_string(milliseconds)); });
    SetCallObserver([this](const std::string& operation) { Log(operation); });
    // Each box is stored and logged, then answered without waiting: confirmations get FAnswer (Yes
    // unless AnswerWith changed it), and every other kind gets mrOk.
    SetDialogHandler([this](const TDialogRequest& request) {
        FDialogs.push_back(request);
        Log("Dialog " + request.text.toStdString());
        return request.kind == TDialogKind::Confirmation ? FAnswer : mrOk;
    });
}

// The observers are cleared first, so nothing that happens during teardown is logged or passed to
// FOnEvent.
LinkSession::~LinkSession() {
    SetPauseObserver(nullptr);
    SetCallObserver(nullptr);
    FOnEvent = nullptr;
    FWatched = nullptr;
    // Boxes raised while the windows go are answered without being logged.
    SetDialogHandler([](const TDialogRequest& request) {
        return request.kind == TDialogKind::Confirmation ? mrNo : mrOk;
    });
    // The windows go before the devices: closing the station link still writes to them.
    FWindows.reset();
    // The map root is restored only once the windows are gone, so later serial port lists read the
    // real system again.
    TSerialPortList::SetDeviceMapRoot("/");
}

void LinkSession::OpenNewProject(const std::string& type, const std::string& name) {
    OpenNewProjectAsUser(type, name);
    // The name check is the only sign that the user-level steps really opened the project;
    // anything else throws.
    if (Form_Start->FProjectName != name) throw std::runtime_error("project not opened");
}

void LinkSession::EnterMission() {
    // Clicking the image of the current phase switches to the other phase, and the phase is then
    // checked.
    QTest::mouseClick(Form_Base->Image_PreparationPhase, Qt::LeftButton);
    if (Form_Base->FPhase != mpMission) throw std::runtime_error("mission phase not entered");
}

void LinkSession::EnterPreparation() {
    QTest::mouseClick(Form_Base->Image_MissionPhase, Qt::LeftButton);
    if (Form_Base->FPhase != mpPreparation) throw std::runtime_error("preparation not entered");
}

StationEmulator& LinkSession::AddUsbDevice(char kind, const std::string& identifier,
                                           const std::string& tty) {
    // Devices are held by unique_ptr, so each device keeps its address as the vector grows, and
    // the returned reference and FWatched stay valid.
    auto& device = *FDevices.emplace_back(std::make_unique<StationEmulator>(kind, identifier));
    // The adapter entry's dev node points at the emulator's slave pty, so opening the mapped port
    // reaches the emulator.
    FMap.AddCp210x(tty, device.SlavePath());
    Watch(device, identifier);
    return device;
}

StationEmulator& LinkSession::AddFtdiDevice(char kind, const std::string& identifier,
                                            const std::string& tty) {
    auto& device = *FDevices.emplace_back(std::make_unique<StationEmulator>(kind, identifier));
    FMap.AddFtdi(tty, device.SlavePath());
    Watch(device, identifier);
    return device;
}

StationEmulator& LinkSession::AddBluetoothDevice(char kind, const std::string& identifier,
                                                 const std::string& tty) {
    auto& device = *FDevices.emplace_back(std::make_unique<StationEmulator>(kind, identifier));
    FMap.AddBluetooth(tty, device.SlavePath());
    Watch(device, identifier);
    return device;
}

void LinkSession::RemovePort(const std::string& tty) {
    // A second DeviceTree on the same root is made only to remove the entry; the emulator stays in
    // FDevices.
    DeviceTree(FMap.Root()).Remove(tty);
}

std::string LinkSession::PortOf(const std::string& tty) const {
    return FMap.DevPath(tty);
}

// Later waits expect FWatchedFrom plus whatever the program writes after this point. For example,
// with 9 bytes already received and the sent counter going from 100 to 130, SettledBytes waits for
// 39 bytes.
void LinkSession::Watch(StationEmulator& device, const std::string& identifier) {
    FWatched = &device;
    FWatchedId = identifier;
    FWatchedFrom = device.ReceivedBytes();
    FSentAtWatch = Form_Base->SerialPort->SynSer().SentBytes();
}

QAbstractButton* LinkSession::Button(const char* buttonName) const {
    // findChild searches every descendant by object name; a missing widget throws so a test fails
    // at once instead of dereferencing null.
    auto* button = Form_Base->findChild<QAbstractButton*>(buttonName);
    if (button == nullptr) throw std::runtime_error(std::string("no button ") + buttonName);
    return button;
}

QLabel* LinkSession::Label(const char* labelName) const {
    auto* label = Form_Base->findChild<QLabel*>(labelName);
    if (label == nullptr) throw std::runtime_error(std::string("no label ") + labelName);
    return label;
}

void LinkSession::Click(const char* buttonName) {
    Button(buttonName)->click();
}

bool LinkSession::ConnectUsb() {
    Click("BitBtn_Connexion");
    // False means the identification did not reach lsIdle within the default timeout.
    return WaitForLinkState(lsIdle);
}

bool LinkSession::ConnectBluetooth() {
    Click("BitBtn_Bluetooth");
    // The first click shows the Bluetooth ports and the second connects to the preselected one.
    Click("Button_BTConnect");
    return WaitForLinkState(lsIdle);
}

bool LinkSession::WaitForLinkState(int state, int timeout_ms) {
    return WaitUntil([&] { return Form_Base->FLinkState == state; }, timeout_ms);
}

unsigned long long LinkSession::Consumed() const {
    return Form_Base->SerialPort->SynSer().ConsumedBytes();
}

bool LinkSession::WaitForConsumed(unsigned long long before, std::size_t count, int timeout_ms) {
    // before should come from an earlier Consumed call, so only bytes taken after that point
    // count.
    return WaitUntil([&] { return Consumed() >= before + count; }, timeout_ms);
}

std::vector<std::string> LinkSession::EventNames() const {
    std::vector<std::string> names;
    for (const TLinkEvent& event : FEvents) names.push_back(event.what);
    return names;
}

std::string LinkSession::ProjectFilePath() const {
    // The directory string and the name are joined with no separator added.
    return Form_Start->FProjectDir + Form_Start->FProjectName + ".proj";
}

std::string LinkSession::ProjectFileText() const {
    // A missing project file reads as empty text, which makes projectNamesDevice false.
    std::ifstream in(ProjectFilePath(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string LinkSession::SettledBytes() const {
    // Every byte the program wrote since the watch began, after what the device had then.
    const std::size_t written =
        FWatchedFrom.size() + (Form_Base->SerialPort->SynSer().SentBytes() - FSentAtWatch);
    // The emulator receives on its own thread, so the bytes are taken only once it has received
    // the expected count and has been quiet for 30 ms.
    return ::SettledBytes(*FWatched, written, std::chrono::milliseconds(30));
}

void LinkSession::Log(const std::string& what) {
    TLinkEvent event;
    event.what = what;
    event.linkState = Form_Base->FLinkState;
    event.endString = Form_Base->SerialPort->EndString();
    if (FWatched != nullptr) {
        const std::string bytes = SettledBytes();
        // Only the bytes after those held at Watch are kept; the min guards the case where fewer
        // bytes came back than were held then.
        event.received = bytes.substr(std::min(FWatchedFrom.size(), bytes.size()));
        // The device counts as named when some line of the project file ends in " = " followed by
        // its identifier.
        event.projectNamesDevice =
            ProjectFileText().find(" = " + FWatchedId + "\r\n") != std::string::npos;
    }
    FEvents.push_back(event);
    // The callback gets the stored event, which stays valid until the next event is logged.
    if (FOnEvent) FOnEvent(FEvents.back());
}

TRadioSend RadioSendOf(const std::string& type) {
    using namespace std::string_literals;
    // Ballon and Fusee send a table line and then a choice line, and every other type sends an
    // empty table and only the choice.
    if (type == "Ballon")
        return {
            "$F&9450\xD9\x5C\xCD"
            "9525\xD9\x61\x9A"
            "9600\xD9\x66\x66%\r\n"s,
            "$F=9450%\r\n"};
    if (type == "Fusee")
        return {
            "$F&8800\xD9\x33\x33"
            "8950\xD9\x3C\xCD"
            "9100\xD9\x46\x66%\r\n"s,
            "$F=8800%\r\n"};
    // "Pludo2", and "Autre" made from its template.
    return {"", "$F=9525%\r\n"};
}

QColor Background(const QLabel* label) {
    // The background comes from the palette's Window role, and the text colour from its WindowText
    // role.
    return label->palette().color(QPalette::Window);
}
QColor FontColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}
QImage Glyph(const QAbstractButton* button) {
    // Icons are rendered at 32x32 and images are converted to ARGB32, so that comparisons do not
    // depend on the source format.
    return button->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}
QImage Picture(const TImage* image) {
    return image->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}
