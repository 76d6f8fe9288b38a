/*
 * Writes and reads the rocket layout of the display file. Formatting writes the three sections,
 * then one CHANNEL line per name and one COLOR line per colour, numbered from 1. Parsing pulls
 * lines from a reader that gives empty strings past the end, so a short file just stops matching;
 * the Has flags record how far the fixed order held.
 */
#include "measures/rocket_display_file.h"

#include <cstddef>

#include "measures/colour_text.h"
#include "workspace/text_file.h"
#include "workspace/text_helpers.h"

namespace {

const char* Switch(bool on) {
    return on ? "TRUE" : "FALSE";
}

// The lines of the file one after the other; past the end, empty lines.
class TLineReader {
public:
    explicit TLineReader(const std::string& bytes) : FLines(SplitTextLines(bytes)) {}
    std::string Next() { return FNext < FLines.size() ? FLines[FNext++] : std::string(); }

private:
    std::vector<std::string> FLines;
    std::size_t FNext = 0;
};

bool StartsWith(const std::string& line, const std::string& head) {
    return line.compare(0, head.size(), head) == 0;
}

std::string Value(const std::string& line) {
    return TrimLeftSpaces(GetField(line, 2, '='));
}

// The channel number at two fixed characters from `first` (from 1), trailing blanks cut.
int NumberAt(const std::string& line, std::size_t first) {
    // first counts from 1. At 9, "CHANNEL_12 = x" gives "12" and "CHANNEL_3 = x" gives "3 ", which
    // trims to 3. A line shorter than first gives empty text and so 0.
    const std::string text = first <= line.size() ? line.substr(first - 1, 2) : std::string();
    long long number = 0;
    // Values outside ±1000000 fall back to 0 like non-numbers, so the cast to int cannot overflow.
    if (!TryReadInteger(TrimRightSpaces(text), number) || number < -1000000 || number > 1000000)
        return 0;
    return static_cast<int>(number);
}

}  // namespace

std::string FormatRocketDisplayFile(const TRocketDisplaySettings& settings) {
    std::vector<std::string> lines = {
        "[DATA STORAGE]", std::string("SDCard=") + Switch(settings.UseSD),
        "[EXTERN DATA]",  std::string("Serial=") + Switch(settings.UseExternSerial),
        "[CHANNELS]",     "NUMBER = " + std::to_string(settings.UsedChannelCount),
    };
    for (std::size_t k = 0; k < settings.Names.size(); ++k)
        lines.push_back("CHANNEL_" + std::to_string(k + 1) + " = " + settings.Names[k]);
    for (std::size_t k = 0; k < settings.Colours.size(); ++k)
        lines.push_back("COLOR_" + std::to_string(k + 1) + " = " +
                        ColourToText(settings.Colours[k]));
    return JoinCrLfLines(lines);
}

TRocketDisplayRead ParseRocketDisplayFile(const std::string& bytes) {
    TRocketDisplayRead read;
    TLineReader lines(bytes);
    bool failed = false;

    // A failed header check still leaves the later header checks reading lines, but no later Has
    // flag is set.
    if (!StartsWith(lines.Next(), "[DATA STORAGE]")) failed = true;
    if (!failed) {
        read.HasSD = true;
        // Only the start of the value is compared: "TRUE" followed by anything counts as on, and
        // any other value, including an empty one, counts as off.
        read.UseSD = StartsWith(Value(lines.Next()), "TRUE");
    }
    if (!StartsWith(lines.Next(), "[EXTERN DATA]")) failed = true;
    if (!failed) {
        read.HasExternSerial = true;
        read.UseExternSerial = StartsWith(Value(lines.Next()), "TRUE");
    }
    // This header must match the whole line, while the two above only need a matching start.
    if (lines.Next() != "[CHANNELS]") failed = true;
    if (failed) return read;

    read.HasChannels = true;
    long long count = 0;
    read.UsedChannelCount = TryReadInteger(RemoveSpaces(GetField(lines.Next(), 2, '=')), count) &&
                                    count >= -1000000 && count <= 1000000
                                ? static_cast<int>(count)
                                : 1;
    std::string line = lines.Next();
    // The channel loop stops at the first line that does not start with CHANNEL. The colour loop
    // then tests that same line, so colours count only if they follow the names directly, and
    // reading stops at the first line that fits neither.
    for (; StartsWith(line, "CHANNEL"); line = lines.Next())
        read.Names.emplace_back(NumberAt(line, 9), Value(line));
    for (; StartsWith(line, "COLOR"); line = lines.Next())
        read.Colours.emplace_back(NumberAt(line, 7), Value(line));
    return read;
}
