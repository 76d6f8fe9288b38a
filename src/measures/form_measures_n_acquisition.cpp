// The rocket measure window: the raw acquisition over its own port, the record file and its
// export.

#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTime>
#include <QTimer>
#include <chrono>
#include <exception>
#include <string>
#include <vector>

#include "app/call_trace.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/forms.h"
#include "app/pause.h"
#include "console/form_base.h"
#include "console/recording_rules.h"
#include "console/station_protocol.h"
#include "measures/form_measures_n.h"
#include "measures/rocket_raw_reader.h"
#include "measures/rocket_record.h"
#include "serial/serial_layer.h"
#include "serial/serial_port.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"

namespace {

// How long the read loop waits for a packet before it lets the window repaint and handle the
// user's clicks.
constexpr std::chrono::milliseconds kPumpSlice(10);

std::string ShortDateText() {
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
}

// The user's long time format without its time zone (hours, minutes and seconds).
std::string LongTimeText() {
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return QTime::currentTime().toString(format.trimmed()).toStdString();
}

}  // namespace

void TForm_Measures_n::HandOverStationLink() {
    TSerialPort* port = Form_Base->SerialPort;
    if (!port->Active()) return;
    try {
        port->WriteData(StationCommand::StartStream());
    } catch (const std::exception&) {
        // The station may still stream; the raw port finds out.
    }
    Pause(200);
    port->Close();
}

void TForm_Measures_n::RunAcquisition() {
    TraceCall("Form_Measures_n.RunAcquisition");
    // A record asked for after the close of the application began (a restart) never starts.
    if (FExitRequested) return;
    TForm_Base* base = Form_Base;
    FAcquisitionRunning = true;
    struct TRunning {
        TForm_Measures_n* form;
        ~TRunning() {
            form->FAcquisitionRunning = false;
            form->ShowChannelCountLock();
        }
    } running{this};
    // From here a pause or a stop ends the acquisition: one clicked while the station link is
    // closed for the hand-over (its close lets clicks through) is honoured, not lost.
    base->FAcquiring = true;
    ShowChannelCountLock();
    if (base->FRocketRecState == lsPaused) {
        // Resume: record, buffer and chart go on where they were.
        HandOverStationLink();
    } else if (base->FRocketRecState == lsIdle) {
        base->FRecordNumber += 1;
        FRecordFileName = RecordFilePath(base->FDataStem, base->FRecordNumber, ".bin");
        FBufferIndex = 0;
        base->FFramesReceived = 0;
        base->Label_TramesRecues->setText(QStringLiteral("00000"));
        Image_CleanCurvesClick();
        std::vector<std::string> names;
        for (int k = 1; k <= FUsedChannelCount && k <= kMaxColumns; ++k)
            names.push_back(FNameLabels[k] ? FNameLabels[k]->text().toStdString() : std::string());
        StoreRecordBytes(FBuffer.get(), FBufferIndex,
                         RocketRecordHeader(names, ShortDateText(), LongTimeText()));
        HandOverStationLink();
    }
    Pause(1000);

    FRawPort = std::make_unique<SerialLayer>();
    FRawBytesRead = 0;
    FRawLargestBacklog = 0;
    bool reading = false;
    try {
        // Paused or stopped during the hand-over: no loop; what the pause or stop did stands.
        if (base->FAcquiring) {
            FRawPort->Open(base->FPortName);
            if (!FRawPort->HandleValid())
                throw ESerialError("Error: can not open device " + base->FPortName);
            // A pseudo-terminal keeps its own line settings: what the driver refuses is no error.
            FRawPort->Configure(115200, 8, 'N', 0, false, false);
            base->Timer_StatisticsModCONT->start();
            FSkipFirstPacket = true;
            reading = true;
            switch (FUsedChannelCount) {
                case 1:
                    ReadRawChannels1();
                    break;
                case 2:
                    ReadRawChannels2();
                    break;
                case 3:
                    ReadRawChannels3();
                    break;
                case 4:
                    ReadRawChannels4();
                    break;
                case 5:
                    ReadRawChannels5();
                    break;
                case 6:
                    ReadRawChannels6();
                    break;
                case 7:
                    ReadRawChannels7();
                    break;
                case 8:
                    ReadRawChannels8();
                    break;
                default:
                    break;
            }
        }
    } catch (const std::exception&) {
        // An acquisition that never read is not running.
        if (!reading) base->FAcquiring = false;
        ShowMessage(QStringLiteral("Ouverture ComPort impossible..."), this);
    }
    FRawPort->Close();
    FRawPort.reset();
    Pause(1000);

    // Back to the command link; the answer to "$#%" is not wanted.
    base->FLinkState = lsIgnore;
    base->SerialPort->Open();
    Pause(200);
    base->SerialPort->WriteData(StationCommand::BackToCommandLink());
    if (FExitRequested) {
        // The application closed meanwhile: the station, back from its raw stream, leaves the
        // link as at any close.
        Pause(200);
        base->SerialPort->WriteData(StationCommand::Quit());
        base->SerialPort->Close();
        return;
    }
    base->Button_RSSIRequest->setEnabled(true);
}

