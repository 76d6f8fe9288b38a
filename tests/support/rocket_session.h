#pragma once

// A "Fusee" project open in the twelve windows, with a station (or board) played by the station
// emulator behind a CP210x adapter of a fake device map, connected over USB: the rocket measure
// window as a user meets it. Message boxes are recorded, pauses shortened, and the silence after
// which the raw acquisition gives up is short.

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "station_sim/station_emulator.h"
#include "support/app_windows.h"
#include "support/fake_device_map.h"
#include "support/temp_home.h"

class RocketSession {
public:
    // A protocol of `channels` INTEGER channels named V1, V2 ...; the device identifies as kind.
    explicit RocketSession(int channels = 8, char kind = 'S', const std::string& project = "Vol");
    ~RocketSession();
    RocketSession(const RocketSession&) = delete;
    RocketSession& operator=(const RocketSession&) = delete;

    StationEmulator& Station() { return *FStation; }
    TempHome& Home() { return FHome; }

    // Connects over USB and waits for the identification to end.
    void Connect();
    // The phase image of the main window, clicked.
    void EnterMission();
    // N, as a user sets it: the track bar moved and released.
    void UseChannels(int n);

    // The record button (and the pause and stop buttons) as a user clicks them.
    void Record();
    void Pause();
    void Stop();
    // After an acquisition: lets the station link read the answer to the "$#%" that brought it
    // back, as it does long before a user records again.
    void SettleLink();

    std::vector<QString> DialogTexts() const;
    void AnswerWith(TDialogAnswer answer) { FWindows->AnswerWith(answer); }
    std::string RecordPath(int number) const;  // <data folder>/Vol_DataNNN.bin

private:
    TempHome FHome;
    FakeDeviceMap FMap;
    std::unique_ptr<StationEmulator> FStation;
    std::unique_ptr<AppWindows> FWindows;
};

// The bytes of a file ("" when it cannot be read).
std::string FileBytes(const std::string& path);
