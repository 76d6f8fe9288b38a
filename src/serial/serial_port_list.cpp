#include "serial/serial_port_list.h"

#include <utility>

namespace {

// Shared by every list; user-interface thread only, like the lists themselves.
std::string& SharedRoot() {
    static std::string root = "/";
    return root;
}

TSerialPortList::TDeviceSource& SharedSource() {
    static TSerialPortList::TDeviceSource source;
    return source;
}

}  // namespace

TSerialPortList::TSerialPortList(QWidget* parent) : QComboBox(parent) {
    // Editable so that Text can hold a remembered port or a message that is not an item, and so
    // that a port missing from the map can still be typed in.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this](int) { emit clicked(this); });
}

void TSerialPortList::UpdatePortList() {
    // Clearing the items empties the edit text too; a list that finds nothing must leave the
    // caller's text where it was.
    const QString previousText = Text();
    clear();

    SerialPortKinds kinds;
    kinds.native = FDetectNativePort;
    kinds.cpx = FDetectCPX;
    kinds.ftdi = FDetectFTDI;
    kinds.bluetooth = FDetectBluetooth;
    for (const auto& port : SelectSerialPorts(ReadDevices(), kinds))
        addItem(QString::fromStdString(port));

    if (count() > 0)
        SetText(itemText(0));
    else
        SetText(previousText);
}

QString TSerialPortList::Text() const {
    return currentText();
}

void TSerialPortList::SetText(const QString& text) {
    const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) setCurrentIndex(index);
    setEditText(text);
}

QStringList TSerialPortList::Items() const {
    QStringList items;
    items.reserve(count());
    for (int i = 0; i < count(); ++i) items << itemText(i);
    return items;
}

void TSerialPortList::SetDeviceMapRoot(std::string root) {
    SharedRoot() = std::move(root);
}

std::string TSerialPortList::DeviceMapRoot() {
    return SharedRoot();
}

void TSerialPortList::SetDeviceSource(TDeviceSource source) {
    SharedSource() = std::move(source);
}

void TSerialPortList::SetInstanceDeviceSource(TDeviceSource source) {
    FInstanceSource = std::move(source);
}

std::vector<SerialDeviceEntry> TSerialPortList::ReadDevices() const {
    if (FInstanceSource) return FInstanceSource();
    if (SharedSource()) return SharedSource()();
    return ReadSerialDeviceMap(SharedRoot());
}
