#pragma once

#include <QWidget>
#include <string>

class TSerialPortList;

// The main window of an open project, a bar across the top of the screen. Its behaviour arrives with its own work; for now it exists with its caption,
// created at start-up like every window of the application.
class TForm_Base : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Base(QWidget* parent = nullptr);

    // Base caption; an open project adds its type and name after it.
    std::string FCaptionText = "ZOBALU - ";

    // Ports of the USB adapters and Bluetooth links; the connection buttons refresh it.
    TSerialPortList* SerialPortList;
};
