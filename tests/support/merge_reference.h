#pragma once

#include <cstddef>
#include <string>

// The merge of a data journal and a GPS track done the way it was first written: two tables of
// 50,000 lines each cut to 60 bytes, and for every GPS line a walk through the data table from
// the current position, reading each data line's time again as it goes. Lines past the 50,000th
// of either file are not read at all. The program uses MergeGpsIntoData (console/merge.h); this
// one is the yardstick its output and its speed are measured against.

inline constexpr std::size_t kReferenceTableLines = 50'000;

// The merged journal of the bytes of a data journal and a GPS track. tableLines is the size of
// each table; a larger one shows what the same walk gives on a longer recording.
std::string ReferenceMergedJournal(const std::string& dataJournal, const std::string& gpsTrack,
                                   std::size_t tableLines = kReferenceTableLines);

// Reads both files and writes the merged journal straight into mergedPath.
void MergeGpsIntoDataReference(const std::string& dataJournalPath, const std::string& gpsTrackPath,
                               const std::string& mergedPath);

// Made-up recordings to merge.
struct TRecordingShape {
    int dataLines = 0;  // after the header
    int gpsLines = 0;   // after the header
    // Chances in thousandths.
    int lostFrames = 0;          // a second with no data line (the GPS line of the next second is
                                 // then without a partner)
    int lostGps = 0;             // a second with no GPS line
    int repeatedTimes = 0;       // a line that repeats the time of the line before it
    int gaps = 0;                // the clock jumps forward up to a minute
    int clockJumps = 0;          // the clock jumps anywhere in the day (reboot, lost fix)
    int badLines = 0;            // empty, short, letters or blanks in the time, over 60 bytes
    bool randomTimes = false;    // every time drawn from a small set around a change of hour,
                                 // in no order: many duplicates and pairs found far away
    bool mixedLineEnds = false;  // CR LF, LF or CR chosen line by line instead of per file
};

struct TRecordingFiles {
    std::string dataJournal;
    std::string gpsTrack;
};

// Line ends are CR LF, LF or CR for the whole file (or mixed, see the shape), chosen from the
// seed, with or without a line end after the last line. Lines are as the station writes them
// (52-byte data lines, up to 54-byte GPS lines), apart from the bad ones.
TRecordingFiles MakeRecording(unsigned seed, const TRecordingShape& shape);

// The data line and the GPS line of a second of the day, as the station writes them.
std::string DataLineAt(int secondOfDay);
std::string GpsLineAt(int secondOfDay);
