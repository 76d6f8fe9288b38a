// The project-type templates shipped in data/ProjectTypes/<type>/: a new project starts from
// them, so each must read back without an error under the rules of its own file format.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One parameter set for every test in the suite; the type string names the template folder, the
// files inside it and the generated test.
struct TTemplateCase {
    const char* type;
    // The fixed radio channel table of the type (frequency in MHz, as written in the list);
    // empty when the type has none, as "Pludo2".
    std::vector<std::string> radioTable;
    // The frame carries the eight four-character values of a balloon measures line.
    bool carriesMeasuresLine;
};

// Lets GoogleTest print a parameter as its type name alone instead of a byte dump of the whole
// struct.
void PrintTo(const TTemplateCase& c, std::ostream* os) {
    *os << c.type;
}

// Each entry runs the whole suite once; only "Ballon" expects the measures line and the fourth GSM
// value.
const TTemplateCase kCases[] = {
    {"Ballon", {"869.450", "869.525", "869.600"}, true},
    {"Fusee", {"868.800", "868.950", "869.100"}, false},
    {"Pludo2", {}, false},
};

// The source-tree root comes from the ZOBALU_SOURCE_DIR macro, so the build must define it; the
// result ends in "/" so that file names can be appended directly.
std::string TemplateDir(const std::string& type) {
    return std::string(ZOBALU_SOURCE_DIR) + "/data/ProjectTypes/" + type + "/";
}

