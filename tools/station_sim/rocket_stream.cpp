/*
 * Encodes binary rocket packets and a text test line, and streams packets to a PtyPeer from its
 * own thread. Start sets start_; Loop waits for it, copies plan_, builds every packet outside the
 * lock, waits startDelayMs, then sends the packets at packetsPerSecond. While sending it tracks
 * sent_ and the largest gap between the bytes it has queued and the peer's BytesSent. Stop and the
 * destructor set stop_, which cuts the waits short. ended_ counts finished or cancelled runs since
 * SetPlan, and WaitSent checks it.
 */
#include "station_sim/rocket_stream.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "station_sim/pty_peer.h"

std::string RocketPacket(unsigned counter, const std::vector<unsigned>& values) {
    // Each packet is the lead byte, the counter and each value as big-endian 16-bit words, then FF
    // FE. Counter 258 with values {1023} gives the lead byte, 01 02, 03 FF, FF FE: 7 bytes in all.
    std::string packet(1, kRocketLeadByte);
    auto word = [&packet](unsigned value) {
        packet += static_cast<char>((value >> 8) & 0xFF);
        packet += static_cast<char>(value & 0xFF);
    };
    word(counter);
    for (const unsigned value : values) word(value);
    return packet + "\xFF\xFE";
}

std::vector<std::string> RocketPackets(const RocketPlan& plan) {
    std::vector<std::string> packets;
    std::mt19937 random(plan.seed);
    std::uniform_int_distribution<unsigned> raw(0, 1023);
    // A negative channel count is treated as 0, which gives packets with only a counter.
    const std::size_t channels = static_cast<std::size_t>(plan.channels > 0 ? plan.channels : 0);
    std::vector<unsigned> values(channels);
    for (int i = 0; i < plan.packets; ++i) {
        for (std::size_t j = 0; j < channels; ++j) {
            if (plan.values.empty()) {
                // The values run from 0 to 1023, and the same seed always gives the same sequence.
                values[j] = raw(random);
            } else {
                const std::vector<unsigned>& row =
                    plan.values[static_cast<std::size_t>(i) % plan.values.size()];
                values[j] = j < row.size() ? row[j] : 0;
            }
        }
        packets.push_back(
            RocketPacket((plan.firstCounter + static_cast<unsigned>(i)) & 0xFFFF, values));
    }
    return packets;
}

std::string RocketTestLine(const std::vector<unsigned>& millivolts) {
    std::string line = "$D";
    for (const unsigned value : millivolts) {
        char field[16];
        // Only the last four digits are kept: 12345 becomes "2345;". The line has no terminator,
        // and an empty list gives "$D".
        std::snprintf(field, sizeof field, "%04u;", value % 10000);
        line += field;
    }
    return line;
}

RocketStream::RocketStream(PtyPeer& peer) : peer_(peer) {
    // peer_ is used from this thread until the destructor joins it, so the peer must outlive this
    // object.
    thread_ = std::thread([this] { Loop(); });
}

RocketStream::~RocketStream() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
        // closing_ makes Loop return at its next wait, and stop_ ends a run in progress first.
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void RocketStream::SetPlan(RocketPlan plan) {
    std::lock_guard lock(mutex_);
    plan_ = std::move(plan);
    // A run already in progress keeps its own copy of the plan.
    sent_ = 0;
    largest_backlog_ = 0;
    ended_ = 0;
}

RocketPlan RocketStream::Plan() const {
    std::lock_guard lock(mutex_);
    return plan_;
}

void RocketStream::Start() {
    {
        std::lock_guard lock(mutex_);
        // Start does nothing while a run is active, while closing, or when the plan has no
        // packets.
        if (closing_ || running_ || plan_.packets <= 0) return;
        start_ = true;
        stop_ = false;
    }
    changed_.notify_all();
}

void RocketStream::Stop() {
    std::unique_lock lock(mutex_);
    stop_ = true;
    // A start that Loop has not yet taken will never run, so it is counted as ended here to let
    // WaitSent finish.
    if (start_) {
        start_ = false;
        ++ended_;
    }
    changed_.notify_all();
    // stop_ stays set until the next Start.
    changed_.wait(lock, [this] { return !running_; });
}

bool RocketStream::Streaming() const {
    std::lock_guard lock(mutex_);
    // start_ counts as streaming, so this is true right after Start, before Loop picks the run up.
    return running_ || start_;
}

bool RocketStream::WaitSent(int timeout_ms) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                             [this] { return ended_ > 0 && !running_ && !start_; });
}

std::size_t RocketStream::PacketsSent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

std::size_t RocketStream::LargestBacklog() const {
    std::lock_guard lock(mutex_);
    return largest_backlog_;
}

void RocketStream::Loop() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return closing_ || start_; });
        if (closing_) return;
        start_ = false;
        running_ = true;
        const RocketPlan plan = plan_;
        // The lock is released while packets are built, so Stop and the getters are not blocked
        // meanwhile.
        lock.unlock();
        const std::vector<std::string> packets = RocketPackets(plan);
        lock.lock();

        const auto start = Clock::now() + std::chrono::milliseconds(plan.startDelayMs);
        changed_.wait_until(lock, start, [this] { return stop_; });
        // queued starts from the peer's current byte count, so queued minus BytesSent is the part
        // of this run's packets that has not been written yet.
        std::size_t queued = peer_.BytesSent();
        for (std::size_t i = 0; i < packets.size() && !stop_; ++i) {
            if (plan.packetsPerSecond > 0) {
                // Due times from the start, so that a late packet does not delay the rest.
                const auto due = start + std::chrono::microseconds(static_cast<long long>(i) *
                                                                   1000000 / plan.packetsPerSecond);
                changed_.wait_until(lock, due, [this] { return stop_; });
                if (stop_) break;
            }
            queued += packets[i].size();
            peer_.Send(packets[i]);
            ++sent_;
            const std::size_t written = peer_.BytesSent();
            // For example, 70 bytes queued with 49 written gives a backlog of 21.
            if (queued > written && queued - written > largest_backlog_)
                largest_backlog_ = queued - written;
        }
        running_ = false;
        // A run cut short by stop_ is counted as ended as well, and the notify wakes Stop and
        // WaitSent.
        ++ended_;
        changed_.notify_all();
    }
}
