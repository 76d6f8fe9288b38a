#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Rules of a balloon recording: record numbers, folder and file names, the headers of the
// recording files, and the layouts of the lines the station passes on during a mission.
//
// Line positions count bytes from 1, as the station sends them (the terminator already
// removed). A position beyond the end of a line is absent: a check there fails and a copy from
// there gives fewer characters or none. None of the line functions fails.

// ---- Record numbers ----

// Numbers of recording files are read from every digit just before the extension, so that
// recording 1000 and later are found again and a new recording never takes the number of an
// existing one. A name without digits there counts 0, and so does a number of more than nine
// significant digits (no recording of ours gets such a number, so it can never collide).
int RecordNumberOfName(std::string_view fileName, std::string_view extension = ".csv");

// The highest number among the names ending in extension in folder and its subfolders; 0 when
// there is none, when the folder is missing or cannot be read. Unreadable subfolders are
// skipped. The next recording takes this number plus one.
int RecordNumber(const std::string& folder, std::string_view extension = ".csv");

// A record number as written in file names: at least three digits ("007", "1000").
std::string RecordFileNumberText(int number);

// ---- Folders and file names ----
// projectDir ends with "/"; folders returned end with "/"; stems are full paths without number
// and extension.

std::string DataFolderPath(const std::string& projectDir, const std::string& projectName);
std::string MapsFolderPath(const std::string& projectDir, const std::string& projectName);
std::string DataStem(const std::string& dataFolder, const std::string& projectName);
std::string DataGpsStem(const std::string& dataFolder, const std::string& projectName);
std::string ExtStem(const std::string& dataFolder, const std::string& projectName);
std::string MapsStem(const std::string& mapsFolder, const std::string& projectName);

inline constexpr std::string_view kDataJournalExtension = ".csv";  // data and merged journals
inline constexpr std::string_view kGpsTrackExtension = ".txt";
inline constexpr std::string_view kExtDataLogExtension = ".dat";

// stem + number with at least three digits + extension: "<dir>P_Data/P_Data007.csv".
std::string RecordFilePath(const std::string& stem, int number, std::string_view extension);

// ---- Recording file formats ----

// "Heure;" + the names joined by ";" + ";RSSI".
std::string DataJournalHeader(const std::vector<std::string>& channelNames);

inline constexpr std::string_view kGpsTrackHeader =
    "Date;Time;Latitude;Longitude;Altitude;Sat;RSSI";
std::string GpsTrackHeader();

// ---- Received lines ----

// Bytes first to last of line (from 1, both included), cut to what the line holds. The view
// points into line.
std::string_view LinePositions(std::string_view line, std::size_t first, std::size_t last);

// The kind at position 2 ('M', 'G', 'S', 'X'); '\0' for a line shorter than 2.
char LineKind(std::string_view line);

// Measures line ("M", 53 bytes): time 3-8, ";" at 9, 14, ..., 44, eight 4-byte values, signal
// strength 51-53. Also the balloon answer to a test measure (positions 3-48).
bool MeasureSeparatorsOk(std::string_view line);
std::string MeasurePart(std::string_view line);    // positions 3-48
std::string FrameTimeText(std::string_view line);  // "hh:mm:ss" from 3-4, 5-6, 7-8
std::string FrameRssi(std::string_view line);      // positions 51-53
// The data-journal line of a measures line: the time with ":", positions 9-48, ";", 51-53
// (52 bytes for a full line). Write only lines whose separators are in place.
std::string DataJournalLine(std::string_view line);
// The same line put into out (cleared first), so a handler can reuse one buffer.
void BuildDataJournalLine(std::string_view line, std::string& out);

// GPS line ("G"): accepted when 2 is "G", 9, 28 and 47 are ";" and 40 is "W" or "E".
bool GpsLineAccepted(std::string_view line);
std::string GpsTrackLine(std::string_view line);             // positions 3-56
std::optional<char> FlightStateChar(std::string_view line);  // position 50, when present

// Text-message line ("S"): the message number at 7-9, as received and as an integer (999 when
// it is not one: optional leading blanks, optional sign, digits, nothing else).
std::string SmsNumberText(std::string_view line);
int SmsNumber(std::string_view line);

// External-data line ("X"): the payload is positions 3 to L-3 of a line of L bytes.
std::string ExtPayload(std::string_view line);
// 48 "-": the frame carried no external data.
bool IsNoExtDataPayload(std::string_view payload);
// The payload of an answer during the test of the external serial data: positions 2-49.
std::string ExtTestPayload(std::string_view line);
