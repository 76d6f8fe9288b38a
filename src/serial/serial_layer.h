#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

// The serial layer: one serial port driven through POSIX termios, with the operations the serial
// component builds on (open, line settings, send, time-out reads that hold back what they do not
// return, wait for input, flush, purge, close).
//
// Nothing here throws: a failed open leaves the handle invalid, a failed write or setting is
// dropped. The component decides what to report. Bytes are plain std::string, byte for byte
// (zero bytes and bytes above 127 included).
//
// Threads: every operation runs on the thread that owns the port (the user-interface thread),
// except WaitForNewInput, which the reader thread calls while the port is open, and WakeReader,
// which any thread may call. The held-back bytes are touched by the owning thread only.

// Status reasons a layer reports to its status hook.
enum THookSerialReason {
    HR_SerialClose,
    HR_Connect,
    HR_CanRead,
    HR_CanWrite,
    HR_ReadCount,
    HR_WriteCount,
    HR_Wait
};

// The status hook: reason and a value text (the device path for HR_Connect and HR_SerialClose).
using THookSerialStatus = std::function<void(THookSerialReason reason, const std::string& value)>;

// The error the serial component raises ("Error: can not open device ...", "Serial Com Port
// Error: ..."). The layer itself never throws it.
class ESerialError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct termios;

// The line settings of Configure, apart from the bit rate, applied to `settings`: raw mode
// (cfmakeraw), receiver on, modem lines ignored, then data bits (5 to 8), parity ('N', 'O',
// 'E', 'M' mark, 'S' space), stop code (0 one, 1 one and a half, 2 two) and the two flow flags.
void ApplyLineSettings(termios& settings, int data_bits, char parity, int stop, bool softflow,
                       bool hardflow);

class SerialLayer {
public:
    SerialLayer();
    ~SerialLayer();
    SerialLayer(const SerialLayer&) = delete;
    SerialLayer& operator=(const SerialLayer&) = delete;

    // Opens the device for reading and writing, without making it the controlling terminal and
    // without blocking, and takes it exclusively. A port already open is closed first. On
    // failure (missing, busy, not a terminal) the handle stays invalid; the path is kept anyway.
    void Open(const std::string& device);
    bool HandleValid() const { return fd_ >= 0; }
    int Handle() const { return fd_; }
    // The device path the last Open tried (used as given: on Linux a port is named by its path).
    const std::string& DevicePath() const { return device_; }

    // Applies the bit rate and ApplyLineSettings to the open port. Returns whether the driver
    // took them all (a pseudo-terminal, for one, keeps 8 bits and no parity whatever is asked).
    bool Configure(int baud, int data_bits, char parity, int stop, bool softflow, bool hardflow);
    // The bit rate the driver reports for the open port; 0 when closed.
    int ActualBaudRate() const;

    // Writes every byte, waiting while the driver's queue is full. Gives up silently on a closed
    // port, on a write error (device gone), or when no byte could leave for SendStallLimit ms.
    void Send(const std::string& data);
    void SetSendStallLimit(int milliseconds) { send_stall_limit_ms_ = milliseconds; }
    int SendStallLimit() const { return send_stall_limit_ms_; }

    // The text before the first terminator, which is dropped; what follows stays held for the
    // next read. Without a whole terminator after timeout_ms (0: look once), returns an empty text
    // and keeps everything. The terminator may arrive split over several pieces. An empty
    // terminator returns an empty text (read what is waiting with RecvPacket instead).
    //
    // A line longer than kMaxLineBytes is never returned: once that many bytes are held without
    // a terminator they are dropped (all but the few a split terminator may begin in), and so is
    // the rest of that line up to and including its terminator, each byte counted in
    // DroppedBytes. A zero time-out read takes at most about kMaxPullBytes from the port, so a
    // sender that never stops cannot hold its caller.
    std::string RecvTerminated(int timeout_ms, const std::string& terminator);
    // Far above any line the devices send (a few hundred bytes at most).
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;
    // Bytes read from the port in one go at most, so that a sender that never pauses cannot keep
    // a zero-time-out read (on the user-interface thread) busy.
    static constexpr std::size_t kMaxPullBytes = 1 << 20;
    // The held-back bytes alone when there are any; else everything waiting at the port, waiting
    // up to timeout_ms for some when nothing is there; else an empty text.
    std::string RecvPacket(int timeout_ms);
    // True at once while bytes are held or wait at the port; otherwise waits up to timeout_ms for
    // bytes to arrive.
    bool CanRead(int timeout_ms);

