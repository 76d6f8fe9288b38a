// The port list combo box: which ports it lists, in which order, and what becomes of its text.
#include "serial/serial_port_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "support/fake_device_map.h"

namespace {

using namespace std::string_literals;

// Wraps QString::fromStdString so expected device paths built as std::string compare directly
// against the list's QStrings.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A machine with one port of each kind among ttys that are not ports.
void AddOnePortOfEachKind(FakeDeviceMap& fake) {
    fake.AddVirtual("tty0");
    fake.AddVirtual("ptmx");
    fake.AddNative8250("ttyS0", 4);
    fake.AddNative8250("ttyS1", 0);
    fake.AddCp210x("ttyUSB0");
    fake.AddFtdi("ttyUSB1");
    fake.AddBluetooth("rfcomm0");
}

// Every test starts and ends with the shared device map settings at their defaults, and finds
// its list by name in a window, as the windows' callers do.
class SerialPortListTest : public ::testing::Test {
protected:
    // Points the shared map root at this test's fake and clears the shared source, so the list
    // reads the fake map. The list is parented to FWindow, which deletes it under Qt's
    // parent-child ownership.
    void SetUp() override {
        TSerialPortList::SetDeviceMapRoot(FFake.Root());
        // An empty source means "read the device map": the shared-source test below expects a list
        // made after clearing it to list the four mapped ports again.
        TSerialPortList::SetDeviceSource({});
        auto* list = new TSerialPortList(&FWindow);
        list->setObjectName("SerialPortList");
    }
    void TearDown() override {
        // Both settings are static and outlive the test, so they go back to their defaults here or
        // later tests would read a removed fake map.
        TSerialPortList::SetDeviceMapRoot("/");
        TSerialPortList::SetDeviceSource({});
    }

    // Looks the list up by object name in the window, as callers do. This dereferences without a
    // null check, so it relies on SetUp having created and named the list.
    TSerialPortList& List() { return *FWindow.findChild<TSerialPortList*>("SerialPortList"); }

    // Sets all four detection flags in one call. The flags affect only the next UpdatePortList,
    // not the items already listed.
    void SetFlags(bool native, bool cpx, bool ftdi, bool bluetooth) {
        List().SetDetectNativePort(native);
        List().SetDetectCPX(cpx);
        List().SetDetectFTDI(ftdi);
        List().SetDetectBluetooth(bluetooth);
    }

    // Sends press and release synchronously, so the widget has handled the key before the call
    // returns. Key 0 with text inserts that text as typed characters.
    void PressKey(QWidget* target, int key, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    }

