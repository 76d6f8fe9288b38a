#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "station_sim/device_tree.h"

// A fake file-system root holding the parts of sysfs and /dev that the serial device map reads
// (the tree is laid out by DeviceTree), so that a test can put a pty behind a CP210x, FTDI,
// native or Bluetooth entry. The tree is removed when the object goes.
class FakeDeviceMap {
public:
    FakeDeviceMap();
    FakeDeviceMap(const FakeDeviceMap&) = delete;
    FakeDeviceMap& operator=(const FakeDeviceMap&) = delete;

    // The root to hand to the device map; no trailing "/".
    std::string Root() const;
    // Root() + "/dev/" + ttyName: the data the map gives for that tty.
    std::string DevPath(const std::string& ttyName) const;

    // An empty targetPath leaves out the dev/<tty> node.
    void AddCp210x(const std::string& ttyName, const std::string& targetPath = {});
    void AddFtdi(const std::string& ttyName, const std::string& targetPath = {});
    // A serial-core UART with the given "type" (0: no UART found there). driver is "serial8250"
    // on older kernels, "port" on newer ones.
    void AddNative8250(const std::string& ttyName, int type, const std::string& targetPath = {},
                       const std::string& driver = "serial8250");
    // A serial-core port with no "type" file at all.
    void AddNativeWithoutType(const std::string& ttyName, const std::string& driver = "serial8250");
    // rfcomm ttys are virtual: no device link, only the class entry.
    void AddBluetooth(const std::string& ttyName, const std::string& targetPath = {});
    // A USB serial adapter of some other driver (cdc_acm, pl2303, ch341 ...).
    void AddWithDriver(const std::string& ttyName, const std::string& driver,
                       const std::string& targetPath = {});
    // A tty with nothing behind it: virtual console, pseudo-terminal master, console.
    void AddVirtual(const std::string& ttyName, const std::string& targetPath = {});

private:
    QTemporaryDir FDir;
    std::unique_ptr<DeviceTree> FTree;
};
