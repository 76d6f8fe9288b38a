/*
 * Keeps an INI text in memory as an ordered list of sections, each an ordered list of lines, so
 * that writing it back gives every untouched line as it was read. Either constructor builds that
 * list once through Parse. Reads go through FindSection and FindEntry, which match names without
 * regard to ASCII case. Writes change or insert lines and set FModified, which UpdateFile checks
 * before it turns the list back into text with Text. The free functions at the end open one
 * TIniFile per call on the user's settings path.
 */
#include "console/settings_ini.h"

#include <charconv>

#include "workspace/text_file.h"

namespace {

// Only spaces and tabs are taken off, at both ends; the result is a view into the same text as s,
// so it lives only as long as that text.
std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Only 'A' to 'Z' change, so bytes outside ASCII, such as those of UTF-8 letters, are compared as
// they are.
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Sizes are compared first, then each byte in lower case: "ComPort" matches "COMPORT" but not
// "ComPorts".
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : FFileName(std::move(fileName)) {
    // A missing file parses as an empty text, which leaves only the unnamed head section.
    Parse(FileExists(FFileName) ? ReadFileBytes(FFileName) : std::string());
}

TIniFile::TIniFile(std::string fileName, const std::string& bytes)
    : FFileName(std::move(fileName)) {
    Parse(bytes);
}

void TIniFile::Parse(const std::string& bytes) {
    // Section 0 is the unnamed head that receives the lines before the first section line;
    // FindSection skips it and Text writes no header for it.
    FSections.push_back(TSection{});
    // A file saved by an editor may start with a byte-order mark (or several, after an editor
    // kept one it read as text); it is not part of the text. Taken off the first line that holds
    // anything, wherever that is, so that the text written back never begins with one that the
    // next reading would take off and read differently.
    bool first = true;
    for (const std::string& text : SplitTextLines(bytes)) {
        std::string_view line = Trim(text);
        while (first && line.starts_with("\xEF\xBB\xBF")) line = Trim(line.substr(3));
        // Blank lines are dropped here, so the text written back never holds one.
        if (line.empty()) continue;
        first = false;
        // A line starting with '[' but holding no ']' is not a section line and falls through to
        // the entry test; on a section line, whatever follows ']' is not kept.
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close != std::string_view::npos) {
                FSections.push_back(TSection{std::string(Trim(line.substr(1, close - 1))), {}});
                continue;
            }
        }
        TLine entry;
        const std::size_t equal = line.find('=');
        // A line holding '=' but starting with ';' or '#' is kept raw as a comment; the first '='
        // splits key from value, so "A=b=c" gives key "A" and value "b=c".
        if (equal != std::string_view::npos && line.front() != ';' && line.front() != '#') {
            entry.isEntry = true;
            entry.key = std::string(Trim(line.substr(0, equal)));
            entry.value = std::string(Trim(line.substr(equal + 1)));
        } else {
            entry.raw = std::string(line);
        }
        // Lines read before any section line go to the head section.
        FSections.back().lines.push_back(std::move(entry));
    }
}

const TIniFile::TSection* TIniFile::FindSection(std::string_view section) const {
    // The unnamed head (lines before any section line) is not a section one can ask for.
    for (std::size_t i = 1; i < FSections.size(); ++i)
        if (SameName(FSections[i].name, section)) return &FSections[i];
    return nullptr;
}

