#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SerialLayer;

// Drains a raw serial port on a thread of its own and cuts what arrives into pieces at the
// terminator FF FE (dropped), so that the user-interface thread can repaint for as long as it
// likes without the port's driver buffer overflowing. The consumer takes the pieces in order.
//
// The reader also keeps the time since the last byte arrived: after `silence` without any (or
// at once when the port reports an error or hangs up) it flags the end of the stream. Pieces
// received before that are still handed over first.
//
// Threads: Start, Take and Stop from the consumer; the layer belongs to the reader's thread
// between Start and Stop, and must not be touched by anyone else meanwhile.
class TRawPacketReader {
public:
    TRawPacketReader(SerialLayer& port, std::chrono::milliseconds silence);
    ~TRawPacketReader();
    TRawPacketReader(const TRawPacketReader&) = delete;
    TRawPacketReader& operator=(const TRawPacketReader&) = delete;

    void Start();
    // Ends the thread; the pieces not taken are dropped.
    void Stop();

    struct TTaken {
        std::vector<std::string> pieces;  // in arrival order
        bool ended = false;               // silence or error: no piece will follow
    };
    // Moves the waiting pieces into taken (cleared first), waiting up to wait for at least one.
    void Take(TTaken& taken, std::chrono::milliseconds wait);

    // Bytes taken off the port so far (for the benchmark and tests).
    std::size_t BytesRead() const;
    // Most bytes that were waiting at the port at once when the reader came to read them.
    std::size_t LargestBacklog() const;

private:
    void Run();

    SerialLayer& FPort;
    std::chrono::milliseconds FSilence;
    std::thread FThread;
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<std::string> FPieces;
    bool FEnded = false;
    bool FStop = false;
    std::size_t FBytesRead = 0;
    std::size_t FLargestBacklog = 0;
};
