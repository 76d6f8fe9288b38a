#pragma once

#include <QWidget>
#include <string>

#include "console/console_types.h"
#include "workspace/workspace_types.h"

class QLabel;
class TSerialPortList;

// The main window of an open project, a bar across the top of the screen. Its behaviour arrives with its own work; for now it exists with its caption,
// created at start-up like every window of the application.
class TForm_Base : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Base(QWidget* parent = nullptr);

    // Loading operations; each traces its call so the loading order can be checked.
    void EnterMissionPhase();
    void EnterPreparationPhase();
    void RestoreWindowPositions();
    void SaveWindowPositions();

    // Base caption; an open project adds its type and name after it.
    std::string FCaptionText = "ZOBALU - ";

    // Ports of the USB adapters and Bluetooth links; the connection buttons refresh it.
    TSerialPortList* SerialPortList;

    int FProjectDialogMode = pdmOpen;  // TProjectDialogMode, set by the start window
    int FDeviceKind = dkNone;          // TDeviceKind
    int FLinkMedium = lmNone;          // TLinkMedium
    int FPhase = mpPreparation;        // TMissionPhase

    QLabel* Label_DeviceType;
    QLabel* Label_DeviceConnected;
    QLabel* Label_BoardId;
    QLabel* Label_Mission;
    QLabel* Label_Preparation;
};
