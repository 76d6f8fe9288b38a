/*
 * Turns project folders and names into recording folder and file paths and finds the highest
 * recording number already on disk. It also cuts fixed fields out of station lines to build the
 * data journal, the GPS track and the message and external-data payloads. Positions are counted
 * from 1 and go through LinePositions, so a short line gives shorter or empty fields rather than
 * an error.
 */
#include "console/recording_rules.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "workspace/text_helpers.h"

namespace {

// Nine significant digits always fit an int, with room for the next number.
constexpr std::size_t kMaxRecordDigits = 9;

// MeasureSeparatorsOk requires a ';' at each of these positions, counted from 1.
constexpr std::array<std::size_t, 8> kMeasureSeparators = {9, 14, 19, 24, 29, 34, 39, 44};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Position (from 1) of line, or '\0' when absent.
char At(std::string_view line, std::size_t position) {
    return position >= 1 && position <= line.size() ? line[position - 1] : '\0';
}

}  // namespace

// Takes the digits that end the stem before extension. For example, "P_Data012" followed by the
// extension gives "012", which becomes 12 once its leading zeros are stripped. A name with no
// digits, or with the wrong extension, gives 0. More than nine significant digits also gives 0, so
// the loop below cannot overflow an int; because the zeros are stripped before the count,
// "0000000012" is still read as 12.
int RecordNumberOfName(std::string_view fileName, std::string_view extension) {
    if (fileName.size() < extension.size() || !fileName.ends_with(extension)) return 0;
    const std::string_view stem = fileName.substr(0, fileName.size() - extension.size());
    std::size_t first = stem.size();
    while (first > 0 && IsDigit(stem[first - 1])) --first;
    std::string_view digits = stem.substr(first);
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    if (digits.size() > kMaxRecordDigits) return 0;
    int number = 0;
    for (char c : digits) number = number * 10 + (c - '0');
    return number;
}

// Walks the folder tree and skips folders it may not enter. A listing error stops the walk and
// keeps the highest number found so far. An entry whose type cannot be read counts as a file.
int RecordNumber(const std::string& folder, std::string_view extension) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    int highest = 0;
    // A folder that cannot be listed counts as holding no recording, as a missing one does.
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (it->is_directory(typeError)) continue;
        const int number = RecordNumberOfName(it->path().filename().string(), extension);
        if (number > highest) highest = number;
    }
    return highest;
}

std::string RecordFileNumberText(int number) {
    return PadLeftZeros(std::to_string(number), 3);
}

// projectDir is joined as it stands, so it must already end with a separator. The folder paths
// built here end with "/" so that the stems below can be joined to them directly.
std::string DataFolderPath(const std::string& projectDir, const std::string& projectName) {
    return projectDir + projectName + "_Data/";
}

std::string MapsFolderPath(const std::string& projectDir, const std::string& projectName) {
    return projectDir + projectName + "_Maps/";
}

std::string DataStem(const std::string& dataFolder, const std::string& projectName) {
    return dataFolder + projectName + "_Data";
}

std::string DataGpsStem(const std::string& dataFolder, const std::string& projectName) {
    return dataFolder + projectName + "_DataGPS";
}

std::string ExtStem(const std::string& dataFolder, const std::string& projectName) {
    return dataFolder + projectName + "_Ext";
}

std::string MapsStem(const std::string& mapsFolder, const std::string& projectName) {
    return mapsFolder + projectName + "_Maps";
}

std::string RecordFilePath(const std::string& stem, int number, std::string_view extension) {
    std::string path = stem + RecordFileNumberText(number);
    path += extension;
    return path;
}

// Names {"A","B"} give "Heure;A;B;RSSI"; an empty list gives "Heure;;RSSI".
std::string DataJournalHeader(const std::vector<std::string>& channelNames) {
    std::string header = "Heure;";
    for (std::size_t i = 0; i < channelNames.size(); ++i) {
        if (i > 0) header += ';';
        header += channelNames[i];
    }
    header += ";RSSI";
    return header;
}

std::string GpsTrackHeader() {
    return std::string(kGpsTrackHeader);
}

// Inclusive range from first to last. A first below 1 counts as 1; a first past the end, or a last
// before first, gives an empty view; a last past the end is cut at the end. For example, "ABCDE"
// with 3 and 9 gives "CDE".
std::string_view LinePositions(std::string_view line, std::size_t first, std::size_t last) {
    if (first < 1) first = 1;
    if (first > line.size() || last < first) return {};
    return line.substr(first - 1, last - first + 1);
}

char LineKind(std::string_view line) {
    return At(line, 2);
}

bool MeasureSeparatorsOk(std::string_view line) {
    for (std::size_t position : kMeasureSeparators)
        if (At(line, position) != ';') return false;
    return true;
}

std::string MeasurePart(std::string_view line) {
    return std::string(LinePositions(line, 3, 48));
}

std::string FrameTimeText(std::string_view line) {
    std::string text;
    text.reserve(8);
    text += LinePositions(line, 3, 4);
    text += ':';
    text += LinePositions(line, 5, 6);
    text += ':';
    text += LinePositions(line, 7, 8);
    return text;
}

std::string FrameRssi(std::string_view line) {
    return std::string(LinePositions(line, 51, 53));
}

// out is cleared and refilled so a caller can reuse its buffer. The time at positions 3 to 8
// becomes hh:mm:ss, then positions 9 to 48 follow, starting with their ';'. Positions 49 and 50
// are dropped, then ';' and the RSSI at 51 to 53 are added: 8 + 40 + 1 + 3 = 52 characters, the
// size DataJournalLine reserves.
void BuildDataJournalLine(std::string_view line, std::string& out) {
    out.clear();
    out += LinePositions(line, 3, 4);
    out += ':';
    out += LinePositions(line, 5, 6);
    out += ':';
    out += LinePositions(line, 7, 8);
    out += LinePositions(line, 9, 48);
    out += ';';
    out += LinePositions(line, 51, 53);
}

std::string DataJournalLine(std::string_view line) {
    std::string out;
    out.reserve(52);
    BuildDataJournalLine(line, out);
    return out;
}

bool GpsLineAccepted(std::string_view line) {
    const char hemisphere = At(line, 40);
    return At(line, 2) == 'G' && At(line, 9) == ';' && At(line, 28) == ';' && At(line, 47) == ';' &&
           (hemisphere == 'W' || hemisphere == 'E');
}

std::string GpsTrackLine(std::string_view line) {
    return std::string(LinePositions(line, 3, 56));
}

// Position 50 of the line.
std::optional<char> FlightStateChar(std::string_view line) {
    if (line.size() < 50) return std::nullopt;
    return line[49];
}

std::string SmsNumberText(std::string_view line) {
    return std::string(LinePositions(line, 7, 9));
}

// 999 when TryReadInteger rejects positions 7 to 9.
int SmsNumber(std::string_view line) {
    long long value = 0;
    return TryReadInteger(LinePositions(line, 7, 9), value) ? static_cast<int>(value) : 999;
}

// Drops the first two and the last three characters: a 10-character line gives positions 3 to 7.
// The size check comes first because size() - 3 is unsigned and would wrap below 3.
std::string ExtPayload(std::string_view line) {
    if (line.size() < 3) return {};
    return std::string(LinePositions(line, 3, line.size() - 3));
}

// Exactly 48 characters, all '-'.
bool IsNoExtDataPayload(std::string_view payload) {
    return payload.size() == 48 && payload.find_first_not_of('-') == std::string_view::npos;
}

std::string ExtTestPayload(std::string_view line) {
    return std::string(LinePositions(line, 2, 49));
}
