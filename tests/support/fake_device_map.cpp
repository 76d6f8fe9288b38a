#include "fake_device_map.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

FakeDeviceMap::FakeDeviceMap() {
    if (!FDir.isValid()) throw std::runtime_error("cannot make a fake device map root");
    fs::create_directories(fs::path(Root()) / "sys" / "class" / "tty");
    fs::create_directories(fs::path(Root()) / "dev");
}

std::string FakeDeviceMap::Root() const {
    return FDir.path().toStdString();
}

std::string FakeDeviceMap::DevPath(const std::string& ttyName) const {
    return Root() + "/dev/" + ttyName;
}

void FakeDeviceMap::AddCp210x(const std::string& ttyName, const std::string& targetPath) {
    AddEntry(ttyName, "usb-serial", "cp210x", targetPath);
}

void FakeDeviceMap::AddFtdi(const std::string& ttyName, const std::string& targetPath) {
    AddEntry(ttyName, "usb-serial", "ftdi_sio", targetPath);
}

void FakeDeviceMap::AddNative8250(const std::string& ttyName, int type,
                                  const std::string& targetPath, const std::string& driver) {
    AddEntry(ttyName, driver == "port" ? "serial-base" : "platform", driver, targetPath);
    WriteType(ttyName, type);
}

void FakeDeviceMap::AddNativeWithoutType(const std::string& ttyName, const std::string& driver) {
    AddEntry(ttyName, driver == "port" ? "serial-base" : "platform", driver, {});
}

void FakeDeviceMap::AddBluetooth(const std::string& ttyName, const std::string& targetPath) {
    AddVirtual(ttyName, targetPath);
}

void FakeDeviceMap::AddWithDriver(const std::string& ttyName, const std::string& driver,
                                  const std::string& targetPath) {
    AddEntry(ttyName, "usb", driver, targetPath);
}

void FakeDeviceMap::AddVirtual(const std::string& ttyName, const std::string& targetPath) {
    fs::create_directories(fs::path(Root()) / "sys" / "class" / "tty" / ttyName);
    AddDevNode(ttyName, targetPath);
}

void FakeDeviceMap::AddEntry(const std::string& ttyName, const std::string& bus,
                             const std::string& driver, const std::string& targetPath) {
    const fs::path driverDir = fs::path(Root()) / "sys" / "bus" / bus / "drivers" / driver;
    const fs::path deviceDir = fs::path(Root()) / "sys" / "class" / "tty" / ttyName / "device";
    fs::create_directories(driverDir);
    fs::create_directories(deviceDir);
    fs::create_directory_symlink(driverDir, deviceDir / "driver");
    AddDevNode(ttyName, targetPath);
}

void FakeDeviceMap::AddDevNode(const std::string& ttyName, const std::string& targetPath) {
    if (targetPath.empty()) return;
    fs::create_symlink(targetPath, fs::path(Root()) / "dev" / ttyName);
}

void FakeDeviceMap::WriteType(const std::string& ttyName, int type) {
    std::ofstream out(fs::path(Root()) / "sys" / "class" / "tty" / ttyName / "type");
    out << type << "\n";
}