// Reads the file as raw bytes so that CR, LF and any byte-order mark stay visible; a file that
// cannot be opened yields an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a file whose every line ends with CR LF.
std::vector<std::string> CrLfLines(const std::string& bytes) {
    // A CR LF ending the data adds no empty last line: "A\r\nB\r\n" gives {"A", "B"}, while
    // "A\r\nB" also gives {"A", "B"}; a lone LF stays inside its line.
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(from));
            break;
        }
        lines.push_back(bytes.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

std::vector<std::string> ReadLines(const std::string& path) {
    return CrLfLines(ReadBytes(path));
}

// Removes spaces anywhere in the text, not only at the ends, so "C V S" becomes "CVS"; tabs are
// kept.
std::string WithoutBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

std::string WithoutLeadingBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Everything after the first "=", or the whole line when it holds none.
std::string ValueAfterEquals(const std::string& line) {
    const std::size_t eq = line.find('=');
    return eq == std::string::npos ? line : line.substr(eq + 1);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    // compare clips the prefix length to the text, so a text shorter than the prefix never
    // matches.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// An integer as the settings readers take it: blanks before the digits, nothing after them.
std::optional<int> ToInteger(const std::string& text) {
    // Only a sign may come before the digits: " 42" and "-7" are accepted, while "4 2", "42 ", "-"
    // and "" give nullopt.
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return std::nullopt;
    const std::size_t signEnd = (text[i] == '-' || text[i] == '+') ? i + 1 : i;
    if (signEnd == text.size()) return std::nullopt;
    for (std::size_t k = signEnd; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
    // Converts from the first non-blank, so a leading "+" or "-" is passed to stoi with the
    // digits.
    return std::stoi(text.substr(i));
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), IsDigit);
}

// ---- frame protocol, read by the rules of the .prot reader

struct TReadChannel {
    std::string name;
    int start = 0;
    int length = 0;
    std::string format;
};

// Filled step by step by ReadProtocol; when error is set, the fields after the failing step keep
// their defaults.
struct TReadProtocol {
    int error = 0;  // the reader's error number, 0 when the file reads cleanly
    int length = 0;
    std::string separator;
    std::string types;
    std::string composition;
    std::vector<TReadChannel> channels;
};

// Channel FORMAT values the reader accepts, compared after leading blanks are removed.
const std::set<std::string> kFormats = {"BIG_ENDIAN", "LITTLE_ENDIAN", "INTEGER", "DECIMAL",
                                        "LATITUDE",   "LONGITUDE",     "DATE",    "TIME"};

// Walks the lines in one forward pass, so sections and keys must appear in the order shown here.
// Each failing step returns its own error number, and channel i's START, LENGTH and FORMAT fail as
// i*100+1, +2 and +3 (a bad START in channel 2 gives 201).
TReadProtocol ReadProtocol(const std::vector<std::string>& lines) {
    TReadProtocol p;
    std::size_t at = 0;
    auto next = [&]() -> std::optional<std::string> {
        if (at >= lines.size()) return std::nullopt;
        return lines[at++];
    };
    // Returns the partly filled protocol by value, so the caller still sees the fields read before
    // the failure.
    auto fail = [&](int code) {
        p.error = code;
        return p;
    };
    // The first line is skipped without being checked.
    next();
    const auto rate = next();
    static const std::set<std::string> kRates = {"600", "1200", "4800", "9600", "19200", "115200"};
    // The first 12 characters are taken as the key and not checked; the remainder must be exactly
    // one of the listed rates, with no blanks around it.
    if (!rate || rate->size() < 12 || !kRates.count(rate->substr(12))) return fail(1);
    const auto nature = next();
    if (!nature || nature->size() < 9 ||
        (nature->substr(9) != "TEXT" && nature->substr(9) != "BIN"))
        return fail(2);
    for (;;) {
        const auto line = next();
        if (!line) return fail(3);
        if (*line == "[FRAME]") break;
    }
    // The key must open the very next line; there is no search, so a blank or reordered line fails
    // the step.
    auto keyed = [&](const std::string& key) -> std::optional<std::string> {
        const auto line = next();
        if (!line || !StartsWith(*line, key)) return std::nullopt;
        return ValueAfterEquals(*line);
    };
    const auto length = keyed("LENGTH");
    if (!length) return fail(4);
    const auto n = ToInteger(*length);
    if (!n) return fail(5);
    p.length = *n;
    const auto separator = keyed("SEPARATOR");
    if (!separator) return fail(6);
    // Only the first non-blank character is kept; a separator value that is all blanks leaves this
    // empty, and the test rejects that.
    p.separator = WithoutBlanks(*separator).substr(0, 1);
    const auto types = keyed("TYPE");
    if (!types) return fail(8);
    p.types = WithoutBlanks(*types);
    // TYPE and COMPOSITION hold one character per frame byte, so their length must equal LENGTH.
    if (static_cast<int>(p.types.size()) != p.length) return fail(9);
    const auto composition = keyed("COMPOSITION");
    if (!composition) return fail(10);
    p.composition = WithoutBlanks(*composition);
    if (static_cast<int>(p.composition.size()) != p.length) return fail(11);
    for (;;) {
        const auto line = next();
        if (!line) return fail(20);
        if (*line == "[CHANNELS]") break;
    }
    const auto number = keyed("NUMBER");
    if (!number || !ToInteger(*number)) return fail(21);
    const int count = *ToInteger(*number);
    // NUMBER sets how many "[CHANNEL_" headers are awaited; any lines before each header are
    // skipped, and NUMBER zero or negative reads no channel.
    for (int i = 1; i <= count; ++i) {
        for (;;) {
            const auto line = next();
            if (!line) return fail(22);
            if (StartsWith(*line, "[CHANNEL_")) break;
        }
        TReadChannel channel;
        const auto name = keyed("NAME");
        if (!name) return fail(25);
        channel.name = WithoutLeadingBlanks(*name);
        const auto start = keyed("START");
        if (!start || !ToInteger(*start)) return fail(i * 100 + 1);
        channel.start = *ToInteger(*start);
        const auto bytes = keyed("LENGTH");
        if (!bytes || !ToInteger(*bytes)) return fail(i * 100 + 2);
        channel.length = *ToInteger(*bytes);
        const auto format = keyed("FORMAT");
        if (!format || !kFormats.count(WithoutLeadingBlanks(*format))) return fail(i * 100 + 3);
        channel.format = WithoutLeadingBlanks(*format);
        p.channels.push_back(channel);
    }
    return p;
}

// Every file of a type is "<type><ending>" inside "<type>/", e.g. ".../Ballon/Ballon.prot".
class ShippedTemplate : public ::testing::TestWithParam<TTemplateCase> {
protected:
    std::string Dir() const { return TemplateDir(GetParam().type); }
    std::string FilePath(const std::string& ending) const {
        return Dir() + GetParam().type + ending;
    }
};

TEST_P(ShippedTemplate, FolderHoldsIconProtocolRadioAndGsmFiles) {
    for (const char* ending : {"_icon.png", ".prot", ".radio", ".gsm"}) {
        SCOPED_TRACE(ending);
        EXPECT_TRUE(fs::is_regular_file(FilePath(ending)));
        EXPECT_GT(fs::file_size(FilePath(ending)), 0u);
    }
}

TEST_P(ShippedTemplate, SettingsFilesAreUtf8WithoutBomWithCrLfLineEnds) {
    for (const char* ending : {".prot", ".radio", ".gsm"}) {
        SCOPED_TRACE(ending);
        const std::string bytes = ReadBytes(FilePath(ending));
        // Two bytes is the least a file ending in CR LF can hold, and it makes the later checks
        // meaningful.
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_FALSE(StartsWith(bytes, "\xEF\xBB\xBF")) << "byte-order mark";
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(QByteArray::fromStdString(bytes));
        EXPECT_FALSE(decoder.hasError()) << "not valid UTF-8";
        // Decoding to QString also catches a U+FEFF that appears later in the file, not only at
        // its start.
        EXPECT_EQ(text.indexOf(QChar(0xFEFF)), -1) << "byte-order mark inside the file";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\n') {
                EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
            }
            if (bytes[i] == '\r') {
                EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at " << i;
            }
        }
        EXPECT_TRUE(bytes.ends_with("\r\n")) << "last line without its CR LF";
    }
}

