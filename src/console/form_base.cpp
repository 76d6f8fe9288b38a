#include "console/form_base.h"

#include "app/call_trace.h"

#include <QLabel>

#include "serial/serial_port_list.h"

TForm_Base::TForm_Base(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_Base");
    setWindowTitle(QString::fromStdString(FCaptionText));

    SerialPortList = new TSerialPortList(this);
    SerialPortList->setObjectName("SerialPortList");
    SerialPortList->SetDetectNativePort(false);
    SerialPortList->SetDetectFTDI(true);
    SerialPortList->SetDetectCPX(true);
    SerialPortList->SetDetectBluetooth(false);
    SerialPortList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SerialPortList->hide();

    auto label = [this](const char* name, const QString& caption) {
        auto* control = new QLabel(caption, this);
        control->setObjectName(name);
        return control;
    };
    Label_DeviceType = label("Label_DeviceType", QString());
    Label_DeviceConnected = label("Label_DeviceConnected", QString());
    Label_BoardId = label("Label_BoardId", QStringLiteral("xxxx-xxxx"));
    Label_BoardId->hide();
    Label_Mission = label("Label_Mission", QString());
    Label_Preparation = label("Label_Preparation", QString());
}

void TForm_Base::EnterMissionPhase() { TraceCall("EnterMissionPhase"); }

void TForm_Base::EnterPreparationPhase() { TraceCall("EnterPreparationPhase"); }

void TForm_Base::RestoreWindowPositions() { TraceCall("RestoreWindowPositions"); }

void TForm_Base::SaveWindowPositions() { TraceCall("SaveWindowPositions"); }
