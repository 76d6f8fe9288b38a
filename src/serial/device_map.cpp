#include "serial/device_map.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace fs = std::filesystem;

namespace {

enum class PortKind { Native, Cpx, Ftdi, Bluetooth };

// Driver tags as Windows names the devices of each kind; characters 9 to 11 of the full name
// (after "\Device\") are what the port list looks at.
const char* DevicePrefix(PortKind kind) {
    switch (kind) {
        case PortKind::Native:
            return "\\Device\\Serial";
        case PortKind::Cpx:
            return "\\Device\\Silabser";
        case PortKind::Ftdi:
            return "\\Device\\VCP";
        case PortKind::Bluetooth:
            return "\\Device\\BthModem";
    }
    return "";
}

// Name of the driver bound to a tty: the last component of its device/driver link. Empty for a
// tty with no device behind it (virtual console, pseudo-terminal, rfcomm).
std::string DriverName(const fs::path& ttyEntry) {
    const fs::path link = ttyEntry / "device" / "driver";
    std::error_code ec;
    fs::path target = fs::read_symlink(link, ec);
    if (ec) {
        // Not a link (a copied tree, say): what it resolves to still names the driver.
        target = fs::canonical(link, ec);
        if (ec) return {};
    }
    return target.filename().string();
}

// The UART type the serial core reports in the tty's "type" file; 0 (unknown) is what the 8250
// driver shows for the ttyS entries it creates whether or not a UART answers there.
std::optional<long> UartType(const fs::path& ttyEntry) {
    std::ifstream in(ttyEntry / "type");
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    long value = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + text.size();
    const auto [ptr, err] = std::from_chars(begin, end, value);
    if (err != std::errc() || ptr == begin) return std::nullopt;
    return value;
}

std::optional<PortKind> KindOf(const fs::path& ttyEntry, const std::string& ttyName) {
    if (ttyName.rfind("rfcomm", 0) == 0) return PortKind::Bluetooth;
    const std::string driver = DriverName(ttyEntry);
    if (driver == "cp210x") return PortKind::Cpx;
    if (driver == "ftdi_sio") return PortKind::Ftdi;
    if (driver == "serial8250" || driver == "port") {
        // Newer kernels bind every serial-core port to the "port" driver; either way only a port
        // with a real UART type is worth offering.
        const auto type = UartType(ttyEntry);
        if (type && *type != 0) return PortKind::Native;
    }
    return std::nullopt;
}

std::vector<SerialDeviceEntry> ReadMap(const std::string& root) {
    std::vector<SerialDeviceEntry> entries;
    const fs::path rootPath(root);
    std::error_code ec;
    fs::directory_iterator it(rootPath / "sys" / "class" / "tty", ec);
    if (ec) return entries;
    int counts[4] = {0, 0, 0, 0};
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::path ttyEntry = it->path();
        const std::string ttyName = ttyEntry.filename().string();
        const auto kind = KindOf(ttyEntry, ttyName);
        if (!kind) continue;
        const int number = counts[static_cast<int>(*kind)]++;
        entries.push_back(
            {DevicePrefix(*kind) + std::to_string(number), (rootPath / "dev" / ttyName).string()});
    }
    return entries;
}

// Characters 9 to 11 of a value name, or the shorter piece that is there.
std::string_view Tag(const std::string& valueName) {
    if (valueName.size() <= 8) return {};
    return std::string_view(valueName).substr(8, 3);
}

}  // namespace

std::vector<SerialDeviceEntry> ReadSerialDeviceMap(const std::string& root) {
    // The list is only ever offered to the user; a tree that cannot be read means no ports.
    try {
        return ReadMap(root);
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<std::string> SelectSerialPorts(const std::vector<SerialDeviceEntry>& entries,
                                           const SerialPortKinds& kinds) {
    std::vector<std::string> ports;
    auto pass = [&](bool enabled, auto admits) {
        if (!enabled) return;
        for (const auto& entry : entries) {
            if (!admits(Tag(entry.valueName))) continue;
            // Registry string data may carry its terminating zero and more behind it.
            ports.push_back(entry.data.substr(0, entry.data.find('\0')));
        }
    };
    pass(kinds.native, [](std::string_view tag) { return tag == "Ser" || tag == "Stn"; });
    pass(kinds.cpx, [](std::string_view tag) { return tag == "Sil"; });
    pass(kinds.ftdi, [](std::string_view tag) { return tag == "VCP"; });
    pass(kinds.bluetooth, [](std::string_view tag) { return tag == "Bth"; });
    return ports;
}
