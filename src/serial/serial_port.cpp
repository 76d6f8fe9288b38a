#include "serial/serial_port.h"

#include <QCoreApplication>
#include <exception>

#include "app/application.h"

namespace {

// Longest single wait of the reader: it sees a stop request at the latest after this.
constexpr int kWaitSliceMs = 2000;
constexpr unsigned kReaderStackBytes = 5000000;

}  // namespace

int BaudRateValue(TBaudRate rate) {
    static constexpr int kValues[] = {110,    300,    600,    1200,   2400,   4800,
                                      9600,   14400,  19200,  38400,  56000,  57600,
                                      115200, 128000, 230400, 256000, 460800, 921600};
    return kValues[rate];
}

int DataBitsValue(TDataBits bits) {
    static constexpr int kValues[] = {8, 7, 6, 5};
    return kValues[bits];
}

char ParityChar(TParity parity) {
    static constexpr char kValues[] = {'N', 'O', 'E', 'M', 'S'};
    return kValues[parity];
}

int StopBitsCode(TStopBits stop) {
    return static_cast<int>(stop);
}

void TSerialReadThread::Execute() {
    bool again = false;
    while (!MustDie) {
        if (!again) {
            if (!Owner->SynSer().WaitForNewInput(kWaitSliceMs)) continue;
            if (MustDie) break;
        }
        // Synchronous: at most one OnRxData per port, and it never runs beside other
        // user-interface code. The result is written on the user-interface thread and read here
        // only after the blocking call has returned.
        TSerialPort::THandOver result;
        HandingOver = true;
        QMetaObject::invokeMethod(
            Owner, [this, &result] { result = Owner->CallEvent(); }, Qt::BlockingQueuedConnection);
        HandingOver = false;
        if (result.failed) break;
        again = result.again;
    }
    Terminated = true;
}

TSerialPort::TSerialPort(QObject* owner)
    : QObject(owner),
      FSynSer(std::make_unique<SerialLayer>()),
      FDevice("COM1"),
      FVersion(SerialLayer::Version()) {}

TSerialPort::~TSerialPort() {
    Close();
}

void TSerialPort::Open() {
    if (FOnStatus) {
        FSynSer->SetOnStatus(
            [this, handler = FOnStatus](THookSerialReason reason, const std::string& value) {
                handler(this, reason, value);
            });
    }
    SetActive(true);
}

void TSerialPort::Close() {
    SetActive(false);
}

void TSerialPort::SetActive(bool value) {
    if (value == FActive) return;
    if (value) {
        DeviceOpen();  // raises: Active stays false
    } else {
        // Closing runs the event loop while the reader stops; a close asked from in there (a
        // timer, a hand-over's handler) must not close again underneath.
        if (FClosing) return;
        FClosing = true;
        DeviceClose();
        FClosing = false;
    }
    FActive = value;
}

void TSerialPort::DeviceOpen() {
    FSynSer->Open(FDevice);
    if (!FSynSer->HandleValid()) {
        throw ESerialError("Error: can not open device " + FSynSer->DevicePath());
    }
    Reconfigure();
    FReadThread = std::make_unique<TSerialReadThread>();
    FReadThread->Owner = this;
    FReadThread->MustDie = false;
    FReadThread->setStackSize(kReaderStackBytes);
    FReadThread->start();
}

void TSerialPort::DeviceClose() {
    if (FSynSer->HandleValid()) {
        FSynSer->Flush();
        FSynSer->Purge();
    }
    if (FReadThread) {
        FReadThread->MustDie = true;
        // Cuts the reader's current wait short, so closing does not last a whole wait slice.
        FSynSer->WakeReader();
        // A hand-over already waiting for this thread runs here (its ReadData finds the input
        // purged); only then can the reader see the stop request.
        while (!FReadThread->Terminated) QCoreApplication::processEvents();
        FReadThread->wait();
        FReadThread.reset();
    }
    if (FSynSer->HandleValid()) {
        FSynSer->Flush();
        FSynSer->Close();
    }
}

void TSerialPort::Reconfigure() {
    FSynSer->Configure(BaudRateValue(FBaudRate), DataBitsValue(FDataBits), ParityChar(FParity),
                       StopBitsCode(FStopBits), FSoftflow, FHardflow);
}

TSerialPort::THandOver TSerialPort::CallEvent() {
    THandOver result;
    // Unassigned: nobody will read, so new bytes are awaited rather than handed over in a loop.
    if (!FOnRxData) return result;
    const std::uint64_t consumed_before = FSynSer->ConsumedBytes();
    FInHandOver = true;
    try {
        FOnRxData(this);
    } catch (const std::exception& error) {
        // Never let it unwind through the event loop: report it as any unhandled error, and stop
        // the reader, as the port's owner can no longer be trusted to read.
        FInHandOver = false;
        ReportUnhandledError(error.what());
        result.failed = true;
        return result;
    } catch (...) {
        FInHandOver = false;
        ReportUnhandledError("Erreur inconnue");
        result.failed = true;
        return result;
    }
    FInHandOver = false;
    // Again at once only when this hand-over took something out and more is ready: two lines
    // that came together give two hand-overs, while a handler that reads nothing, or a partial
    // line, waits for new bytes instead of being called in a loop.
    result.again = FSynSer->HandleValid() && FSynSer->ConsumedBytes() != consumed_before &&
                   (FSynSer->HasCompleteLine(FEndString) || FSynSer->BytesWaiting() > 0);
    return result;
}

std::string TSerialPort::ReadData() {
    std::string result;
    if (!FSynSer->HandleValid()) ComException("Error: can not read from a closed port.");
    if (!FEndString.empty()) {
        result = FSynSer->RecvTerminated(0, FEndString);
    } else {
        result = FSynSer->RecvPacket(0);
    }
    return result;
}

int TSerialPort::WriteData(const std::string& s) {
    const int result = static_cast<int>(s.size());
    FSynSer->Send(s);
    return result;
}

void TSerialPort::ComException(const std::string& text) {
    throw ESerialError("Serial Com Port Error: " + text);
}

void TSerialPort::SetBaudRate(TBaudRate value) {
    FBaudRate = value;
    if (FSynSer->HandleValid()) Reconfigure();
}

void TSerialPort::SetDataBits(TDataBits value) {
    FDataBits = value;
    if (FSynSer->HandleValid()) Reconfigure();
}

void TSerialPort::SetParity(TParity value) {
    FParity = value;
    if (FSynSer->HandleValid()) Reconfigure();
}

void TSerialPort::SetStopBits(TStopBits value) {
    FStopBits = value;
    if (FSynSer->HandleValid()) Reconfigure();
}

void TSerialPort::SetFlowControl(TFlowControl value) {
    FSoftflow = value == fcXonXoff;
    FHardflow = value == fcHardware;
    if (FSynSer->HandleValid()) Reconfigure();
    FFlowControl = value;
}

void TSerialPort::SetEndString(std::string value) {
    FEndString = std::move(value);
    // Lines already held may now be whole; the reader waits only for new bytes, so tell it.
    // Inside a hand-over the reader looks again by itself when the handler returns.
    if (FReadThread && !FInHandOver && FSynSer->HasCompleteLine(FEndString)) {
        FSynSer->WakeReader();
    }
}