TEST_P(ShippedTemplate, IconLoadsAsATransparentImageOfTheStripSize) {
    QImage icon;
    ASSERT_TRUE(icon.load(QString::fromStdString(FilePath("_icon.png")))) << "not a loadable image";
    EXPECT_EQ(icon.size(), QSize(80, 80));
    EXPECT_TRUE(icon.hasAlphaChannel());
    // All four corners must be fully transparent.
    for (const QPoint corner : {QPoint(0, 0), QPoint(79, 0), QPoint(0, 79), QPoint(79, 79)})
        EXPECT_EQ(qAlpha(icon.pixel(corner)), 0)
            << "opaque corner " << corner.x() << "," << corner.y();
    int opaque = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (qAlpha(icon.pixel(x, y)) == 255) ++opaque;
    // More than 640 of the 6400 pixels must be fully opaque.
    EXPECT_GT(opaque, 80 * 80 / 10) << "the picture is almost empty";
}

TEST_P(ShippedTemplate, ProtocolReadsCleanlyAndEveryChannelLiesOnVariableBytesOfTheFrame) {
    const TReadProtocol p = ReadProtocol(ReadLines(FilePath(".prot")));
    ASSERT_EQ(p.error, 0) << "Erreur protocole n°" << p.error;
    ASSERT_GE(p.length, 1);
    ASSERT_LE(p.length, 99);
    ASSERT_EQ(p.separator.size(), 1u);
    EXPECT_EQ(p.types.find_first_not_of("CVSU"), std::string::npos) << p.types;
    // types and composition are indexed from zero, so j here is byte j+1 of the frame.
    for (int j = 0; j < p.length; ++j) {
        if (p.types[j] == 'S') {
            EXPECT_EQ(p.composition[j], p.separator[0]) << "byte " << j + 1;
        }
    }

    ASSERT_FALSE(p.channels.empty());
    // Indexed by 1-based frame byte number, hence length+1 slots with slot 0 unused; a slot holds
    // the 1-based index of the channel that took the byte, and 0 means the byte is free.
    std::vector<int> owner(p.length + 1, 0);
    int measures = 0;
    for (std::size_t i = 0; i < p.channels.size(); ++i) {
        const TReadChannel& c = p.channels[i];
        SCOPED_TRACE("channel " + std::to_string(i + 1) + " " + c.name);
        // The measure windows edit names of at most 10 characters.
        EXPECT_FALSE(c.name.empty());
        EXPECT_LE(QString::fromStdString(c.name).size(), 10);
        if (c.format == "INTEGER" || c.format == "DECIMAL") ++measures;
        ASSERT_GE(c.start, 1);
        ASSERT_GE(c.length, 1);
        // A channel starting at byte 5 with length 4 ends at byte 8, so it needs LENGTH of at
        // least 8.
        ASSERT_LE(c.start + c.length - 1, p.length) << "Channel length overflow frame data";
        for (int j = c.start; j < c.start + c.length; ++j) {
            EXPECT_EQ(owner[j], 0) << "byte " << j << ": New channel override existing channel";
            owner[j] = static_cast<int>(i + 1);
            // types is 0-based while j is a 1-based byte number.
            EXPECT_EQ(p.types[j - 1], 'V') << "byte " << j;
        }
        // Loading validates each channel, which makes the byte after it a separator: a template
        // that has something else there would not be the frame the user sees.
        const int after = c.start + c.length;
        // A channel that ends on the last frame byte has no byte after it, so only inner channels
        // are checked.
        if (after <= p.length) {
            EXPECT_EQ(p.types[after - 1], 'S') << "byte " << after;
        }
    }
    EXPECT_LE(measures, 8) << "the measure windows show at most eight channels";

    // The measures line needs exactly eight channels, each INTEGER and four bytes long.
    if (GetParam().carriesMeasuresLine) {
        ASSERT_EQ(p.channels.size(), 8u);
        for (const TReadChannel& c : p.channels) {
            EXPECT_EQ(c.format, "INTEGER") << c.name;
            EXPECT_EQ(c.length, 4) << c.name;
        }
    }
}

