#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The far end of a serial line, on a pseudo-terminal: the application opens SlavePath() as its
// serial port, and the peer holds the master side. A background thread records every byte the
// application sends and plays what the test queued, in order and on time.
//
// Fault injection: go silent, send garbage, stop reading (the application's writes back up),
// unplug (close the master: the application sees a hang-up, as with a USB adapter pulled out).
//
// A responder, called on the peer's thread with each piece received, lets a test (or a station
// emulator built on this) answer commands.
class PtyPeer {
public:
    struct Step {
        int delay_ms = 0;  // after the previous step has been sent
        std::string bytes;
    };
    using Responder = std::function<void(PtyPeer& peer, const std::string& piece)>;

    // Opens the pair (raw, so nothing is echoed back) and starts the peer's thread. Throws
    // std::runtime_error when no pseudo-terminal can be had.
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    // The device path the application opens.
    const std::string& SlavePath() const { return slave_path_; }
    // The peer's own handle on the slave side: kept open so that the line exists (and keeps its
    // settings) while the application has it closed, and so that tests can read the line
    // settings the application made. Nothing is ever read from it.
    int SlaveFd() const { return slave_fd_; }

    // Queues bytes to be sent right after what is already queued. Returns at once.
    void Send(std::string bytes);
    // Queues bytes to be sent delay_ms after the previous queued step has gone out (after now
    // when nothing is queued).
    void SendAfter(int delay_ms, std::string bytes);
    void Play(const std::vector<Step>& script);
    // Queues `count` random bytes (all 256 values possible).
    void SendGarbage(std::size_t count, std::uint32_t seed = 1);
    // Waits until everything queued has been written to the line.
    bool WaitAllSent(int timeout_ms);
    std::size_t BytesSent() const;

    // Everything received from the application so far.
    std::string Received() const;
    void ClearReceived();
    bool WaitForReceived(const std::function<bool(const std::string&)>& done, int timeout_ms);
    bool WaitForReceived(std::size_t count, int timeout_ms);
    void SetResponder(Responder responder);

    // Drops what is queued and not yet written (a step half written stays half written); what
    // is queued afterwards is sent as usual.
    void DropQueued();
    // Drops what is queued; sends nothing (and answers nothing) until Resume.
    void GoSilent();
    void Resume();
    // Stops taking bytes off the line: the application's writes fill the line and then stall.
    void StopReading();
    void ResumeReading();
    // Closes the master once the queued steps before it have been sent, delay_ms after the
    // previous one. Everything queued after it is dropped.
    void UnplugAfter(int delay_ms);
    // Closes the master now (queued steps are dropped) and waits until it is closed.
    void Unplug();
    bool Unplugged() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Item {
        int delay_ms = 0;
        std::string bytes;
        bool unplug = false;
    };

    void Enqueue(Item item);
    void Wake();
    void Run();
    void CloseMasterLocked();

    std::string slave_path_;
    int master_fd_ = -1;
    int slave_fd_ = -1;
    int wake_fd_ = -1;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Item> queue_;
    std::size_t front_written_ = 0;
    Clock::time_point front_due_;
    std::string received_;
    std::size_t bytes_sent_ = 0;
    bool silent_ = false;
    bool reading_ = true;
    bool unplugged_ = false;
    bool stop_ = false;
    Responder responder_;
    std::thread thread_;
};