    // Declared before FWindow, so it is destroyed after the window and its list, and the map
    // exists for the list's whole life.
    FakeDeviceMap FFake;
    QWidget FWindow;
};

TEST_F(SerialPortListTest, NewListAdmitsEveryKindAndHoldsNoPortYet) {
    AddOnePortOfEachKind(FFake);

    EXPECT_TRUE(List().DetectNativePort());
    EXPECT_TRUE(List().DetectCPX());
    EXPECT_TRUE(List().DetectFTDI());
    EXPECT_TRUE(List().DetectBluetooth());
    // Construction alone lists nothing; items appear only after UpdatePortList.
    EXPECT_EQ(List().count(), 0);
}

TEST_F(SerialPortListTest, Cp210xAdapterIsListedBeforeFtdiAdapterAndBecomesTheText) {
    // ttyUSB0 is the FTDI adapter and ttyUSB1 the CP210x, so the expected order below differs from
    // name order. This proves the order comes from the kind.
    FFake.AddFtdi("ttyUSB0");
    FFake.AddCp210x("ttyUSB1");
    SetFlags(false, true, true, false);

    List().UpdatePortList();

    EXPECT_EQ(List().Items(),
              QStringList({Q(FFake.DevPath("ttyUSB1")), Q(FFake.DevPath("ttyUSB0"))}));
    // After an update the first item becomes the text.
    EXPECT_EQ(List().Text(), Q(FFake.DevPath("ttyUSB1")));
}

TEST_F(SerialPortListTest, AllKindsAreListedNativeThenCp210xThenFtdiThenBluetooth) {
    AddOnePortOfEachKind(FFake);

    List().UpdatePortList();

    EXPECT_EQ(List().Items(),
              QStringList({Q(FFake.DevPath("ttyS0")), Q(FFake.DevPath("ttyUSB0")),
                           Q(FFake.DevPath("ttyUSB1")), Q(FFake.DevPath("rfcomm0"))}));
    // The first item (the native port) becomes the text.
    EXPECT_EQ(List().Text(), Q(FFake.DevPath("ttyS0")));
}

// One case per kind: only that kind's flag is set, and ttyName is the one device expected in the
// list.
struct FlagCase {
    const char* label;
    bool native, cpx, ftdi, bluetooth;
    const char* ttyName;
};

class SerialPortListFlag : public SerialPortListTest,
                           public ::testing::WithParamInterface<FlagCase> {};

// Loads all kinds every time, so each case also shows that the other three flags exclude their
// ports.
TEST_P(SerialPortListFlag, FlagAloneAdmitsOnlyItsKind) {
    const FlagCase& c = GetParam();
    AddOnePortOfEachKind(FFake);
    SetFlags(c.native, c.cpx, c.ftdi, c.bluetooth);

    List().UpdatePortList();

    EXPECT_EQ(List().Items(), QStringList({Q(FFake.DevPath(c.ttyName))}));
    EXPECT_EQ(List().Text(), Q(FFake.DevPath(c.ttyName)));
}

// The lambda names each instance by its label, giving test names such as
// EachFlag/SerialPortListFlag.Native/0.
INSTANTIATE_TEST_SUITE_P(EachFlag, SerialPortListFlag,
                         ::testing::Values(FlagCase{"Native", true, false, false, false, "ttyS0"},
                                           FlagCase{"Cpx", false, true, false, false, "ttyUSB0"},
                                           FlagCase{"Ftdi", false, false, true, false, "ttyUSB1"},
                                           FlagCase{"Bluetooth", false, false, false, true,
                                                    "rfcomm0"}),
                         [](const auto& info) { return std::string(info.param.label); });

// An update that finds nothing clears the items but keeps whatever text the caller set, such as an
// earlier message.
TEST_F(SerialPortListTest, NoPortFoundEmptiesTheListButLeavesTheText) {
    struct Case {
        const char* label;
        bool ports;  // one port of each kind on the machine
        bool flags;  // every kind admitted
        bool filledBefore;
    };
    const Case cases[] = {
        {"all flags false", true, false, false},
        {"all flags false after a filled list", true, false, true},
        {"machine without a port", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case uses its own fake map and re-points the shared root at it. TearDown restores
        // the root afterwards.
        FakeDeviceMap fake;
        if (c.ports) AddOnePortOfEachKind(fake);
        TSerialPortList::SetDeviceMapRoot(fake.Root());
        // Admits every kind first, so the "filled before" case really fills the list before its
        // flags are turned off.
        SetFlags(true, true, true, true);
        // Clears items left by the previous case so each case starts empty.
        List().clear();
        if (c.filledBefore) List().UpdatePortList();
        // The text is set after any fill and before the empty update, so the final check shows
        // that update leaves it unchanged.
        List().SetText("Matériel non trouvé.");
        SetFlags(c.flags, c.flags, c.flags, c.flags);

        List().UpdatePortList();

        EXPECT_EQ(List().count(), 0);
        EXPECT_EQ(List().Text(), "Matériel non trouvé.");
    }
}

// ttyS2 gets 0 plus the extra arguments {} and "port", and is still expected to be left out.
TEST_F(SerialPortListTest, PtyAndUartWithoutHardwareAreNotListed) {
    FFake.AddVirtual("ptmx");
    FFake.AddVirtual("tty1");
    FFake.AddNative8250("ttyS1", 0);
    FFake.AddNative8250("ttyS2", 0, {}, "port");
    // The text survives an update that finds nothing, even when it is not a device path.
    List().SetText("COM7");

    List().UpdatePortList();

    EXPECT_EQ(List().count(), 0);
    EXPECT_EQ(List().Text(), "COM7");
}

// The second update replaces the items rather than appending, so the count stays at 4 and the
// order is unchanged.
TEST_F(SerialPortListTest, UpdatingTwiceGivesTheSameList) {
    AddOnePortOfEachKind(FFake);
    List().UpdatePortList();
    const QStringList first = List().Items();

    List().UpdatePortList();

    EXPECT_EQ(first.size(), 4);
    EXPECT_EQ(List().Items(), first);
}

TEST_F(SerialPortListTest, ChangingAFlagTakesEffectAtTheNextUpdateOnly) {
    AddOnePortOfEachKind(FFake);
    List().UpdatePortList();
    const QStringList before = List().Items();

    // The setter changes only the flag. The items change at the next UpdatePortList.
    List().SetDetectCPX(false);

    EXPECT_FALSE(List().DetectCPX());
    EXPECT_EQ(List().Items(), before);
    List().UpdatePortList();
    EXPECT_FALSE(List().Items().contains(Q(FFake.DevPath("ttyUSB0"))));
    EXPECT_EQ(List().count(), before.size() - 1);
}

TEST_F(SerialPortListTest, ListShowsThePortsSelectedFromAnyDeviceSource) {
    // A per-list source takes the place of the device map for this list only. Three of the five
    // entries are kept, and COM5 is cut at its embedded zero byte. The expected order (COM1, COM5,
    // COM3) is not the entry order, so the list sorts the entries itself.
    List().SetInstanceDeviceSource([] {
        return std::vector<SerialDeviceEntry>{
            {"\\Device\\VCP0", "COM3"},
            {"\\Device\\Se", "COM9"},
            {"\\Device\\serial1", "COM8"},
            {"\\Device\\Stn0", "COM1"},
            {"\\Device\\Silabser0", "COM5\0garbage"s},
        };
    });

    List().UpdatePortList();

    EXPECT_EQ(List().Items(), QStringList({"COM1", "COM5", "COM3"}));
    EXPECT_EQ(List().Text(), "COM1");
}

TEST_F(SerialPortListTest, ListReadsTheSharedRootWhenUpdatedAndOwnSourceGoesFirst) {
    // A second list on the stack, not parented to the window, used to compare shared and per-list
    // settings.
    TSerialPortList other;
    FakeDeviceMap later;
    later.AddCp210x("ttyUSB4");
    // The root is changed after the fixture's list was built, and that list still lists ttyUSB4.
    // So the root is read at update time, not at construction.
    TSerialPortList::SetDeviceMapRoot(later.Root());
    other.SetInstanceDeviceSource([] {
        return std::vector<SerialDeviceEntry>{{"\\Device\\VCP0", "COM3"}};
    });

    List().UpdatePortList();
    other.UpdatePortList();

    EXPECT_EQ(List().Items(), QStringList({Q(later.DevPath("ttyUSB4"))}));
    // The other list's own source wins over the shared root.
    EXPECT_EQ(other.Items(), QStringList({"COM3"}));
}

TEST_F(SerialPortListTest, SharedDeviceSourceReplacesTheMapForEveryList) {
    AddOnePortOfEachKind(FFake);
    TSerialPortList other;
    // A shared source applies to every list, including the fixture's list that already had the
    // fake map.
    TSerialPortList::SetDeviceSource([] {
        return std::vector<SerialDeviceEntry>{{"\\Device\\BthModem0", "COM9"}};
    });

    List().UpdatePortList();
    other.UpdatePortList();
    TSerialPortList::SetDeviceSource({});
    TSerialPortList third;
    third.UpdatePortList();

    EXPECT_EQ(List().Items(), QStringList({"COM9"}));
    EXPECT_EQ(other.Items(), QStringList({"COM9"}));
    // After the shared source is cleared, a new list reads the map again and finds the four ports.
    EXPECT_EQ(third.count(), 4);
}

TEST_F(SerialPortListTest, CallerCanSetTextToAMessageOrToARememberedPort) {
    AddOnePortOfEachKind(FFake);
    List().UpdatePortList();
    const QStringList items = List().Items();

    // A text that matches no item is allowed and leaves the items unchanged.
    List().SetText("Pas de Bluetooth");
    EXPECT_EQ(List().Text(), "Pas de Bluetooth");
    EXPECT_EQ(List().Items(), items);

    List().SetText(items[2]);
    EXPECT_EQ(List().Text(), items[2]);
    // Setting the text to an item's value also selects that item: index 2 here.
    EXPECT_EQ(List().currentIndex(), 2);
}

TEST_F(SerialPortListTest, TypedPortBecomesTheTextWithoutJoiningTheItems) {
    AddOnePortOfEachKind(FFake);
    List().UpdatePortList();
    const QStringList items = List().Items();
    QLineEdit* edit = List().lineEdit();
    ASSERT_NE(edit, nullptr);

    // Selects all the current text so the typed characters replace it rather than append to it.
    edit->selectAll();
    for (const QChar ch : QString("/dev/ttyACM0")) PressKey(edit, 0, QString(ch));
    PressKey(edit, Qt::Key_Return);

    EXPECT_EQ(List().Text(), "/dev/ttyACM0");
    // Return commits the typed path as the text but does not add it as an item.
    EXPECT_EQ(List().Items(), items);
}

TEST_F(SerialPortListTest, PickingAnItemClicksButUpdatingDoesNot) {
    AddOnePortOfEachKind(FFake);
    int clicks = 0;
    QObject* sender = nullptr;
    // The slot records how many times the signal fires and the object it carries.
    QObject::connect(&List(), &TSerialPortList::clicked, [&](QObject* s) {
        ++clicks;
        sender = s;
    });

    List().UpdatePortList();
    // Filling the list by UpdatePortList emits no clicked signal.
    EXPECT_EQ(clicks, 0);

    // Down moves from item 0 to item 1 as a user pick, which emits clicked once with the list
    // itself as the sender.
    PressKey(&List(), Qt::Key_Down);

    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, &List());
    EXPECT_EQ(List().Text(), List().Items().at(1));
}

TEST_F(SerialPortListTest, ListedCp210xPortOpensThePseudoTerminalBehindIt) {
    int master = -1, slave = -1;
    // openpty writes the slave's path here. Passing nullptr for the termios and window size leaves
    // them at their defaults.
    char slaveName[256] = {};
    ASSERT_EQ(openpty(&master, &slave, slaveName, nullptr, nullptr), 0);
    // The fake CP210x adapter is given the pty slave's path, so the listed device leads to a real
    // terminal.
    FFake.AddCp210x("ttyUSB0", slaveName);
    FFake.AddVirtual("pts");  // the pty itself is no port
    SetFlags(false, true, true, false);

    List().UpdatePortList();
    ASSERT_EQ(List().count(), 1);
    // O_NOCTTY keeps the pty from becoming the test process's controlling terminal.
    const int port = ::open(List().Text().toStdString().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(port, 0);
    ASSERT_EQ(::write(port, "$#%", 3), 3);
    char received[8] = {};
    // Bytes written to the slave side come out of the master side.
    const ssize_t n = ::read(master, received, sizeof received);

    // n can be -1 on a failed read, so it is clamped to 0 before it is used as a length.
    EXPECT_EQ(std::string(received, n > 0 ? n : 0), "$#%");
    ::close(port);
    ::close(slave);
    ::close(master);
}

}  // namespace
