/*
 * Builds a reference merge of a data journal with a GPS track from plain string steps, and a
 * seeded maker of recording pairs to feed it. ReferenceMergedJournal joins the two headers, loads
 * each table cut to 60 characters, and pairs each GPS line with the next data line whose clock
 * value is exactly one lower. TRecordingMaker builds lines either from a running clock or from a
 * pool of times, spoils some of them, and joins them with fixed or mixed line ends. DataLineAt and
 * GpsLineAt give the unspoilt lines for a chosen second.
 */
#include "support/merge_reference.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <random>
#include <vector>

#include "workspace/text_file.h"
#include "workspace/text_helpers.h"

namespace {

constexpr std::size_t kLineWidth = 60;

// Characters first..first+count-1 (from 1), fewer or none past the end.
std::string Copy(const std::string& text, std::size_t first, std::size_t count) {
    // A start past the end gives an empty string, and a count running past the end is cut short;
    // for example, Copy("abc", 4, 2) is "" and Copy("abc", 2, 5) is "bc".
    if (first - 1 >= text.size()) return {};
    return text.substr(first - 1, count);
}

}  // namespace

std::string ReferenceMergedJournal(const std::string& dataJournal, const std::string& gpsTrack,
                                   std::size_t tableLines) {
    const std::vector<std::string> dataFile = SplitTextLines(dataJournal);
    const std::vector<std::string> gpsFile = SplitTextLines(gpsTrack);

    // The headers, read whole; an empty file reads as an empty header.
    const std::string dataHeader = dataFile.empty() ? std::string() : dataFile[0];
    const std::string gpsHeader = gpsFile.empty() ? std::string() : gpsFile[0];
    // The header line is always written, so two empty inputs give ";\r\n".
    std::string merged = dataHeader + ";" + gpsHeader + "\r\n";

    // The tables, numbered from 1, each line cut to 60 characters; past the last slot nothing
    // more is read.
    std::vector<std::string> gpsTable(1);
    // Slot 0 is a placeholder so lines are numbered from 1, and the size check stores at most
    // tableLines lines. With tableLines 2, loading stops once the size reaches 3.
    for (std::size_t i = 1; i < gpsFile.size() && gpsTable.size() <= tableLines; ++i)
        gpsTable.push_back(Copy(gpsFile[i], 1, kLineWidth));
    std::vector<std::string> dataTable(1);
    for (std::size_t i = 1; i < dataFile.size() && dataTable.size() <= tableLines; ++i)
        dataTable.push_back(Copy(dataFile[i], 1, kLineWidth));
    const std::size_t nG = gpsTable.size() - 1;
    const std::size_t nD = dataTable.size() - 1;

    std::size_t l = 1;
    for (std::size_t g = 1; g <= nG; ++g) {
        long long tg = 0;
        // The GPS time is read from characters 8 to 13, just after the date field; a line whose
        // time is not an integer is skipped and the data cursor stays where it is.
        if (!TryReadInteger(Copy(gpsTable[g], 8, 6), tg)) continue;
        bool found = false;
        // The data cursor advances past every line it examines, so a later GPS line starts from
        // where this one stopped.
        while (l <= nD && !found) {
            const std::string& d = dataTable[l];
            ++l;
            long long td = 0;
            // The data time comes from the first eight characters with the colons removed, so
            // "10:00:05" gives 100005; an unreadable time counts as 0.
            if (!TryReadInteger(RemoveChar(Copy(d, 1, 8), ':'), td)) td = 0;
            // GPS 100006 pairs with data 100005. GPS 100000 does not pair with data 95959, because
            // the plain integers differ by 4041.
            if (tg - td == 1) {
                merged += d + ";" + gpsTable[g] + "\r\n";
                found = true;
            }
        }
        // A GPS line with no match sends the cursor back to the first data line; a match leaves it
        // just after the matched line.
        if (!found) l = 1;
    }
    return merged;
}

void MergeGpsIntoDataReference(const std::string& dataJournalPath, const std::string& gpsTrackPath,
                               const std::string& mergedPath) {
    const std::string merged =
        ReferenceMergedJournal(ReadFileBytes(dataJournalPath), ReadFileBytes(gpsTrackPath));
    std::ofstream out(mergedPath, std::ios::binary | std::ios::trunc);
    out << merged;
    out.close();
    // The stream state is checked after close, so a failed open, write or flush all end in
    // EInOutError.
    if (!out) throw EInOutError("Impossible d'écrire le fichier " + mergedPath);
}