void TForm_Measures_n::EndAcquisitionForExit() {
    TForm_Base* base = Form_Base;
    if (Form_Start->FProjectType != "Fusee") return;
    if (base->FAcquiring || base->FRocketRecState == lsPaused) base->Image_StopActivateClick();
    // The close runs inside the acquisition's message pumping: the acquisition ends after it.
    if (FAcquisitionRunning) FExitRequested = true;
}

void TForm_Measures_n::ReadRawChannels1() {
    ReadRawLoop(*RawReadRule(1));
}
void TForm_Measures_n::ReadRawChannels2() {
    ReadRawLoop(*RawReadRule(2));
}
void TForm_Measures_n::ReadRawChannels3() {
    ReadRawLoop(*RawReadRule(3));
}
void TForm_Measures_n::ReadRawChannels4() {
    ReadRawLoop(*RawReadRule(4));
}
void TForm_Measures_n::ReadRawChannels5() {
    ReadRawLoop(*RawReadRule(5));
}
void TForm_Measures_n::ReadRawChannels6() {
    ReadRawLoop(*RawReadRule(6));
}
void TForm_Measures_n::ReadRawChannels7() {
    ReadRawLoop(*RawReadRule(7));
}
void TForm_Measures_n::ReadRawChannels8() {
    ReadRawLoop(*RawReadRule(8));
}

void TForm_Measures_n::ReadRawLoop(const TRawReadRule& rule) {
    TForm_Base* base = Form_Base;
    // The port is drained on a thread of its own, so that a repaint that takes its time cannot
    // make the driver drop bytes; packets are taken here in arrival order.
    TRawPacketReader reader(*FRawPort, std::chrono::milliseconds(FSilenceTimeoutMs));
    reader.Start();
    auto keepFigures = [&] {
        FRawBytesRead = static_cast<long long>(reader.BytesRead());
        FRawLargestBacklog = static_cast<long long>(reader.LargestBacklog());
    };
    int counter = rule.FirstDisplayCounter;
    TRawPacketReader::TTaken taken;
    while (base->FAcquiring) {
        reader.Take(taken, kPumpSlice);
        bool full = false;
        for (const std::string& piece : taken.pieces) {
            if (!AcceptRawPacket(piece, rule, FSkipFirstPacket)) continue;
            if (!StoreRawPacket(FBuffer.get(), FBufferIndex, piece, rule.Channels)) {
                full = true;
                break;
            }
            ++base->FFramesReceived;
            if (++counter >= 20) {
                ShowRawPacket(piece, rule);
                counter = 0;
            }
        }
        if (full) {
            // A packet that does not fit ends the record as the once-a-second memory check
            // does: stopped and saved, told, and a new record started after this one.
            keepFigures();
            reader.Stop();
            base->StopAtMemoryLimit();
            break;
        }
        if (taken.ended) {
            keepFigures();
            reader.Stop();
            base->FAcquiring = false;
            base->Image_StopActivateClick();
            ShowMessage(QString::fromUtf8("Données non reçues !"), this);
            break;
        }
        // Clicks (pause, stop), timers (memory gauge) and repaints run here.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    keepFigures();
}

void TForm_Measures_n::ShowRawPacket(const std::string& piece, const TRawReadRule& rule) {
    for (int j = 1; j <= rule.Channels; ++j) {
        const int millivolts = LiveMillivolts(RawChannelValue(piece, j), rule.Rounded);
        if (FValueLabels[j]) FValueLabels[j]->setText(QString::number(millivolts));
        if (FSeries[j]) FSeries[j]->append(FPlotX, millivolts);
    }
    if (FPlotX >= 1000) {
        FPlotX = 0;
        for (int j = 1; j <= rule.Channels; ++j)
            if (FSeries[j]) FSeries[j]->clear();
    } else {
        FPlotX += 20;
    }
}

void TForm_Measures_n::SaveRecordFile() {
    TraceCall("Form_Measures_n.SaveRecordFile");
    // The record closes: its count may change again.
    TrackBar_Channels->setEnabled(true);
    if (FRecordFileName.empty()) return;
    try {
        WriteRecordFile(FRecordFileName, FBuffer.get(), FBufferIndex);
    } catch (const EInOutError& error) {
        // Exporting now would export an older file of the same name, or fail: the record stays
        // in memory until the next one starts, and the user is told.
        ShowMessage(QString::fromUtf8("Le fichier d'enregistrement n'a pas pu être écrit.\r\n") +
                        QString::fromStdString(error.what()),
                    this);
        return;
    }
    ExportRecordCsv(FRecordFileName);
}

void TForm_Measures_n::ExportRecordCsv(const std::string& path) {
    // The file is read back into the record buffer (it holds the same bytes) and walked there.
    const long long size = ReadRecordFile(path, FBuffer.get());
    FBufferIndex = size;
    WriteRecordExport(RecordCsvPath(path),
                      std::string_view(FBuffer.get(), static_cast<std::size_t>(size)));
}
