#include "measures/form_8measures.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "app/call_trace.h"
#include "serial/serial_port.h"
#include "serial/serial_port_list.h"

TForm_8Measures::TForm_8Measures(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_8Measures");
    setWindowTitle(QString::fromUtf8("ZOBALU - Mesures"));

    SerialPortList_Ext = new TSerialPortList(this);
    SerialPortList_Ext->setObjectName("SerialPortList_Ext");
    SerialPortList_Ext->SetDetectNativePort(true);
    SerialPortList_Ext->SetDetectFTDI(true);
    SerialPortList_Ext->SetDetectCPX(true);
    SerialPortList_Ext->SetDetectBluetooth(false);

    SerialPort_Ext = new TSerialPort(this);
    SerialPort_Ext->setObjectName("SerialPort_Ext");

    Button_Mesure = new QPushButton(QStringLiteral("Mesurer"), this);
    Button_Mesure->setObjectName("Button_Mesure");
    Button_Mesure->setEnabled(false);

    Memo_ExternSerialData = new QPlainTextEdit(this);
    Memo_ExternSerialData->setObjectName("Memo_ExternSerialData");
    Memo_ExternSerialData->setReadOnly(true);
}

void TForm_8Measures::ProgramBoardMeasures() {
    TraceCall("Form_8Measures.ProgramBoardMeasures");
}

void TForm_8Measures::BuildChannelControls() {
    TraceCall("Form_8Measures.BuildChannelControls");
}

void TForm_8Measures::ResetGraphs() {
    TraceCall("ResetGraphs");
}

void TForm_8Measures::BuildGraphs() {
    TraceCall("BuildGraphs");
}

void TForm_8Measures::SetMissionLayout() {
    TraceCall("SetMissionLayout");
}

void TForm_8Measures::SetPreparationLayout() {
    TraceCall("SetPreparationLayout");
}

void TForm_8Measures::FormActivate() {
    TraceCall("Form_8Measures.FormActivate");
}

void TForm_8Measures::ApplyChannelColors() { TraceCall("Form_8Measures.ApplyChannelColors"); }

void TForm_8Measures::AddMeasureFrame(const std::string& measurePart) {
    TraceCall("Form_8Measures.AddMeasureFrame");
    FLastMeasurePart = measurePart;
}