namespace {

constexpr int kSecondsPerDay = 86'400;

std::string TwoDigits(int value) {
    return PadLeftZeros(std::to_string(value), 2);
}

// For example, second 36005 gives "10:00:05" with ":" as the separator, and "100005" with "".
std::string Clock(int secondOfDay, const char* separator) {
    return TwoDigits(secondOfDay / 3600) + separator + TwoDigits(secondOfDay / 60 % 60) +
           separator + TwoDigits(secondOfDay % 60);
}

// A data line: time, eight four-digit values that tell lines apart, signal strength.
std::string DataLine(int secondOfDay, unsigned serial) {
    // The values come from (serial * 7 + k * 1013) % 10000, so serial 0 gives 0000;1013;2026 and
    // so on, and the signal field is 40 + serial % 80 padded to three digits.
    std::string line = Clock(secondOfDay, ":");
    for (unsigned k = 0; k < 8; ++k)
        line += ";" + PadLeftZeros(std::to_string((serial * 7 + k * 1013) % 10000), 4);
    return line + ";" + PadLeftZeros(std::to_string(40 + serial % 80), 3);
}

// A GPS line of 54 bytes: date, time, position, altitude, satellites, flight state and what the
// frame carries after it.
std::string GpsLine(int secondOfDay, unsigned serial) {
    static const char kStates[] = "!*+_";
    // The time sits at characters 8 to 13, where the merge reads it, and serial % 4 picks one of
    // the four state characters.
    return "090615;" + Clock(secondOfDay, "") + ";4254." +
           PadLeftZeros(std::to_string(serial % 100000), 5) + "N;00021.42790E;" +
           PadLeftZeros(std::to_string(serial % 30000), 5) + ";" +
           TwoDigits(static_cast<int>(serial % 13)) + kStates[serial % 4] +
           PadLeftZeros(std::to_string(serial % 1000000), 6);
}

class TRecordingMaker {
public:
    // The line ends and whether each last line gets an end are drawn first, so they depend only on
    // the seed.
    TRecordingMaker(unsigned seed, const TRecordingShape& shape) : FRandom(seed), FShape(shape) {
        static const char* const kEnds[] = {"\r\n", "\n", "\r"};
        FDataEnd = kEnds[Below(3)];
        FGpsEnd = kEnds[Below(3)];
        FDataLastEnd = Below(2) == 0;
        FGpsLastEnd = Below(2) == 0;
    }

    TRecordingFiles Make() {
        std::vector<std::string> data;
        std::vector<std::string> gps;
        data.push_back(DataHeader());
        gps.push_back("Date;Time;Latitude;Longitude;Altitude;Sat;RSSI");
        int clock = static_cast<int>(Below(kSecondsPerDay));
        // The header counts in the size, so a file is full once it holds the header plus dataLines
        // (or gpsLines) lines.
        const auto dataFull = [&] { return static_cast<int>(data.size()) > FShape.dataLines; };
        const auto gpsFull = [&] { return static_cast<int>(gps.size()) > FShape.gpsLines; };
        while (!dataFull() || !gpsFull()) {
            if (FShape.randomTimes) {
                // Pool times ignore the clock and are never lost, so pairs may or may not line up.
                if (!dataFull()) data.push_back(MaybeBadData(DataLine(PoolTime(), Serial())));
                if (!gpsFull()) gps.push_back(MaybeBadGps(GpsLine(PoolTime(), Serial())));
                continue;
            }
            clock = NextClock(clock);
            // A lost line is simply not written, and the loop runs on until both files are full,
            // so losses change the times but not the line counts.
            if (!dataFull() && !Chance(FShape.lostFrames))
                data.push_back(MaybeBadData(DataLine(clock, Serial())));
            if (!gpsFull() && !Chance(FShape.lostGps))
                gps.push_back(MaybeBadGps(GpsLine((clock + 1) % kSecondsPerDay, Serial())));
        }
        return {Join(data, FDataEnd, FDataLastEnd), Join(gps, FGpsEnd, FGpsLastEnd)};
    }

private:
    unsigned Below(unsigned bound) {
        // Gives a uniform value from 0 to bound - 1.
        return std::uniform_int_distribution<unsigned>(0, bound - 1)(FRandom);
    }
    // Chance(0) never succeeds and Chance(1000) always does.
    bool Chance(int thousandths) { return static_cast<int>(Below(1000)) < thousandths; }
    unsigned Serial() { return FSerial++; }

