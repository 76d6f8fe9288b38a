// The per-user settings file on any bytes: reading never fails, and writing a value keeps every
// other value as it was read (users and older versions leave things we must not lose), also
// once the text written is read again.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/settings_ini.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// What the program and a user may ask for: the known sections and keys, in other cases too.
const char* const kSections[] = {"Bluetooth", "Measures", "bluetooth", ""};
const char* const kKeys[] = {"ComPort", "Top", "top", ""};

struct TValue {
    bool exists;
    std::string text;
    int number;
};

std::vector<TValue> Values(const TIniFile& ini) {
    std::vector<TValue> values;
    for (const char* section : kSections)
        for (const char* key : kKeys) {
            values.push_back({ini.ValueExists(section, key), ini.ReadString(section, key, "?"),
                              ini.ReadInteger(section, key, -7)});
            if (!values.back().exists) Check(values.back().number == -7);
        }
    return values;
}

bool IsComPort(std::size_t index) {
    const std::size_t keyCount = sizeof kKeys / sizeof kKeys[0];
    return SameName(kSections[index / keyCount], kBluetoothSection) &&
           SameName(kKeys[index % keyCount], kComPortKey);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TIniFile ini("zobalu.ini", bytes);
    const std::vector<TValue> before = Values(ini);
    (void)ReadWindowPlace(ini, kMeasuresSection, DefaultMeasuresPlace(30));

    // Written back unchanged, the text reads the same.
    const std::vector<TValue> unchanged = Values(TIniFile("zobalu.ini", ini.Text()));
    for (std::size_t i = 0; i < before.size(); ++i) {
        Check(unchanged[i].exists == before[i].exists && unchanged[i].text == before[i].text);
        Check(unchanged[i].number == before[i].number);
    }

    // The program's own save (the last Bluetooth port) changes that value alone.
    ini.WriteString(kBluetoothSection, kComPortKey, "/dev/ttyUSB0");
    const TIniFile again("zobalu.ini", ini.Text());
    Check(again.ReadString(kBluetoothSection, kComPortKey, "") == "/dev/ttyUSB0");
    const std::vector<TValue> after = Values(again);
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (IsComPort(i)) continue;
        Check(after[i].exists == before[i].exists && after[i].text == before[i].text);
    }
    return 0;
}
