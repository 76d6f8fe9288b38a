/*
 * Forwards every call to a DeviceTree rooted in a temporary directory, which owns the fake sysfs
 * and /dev layout. The directory object holds the files, and the tree object only lays them out.
 */
#include "fake_device_map.h"

#include <stdexcept>

FakeDeviceMap::FakeDeviceMap() {
    // Failing here keeps the tree from being built on the empty path of a directory that was never
    // created.
    if (!FDir.isValid()) throw std::runtime_error("cannot make a fake device map root");
    // FDir is declared before FTree, so the directory exists when the tree is built and is still
    // there when the tree is destroyed.
    FTree = std::make_unique<DeviceTree>(FDir.path().toStdString());
}

std::string FakeDeviceMap::Root() const {
    return FTree->Root();
}

std::string FakeDeviceMap::DevPath(const std::string& ttyName) const {
    return FTree->DevPath(ttyName);
}

// An empty targetPath passes straight through, and DeviceTree then leaves out the dev node for
// that tty.
void FakeDeviceMap::AddCp210x(const std::string& ttyName, const std::string& targetPath) {
    FTree->AddCp210x(ttyName, targetPath);
}

void FakeDeviceMap::AddFtdi(const std::string& ttyName, const std::string& targetPath) {
    FTree->AddFtdi(ttyName, targetPath);
}

void FakeDeviceMap::AddNative8250(const std::string& ttyName, int type,
                                  const std::string& targetPath, const std::string& driver) {
    FTree->AddNative8250(ttyName, type, targetPath, driver);
}

void FakeDeviceMap::AddNativeWithoutType(const std::string& ttyName, const std::string& driver) {
    FTree->AddNativeWithoutType(ttyName, driver);
}

void FakeDeviceMap::AddBluetooth(const std::string& ttyName, const std::string& targetPath) {
    FTree->AddBluetooth(ttyName, targetPath);
}

void FakeDeviceMap::AddWithDriver(const std::string& ttyName, const std::string& driver,
                                  const std::string& targetPath) {
    FTree->AddWithDriver(ttyName, driver, targetPath);
}

void FakeDeviceMap::AddVirtual(const std::string& ttyName, const std::string& targetPath) {
    FTree->AddVirtual(ttyName, targetPath);
}
