#pragma once

// A program session with a project open and devices played by the station emulator behind a
// fake serial device map, for the tests of the connection block and the receive dispatcher.
//
// While it lives, every fixed pause of the program, every traced operation and every message
// box is logged as an event, with what the link looked like at that moment: the link state, the
// port's end string, every byte the watched device had received, and whether the project file
// names that device. Writes to the pseudo-terminal reach the device on its own thread, so before
// taking those bytes the log waits until the device has stopped receiving (the program is
// blocked in the event meanwhile and writes nothing more).

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "station_sim/station_emulator.h"
#include "support/app_windows.h"
#include "support/fake_device_map.h"
#include "support/temp_home.h"

class QAbstractButton;
class QLabel;
class TImage;

struct TLinkEvent {
    std::string what;  // "Pause 200", an operation ("SendRadioSettings"), "Dialog <text>"
    int linkState = 0;
    std::string endString;
    std::string received;  // by the watched device, from the start of the watch
    bool projectNamesDevice = false;

    friend bool operator==(const TLinkEvent&, const TLinkEvent&) = default;
};
void PrintTo(const TLinkEvent& event, std::ostream* out);

// Bytes written readably in failure messages: CR, LF and others as escapes.
std::string Visible(const std::string& bytes);

class LinkSession {
public:
    LinkSession();
    ~LinkSession();
    LinkSession(const LinkSession&) = delete;
    LinkSession& operator=(const LinkSession&) = delete;

    // A new project of this type, made as the start window and the project dialog make it (the
    // main window is then in its preparation phase). Besides the shipped types, "Autre" is a
    // type the program knows nothing about.
    void OpenNewProject(const std::string& type, const std::string& name = "Vol");
    // The phase image of the main window, clicked.
    void EnterMission();
    void EnterPreparation();

    // A device behind a CP210x adapter, an FTDI adapter or a Bluetooth port of the device map.
    // The last device added is the watched one.
    StationEmulator& AddUsbDevice(char kind, const std::string& identifier,
                                  const std::string& tty = "ttyUSB0");
    StationEmulator& AddFtdiDevice(char kind, const std::string& identifier,
                                   const std::string& tty = "ttyUSB9");
    StationEmulator& AddBluetoothDevice(char kind, const std::string& identifier,
                                        const std::string& tty = "rfcomm0");
    // Takes the tty out of the device map (the device stays).
    void RemovePort(const std::string& tty);
    // The port name the program sees for a tty of the map.
    std::string PortOf(const std::string& tty) const;
    FakeDeviceMap& Map() { return FMap; }
    TempHome& Home() { return FHome; }

    // The device whose received bytes the events show, and whose identifier the project file is
    // looked for.
    void Watch(StationEmulator& device, const std::string& identifier);

    // A button of the main window, clicked as the user does.
    void Click(const char* buttonName);
    QAbstractButton* Button(const char* buttonName) const;
    QLabel* Label(const char* labelName) const;

    // Connects over USB and waits for the identification to end (link state lsIdle).
    bool ConnectUsb();
    // Shows the Bluetooth ports, connects to the one preselected, waits for lsIdle.
    bool ConnectBluetooth();
    // Runs the program's event loop until the link state is `state` (or timeout).
    bool WaitForLinkState(int state, int timeout_ms = 5000);
    // Waits until the program has taken `count` more bytes off the station link than it had
    // when `before` was read (SerialPort's consumed count).
    bool WaitForConsumed(unsigned long long before, std::size_t count, int timeout_ms = 5000);
    unsigned long long Consumed() const;

    const std::vector<TLinkEvent>& Events() const { return FEvents; }
    std::vector<std::string> EventNames() const;
    // Window activations queued by the last show or click are delivered first, so that the
    // record starts from a settled screen rather than with an activation landing mid-way.
    void ClearEvents() {
        QCoreApplication::processEvents();
        FEvents.clear();
    }
    // Runs after each event is logged, on the program's thread, inside the pause or call.
    void OnEvent(std::function<void(const TLinkEvent&)> action) { FOnEvent = std::move(action); }

    void AnswerWith(TDialogAnswer answer) { FAnswer = answer; }
    const std::vector<TDialogRequest>& Dialogs() const { return FDialogs; }

    // The project file of the open project.
    std::string ProjectFilePath() const;
    std::string ProjectFileText() const;

private:
    void Log(const std::string& what);
    std::string SettledBytes() const;

    // Declared first, gone last: the windows may still raise events while they are destroyed.
    std::vector<TLinkEvent> FEvents;
    std::function<void(const TLinkEvent&)> FOnEvent;
    std::vector<TDialogRequest> FDialogs;
    TDialogAnswer FAnswer = mrYes;
    StationEmulator* FWatched = nullptr;
    std::string FWatchedId;
    std::string FWatchedFrom;             // bytes received before the watch began
    unsigned long long FSentAtWatch = 0;  // bytes the program had written when it began

    TempHome FHome;
    FakeDeviceMap FMap;
    std::vector<std::unique_ptr<StationEmulator>> FDevices;
    std::unique_ptr<AppWindows> FWindows;
};

// The normal line end of the station link, and what a USB connection asks before identifying:
// handshake, version and identity requests.
inline const std::string kNormal = "%\r\n";
inline const std::string kAsked = "$#%$V?%\r\n$I?%\r\n";

// The radio settings that a new project of a type sends (its template's channel in use): the
// channel table of the type, none for a type without one, then 500 ms later the channel choice.
struct TRadioSend {
    std::string table;
    std::string choice;
    std::string All() const { return table + choice; }
};
TRadioSend RadioSendOf(const std::string& type);

// What the windows show, read back.
QColor Background(const QLabel* label);
QColor FontColour(const QLabel* label);
QImage Glyph(const QAbstractButton* button);
QImage Picture(const TImage* image);
