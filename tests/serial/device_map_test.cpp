// The serial device map read from sysfs, and the selection of ports from it by kind.
#include "serial/device_map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/fake_device_map.h"

namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Keeps only the device paths, in the map's order, so a test can check which nodes were found
// without depending on the value name each one got.
std::vector<std::string> DataOf(const std::vector<SerialDeviceEntry>& entries) {
    std::vector<std::string> data;
    for (const auto& entry : entries) data.push_back(entry.data);
    return data;
}

// ---------------------------------------------------------------------------------------------
// Reading the map

struct PortKindCase {
    const char* label;
    // Builds the fake tree for one case; ttyName is then used to look up the expected device path,
    // and valueName is the exact name the single entry must carry.
    std::function<void(FakeDeviceMap&)> add;
    const char* ttyName;
    const char* valueName;
};

class DeviceMapKind : public ::testing::TestWithParam<PortKindCase> {};

// The two 8250 cases differ only in the extra "port" argument and the number passed, and both must
// still yield the same Serial name.
TEST_P(DeviceMapKind, PortIsNamedByItsDriverTagAndPointsAtItsDeviceNode) {
    const PortKindCase& c = GetParam();
    FakeDeviceMap fake;
    c.add(fake);

    // A lone port gets index 0 of its kind whatever number its tty name carries: ttyUSB3 becomes
    // VCP0 and ttyS2 becomes Serial0, so the suffix counts ports of a kind rather than copying the
    // tty number.
    EXPECT_THAT(ReadSerialDeviceMap(fake.Root()),
                ElementsAre(SerialDeviceEntry{c.valueName, fake.DevPath(c.ttyName)}));
}

// Each label becomes the test name suffix, so labels must be unique and made only of letters,
// digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, DeviceMapKind,
    ::testing::Values(
        PortKindCase{"Cp210x", [](FakeDeviceMap& f) { f.AddCp210x("ttyUSB0"); }, "ttyUSB0",
                     "\\Device\\Silabser0"},
        PortKindCase{"Ftdi", [](FakeDeviceMap& f) { f.AddFtdi("ttyUSB3"); }, "ttyUSB3",
                     "\\Device\\VCP0"},
        PortKindCase{"Uart8250", [](FakeDeviceMap& f) { f.AddNative8250("ttyS1", 4); }, "ttyS1",
                     "\\Device\\Serial0"},
        PortKindCase{"UartOnSerialCorePortDriver",
                     [](FakeDeviceMap& f) { f.AddNative8250("ttyS2", 14, {}, "port"); }, "ttyS2",
                     "\\Device\\Serial0"},
        PortKindCase{"Rfcomm", [](FakeDeviceMap& f) { f.AddBluetooth("rfcomm0"); }, "rfcomm0",
                     "\\Device\\BthModem0"}),
    [](const auto& info) { return std::string(info.param.label); });

struct NotAPortCase {
    const char* label;
    std::function<void(FakeDeviceMap&)> add;
};

class DeviceMapNotAPort : public ::testing::TestWithParam<NotAPortCase> {};

