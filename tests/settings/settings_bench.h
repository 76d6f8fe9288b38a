#pragma once

// The windows of the program with a project open on disk and, when asked, the station link open
// to a device played by the station emulator, for the tests of the settings windows.

#include <memory>
#include <string>

#include "station_sim/station_emulator.h"
#include "support/app_windows.h"
#include "support/temp_home.h"

class SettingsBench {
public:
    SettingsBench();
    ~SettingsBench();

    // Makes the project current (as a project load leaves Form_Start) with these settings files;
    // an empty text writes no file.
    void OpenProject(const std::string& type, const std::string& radio, const std::string& gsm,
                     const std::string& name = "Vol");
    // Opens the station link to a device of this kind and marks it connected (as an
    // identification leaves the main window), or none: the link stays closed.
    StationEmulator& Connect(DeviceKind kind);

    std::string ProjectFile(const std::string& extension) const;
    std::string ReadProjectFile(const std::string& extension) const;
    // What the device has received, once it has had every byte the program wrote to it and the
    // line has been quiet for a moment.
    std::string Received() const;

    AppWindows& Windows() { return *FWindows; }

private:
    TempHome FHome;
    std::unique_ptr<StationEmulator> FDevice;
    unsigned long long FSentAtConnect = 0;  // bytes the program had written before the link
    std::unique_ptr<AppWindows> FWindows;
};
