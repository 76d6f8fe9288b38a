#include "measures/display_file.h"

#include <climits>

#include "measures/colour_text.h"
#include "workspace/text_file.h"
#include "workspace/text_helpers.h"

namespace {

// The lines of a file, read one at a time; past the end every read gives an empty line, as a
// text file read beyond its end does.
class TLineReader {
public:
    explicit TLineReader(const std::string& bytes) : FLines(SplitTextLines(bytes)) {}
    std::string Next() { return FAt < FLines.size() ? FLines[FAt++] : std::string(); }
    bool AtEnd() const { return FAt >= FLines.size(); }

private:
    std::vector<std::string> FLines;
    std::size_t FAt = 0;
};

// A decimal integer, or fallback when the text is not one (or does not fit an int).
int IntegerOr(const std::string& text, int fallback) {
    long long value = 0;
    if (!TryReadInteger(text, value) || value < INT_MIN || value > INT_MAX) return fallback;
    return static_cast<int>(value);
}

// Characters first and first + 1 (from 1) without their trailing blanks, as a number; 0 when not
// one.
int NumberAt(const std::string& line, std::size_t first) {
    const std::string part = line.size() >= first ? line.substr(first - 1, 2) : std::string();
    return IntegerOr(TrimRightSpaces(part), 0);
}

std::string ValueAfterEquals(const std::string& line) {
    return TrimLeftSpaces(GetField(line, 2, '='));
}

bool EighthIsT(const std::string& line) {
    return line.size() >= 8 && line[7] == 'T';
}

// A line, or the one after it when it is empty.
std::string NextSkippingOneEmpty(TLineReader& reader) {
    std::string line = reader.Next();
    if (line.empty()) line = reader.Next();
    return line;
}

// Reads the CURVE lines of a graph up to the first line that is not the one expected.
void ReadGraph(TLineReader& reader, int graph, TDisplayFileRead& read) {
    for (int i = 1; i <= 4; ++i) {
        const std::string line = TrimRightSpaces(NextSkippingOneEmpty(reader));
        if (TrimRightSpaces(GetField(line, 1, '=')) != "CURVE_" + std::to_string(i)) return;
        const int curve = NumberAt(line, 7);
        if (curve >= 1) read.Curves.push_back({graph, curve, IntegerOr(ValueAfterEquals(line), 0)});
    }
}

}  // namespace

int PeriodItemForSeconds(long long seconds) {
    if (seconds <= 2) return 0;
    if (seconds == 3) return 1;
    if (seconds < 300) return 2;
    if (seconds < 1100) return 3;
    if (seconds < 2400) return 4;
    if (seconds < 5000) return 5;
    if (seconds < 15000) return 6;
    if (seconds < 50000) return 7;
    return 8;
}

std::string DisplayFileText(const TDisplayFileContent& content) {
    std::vector<std::string> lines = {
        "[RECURRENCE]",
        PadLeftZeros(content.PeriodText, 5),
        "[DATA STORAGE]",
        content.UseSD ? "SDCard=TRUE" : "SDCard=FALSE",
        "[EXTERN DATA]",
        content.UseExternSerial ? "Serial=TRUE" : "Serial=FALSE",
        "SerialPortRedirection=" + content.ExternPortName,
        "[DISPLAY]",
        "[CHANNELS]",
    };
    if (!content.Names.empty()) {
        for (std::size_t k = 0; k < content.Names.size(); ++k)
            lines.push_back("CHANNEL_" + std::to_string(k + 1) + " = " + content.Names[k]);
        lines.emplace_back();
        for (std::size_t k = 0; k < content.Colours.size(); ++k)
            lines.push_back("COLOR_" + std::to_string(k + 1) + " = " +
                            ColourToText(content.Colours[k]));
    }
    lines.emplace_back();
    lines.emplace_back("[GRAPHS]");
    lines.push_back("NUMBER = " + std::to_string(content.Graphs.size()));
    for (std::size_t g = 0; g < content.Graphs.size(); ++g) {
        lines.emplace_back();
        lines.push_back("[GRAPH_" + std::to_string(g + 1) + "]");
        for (std::size_t j = 0; j < 4; ++j) {
            const int channel = content.Graphs[g][j];
            std::string line = "CURVE_" + std::to_string(j + 1) + " =";
            if (channel > 0) line += " " + std::to_string(channel);
            lines.push_back(line);
        }
    }
    return JoinCrLfLines(lines);
}

TDisplayFileRead ReadDisplayFileText(const std::string& bytes) {
    TDisplayFileRead read;
    TLineReader reader(bytes);

    std::string line = reader.Next();
    if (line == "[RECURRENCE]") {
        read.PeriodItem = PeriodItemForSeconds(IntegerOr(reader.Next(), 60));
        line = reader.Next();
    }
    if (line != "[DATA STORAGE]") return read;
    read.UseSD = EighthIsT(reader.Next());

    if (reader.Next() != "[EXTERN DATA]") return read;
    read.UseExternSerial = EighthIsT(reader.Next());
    std::string port = RemoveSpaces(GetField(reader.Next(), 2, '='));
    read.ExternPortName = port.empty() ? "COM---" : port;

    if (reader.Next() != "[DISPLAY]") return read;
    if (reader.Next() != "[CHANNELS]") return read;

    for (line = reader.Next(); line.compare(0, 7, "CHANNEL") == 0; line = reader.Next()) {
        const int channel = NumberAt(line, 9);
        if (channel >= 1) read.Names.emplace_back(channel, ValueAfterEquals(line));
    }
    for (line = reader.Next(); line.compare(0, 5, "COLOR") == 0; line = reader.Next()) {
        const int channel = NumberAt(line, 7);
        if (channel < 1 || channel > 10) continue;
        try {
            read.Colours.emplace_back(channel, TextToColour(ValueAfterEquals(line)));
        } catch (const EColourConvertError& error) {
            read.Error = error.what();
            return read;
        }
    }

    // The line that ended the colour run is normally the empty one before "[GRAPHS]"; in a
    // file without channels the single empty line after "[CHANNELS]" ended the names, so the
    // colour run ends at "[GRAPHS]" itself.
    if (line != "[GRAPHS]" && reader.Next() != "[GRAPHS]") return read;
    line = reader.Next();
    if (line.compare(0, 6, "NUMBER") != 0) return read;
    const int graphs = IntegerOr(ValueAfterEquals(line), 0);
    read.GraphCount = graphs;
    // Past the end of the file no graph header can be met: a huge count ends there.
    for (int g = 1; g <= graphs && !reader.AtEnd(); ++g) {
        if (NextSkippingOneEmpty(reader) != "[GRAPH_" + std::to_string(g) + "]") continue;
        ReadGraph(reader, g, read);
    }
    return read;
}
