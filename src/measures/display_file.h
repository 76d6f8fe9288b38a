#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The balloon layout of a project's display file (".disp"): the measure period, the SD card and
// external serial data switches, the name and colour of every channel and the channels of each
// graph. The writer gives the bytes of the whole file; the reader tells what a file sets, in the
// order the window applies it, and stops where the file stops making sense, keeping what came
// before.

// The period list of the measure window: its items 0 to 8 and the seconds each sets. Item 9 is
// empty and sets nothing.
struct TPeriodItem {
    const char* Text;
    int Seconds;
};
inline constexpr std::array<TPeriodItem, 9> kPeriodItems = {{
    {"2 s", 2},
    {"3 s ", 3},
    {"1 mn", 60},
    {"10 mn", 600},
    {"30 mn", 1800},
    {"1 h", 3600},
    {"3 h", 10800},
    {"6 h", 21600},
    {"24 h", 86400},
}};
// The item a period read from a file selects (45 s gives "1 mn").
int PeriodItemForSeconds(long long seconds);

// A graph draws up to four channels; 0 is a curve without one.
using TGraphCurves = std::array<int, 4>;

// What the save writes.
struct TDisplayFileContent {
    std::string PeriodText;  // seconds, as the period edit holds them
    bool UseSD = false;
    bool UseExternSerial = false;
    std::string ExternPortName = "COM---";
    std::vector<std::string> Names;  // channels 1 to n
    std::vector<unsigned> Colours;   // channels 1 to n, $00BBGGRR
    std::vector<TGraphCurves> Graphs;
};

// The whole file, every line ended by CR LF.
std::string DisplayFileText(const TDisplayFileContent& content);

// What a file sets. A field left empty was not reached: the window keeps its value.
struct TDisplayFileRead {
    struct TCurve {
        int Graph;    // from 1
        int Curve;    // 1 to 4
        int Channel;  // as written, 0 when empty or not a number
    };
    std::optional<int> PeriodItem;  // index in kPeriodItems
    std::optional<bool> UseSD;
    std::optional<bool> UseExternSerial;
    std::optional<std::string> ExternPortName;       // "COM---" when the line names none
    std::vector<std::pair<int, std::string>> Names;  // channel number (1 or more), name
    std::vector<std::pair<int, unsigned>> Colours;   // channel number (1 to 10), colour
    std::optional<int> GraphCount;                   // as written, 0 when not a number
    std::vector<TCurve> Curves;
    // A colour text that is neither a colour name nor a number: the French message of the
    // conversion error; the reading stopped at that line.
    std::string Error;
};

// Reads the bytes of a display file (CR LF, LF or CR line ends).
TDisplayFileRead ReadDisplayFileText(const std::string& bytes);
