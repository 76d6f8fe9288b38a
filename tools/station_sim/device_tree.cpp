/*
 * Builds a fake sysfs and /dev tree under a root folder with std::filesystem. The constructor
 * normalises the root and creates sys/class/tty and dev. Every Add method goes through AddEntry,
 * which makes the device/driver link and then the dev node, or through AddVirtual, which makes
 * only the class folder and then the dev node. Native ports also get a type file once their folder
 * exists. Remove undoes one tty's class folder and dev node and leaves the driver folders alone.
 */
#include "station_sim/device_tree.h"

#include <filesystem>
#include <fstream>
#include <utility>

namespace fs = std::filesystem;

DeviceTree::DeviceTree(std::string root)
    : root_(fs::absolute(fs::path(std::move(root))).lexically_normal().string()) {
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
    fs::create_directories(fs::path(root_) / "sys" / "class" / "tty");
    fs::create_directories(fs::path(root_) / "dev");
}

std::string DeviceTree::DevPath(const std::string& ttyName) const {
    return root_ + "/dev/" + ttyName;
}

void DeviceTree::AddCp210x(const std::string& ttyName, const std::string& targetPath) {
    AddEntry(ttyName, "usb-serial", "cp210x", targetPath);
}

void DeviceTree::AddFtdi(const std::string& ttyName, const std::string& targetPath) {
    AddEntry(ttyName, "usb-serial", "ftdi_sio", targetPath);
}

void DeviceTree::AddNative8250(const std::string& ttyName, int type, const std::string& targetPath,
                               const std::string& driver) {
    // A driver named "port" goes under bus serial-base and any other under platform. For example,
    // AddNative8250("ttyS0", 4) with the default driver links to
    // sys/bus/platform/drivers/serial8250.
    AddEntry(ttyName, driver == "port" ? "serial-base" : "platform", driver, targetPath);
    // This comes after AddEntry because the tty folder must already exist for the ofstream to open
    // a file in it.
    WriteType(ttyName, type);
}

void DeviceTree::AddNativeWithoutType(const std::string& ttyName, const std::string& driver) {
    AddEntry(ttyName, driver == "port" ? "serial-base" : "platform", driver, {});
}

void DeviceTree::AddBluetooth(const std::string& ttyName, const std::string& targetPath) {
    // Goes through AddVirtual, so the tty gets a class folder with no device/driver link under it.
    AddVirtual(ttyName, targetPath);
}

void DeviceTree::AddWithDriver(const std::string& ttyName, const std::string& driver,
                               const std::string& targetPath) {
    AddEntry(ttyName, "usb", driver, targetPath);
}

void DeviceTree::AddVirtual(const std::string& ttyName, const std::string& targetPath) {
    // create_directories does not fail on an existing folder, so for a duplicate tty only the
    // symlink in AddDevNode can throw.
    fs::create_directories(fs::path(root_) / "sys" / "class" / "tty" / ttyName);
    AddDevNode(ttyName, targetPath);
}

void DeviceTree::Remove(const std::string& ttyName) {
    // remove_all on a missing path removes nothing and returns 0, so Remove may be called on a tty
    // that was never added.
    fs::remove_all(fs::path(root_) / "sys" / "class" / "tty" / ttyName);
    // remove() on the link itself: its target (the pty) is left alone, and a dangling link goes
    // too.
    fs::remove(fs::path(root_) / "dev" / ttyName);
}

void DeviceTree::AddEntry(const std::string& ttyName, const std::string& bus,
                          const std::string& driver, const std::string& targetPath) {
    const fs::path driverDir = fs::path(root_) / "sys" / "bus" / bus / "drivers" / driver;
    const fs::path deviceDir = fs::path(root_) / "sys" / "class" / "tty" / ttyName / "device";
    fs::create_directories(driverDir);
    fs::create_directories(deviceDir);
    // The link target is absolute because root_ is. This call throws when the link already exists,
    // which is what makes adding the same tty twice fail.
    fs::create_directory_symlink(driverDir, deviceDir / "driver");
    AddDevNode(ttyName, targetPath);
}

void DeviceTree::AddDevNode(const std::string& ttyName, const std::string& targetPath) {
    // An empty target means the tty gets no dev node.
    if (targetPath.empty()) return;
    fs::create_symlink(targetPath, fs::path(root_) / "dev" / ttyName);
}

void DeviceTree::WriteType(const std::string& ttyName, int type) {
    // Opening the file truncates any earlier type file, so type 4 leaves exactly "4\n".
    std::ofstream out(fs::path(root_) / "sys" / "class" / "tty" / ttyName / "type");
    out << type << "\n";
}
