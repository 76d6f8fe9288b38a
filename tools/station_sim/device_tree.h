#pragma once

#include <string>

// The parts of sysfs and /dev that the serial device map reads, built under a root folder:
//   sys/class/tty/<tty>/device/driver -> sys/bus/<bus>/drivers/<driver>
//   sys/class/tty/<tty>/type           (serial-core ports only)
//   dev/<tty>                          -> a target path, typically the slave of a pseudo-terminal
// so that a pty can be put behind a CP210x, FTDI, native or Bluetooth entry. The application (or
// a test) is pointed at the root instead of "/". Nothing is removed when the object goes.
class DeviceTree {
public:
    // Creates <root>/sys/class/tty and <root>/dev when they are missing (a relative root is taken
    // from the current folder). Throws std::filesystem::filesystem_error when they cannot be
    // made.
    explicit DeviceTree(std::string root);

    // The root as an absolute path, without a trailing "/".
    const std::string& Root() const { return root_; }
    // Root() + "/dev/" + ttyName: the data the map gives for that tty.
    std::string DevPath(const std::string& ttyName) const;

    // An empty targetPath leaves out the dev/<tty> node. Adding a tty that is already there
    // throws; Remove it first to replace it.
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

    // Removes the class entry and the dev node of a tty, whichever exist. The driver folders
    // stay (other ttys may point at them).
    void Remove(const std::string& ttyName);

private:
    void AddEntry(const std::string& ttyName, const std::string& bus, const std::string& driver,
                  const std::string& targetPath);
    void AddDevNode(const std::string& ttyName, const std::string& targetPath);
    void WriteType(const std::string& ttyName, int type);

    std::string root_;
};
