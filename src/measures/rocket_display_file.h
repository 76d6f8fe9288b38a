#pragma once

#include <string>
#include <utility>
#include <vector>

// The rocket layout of a project's display file (".disp"): the SD-card and external-data
// switches, the number of acquired channels and each protocol channel's name and colour.
//
//   [DATA STORAGE]
//   SDCard=TRUE | SDCard=FALSE
//   [EXTERN DATA]
//   Serial=TRUE | Serial=FALSE
//   [CHANNELS]
//   NUMBER = <N>
//   CHANNEL_<k> = <name>        k = 1..C, every channel of the frame protocol
//   COLOR_<k> = <colour text>   k = 1..C
//
// The balloon window writes the same file in its own layout; this reader meets that layout at
// every project load and then reads nothing from it.

struct TRocketDisplaySettings {
    bool UseSD = false;
    bool UseExternSerial = false;
    int UsedChannelCount = 1;
    // Channel k is entry k-1; one entry per protocol channel.
    std::vector<std::string> Names;
    std::vector<unsigned> Colours;  // $00BBGGRR
};

// The file's bytes, CR LF after every line.
std::string FormatRocketDisplayFile(const TRocketDisplaySettings& settings);

// What a reading found, in file order, before the window decides what applies. Channel and
// colour lines are kept as read (k as the file gives it, 0 when not a number): only the window
// knows which channels have a column, and a colour text is converted only for those.
struct TRocketDisplayRead {
    bool HasSD = false;
    bool UseSD = false;
    bool HasExternSerial = false;
    bool UseExternSerial = false;
    // The [CHANNELS] section was in place: the count and the lines below were read.
    bool HasChannels = false;
    int UsedChannelCount = 1;                          // 1 when the NUMBER value is not an integer
    std::vector<std::pair<int, std::string>> Names;    // (k, name without leading blanks)
    std::vector<std::pair<int, std::string>> Colours;  // (k, colour text without leading blanks)
};

// Reads the lines in their fixed order. A section line out of place ends the reading there:
// what was read before it is kept. Never fails.
TRocketDisplayRead ParseRocketDisplayFile(const std::string& bytes);
