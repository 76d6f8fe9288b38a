/*
 * Registers the emulator's slave path as ttyUSB0 in a fake device map and points the port list at
 * that map before the windows open.
 */
#include "support/station_windows.h"

#include "serial/serial_port_list.h"

StationWindows::StationWindows(char kind, const std::string& identifier)
    : FStation(kind, identifier) {
    FMap.AddCp210x("ttyUSB0", FStation.SlavePath());
    TSerialPortList::SetDeviceMapRoot(FMap.Root());
    FWindows = std::make_unique<AppWindows>(MapView::Browser);
}

StationWindows::~StationWindows() {
    FWindows.reset();
    TSerialPortList::SetDeviceMapRoot("/");
}