TEST_P(ShippedTemplate, RadioListOffersTheChannelsOfTheTypeAndSelectsOneOfThem) {
    const std::vector<std::string> lines = ReadLines(FilePath(".radio"));
    // Four fixed lines plus at least one list entry.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "[RADIO]");
    ASSERT_TRUE(StartsWith(lines[1], "VALUE"));
    ASSERT_TRUE(StartsWith(lines[2], "POWER"));
    // POWER must be an integer once the text after "=" loses its leading blanks.
    EXPECT_TRUE(ToInteger(WithoutLeadingBlanks(ValueAfterEquals(lines[2])))) << lines[2];
    EXPECT_EQ(lines[3], "[LIST]");
    const std::string value = WithoutLeadingBlanks(ValueAfterEquals(lines[1]));
    // Every line after "[LIST]" is an entry, so a trailing empty line would fail the
    // seven-character check below.
    const std::vector<std::string> list(lines.begin() + 4, lines.end());
    EXPECT_LE(list.size(), 10u);

    // Each entry is kept to seven characters when saved, and its channel code (last digit of
    // the megahertz and the three decimals) goes out in the selection command.
    for (const std::string& entry : list) {
        ASSERT_EQ(entry.size(), 7u) << entry;
        // The shape is three digits, a dot and three digits, e.g. "869.450".
        EXPECT_TRUE(AllDigits(entry.substr(0, 3)) && entry[3] == '.' && AllDigits(entry.substr(4)))
            << entry;
    }
    // The selected VALUE must be one of the list entries, compared as exact strings.
    EXPECT_NE(std::find(list.begin(), list.end(), value), list.end())
        << "the channel in use, " << value << ", is not in the list";

    const auto& table = GetParam().radioTable;
    if (!table.empty()) {
        EXPECT_EQ(list, table);
    }
}

TEST_P(ShippedTemplate, GsmScheduleReadsToItsLastValue) {
    std::vector<std::string> lines = ReadLines(FilePath(".gsm"));
    // Upper-casing every line makes the section headers match whatever their case in the file.
    for (std::string& line : lines) line = QString::fromStdString(line).toUpper().toStdString();
    const auto phones = std::find(lines.begin(), lines.end(), "[PHONES]");
    ASSERT_NE(phones, lines.end());
    const auto calls = std::find(phones, lines.end(), "[CALLS]");
    ASSERT_NE(calls, lines.end());
    // "[CALLS]" must follow "[PHONES]" directly, so no phone line lies between them.
    EXPECT_EQ(calls, phones + 1) << "a template carries no phone number";
    std::vector<std::string> values;
    // Takes at most four lines after "[CALLS]"; with five or more lines a non-balloon file still
    // collects four, and the size check below rejects it.
    for (auto it = calls + 1; it != lines.end() && values.size() < 4; ++it)
        values.push_back(ValueAfterEquals(*it));

    const bool balloon = std::string(GetParam().type) == "Ballon";
    ASSERT_EQ(values.size(), balloon ? 4u : 3u);
    // Start: dd/mm/yyyy, one character, hh:mm:ss.
    const std::string& start = values[0];
    ASSERT_GE(start.size(), 19u) << start;
    // Only the first ten characters form the date; character 10 is not checked.
    for (int k = 0; k < 10; ++k) EXPECT_TRUE(IsDigit(start[k]) || start[k] == '/') << start;
    EXPECT_TRUE(start[2] == '/' && start[5] == '/') << start;
    for (int k = 11; k < 19; ++k) EXPECT_TRUE(IsDigit(start[k]) || start[k] == ':') << start;
    EXPECT_TRUE(start[13] == ':' && start[16] == ':') << start;
    // Period: hh:mm:ss, not zero, and within the five digits of seconds the board is sent.
    const std::string& period = values[1];
    ASSERT_GE(period.size(), 8u) << period;
    for (int k : {0, 1, 3, 4, 6, 7}) EXPECT_TRUE(IsDigit(period[k])) << period;
    // "01:30:00" gives 5400 seconds; "27:46:39" gives 99999, the largest period allowed.
    const int seconds = std::stoi(period.substr(0, 2)) * 3600 +
                        std::stoi(period.substr(3, 2)) * 60 + std::stoi(period.substr(6, 2));
    EXPECT_GT(seconds, 0);
    EXPECT_LE(seconds, 99999);
    // Number of messages: digits, at most the three the window edits.
    EXPECT_FALSE(values[2].empty());
    EXPECT_TRUE(AllDigits(values[2])) << values[2];
    EXPECT_LE(values[2].size(), 3u);
    if (balloon) {
        // The fourth value of the balloon schedule must be exactly "0" or "1".
        EXPECT_TRUE(values[3] == "0" || values[3] == "1") << values[3];
    }
}

// Each generated test is named after its type, e.g. ".../Ballon", instead of a numeric index.
INSTANTIATE_TEST_SUITE_P(ProjectTypes, ShippedTemplate, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TTemplateCase>& info) {
                             return std::string(info.param.type);
                         });

}  // namespace
