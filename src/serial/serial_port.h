#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "serial/serial_layer.h"

// The serial-port component: the one way the windows talk to a serial port. It opens and closes
// the port, sends text, and reads received text line by line up to EndString, or whatever waits
// when EndString is empty.
//
// Reception is event-driven: while the port is open, a reader thread waits for input and hands
// over to the user-interface thread, which calls OnRxData; the handler then calls ReadData once.
// The reader thread never reads the port itself.
//
// Everything but the reader thread runs on the user-interface thread. Never close a port from its
// own OnRxData: closing waits for the reader thread, which waits for that handler to return.
// Closing from a timer or from another port's handler is fine.

// Bit rates, in this order; BaudRateValue gives the number.
enum TBaudRate {
    br___110,
    br___300,
    br___600,
    br__1200,
    br__2400,
    br__4800,
    br__9600,
    br_14400,
    br_19200,
    br_38400,
    br_56000,
    br_57600,
    br115200,
    br128000,
    br230400,
    br256000,
    br460800,
    br921600
};
enum TDataBits { db8bits, db7bits, db6bits, db5bits };
enum TParity { pNone, pOdd, pEven, pMark, pSpace };
enum TStopBits { sbOne, sbOneAndHalf, sbTwo };
enum TFlowControl { fcNone, fcXonXoff, fcHardware };

// What each setting means on the line.
int BaudRateValue(TBaudRate rate);
int DataBitsValue(TDataBits bits);
char ParityChar(TParity parity);
int StopBitsCode(TStopBits stop);

class TSerialPort;

// Waits for input on its owner's port and hands over to the user-interface thread, one hand-over
// at a time. Created at each open, freed at each close.
class TSerialReadThread : public QThread {
    Q_OBJECT
public:
    using QThread::QThread;

    // The stop request, written by the user-interface thread, seen at the top of the next pass.
    std::atomic<bool> MustDie{false};
    TSerialPort* Owner = nullptr;
    // Set when the loop has ended, whatever ended it; closing waits for it.
    std::atomic<bool> Terminated{false};
    // True while a hand-over waits for (or runs on) the user-interface thread.
    std::atomic<bool> HandingOver{false};

protected:
    void run() override { Execute(); }
    void Execute();
};

class TSerialPort : public QObject {
    Q_OBJECT
public:
    // Raised on the user-interface thread, with the port as sender, each time input arrives.
    using TRxDataEvent = std::function<void(TSerialPort* Sender)>;
    using TStatusEvent = std::function<void(TSerialPort* Sender, THookSerialReason Reason,
                                            const std::string& Value)>;

    explicit TSerialPort(QObject* owner = nullptr);
    ~TSerialPort() override;

    // Hands OnStatus (when assigned) to the layer, then opens. Raises ESerialError "Error: can
    // not open device <path>" when the port cannot be opened; Active then stays false. Nothing
    // on a port already open.
    void Open();
    // Nothing on a closed port.
    void Close();

    // One received line without EndString, or everything waiting when EndString is empty, or an
    // empty text. Never blocks. Raises ESerialError "Serial Com Port Error: Error: can not read
    // from a closed port." on a closed port.
    std::string ReadData();
    // Sends s unchanged; returns its length whether or not it was sent (a closed port sends
    // nothing).
    int WriteData(const std::string& s);

    bool Active() const { return FActive; }
    // Bytes of lines too long to be lines that ReadData dropped (see SerialLayer::kMaxLineBytes).
    std::uint64_t DroppedBytes() const { return FSynSer->DroppedBytes(); }
    // True opens (without handing OnStatus down), false closes.
    void SetActive(bool value);

    // Line settings: applied at open, and at once when the port is open.
    TBaudRate BaudRate() const { return FBaudRate; }
    void SetBaudRate(TBaudRate value);
    TDataBits DataBits() const { return FDataBits; }
    void SetDataBits(TDataBits value);
    TParity Parity() const { return FParity; }
    void SetParity(TParity value);
    TStopBits StopBits() const { return FStopBits; }
    void SetStopBits(TStopBits value);
    TFlowControl FlowControl() const { return FFlowControl; }
    void SetFlowControl(TFlowControl value);

    SerialLayer& SynSer() { return *FSynSer; }
    const SerialLayer& SynSer() const { return *FSynSer; }

    // The port the next open uses; changing it leaves an open port alone.
    const std::string& Device() const { return FDevice; }
    void SetDevice(std::string value) { FDevice = std::move(value); }

    // Unassigned (empty) by default.
    const TRxDataEvent& OnRxData() const { return FOnRxData; }
    void SetOnRxData(TRxDataEvent handler) { FOnRxData = std::move(handler); }
    const TStatusEvent& OnStatus() const { return FOnStatus; }
    void SetOnStatus(TStatusEvent handler) { FOnStatus = std::move(handler); }

    const std::string& Version() const { return FVersion; }
    void SetVersion(std::string value) { FVersion = std::move(value); }

    // Used by the next ReadData, on the bytes already held too. Any time, open or closed.
    const std::string& EndString() const { return FEndString; }
    void SetEndString(std::string value);

    // The running reader thread; none while closed.
    TSerialReadThread* ReadThread() const { return FReadThread.get(); }

private:
    friend class TSerialReadThread;

    // What the reader learns from a hand-over.
    struct THandOver {
        bool again = false;   // a whole line is still there: hand over again without waiting
        bool failed = false;  // OnRxData raised: the reader stops
    };
    // Runs OnRxData on the user-interface thread for the reader.
    THandOver CallEvent();

    void DeviceOpen();
    void DeviceClose();
    void Reconfigure();
    [[noreturn]] static void ComException(const std::string& text);

    bool FActive = false;
    TBaudRate FBaudRate = br115200;
    TDataBits FDataBits = db8bits;
    TParity FParity = pNone;
    TFlowControl FFlowControl = fcNone;
    TStopBits FStopBits = sbOne;
    bool FSoftflow = false;
    bool FHardflow = false;
    std::unique_ptr<SerialLayer> FSynSer;
    std::string FDevice;
    TRxDataEvent FOnRxData;
    TStatusEvent FOnStatus;
    std::string FVersion;
    std::string FEndString;
    std::unique_ptr<TSerialReadThread> FReadThread;
    bool FInHandOver = false;
    bool FClosing = false;
};