TEST_P(DeviceMapNotAPort, TtyIsLeftOut) {
    FakeDeviceMap fake;
    GetParam().add(fake);

    // Each tree holds a tty yet must give an empty map: a virtual console or pseudo-terminal, an
    // 8250 node given zero or no type file, and a node bound to a driver the map does not list.
    EXPECT_THAT(ReadSerialDeviceMap(fake.Root()), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    TtysWithoutAPort, DeviceMapNotAPort,
    ::testing::Values(
        NotAPortCase{"VirtualConsole", [](FakeDeviceMap& f) { f.AddVirtual("tty1"); }},
        NotAPortCase{"PseudoTerminalMaster", [](FakeDeviceMap& f) { f.AddVirtual("ptmx"); }},
        NotAPortCase{"Uart8250WithoutHardware",
                     [](FakeDeviceMap& f) { f.AddNative8250("ttyS3", 0); }},
        NotAPortCase{"SerialCorePortWithoutHardware",
                     [](FakeDeviceMap& f) { f.AddNative8250("ttyS3", 0, {}, "port"); }},
        NotAPortCase{"Uart8250WithoutTypeFile",
                     [](FakeDeviceMap& f) { f.AddNativeWithoutType("ttyS3"); }},
        NotAPortCase{"AdapterOfAnotherDriver",
                     [](FakeDeviceMap& f) { f.AddWithDriver("ttyACM0", "cdc_acm"); }}),
    [](const auto& info) { return std::string(info.param.label); });

// Mixes cases from both suites in one tree: the four virtual ttys, ttyS1, ttyS2 and ttyACM0 must
// drop out, leaving exactly four entries, in any order.
TEST(DeviceMap, MachineWithManyTtysListsEachRealPortOnce) {
    FakeDeviceMap fake;
    fake.AddVirtual("console");
    fake.AddVirtual("tty0");
    fake.AddVirtual("tty1");
    fake.AddVirtual("ptmx");
    fake.AddNative8250("ttyS0", 4);
    fake.AddNative8250("ttyS1", 0);
    fake.AddNative8250("ttyS2", 0);
    fake.AddCp210x("ttyUSB0");
    fake.AddFtdi("ttyUSB1");
    fake.AddWithDriver("ttyACM0", "cdc_acm");
    fake.AddBluetooth("rfcomm0");

    EXPECT_THAT(DataOf(ReadSerialDeviceMap(fake.Root())),
                UnorderedElementsAre(fake.DevPath("ttyS0"), fake.DevPath("ttyUSB0"),
                                     fake.DevPath("ttyUSB1"), fake.DevPath("rfcomm0")));
}

TEST(DeviceMap, PortsOfOneKindGetDistinctValueNames) {
    FakeDeviceMap fake;
    fake.AddCp210x("ttyUSB0");
    fake.AddFtdi("ttyUSB1");
    fake.AddCp210x("ttyUSB2");
    fake.AddFtdi("ttyUSB3");

    // Multisets keep duplicates, so two ports given the same name would appear twice and fail the
    // match instead of collapsing into one.
    std::multiset<std::string> cpxNames, ftdiNames;
    for (const auto& entry : ReadSerialDeviceMap(fake.Root())) {
        // Entries are sorted into kinds by device path because the numbers within a kind may come
        // in either order; interleaving the kinds checks that each keeps its own count from 0.
        if (entry.data == fake.DevPath("ttyUSB0") || entry.data == fake.DevPath("ttyUSB2"))
            cpxNames.insert(entry.valueName);
        else
            ftdiNames.insert(entry.valueName);
    }
    EXPECT_THAT(cpxNames, UnorderedElementsAre("\\Device\\Silabser0", "\\Device\\Silabser1"));
    EXPECT_THAT(ftdiNames, UnorderedElementsAre("\\Device\\VCP0", "\\Device\\VCP1"));
}

TEST(DeviceMap, DevicePathLeadsToTheNodePlacedUnderTheRoot) {
    FakeDeviceMap fake;
    fake.AddCp210x("ttyUSB0", "/dev/null");

    const auto entries = ReadSerialDeviceMap(fake.Root());

    ASSERT_EQ(entries.size(), 1u);
    // canonical resolves the path and any links along it, so the entry may name a node under the
    // fake root as long as it leads to /dev/null.
    EXPECT_EQ(std::filesystem::canonical(entries[0].data), "/dev/null");
}

TEST(DeviceMap, RootWithTrailingSlashGivesTheSameDevicePaths) {
    FakeDeviceMap fake;
    fake.AddFtdi("ttyUSB0");
    fake.AddBluetooth("rfcomm1");

    // Whole entries are compared, so a doubled separator in a device path, or any change in value
    // names, would fail.
    EXPECT_EQ(ReadSerialDeviceMap(fake.Root() + "/"), ReadSerialDeviceMap(fake.Root()));
}

TEST(DeviceMap, MissingOrEmptyTreeGivesNoPortAndNoError) {
    FakeDeviceMap emptyRoot;
    const std::vector<std::string> roots = {emptyRoot.Root() + "/does-not-exist",
                                            emptyRoot.Root() + "/dev", emptyRoot.Root()};
    for (const auto& root : roots) {
        SCOPED_TRACE(root);
        // Pre-filled with a dummy entry so the emptiness check proves the call returned an empty
        // vector; EXPECT_NO_THROW alone would not show that.
        std::vector<SerialDeviceEntry> entries{{"x", "y"}};
        EXPECT_NO_THROW(entries = ReadSerialDeviceMap(root));
        EXPECT_THAT(entries, IsEmpty());
    }
}

TEST(DeviceMap, MachineMapNamesKnownTtysUnderDev) {
    // Runs against the real machine, so the ports are unknown; it only requires the no-argument
    // call to match reading from "/", and every entry to name a /dev node listed in
    // /sys/class/tty.
    const auto entries = ReadSerialDeviceMap();

    EXPECT_EQ(entries, ReadSerialDeviceMap("/"));
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.valueName + " " + entry.data);
        // rfind at position 0 only matches at the start, making this a prefix test; the ASSERT
        // stops this entry before substr(5) strips the five characters of "/dev/".
        ASSERT_EQ(entry.data.rfind("/dev/", 0), 0u);
        const std::string ttyName = entry.data.substr(5);
        EXPECT_TRUE(std::filesystem::exists("/sys/class/tty/" + ttyName));
    }
}

// ---------------------------------------------------------------------------------------------
// Selecting ports

const SerialPortKinds kAllKinds{true, true, true, true};

