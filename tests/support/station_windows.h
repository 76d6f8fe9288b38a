#pragma once

// The twelve windows in a temporary home with one device played by the station emulator behind
// a CP210x adapter (ttyUSB0) of a fake device map: the whole program as the soak bench and the
// screenshot tool drive it, a user with real hardware in front of it, the map in the browser.

#include <memory>
#include <string>

#include "station_sim/station_emulator.h"
#include "support/app_windows.h"
#include "support/fake_device_map.h"
#include "support/temp_home.h"

class StationWindows {
public:
    StationWindows(char kind, const std::string& identifier);
    // The windows go first (closing the link still writes to the station), then the device map
    // is the system's again.
    ~StationWindows();
    StationWindows(const StationWindows&) = delete;
    StationWindows& operator=(const StationWindows&) = delete;

    StationEmulator& Station() { return FStation; }
    AppWindows& Windows() { return *FWindows; }

private:
    TempHome FHome;
    FakeDeviceMap FMap;
    StationEmulator FStation;
    std::unique_ptr<AppWindows> FWindows;
};
