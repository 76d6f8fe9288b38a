#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "serial/device_map.h"

// A combo box listing the serial ports of the machine, filtered by the kind of driver behind each
// (native UART, CP210x, FTDI, Bluetooth). The list is rebuilt only by UpdatePortList, from the
// serial device map; nothing is probed or opened.
//
// Text: the box is editable, so Text is free text. UpdatePortList sets it to the first port it
// finds and leaves it alone when it finds none; callers set it to a remembered port or to a
// message ("Matériel non trouvé."), and the user may type a port the map does not know. Typed
// text is never added to the items.
class TSerialPortList : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool DetectNativePort READ DetectNativePort WRITE SetDetectNativePort)
    Q_PROPERTY(bool DetectFTDI READ DetectFTDI WRITE SetDetectFTDI)
    Q_PROPERTY(bool DetectCPX READ DetectCPX WRITE SetDetectCPX)
    Q_PROPERTY(bool DetectBluetooth READ DetectBluetooth WRITE SetDetectBluetooth)
    Q_PROPERTY(QString Text READ Text WRITE SetText)

public:
    // Where the (value name, data) pairs of the device map come from.
    using TDeviceSource = std::function<std::vector<SerialDeviceEntry>()>;

    explicit TSerialPortList(QWidget* parent = nullptr);

    // Which kinds the next UpdatePortList admits; all true after creation. Setting a flag only
    // stores it.
    bool DetectNativePort() const { return FDetectNativePort; }
    void SetDetectNativePort(bool value) { FDetectNativePort = value; }
    bool DetectFTDI() const { return FDetectFTDI; }
    void SetDetectFTDI(bool value) { FDetectFTDI = value; }
    bool DetectCPX() const { return FDetectCPX; }
    void SetDetectCPX(bool value) { FDetectCPX = value; }
    bool DetectBluetooth() const { return FDetectBluetooth; }
    void SetDetectBluetooth(bool value) { FDetectBluetooth = value; }

    // Rebuilds the items from the device map by the four flags (native, CP210x, FTDI, Bluetooth
    // passes, in that order) and, when there is at least one, makes the first one the Text.
    void UpdatePortList();

    // The chosen port, or whatever a caller or the user put there. Setting the text of an item
    // also selects that item.
    QString Text() const;
    void SetText(const QString& text);

    // The port names, in list order.
    QStringList Items() const;

    // The file-system root whose sysfs every list reads ("/" by default). Tests point it at a
    // fake tree.
    static void SetDeviceMapRoot(std::string root);
    static std::string DeviceMapRoot();

    // Replaces the device map for every list; an empty source goes back to reading the map at
    // DeviceMapRoot().
    static void SetDeviceSource(TDeviceSource source);

    // Replaces the device map for this list only, ahead of the shared source; empty to drop it.
    void SetInstanceDeviceSource(TDeviceSource source);

signals:
    // The user picked an item from the drop-down (not emitted by UpdatePortList or SetText).
    void clicked(QObject* sender);

private:
    std::vector<SerialDeviceEntry> ReadDevices() const;

    bool FDetectNativePort = true;
    bool FDetectFTDI = true;
    bool FDetectCPX = true;
    bool FDetectBluetooth = true;
    TDeviceSource FInstanceSource;
};
