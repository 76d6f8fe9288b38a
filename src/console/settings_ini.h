#pragma once

#include <string>
#include <string_view>
#include <vector>

// The per-user settings file "zobalu.ini" in the home folder: the last Bluetooth port and the
// places of the measure and map windows.
//
// It is an INI text: "[Section]" lines, each followed by "Key=Value" lines. Users and older
// versions may have touched it, so everything we do not know (other sections, other keys,
// comments) is kept as it is when we write it back.
//
// Nothing is cached between uses: each operation opens the file (TIniFile reads it whole),
// reads or writes its values and releases it (UpdateFile writes it back, atomically, when
// something was written). A missing file reads as an empty one.
class TIniFile {
public:
    explicit TIniFile(std::string fileName);
    // The settings of a text already read (bytes as the file holds them), for fileName.
    TIniFile(std::string fileName, const std::string& bytes);

    const std::string& FileName() const { return FFileName; }

    // Sections and keys are matched without regard to ASCII case; values lose the blanks
    // around them. The first of duplicate sections or keys wins, for reading and writing.
    bool ValueExists(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // A value that is not a decimal integer (optional sign, digits, within int) gives the
    // default.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;

    // Changes the value in place, or appends the key to its section, or appends the section to
    // the end of the file.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);

    // Writes the file back (CR LF lines, no byte-order mark) when a value was written since it
    // was opened. Throws EInOutError when the file cannot be written; the old file stays whole.
    void UpdateFile();
    // The text UpdateFile writes.
    std::string Text() const;

private:
    struct TLine {
        bool isEntry = false;  // "Key=Value"; otherwise a line kept as read (comment, text)
        std::string key;
        std::string value;
        std::string raw;
    };
    struct TSection {
        std::string name;  // empty for lines before the first section line
        std::vector<TLine> lines;
    };

    void Parse(const std::string& bytes);
    const TSection* FindSection(std::string_view section) const;
    const TLine* FindEntry(std::string_view section, std::string_view key) const;

    std::string FFileName;
    std::vector<TSection> FSections;
    bool FModified = false;
};

// Sections and keys of zobalu.ini.
inline constexpr const char* kSettingsIniName = "zobalu.ini";
inline constexpr const char* kBluetoothSection = "Bluetooth";
inline constexpr const char* kComPortKey = "ComPort";
inline constexpr const char* kDefaultComPort = "COM0";
inline constexpr const char* kMeasuresSection = "Measures";
inline constexpr const char* kLocalisationSection = "Localisation";

// userDir ends with "/".
std::string SettingsIniPath(const std::string& userDir);

// The place of a window as the settings file keeps it, in pixels.
struct TWindowPlace {
    int Top = 0;
    int Left = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TWindowPlace&, const TWindowPlace&) = default;
};

// Defaults of the two window sections, for a first launch: both windows open just below the
// main window (whose height is given, as it is at the moment of reading), side by side.
TWindowPlace DefaultMeasuresPlace(int mainWindowHeight);
TWindowPlace DefaultLocalisationPlace(int mainWindowHeight);

// Keys "Top", "Left", "Width", "Height" of a section; each missing or non-integer key takes
// its default.
TWindowPlace ReadWindowPlace(const TIniFile& ini, std::string_view section,
                             const TWindowPlace& defaults);
void WriteWindowPlace(TIniFile& ini, std::string_view section, const TWindowPlace& place);

// The COM port of the last Bluetooth link, "COM0" when none was remembered. Each call opens and
// releases the file.
std::string ReadBluetoothComPort(const std::string& userDir);
void WriteBluetoothComPort(const std::string& userDir, const std::string& portName);
