#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PtyPeer;

// The raw stream of a rocket board, as the station passes it on after "$X%" in rocket mode:
// binary packets, one per sampling instant, for N channels (see RocketPacket). The program has
// by then closed its line and opened the same device again for the raw stream; the stream
// waits startDelayMs after the command for that, then sends the plan's packets at its pace and
// falls silent.
struct RocketPlan {
    int channels = 1;             // N, 1 to 8
    int packets = 0;              // packets per "$X%"; 0: "$X%" streams nothing
    int packetsPerSecond = 1300;  // pace; 0: as fast as the line takes them
    int startDelayMs = 100;       // from "$X%" to the first packet
    unsigned firstCounter = 0;    // sample counter of the first packet (then +1, wrapping)
    unsigned seed = 1;            // raw values 0 to 1023 drawn from it
    // When not empty, packet i carries values[i % size] (missing channels 0) instead.
    std::vector<std::vector<unsigned>> values;
};

// The lead byte of every packet (never read by the program).
inline constexpr char kRocketLeadByte = '\x55';

// One packet on the wire: lead byte, counter and each value on 2 bytes, most significant byte
// first, then FF FE.
std::string RocketPacket(unsigned counter, const std::vector<unsigned>& values);
// The packets of a plan, in order, as RocketStream sends them.
std::vector<std::string> RocketPackets(const RocketPlan& plan);
// The board's answer to a test measure without its end: "$D" then, per channel, the value in
// millivolts on 4 digits and ";" (5N + 2 characters).
std::string RocketTestLine(const std::vector<unsigned>& millivolts);

class RocketStream {
public:
    explicit RocketStream(PtyPeer& peer);
    ~RocketStream();
    RocketStream(const RocketStream&) = delete;
    RocketStream& operator=(const RocketStream&) = delete;

    // Takes effect at the next Start; set it while no stream runs. Forgets what was sent.
    void SetPlan(RocketPlan plan);
    RocketPlan Plan() const;
    // "$X%": starts the plan's stream, unless one runs or the plan has no packets.
    void Start();
    // Ends the stream after the packet being queued; returns once it has ended.
    void Stop();
    bool Streaming() const;
    // Waits until a stream has ended since the plan was set; false after timeout_ms.
    bool WaitSent(int timeout_ms);

    // Packets queued for the line so far, over every stream since the plan was set.
    std::size_t PacketsSent() const;
    // The most bytes queued for the line and not yet written at once: the program not reading
    // fast enough shows here (a real serial line would have lost them).
    std::size_t LargestBacklog() const;

private:
    void Loop();

    PtyPeer& peer_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    RocketPlan plan_;
    std::size_t sent_ = 0;
    std::size_t largest_backlog_ = 0;
    int ended_ = 0;
    bool start_ = false;
    bool stop_ = false;
    bool running_ = false;
    bool closing_ = false;
    std::thread thread_;
};
