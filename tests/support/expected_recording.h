#pragma once

// What a balloon project's recording files must hold for the mission lines the station emulator
// sent, worked out line by line with the recording rules (console/recording_rules.h). The tests
// of a whole mission and the soak bench compare the files written with it byte for byte.

#include <cstddef>
#include <string>
#include <vector>

struct TExpectedRecording {
    // The channel names of the shipped balloon protocol, from the measure window.
    std::string data = "Heure;Temp_Int;Temp_Ext;Pression;Humidite;Lumiere;UV;CO2;Batterie;RSSI\r\n";
    std::string gps = "Date;Time;Latitude;Longitude;Altitude;Sat;RSSI\r\n";
    std::string ext;
    long long goodFrames = 0;  // external data counts: it is in use in these missions
    long long measures = 0;    // each one a point on every curve of the graphs

    // More lines of the same recording (after a pause, the second half of the flight).
    void Add(const std::vector<std::string>& sent);
};

// The bytes the station link carries for these lines (as SentMissionLines gives them, without
// their end), so that a caller can wait until the program has read all of them.
std::size_t LinkBytes(const std::vector<std::string>& sent);