TEST(SelectSerialPorts, PortsComeGroupedNativeThenCp210xThenFtdiThenBluetooth) {
    const std::vector<SerialDeviceEntry> entries = {
        {"\\Device\\BthModem0", "COM9"}, {"\\Device\\VCP0", "COM3"},
        {"\\Device\\Silabser0", "COM5"}, {"\\Device\\Serial0", "COM1"},
        {"\\Device\\Stn0", "COM2"},      {"\\Device\\Silabser1", "COM4"},
        {"\\Device\\Serial1", "COM7"},
    };

    // Groups keep input order rather than sorting names: Serial0, Stn0 and Serial1 give COM1,
    // COM2, COM7, and Silabser0 before Silabser1 gives COM5 then COM4.
    EXPECT_THAT(SelectSerialPorts(entries, kAllKinds),
                ElementsAre("COM1", "COM2", "COM7", "COM5", "COM4", "COM3", "COM9"));
}

TEST(SelectSerialPorts, Cp210xOnHigherPortComesBeforeFtdi) {
    const std::vector<SerialDeviceEntry> entries = {{"\\Device\\VCP0", "COM3"},
                                                    {"\\Device\\Silabser0", "COM5"}};

    // The flags are, in order, native, Cp210x, FTDI and Bluetooth, as the SelectByKind cases show;
    // COM5 leads despite its higher number because Cp210x precedes FTDI.
    EXPECT_THAT(SelectSerialPorts(entries, {false, true, true, false}),
                ElementsAre("COM5", "COM3"));
}

struct KindsCase {
    const char* label;
    SerialPortKinds kinds;
    std::vector<std::string> expected;
};

class SelectByKind : public ::testing::TestWithParam<KindsCase> {};

TEST_P(SelectByKind, OnlyAdmittedKindsAreListed) {
    const std::vector<SerialDeviceEntry> entries = {
        {"\\Device\\BthModem0", "COM9"}, {"\\Device\\VCP0", "COM3"},
        {"\\Device\\Silabser0", "COM5"}, {"\\Device\\Serial0", "COM1"},
        {"\\Device\\Stn0", "COM2"},
    };

    // Whole vectors are compared: with the native flag alone both Serial0 and Stn0 appear, in
    // input order, and with no flag the result is empty.
    EXPECT_EQ(SelectSerialPorts(entries, GetParam().kinds), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, SelectByKind,
    ::testing::Values(KindsCase{"NativeAlone", {true, false, false, false}, {"COM1", "COM2"}},
                      KindsCase{"Cp210xAlone", {false, true, false, false}, {"COM5"}},
                      KindsCase{"FtdiAlone", {false, false, true, false}, {"COM3"}},
                      KindsCase{"BluetoothAlone", {false, false, false, true}, {"COM9"}},
                      KindsCase{"NoKind", {false, false, false, false}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

struct ValueNameCase {
    std::string valueName;
    bool admitted;
};

TEST(SelectSerialPorts, TagIsCharactersNineToElevenComparedExactly) {
    const ValueNameCase cases[] = {
        {"\\Device\\Serial0", true},
        {"\\Device\\Ser", true},  // exactly 11 characters
        {"\\Device\\Stn3", true},
        {"\\Device\\Sil", true},
        {"\\Device\\VCP12", true},
        {"\\Device\\BthModem7", true},
        {"\\Device\\Se", false},  // 10 characters: the piece is
                                  // "Se"
        {"\\Device\\S", false},
        {"\\Device\\", false},
        {"", false},
        {"\\Device\\serial0", false},
        {"\\Device\\SILABSER0", false},
        {"\\Device\\vcp0", false},
        {"\\Device\\bthModem0", false},
        {"\\Device\\USBSER000", false},
        {"Serial0", false},
        {"\\Dev\\Serial0", false},
        {"\\Device\\\\Serial0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.valueName);
        // "\Device\" is eight characters, so the tag follows it: "\Dev\Serial0" puts "ial" there
        // and "\Device\\Serial0" puts "\Se", both refused, while "Serial0" has no ninth character.
        const auto ports = SelectSerialPorts({{c.valueName, "COM1"}}, kAllKinds);
        if (c.admitted)
            EXPECT_THAT(ports, ElementsAre("COM1"));
        else
            EXPECT_THAT(ports, IsEmpty());
    }
}

struct DataCase {
    std::string data;
    std::string port;
};

TEST(SelectSerialPorts, DataIsCutAtItsFirstZeroCharacter) {
    // The s suffix builds std::string values that keep embedded zeros; a plain char array would
    // already end at the first zero and leave the cut untested.
    const DataCase cases[] = {
        {"COM3", "COM3"},
        {"COM3\0"s, "COM3"},
        {"COM3\0junk\0more"s, "COM3"},
        {"\0COM3"s, ""},
        {"/dev/ttyUSB0\0"s, "/dev/ttyUSB0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        // "\0COM3" gives an empty port name that is still listed, so cutting to nothing does not
        // drop the entry.
        EXPECT_THAT(SelectSerialPorts({{"\\Device\\VCP0", c.data}}, kAllKinds),
                    ElementsAre(c.port));
    }
}

}  // namespace
