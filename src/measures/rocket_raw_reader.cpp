#include "measures/rocket_raw_reader.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "measures/rocket_record.h"
#include "serial/serial_layer.h"

namespace {
// How often the reader looks at its stop request and at the silence while nothing arrives.
constexpr int kPollSliceMs = 20;
// A stream that never brings a terminator (a board in another mode) must not grow without end:
// past this, the unterminated front is dropped (it could only ever make one garbage piece).
constexpr std::size_t kMaxUnterminated = 1 << 20;
}  // namespace

TRawPacketReader::TRawPacketReader(SerialLayer& port, std::chrono::milliseconds silence)
    : FPort(port), FSilence(silence) {}

TRawPacketReader::~TRawPacketReader() {
    Stop();
}

void TRawPacketReader::Start() {
    if (FThread.joinable()) return;
    FStop = false;
    FThread = std::thread([this] { Run(); });
}

void TRawPacketReader::Stop() {
    {
        std::lock_guard lock(FMutex);
        FStop = true;
    }
    if (FThread.joinable()) FThread.join();
    std::lock_guard lock(FMutex);
    FPieces.clear();
}

void TRawPacketReader::Take(TTaken& taken, std::chrono::milliseconds wait) {
    taken.pieces.clear();
    std::unique_lock lock(FMutex);
    FChanged.wait_for(lock, wait, [this] { return !FPieces.empty() || FEnded; });
    taken.pieces.reserve(FPieces.size());
    for (std::string& piece : FPieces) taken.pieces.push_back(std::move(piece));
    FPieces.clear();
    taken.ended = FEnded;
}

std::size_t TRawPacketReader::BytesRead() const {
    std::lock_guard lock(FMutex);
    return FBytesRead;
}

std::size_t TRawPacketReader::LargestBacklog() const {
    std::lock_guard lock(FMutex);
    return FLargestBacklog;
}

void TRawPacketReader::Run() {
    using Clock = std::chrono::steady_clock;
    std::string pending;  // bytes since the last terminator
    std::size_t searchFrom = 0;
    auto lastData = Clock::now();
    std::vector<std::string> cut;
    for (;;) {
        {
            std::lock_guard lock(FMutex);
            if (FStop) return;
        }
        pollfd watch{FPort.Handle(), POLLIN, 0};
        const int ready = ::poll(&watch, 1, kPollSliceMs);
        bool failed = FPort.Handle() < 0 || (ready < 0 && errno != EINTR);
        if (ready > 0) {
            const std::size_t backlog = FPort.BytesWaiting();
            const std::string got = FPort.RecvPacket(0);
            if (got.empty()) {
                // Readable yet nothing to read: the line hung up or failed.
                failed = failed || (watch.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0;
            } else {
                lastData = Clock::now();
                pending += got;
                for (;;) {
                    const std::size_t found = pending.find(kRawTerminator, searchFrom);
                    if (found == std::string::npos) break;
                    cut.push_back(pending.substr(0, found));
                    pending.erase(0, found + kRawTerminator.size());
                    searchFrom = 0;
                }
                if (pending.size() > kMaxUnterminated) pending.erase(0, pending.size() - 1);
                // A terminator may begin with the last byte kept.
                searchFrom = pending.empty() ? 0 : pending.size() - 1;
                std::lock_guard lock(FMutex);
                FBytesRead += got.size();
                FLargestBacklog = std::max({FLargestBacklog, backlog, got.size()});
                for (std::string& piece : cut) FPieces.push_back(std::move(piece));
            }
            if (!cut.empty()) {
                cut.clear();
                FChanged.notify_all();
            }
        }
        if (failed || Clock::now() - lastData >= FSilence) {
            {
                std::lock_guard lock(FMutex);
                FEnded = true;
            }
            FChanged.notify_all();
            return;
        }
    }
}
