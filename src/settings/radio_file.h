#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/station_protocol.h"

// The radio settings of a project and their file "<name>.radio":
//
//   [RADIO]
//   VALUE = 869.450        channel in use
//   POWER = 20             power in dBm, shown only
//   [LIST]
//   869.450                one channel offered a line, ten at most
//   ...
//
// and the fixed channel tables of the project types, with their synthesiser words.

constexpr int kMaxRadioChannels = 10;

struct TRadio {
    int Count = 0;                  // entries of List read from the file
    std::string Frequency;          // channel in use as saved, "869.450 MHz"
    std::string Power;              // as read; never sent
    std::string Selected;           // channel shown on the selector; becomes Frequency on save
    std::vector<std::string> List;  // each list line of the file followed by " MHz"

    bool operator==(const TRadio&) const = default;
};

// Reads the file's text into radio and returns 0, or the number (1 to 4) of the first line whose
// structure is wrong: 1 "[RADIO]", 2 "VALUE", 3 "POWER", 4 "[LIST]". Reading stops there: the
// fields of the lines before keep their new values, the later ones (Count and List included)
// their old ones. A missing line reads as an empty one. After a good read List holds exactly
// Count entries: a list section without lines leaves no channel of an earlier file behind.
int ParseRadioFile(const std::string& bytes, TRadio& radio);

// The file's text, lines ended by CR LF. Frequency and each entry are written as the file gave
// them, without the " MHz" the reader added, so that a save of what was read changes nothing;
// Power is written whole.
std::string FormatRadioFile(const TRadio& radio);

// The four-character code that the station knows a channel by: character 3 and characters 5 to
// 7 of its frequency text ("869.450 MHz" gives "9450"); fewer for a shorter text.
std::string RadioChannelCode(const std::string& frequency);

// The channel choice command for the channel in use. A value read from a file may hold bytes
// that end or start a command ("%", "$", CR, LF): they are left out, so that the board always
// receives one whole command.
std::string RadioChannelChoiceCommand(const std::string& frequency);

// The synthesiser word of a frequency: hertz x 2^19 / 32 MHz, rounded to the nearest step of
// 61.03515625 Hz.
unsigned long SynthesiserWord(long long hertz);

// The channel table that the board of a project type is sent ("Ballon" and "Fusee"); none for
// any other type.
std::optional<std::array<StationCommand::TRadioChannelEntry, 3>> RadioChannelTableOf(
    const std::string& projectType);
