#include "console/form_base.h"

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
}
