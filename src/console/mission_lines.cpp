#include "console/mission_lines.h"

#include <QColor>
#include <QDateTime>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStringEncoder>
#include <QTimer>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "console/recording_file.h"
#include "console/recording_folders.h"
#include "console/recording_rules.h"
#include "map/form_localisation.h"
#include "measures/form_8measures.h"
#include "serial/serial_port.h"
#include "workspace/text_helpers.h"

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// A recording file takes lines only while it is open: between a pause and the close a second
// later, or when no file could be opened, a line is received and counted but not written.
bool Writable(const std::unique_ptr<TRecordingFile>& file) {
    return file && file->IsOpen();
}

void SetPanelColour(QWidget* panel, const QColor& colour) {
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
}

// How a GPS line's flight state shows in altitude-message mode.
struct TFlightStateLook {
    char state;
    const char* caption;       // of Label_NextSMSChrono
    QLineSeries* greenSeries;  // the reference line passed, turned green; none for the others
    QColor background;         // of Chart_Altitude and Panel_GSM
};

void ShowFlightState(char state) {
    TForm_localisation* map = Form_localisation;
    const TFlightStateLook looks[] = {
        {'!', "En Vol", nullptr, QColor(219, 255, 255)},
        {'*', "SMS OK", map->LineSeries_SendSMS, QColor(205, 254, 208)},
        {'+', "+10000", map->LineSeries_Level1, QColor(255, 255, 204)},
        {'_', "Au Sol", nullptr, QColor(255, 217, 179)},
    };
    for (const TFlightStateLook& look : looks) {
        if (look.state != state) continue;
        Form_Base->Label_NextSMSChrono->setText(QString::fromUtf8(look.caption));
        if (look.greenSeries) look.greenSeries->setColor(QColor(0, 255, 0));
        map->SetAltitudeChartBackColor(look.background);
        SetPanelColour(Form_Base->Panel_GSM, look.background);
        return;
    }
}

void HandleMeasureLine(const std::string& line) {
    TForm_Base* base = Form_Base;
    base->ShowRSSI(FrameRssi(line));
    base->FLastFrameTime = QDateTime::currentDateTime();
    const std::string measurePart = MeasurePart(line);
    Form_localisation->Label_GPSTime->setText(Q(FrameTimeText(line)));
    if (!MeasureSeparatorsOk(line)) return;

    base->FGoodFrame = true;
    if (base->FSmsInProgress) {
        base->Label_NextSMSChrono->setText(base->FSmsSent < base->FSmsTotal
                                               ? QStringLiteral("en prep.")
                                               : QString::fromUtf8("Terminé!"));
        base->FSmsInProgress = false;
    }
    if (Writable(base->FDataFile)) base->FDataFile->WriteLine(DataJournalLine(line));
    Form_8Measures->AddMeasureFrame(measurePart);
}

void HandleGpsLine(const std::string& line) {
    if (!GpsLineAccepted(line)) return;
    TForm_Base* base = Form_Base;
    if (AltiSMSActive) {
        if (const auto state = FlightStateChar(line)) ShowFlightState(*state);
    }
    Form_localisation->FLastGPSFrame = line;
    // Whatever the index: past the map's capacity the map keeps its newest points, while the
    // track file below keeps every line of the flight.
    Form_localisation->AddGPSPoint(line, base->FGpsIndex);
    if (Writable(base->FGpsFile)) base->FGpsFile->WriteLine(GpsTrackLine(line));
    base->FGoodFrame = true;
    ++base->FGpsIndex;
}

void HandleSmsLine(const std::string& line) {
    TForm_Base* base = Form_Base;
    const std::string number = SmsNumberText(line);
    base->Label_SMSSent->setText(Q(number));
    base->FSmsSent = SmsNumber(line);
    base->Label_NextSMSChrono->setText(QStringLiteral("En cours"));
    base->FGoodFrame = true;
    base->FSmsInProgress = true;
    // Started once and left running: restarting it at every line would hold its tick off for
    // as long as messages come closer than its interval, and their windows would pile up.
    if (base->Timer_NodalSMS && !base->Timer_NodalSMS->isActive()) base->Timer_NodalSMS->start();

    // Not modal: the mission goes on behind it, and Timer_NodalSMS closes the last one.
    auto* box = new QMessageBox(
        QMessageBox::Information, QStringLiteral("Information"),
        QString::fromUtf8("SMS n°") + Q(number) + QString::fromUtf8(" en cours d'envoi"),
        QMessageBox::Ok, base);
    box->setObjectName("SmsDialog");
    box->setModal(false);
    box->setAttribute(Qt::WA_DeleteOnClose);
    base->FSmsDialog = box;
    box->show();
}

void ShowExternData(const std::string& payload) {
    const std::string shown =
        Form_8Measures->FExternDataAsText == 1 ? payload : BytesToHex(payload);
    Form_8Measures->Memo_ExternSerialData->appendPlainText(Q(shown));
}

void HandleExtLine(const std::string& line) {
    if (!Form_8Measures->FUseExternSerial) return;
    TForm_Base* base = Form_Base;
    base->FGoodFrame = true;
    const std::string payload = ExtPayload(line);
    if (IsNoExtDataPayload(payload)) return;
    if (base->FExtPortOpen) Form_8Measures->SerialPort_Ext->WriteData(payload);
    if (Form_8Measures->FShowExternData) ShowExternData(payload);
    if (Writable(base->FExtDataFile)) base->FExtDataFile->Write(payload);
}

// The test of the external serial data sends to a device that expects the single-byte text of
// a French system: Latin-1 (characters it lacks become "?").
std::string ToSingleByte(const std::string& utf8) {
    QStringEncoder encoder(QStringConverter::Latin1);
    const QByteArray bytes = encoder.encode(QString::fromUtf8(utf8));
    return bytes.toStdString();
}

}  // namespace

void HandleFrameLine(const std::string& line) {
    TraceCall("HandleFrameLine");
    switch (line.size() >= 2 ? line[1] : '\0') {
        case 'M':
            HandleMeasureLine(line);
            break;
        case 'G':
            HandleGpsLine(line);
            break;
        case 'S':
            HandleSmsLine(line);
            break;
        case 'X':
            HandleExtLine(line);
            break;
        default:
            // No known kind: written nowhere, but it still takes its place, as a bad frame, in
            // the reception rate.
            break;
    }
    if (Form_Base->FGoodFrame) ++Form_Base->FFramesReceived;
    Form_Base->UpdateReceptionRate();
}

void HandleTestMeasureLine(const std::string& line) {
    TraceCall("HandleTestMeasureLine");
    TForm_Base* base = Form_Base;
    base->FLastFrameTime = QDateTime::currentDateTime();
    const std::string measurePart = MeasurePart(line);
    if (!MeasureSeparatorsOk(line)) return;
    base->FGoodFrame = true;
    Form_8Measures->AddMeasureFrame(measurePart);
    ++base->FFramesReceived;
}

void HandleExtSerialLine(const std::string& line) {
    TraceCall("HandleExtSerialLine");
    const std::string payload = ExtTestPayload(line);
    TSerialPort* port = Form_8Measures->SerialPort_Ext;
    if (port->Active()) port->WriteData(ToSingleByte(payload));
    ShowExternData(payload);
}