    std::string DataHeader() {
        static const char* const kNames[] = {"Température", "Pression", "Humidité", "Lumière",
                                             "Tension",     "CO2",      "Ozone",    "UV"};
        std::string header = "Heure;";
        // The header names one to eight channels, while data lines always carry eight values.
        const unsigned channels = 1 + Below(8);
        for (unsigned k = 0; k < channels; ++k) header += (k ? ";" : "") + std::string(kNames[k]);
        return header + ";RSSI";
    }

    int NextClock(int clock) {
        // A jump is tried first, then a repeat, then a gap of 2 to 60 seconds; otherwise the clock
        // moves one second, and every result wraps at midnight.
        if (Chance(FShape.clockJumps)) return static_cast<int>(Below(kSecondsPerDay));
        if (Chance(FShape.repeatedTimes)) return clock;
        const int step = Chance(FShape.gaps) ? 2 + static_cast<int>(Below(59)) : 1;
        return (clock + step) % kSecondsPerDay;
    }

    // Around 10:00:00, so that a change of minute and of hour is always near, and midnight.
    int PoolTime() {
        if (Below(20) == 0) return static_cast<int>(Below(2));
        // One draw in 20 gives second 0 or 1; the rest give 35994 to 36005, which is 09:59:54 to
        // 10:00:05.
        return 10 * 3600 - 6 + static_cast<int>(Below(12));
    }

    std::string MaybeBadData(std::string line) {
        if (!Chance(FShape.badLines)) return line;
        // The nine spoils are: an empty line, a cut to 1 to 12 characters, a letter inside the
        // time, a leading space, an extra long field, a zero time, a negative time, a time without
        // colons, and two bytes in place of the first two characters.
        switch (Below(9)) {
            case 0:
                return {};
            case 1:
                return line.substr(0, 1 + Below(12));
            case 2:
                line[Below(8)] = Below(2) ? 'O' : 'x';
                return line;
            case 3:
                line[0] = ' ';
                return line;
            case 4:
                return line + ";" + std::string(10 + Below(30), 'E');
            case 5:
                return "00:00:00" + line.substr(8);
            case 6:
                return "-0:00:02" + line.substr(8);
            case 7:
                return line.substr(0, 2) + line.substr(3, 2) + line.substr(6);
            default:
                return "\xC3\xA9" + line.substr(2);
        }
    }

    std::string MaybeBadGps(std::string line) {
        if (!Chance(FShape.badLines)) return line;
        switch (Below(9)) {
            case 0:
                return {};
            case 1:
                return line.substr(0, 1 + Below(14));
            case 8:
                // Case 8 blanks the six time characters, or puts a minus sign first and blanks the
                // rest; the order of the cases does not change which draw picks which spoil.
                return line.substr(0, 7) + (Below(2) ? "      " : "-     ") + line.substr(13);
            case 2:
                // Cases 2 and 3 change one of the six time characters, at positions 7 to 12.
                line[7 + Below(6)] = Below(2) ? 'O' : ':';
                return line;
            case 3:
                line[7 + Below(6)] = ' ';
                return line;
            case 4:
                return line + ";" + std::string(10 + Below(30), 'E');
            case 5:
                return line.substr(0, 7) + "000001" + line.substr(13);
            case 6:
                return line.substr(0, 7) + "-00001" + line.substr(13);
            default:
                line[7] = '+';
                return line;
        }
    }

    std::string Join(const std::vector<std::string>& lines, const char* end, bool lastEnd) {
        static const char* const kEnds[] = {"\r\n", "\n", "\r"};
        std::string bytes;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            bytes += lines[i];
            // Only the last line can go without an end; for example, {"a", "b"} with "\n" and
            // lastEnd false gives "a\nb". Mixed ends are drawn again for each line.
            if (i + 1 < lines.size() || lastEnd)
                bytes += FShape.mixedLineEnds ? kEnds[Below(3)] : end;
        }
        return bytes;
    }

    // A fixed seed gives the same files each time with the same standard library, as the
    // distribution's algorithm is left to the library.
    std::mt19937 FRandom;
    TRecordingShape FShape;
    const char* FDataEnd = "\r\n";
    const char* FGpsEnd = "\r\n";
    bool FDataLastEnd = true;
    bool FGpsLastEnd = true;
    unsigned FSerial = 0;
};

}  // namespace

TRecordingFiles MakeRecording(unsigned seed, const TRecordingShape& shape) {
    return TRecordingMaker(seed, shape).Make();
}

std::string DataLineAt(int secondOfDay) {
    // Using the second itself as the serial makes the line fixed for each second.
    return DataLine(secondOfDay, static_cast<unsigned>(secondOfDay));
}

std::string GpsLineAt(int secondOfDay) {
    return GpsLine(secondOfDay, static_cast<unsigned>(secondOfDay));
}