    // Bytes waiting at the port (not yet read into the held-back bytes).
    std::size_t BytesWaiting() const;
    // Whether the held-back bytes contain a whole line for this terminator (any held byte for an
    // empty terminator): a read now would return it without new input.
    bool HasCompleteLine(const std::string& terminator) const;
    // Count of bytes taken out by reads (returned text and dropped terminators). Lets a caller
    // see whether a read made progress, which an empty line alone cannot tell.
    std::uint64_t ConsumedBytes() const { return consumed_; }
    // Count of bytes written to the port by Send. Lets a caller wait until the far end has had
    // everything, which a quiet moment on a busy machine cannot tell.
    std::uint64_t SentBytes() const { return sent_; }
    // Bytes of overlong lines dropped by RecvTerminated since the layer was made; they count in
    // ConsumedBytes too.
    std::uint64_t DroppedBytes() const { return dropped_; }
    // Bytes read from the port and not yet taken out by a read.
    std::size_t HeldBytes() const { return HeldSize(); }
    // Whether a read found the far end gone (the device unplugged, the line hung up) since the
    // port was opened. Bytes held from before can still be read.
    bool HungUp() const { return hung_up_; }

    // Reader-thread wait: returns true when new input arrived (or the port hung up, or WakeReader
    // was called) since the last time it returned, false after timeout_ms without any. Bytes
    // already waiting or held, but not new, do not make it return: a partial line held, or a port
    // whose owner never reads, cannot keep the reader busy. An arrival while nobody waits is
    // remembered until the next call, so no wake-up is lost.
    bool WaitForNewInput(int timeout_ms);
    // Makes the current or next WaitForNewInput return at once. Any thread.
    void WakeReader();

    // Waits (bounded) until the bytes written have left the driver.
    void Flush();
    // Drops the queued input and the held-back bytes; output is left to Flush, which callers run
    // first.
    void Purge();
    // Releases the port; nothing when it is not open.
    void Close();

    // Handed the status of open and close. Set from the owning thread while no reader runs.
    void SetOnStatus(THookSerialStatus hook) { on_status_ = std::move(hook); }

    static std::string Version();

private:
    // Reads what waits at the port, without blocking, onto the held-back bytes.
    void PullWaiting();
    // Takes n bytes from the front of the held-back bytes.
    std::string TakeHeld(std::size_t n);
    // Drops n bytes from the front of the held-back bytes, counted as dropped.
    void DropHeld(std::size_t n);
    void SkipHeld(std::size_t n);
    std::size_t HeldSize() const { return held_.size() - held_begin_; }
    void Report(THookSerialReason reason, const std::string& value);

    int fd_ = -1;
    int epoll_fd_ = -1;
    int wake_fd_ = -1;
    std::string device_;
    // Held-back bytes live in held_[held_begin_..]; the front is dropped lazily so that taking
    // lines one by one does not move the rest each time.
    std::string held_;
    std::size_t held_begin_ = 0;
    std::uint64_t consumed_ = 0;
    std::uint64_t sent_ = 0;
    std::uint64_t dropped_ = 0;
    // The bytes held begin inside a line already found too long: up to its terminator they go.
    bool overlong_ = false;
    bool hung_up_ = false;
    int send_stall_limit_ms_ = 3000;
    THookSerialStatus on_status_;
};
