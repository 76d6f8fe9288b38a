#pragma once

#include <string>
#include <vector>

// The serial device map: which serial ports the machine has and what kind of driver is behind
// each. On Windows this is the registry key HARDWARE\DEVICEMAP\SERIALCOMM; here it is read from
// sysfs, and each port is presented as that key presents it, so that the port list keeps
// choosing ports by the same tags.
//
// A value name is laid out as "\Device\" followed by a driver tag, so that its characters 9 to 11
// (1-based) tell the kind of port:
//   "\Device\Serial<n>"   native 8250-type UART        (tag "Ser")
//   "\Device\Silabser<n>" Silicon Labs CP210x adapter  (tag "Sil")
//   "\Device\VCP<n>"      FTDI adapter                 (tag "VCP")
//   "\Device\BthModem<n>" Bluetooth RFCOMM port        (tag "Bth")
// <n> counts the ports of one kind from 0, in the order they are found, as Windows numbers the
// instances of a driver. The data is the path of the device node to open.
struct SerialDeviceEntry {
    std::string valueName;
    std::string data;

    bool operator==(const SerialDeviceEntry&) const = default;
};

// Reads the device map of the file system rooted at `root` ("/" for the machine itself; tests
// pass a fake tree). Every entry of <root>/sys/class/tty is examined in directory order:
//   - driver cp210x                      -> CP210x
//   - driver ftdi_sio                    -> FTDI
//   - driver serial8250 or port          -> native, only when its "type" file holds a UART
//                                           type other than 0 (ttyS entries the kernel creates
//                                           without hardware behind them have type 0)
//   - name beginning with "rfcomm"       -> Bluetooth (rfcomm ttys have no device link)
// Anything else (virtual consoles, pseudo-terminals, other USB drivers) is not a port of the map.
// The data is <root>/dev/<tty name>. A missing or unreadable tree gives an empty list; nothing is
// thrown.
std::vector<SerialDeviceEntry> ReadSerialDeviceMap(const std::string& root = "/");

// Which kinds of port a selection admits.
struct SerialPortKinds {
    bool native = true;
    bool cpx = true;
    bool ftdi = true;
    bool bluetooth = true;
};

// The port list's selection: four passes over `entries` in this order, each only when its kind
// is admitted: native (tag "Ser" or "Stn"), CP210x ("Sil"), FTDI ("VCP"), Bluetooth ("Bth").
// The tag is characters 9 to 11 of the value name, compared exactly and case-sensitively; a name
// shorter than 11 bytes gives a shorter piece that matches nothing. The data of each admitted
// entry, cut at its first zero byte, is one port of the result. Ports are thus grouped by kind,
// and within a kind keep the order of `entries`.
std::vector<std::string> SelectSerialPorts(const std::vector<SerialDeviceEntry>& entries,
                                           const SerialPortKinds& kinds);
