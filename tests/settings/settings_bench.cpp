/*
 * Sets up the program's windows over a temporary home, makes a project current with its settings
 * files written where Form_Start points, and can open the serial link to an emulated station.
 * Connect notes how many bytes the port had already sent, so Received waits for and returns only
 * what followed. The destructor closes the link first, then drops the windows, and the device goes
 * after them.
 */
#include "settings_bench.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/forms.h"
#include "console/form_base.h"
#include "serial/serial_port.h"
#include "support/settled_bytes.h"
#include "workspace/form_start.h"

SettingsBench::SettingsBench() : FWindows(std::make_unique<AppWindows>()) {}

SettingsBench::~SettingsBench() {
    // The link is closed while the windows are whole (closing it runs pending events), and
    // before the device goes.
    Form_Base->SerialPort->Close();
    FWindows.reset();
}

void SettingsBench::OpenProject(const std::string& type, const std::string& radio,
                                const std::string& gsm, const std::string& name) {
    Form_Start->FUserDir = FHome.Home();
    Form_Start->FDataDir = FHome.DataDir();
    Form_Start->FProjectsDir = FHome.ProjectsDir();
    Form_Start->FProjectType = type;
    Form_Start->FProjectName = name;
    // FProjectDir ends in '/', so ProjectFile joins it straight to name and extension, giving
    // .../Vol/Vol.radio.
    Form_Start->FProjectDir = FHome.ProjectsDir() + type + "/" + name + "/";
    std::filesystem::create_directories(Form_Start->FProjectDir);
    if (!radio.empty())
        FHome.WriteFile("ZobaluData/Projects/" + type + "/" + name + "/" + name + ".radio", radio);
    if (!gsm.empty())
        FHome.WriteFile("ZobaluData/Projects/" + type + "/" + name + "/" + name + ".gsm", gsm);
}

StationEmulator& SettingsBench::Connect(DeviceKind kind) {
    // Replaces any earlier device; the port is then pointed at the emulator's slave path, with
    // "%\r\n" ending each exchange.
    FDevice = std::make_unique<StationEmulator>(kind, "DEV00001");
    Form_Base->SerialPort->SetDevice(FDevice->SlavePath());
    Form_Base->SerialPort->SetEndString("%\r\n");
    Form_Base->SerialPort->Open();
    // Bytes the port sent before this point are left out of Received.
    FSentAtConnect = Form_Base->SerialPort->SynSer().SentBytes();
    Form_Base->FDeviceKind = kind == DeviceKind::Board ? dkBoard : dkStation;
    Form_Base->FLinkState = lsIdle;
    return *FDevice;
}

std::string SettingsBench::ProjectFile(const std::string& extension) const {
    return Form_Start->FProjectDir + Form_Start->FProjectName + extension;
}

std::string SettingsBench::ReadProjectFile(const std::string& extension) const {
    std::ifstream in(ProjectFile(extension), std::ios::binary);
    // A missing file gives "<no file>" rather than an empty string, so a test can tell it from an
    // empty file.
    if (!in) return "<no file>";
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string SettingsBench::Received() const {
    if (!FDevice) return {};
    // Counts only the bytes sent since Connect, then waits until the device has them all and the
    // line has been quiet for 50 ms.
    const std::size_t written = Form_Base->SerialPort->SynSer().SentBytes() - FSentAtConnect;
    return SettledBytes(*FDevice, written, std::chrono::milliseconds(50));
}
