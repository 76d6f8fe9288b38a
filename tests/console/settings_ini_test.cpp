// The per-user settings file zobalu.ini, read and written as a plain INI text.
#include "console/settings_ini.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_home.h"
#include "workspace/text_file.h"

namespace {

// The file is read in binary so the CR LF ends written by UpdateFile are compared byte for byte.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

TEST(SettingsIni, MissingFileGivesEveryDefaultAndIsNotCreatedByReading) {
    TempHome home;
    const std::string path = SettingsIniPath(home.Home());
    const TIniFile ini(path);
    // In both defaults the first field, Top, is the argument plus 40: 69 gives 109 and 110 gives
    // 150.
    EXPECT_EQ(ReadWindowPlace(ini, kMeasuresSection, DefaultMeasuresPlace(69)),
              (TWindowPlace{109, 0, 300, 400}));
    EXPECT_EQ(ReadWindowPlace(ini, kLocalisationSection, DefaultLocalisationPlace(110)),
              (TWindowPlace{150, 300, 300, 400}));
    EXPECT_EQ(ReadBluetoothComPort(home.Home()), "COM0");
    // Reading alone leaves the settings file uncreated.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SettingsIni, IntegerValuesThatAreNotIntegersGiveTheDefault) {
    struct Case {
        const char* value;
        int expected;
    };
    // Valid integers allow one optional sign and surrounding spaces. Hex, decimals, trailing text,
    // bare or doubled signs, and anything beyond int range (99999999999) give the default of -1.
    // 2147483647 is the int maximum and is kept.
    const Case cases[] = {
        {"250", 250}, {"-12", -12},        {"+7", 7},    {"  42  ", 42}, {"", -1},
        {"abc", -1},  {"12px", -1},        {"1.5", -1},  {"-", -1},      {"+", -1},
        {"+-3", -1},  {"99999999999", -1}, {"0x10", -1}, {"--1", -1},    {"2147483647", 2147483647},
    };
    TempHome home;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        home.WriteFile("zobalu.ini", std::string("[Measures]\r\nTop=") + c.value + "\r\n");
        const TIniFile ini(SettingsIniPath(home.Home()));
        EXPECT_EQ(ini.ReadInteger("Measures", "Top", -1), c.expected);
    }
}

// Sections and keys match without regard to case. LF, CR and CR LF all end a line. Spaces before a
// key and around '=' are not part of the key or the value.
TEST(SettingsIni, SectionsAndKeysAreFoundWhateverTheirCaseAndLineEnds) {
    TempHome home;
    home.WriteFile("zobalu.ini",
                   "\xEF\xBB\xBF[bluetooth]\nComPort = COM12\r[MEASURES]\r\n  LEFT=33\n");
    EXPECT_EQ(ReadBluetoothComPort(home.Home()), "COM12");
    const TIniFile ini(SettingsIniPath(home.Home()));
    EXPECT_EQ(ini.ReadInteger("Measures", "Left", 0), 33);
    EXPECT_FALSE(ini.ValueExists("Measures", "Top"));
}

TEST(SettingsIni, ByteOrderMarksBeforeTheFirstTextAreNotPartOfItAndNeverWrittenBack) {
    // An editor that kept a mark it read as text writes two; blank lines may come first.
    const char* const files[] = {"\xEF\xBB\xBF\xEF\xBB\xBF[Bluetooth]\r\nComPort=COM5\r\n",
                                 "\r\n \xEF\xBB\xBF[Bluetooth]\r\nComPort=COM5\r\n",
                                 "\xEF\xBB\xBF\r\n\xEF\xBB\xBF\t[Bluetooth]\nComPort=COM5\n"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        // This constructor takes the file's text directly, so no file is read.
        TIniFile ini("zobalu.ini", file);
        EXPECT_EQ(ini.ReadString("Bluetooth", "ComPort", ""), "COM5");
        ini.WriteString("Measures", "Top", "1");
        // Text() rebuilds the file with the marks and blank lines gone and every line ended by CR
        // LF.
        EXPECT_EQ(ini.Text(), "[Bluetooth]\r\nComPort=COM5\r\n[Measures]\r\nTop=1\r\n");
    }
}

// Existing values change where they stand. Missing keys (Width, Height) follow the section's last
// key, ahead of its trailing comment, and a missing section goes at the end. Every line ends in CR
// LF.
TEST(SettingsIni, WritingKeepsEverythingElseAndChangesValuesInPlace) {
    TempHome home;
    home.WriteFile("zobalu.ini",
                   "; kept comment\n[Bluetooth]\nComPort=COM3\n[Other]\nKey=Value\n"
                   "[Localisation]\nTop=5\nLeft=6\n; end of section\n");
    TIniFile ini(SettingsIniPath(home.Home()));
    WriteWindowPlace(ini, kLocalisationSection, TWindowPlace{10, 20, 30, 40});
    WriteWindowPlace(ini, kMeasuresSection, TWindowPlace{1, 2, 3, 4});
    // The writes above change only the in-memory text; UpdateFile is what saves it to disk.
    ini.UpdateFile();
    EXPECT_EQ(FileText(SettingsIniPath(home.Home())),
              "; kept comment\r\n[Bluetooth]\r\nComPort=COM3\r\n[Other]\r\nKey=Value\r\n"
              "[Localisation]\r\nTop=10\r\nLeft=20\r\nWidth=30\r\nHeight=40\r\n"
              "; end of section\r\n"
              "[Measures]\r\nTop=1\r\nLeft=2\r\nWidth=3\r\nHeight=4\r\n");
}

TEST(SettingsIni, RememberedBluetoothPortIsWrittenToItsOwnSection) {
    TempHome home;
    WriteBluetoothComPort(home.Home(), "COM9");
    EXPECT_EQ(FileText(SettingsIniPath(home.Home())), "[Bluetooth]\r\nComPort=COM9\r\n");
    EXPECT_EQ(ReadBluetoothComPort(home.Home()), "COM9");
}

TEST(SettingsIni, NothingIsWrittenWhenNoValueWasWritten) {
    TempHome home;
    TIniFile ini(SettingsIniPath(home.Home()));
    // With nothing written, UpdateFile leaves no file behind.
    ini.UpdateFile();
    EXPECT_FALSE(std::filesystem::exists(SettingsIniPath(home.Home())));
}

TEST(SettingsIni, AFileThatCannotBeWrittenRaisesAnInputOutputError) {
    TempHome home;
    // A settings path under a missing folder cannot be saved.
    TIniFile ini(home.Home() + "missing/zobalu.ini");
    ini.WriteString("Bluetooth", "ComPort", "COM4");
    EXPECT_THROW(ini.UpdateFile(), EInOutError);
    // The failed save does not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(home.Home() + "missing"));
}