// Returns a pointer into FSections, which stays valid only until a write adds a section or a line.
const TIniFile::TLine* TIniFile::FindEntry(std::string_view section, std::string_view key) const {
    const TSection* found = FindSection(section);
    if (found == nullptr) return nullptr;
    for (const TLine& line : found->lines)
        if (line.isEntry && SameName(line.key, key)) return &line;
    return nullptr;
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
    return FindEntry(section, key) != nullptr;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
    const TLine* entry = FindEntry(section, key);
    return entry ? entry->value : std::string(defaultValue);
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const {
    const TLine* entry = FindEntry(section, key);
    if (entry == nullptr) return defaultValue;
    std::string_view text = entry->value;
    // from_chars takes a leading "-" but not "+".
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        // Without this test "+-5" would parse as -5; it gives the default instead.
        if (text.starts_with('-')) return defaultValue;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value out of int range such as "99999999999" gives an error, trailing text such as "12px"
    // stops end short, and an empty value fails too; each gives the default.
    if (error != std::errc() || end != text.data() + text.size()) return defaultValue;
    return value;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // Set even when the new value equals the old one, so UpdateFile will then rewrite the file.
    FModified = true;
    // FindSection is const and returns a const pointer; the section it points at belongs to this
    // object's own FSections.
    auto* found = const_cast<TSection*>(FindSection(section));
    if (found == nullptr) {
        // A new section takes the name as given, whereas a matching one keeps the case already in
        // the file.
        FSections.push_back(TSection{std::string(section), {}});
        found = &FSections.back();
    }
    for (TLine& line : found->lines) {
        if (line.isEntry && SameName(line.key, key)) {
            line.value = std::string(value);
            return;
        }
    }
    // After the section's last key, so that comments closing a section stay at its end.
    auto where = found->lines.end();
    // where ends one past the last entry, or at the end of the lines when the section holds no
    // entry, so a section of comments only gets the key after them.
    for (auto it = found->lines.begin(); it != found->lines.end(); ++it)
        if (it->isEntry) where = it + 1;
    found->lines.insert(where, TLine{true, std::string(key), std::string(value), {}});
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

void TIniFile::UpdateFile() {
    // With nothing written, the file is neither created nor touched, so a plain read of settings
    // leaves it as it was.
    if (!FModified) return;
    WriteFileAtomically(FFileName, Text());
    // Cleared only once the write has returned; a throwing write leaves it set, so a later call
    // tries again.
    FModified = false;
}

std::string TIniFile::Text() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < FSections.size(); ++i) {
        const TSection& section = FSections[i];
        // The head section gets no header line; every other section gets one with its name in the
        // case stored.
        if (i > 0) lines.push_back("[" + section.name + "]");
        for (const TLine& line : section.lines)
            lines.push_back(line.isEntry ? line.key + "=" + line.value : line.raw);
    }
    return JoinCrLfLines(lines);
}

std::string SettingsIniPath(const std::string& userDir) {
    return userDir + kSettingsIniName;
}

// A main window 600 pixels high gives Top 640, Left 0, 300 wide and 400 high; the localisation
// place differs only by Left 300, just right of this one.
TWindowPlace DefaultMeasuresPlace(int mainWindowHeight) {
    return TWindowPlace{mainWindowHeight + 40, 0, 300, 400};
}

TWindowPlace DefaultLocalisationPlace(int mainWindowHeight) {
    return TWindowPlace{mainWindowHeight + 40, 300, 300, 400};
}

TWindowPlace ReadWindowPlace(const TIniFile& ini, std::string_view section,
                             const TWindowPlace& defaults) {
    // Each key is read on its own, so a section holding only Top and Left keeps the default Width
    // and Height.
    return TWindowPlace{ini.ReadInteger(section, "Top", defaults.Top),
                        ini.ReadInteger(section, "Left", defaults.Left),
                        ini.ReadInteger(section, "Width", defaults.Width),
                        ini.ReadInteger(section, "Height", defaults.Height)};
}

void WriteWindowPlace(TIniFile& ini, std::string_view section, const TWindowPlace& place) {
    // Only the text in memory changes; the caller must call UpdateFile to store it.
    ini.WriteInteger(section, "Top", place.Top);
    ini.WriteInteger(section, "Left", place.Left);
    ini.WriteInteger(section, "Width", place.Width);
    ini.WriteInteger(section, "Height", place.Height);
}

std::string ReadBluetoothComPort(const std::string& userDir) {
    // Only read here; nothing is written back.
    const TIniFile ini(SettingsIniPath(userDir));
    return ini.ReadString(kBluetoothSection, kComPortKey, kDefaultComPort);
}

void WriteBluetoothComPort(const std::string& userDir, const std::string& portName) {
    TIniFile ini(SettingsIniPath(userDir));
    ini.WriteString(kBluetoothSection, kComPortKey, portName);
    // Written back at once, with every other section and key kept as read.
    ini.UpdateFile();
}
