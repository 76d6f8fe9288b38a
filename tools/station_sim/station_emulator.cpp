#include "station_sim/station_emulator.h"

#include <algorithm>
#include <utility>

namespace {

// "$F&" + three entries of 4 digits and a 3-byte word + "%".
constexpr std::size_t kRadioTableLength = 3 + 3 * 7 + 1;

std::string DefaultFirmware(char kind) {
    switch (kind) {
        case 'S':
            return "Zobalu station v1.23";
        case 'K':
            return "Zobalu key v1.23";
        case 'B':
            return "Zobalu board v1.23";
        default:
            return "Zobalu v1.23";
    }
}

// Whether the command being received is a radio channel table that has not reached its length:
// a "%" inside it is one of its word bytes, not its end.
bool InsideRadioTable(const std::string& pending) {
    const std::size_t dollar = pending.find('$');
    if (dollar == std::string::npos || pending.compare(dollar, 3, "$F&") != 0) return false;
    return pending.size() - dollar < kRadioTableLength;
}

}  // namespace

char IdentityLetter(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::Station:
            return 'S';
        case DeviceKind::Key:
            return 'K';
        case DeviceKind::Board:
            return 'B';
    }
    return '?';
}

StationEmulator::StationEmulator(char identityKind, std::string identifier)
    : kind_(identityKind),
      identifier_(std::move(identifier)),
      firmware_(DefaultFirmware(identityKind)) {
    // The link-level requests, answered as the devices answer them.
    OnCommand("#", [this](const std::string&) { AnswerLocked("$#OK%\r\n"); });
    OnCommand("V?", [this](const std::string&) { AnswerLocked("$V" + firmware_ + "\n"); });
    OnCommand("I?", [this](const std::string&) {
        AnswerLocked(identity_line_set_ ? identity_line_
                                        : "$" + std::string(1, kind_) + identifier_ + "%");
    });
    OnCommand("L", [this](const std::string&) { AnswerLocked("$L" + rssi_ + "%\r\n"); });

    peer_.SetResponder([this](PtyPeer&, const std::string& piece) { Take(piece); });
}

StationEmulator::StationEmulator(DeviceKind kind, std::string identifier)
    : StationEmulator(IdentityLetter(kind), std::move(identifier)) {}

StationEmulator::~StationEmulator() = default;

const std::string& StationEmulator::SlavePath() const {
    return peer_.SlavePath();
}

PtyPeer& StationEmulator::Peer() {
    return peer_;
}

std::vector<ReceivedCommand> StationEmulator::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

void StationEmulator::ClearCommands() {
    std::lock_guard lock(mutex_);
    commands_.clear();
    tail_ = Tail::None;
}

std::string StationEmulator::ReceivedBytes() const {
    return peer_.Received();
}

bool StationEmulator::WaitForCommand(const std::string& bytes, int timeout_ms) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
        return std::any_of(commands_.begin(), commands_.end(),
                           [&](const ReceivedCommand& command) { return command.bytes == bytes; });
    });
}

void StationEmulator::SetVersionText(std::string firmware) {
    std::lock_guard lock(mutex_);
    firmware_ = std::move(firmware);
}

void StationEmulator::SetRssi(std::string digits) {
    std::lock_guard lock(mutex_);
    rssi_ = std::move(digits);
}

void StationEmulator::SetIdentityLine(std::string raw) {
    std::lock_guard lock(mutex_);
    identity_line_ = std::move(raw);
    identity_line_set_ = true;
}

void StationEmulator::SetAnswer(const std::string& code, std::string answer) {
    std::lock_guard lock(mutex_);
    exact_[code] = [this, answer = std::move(answer)](const std::string&) { AnswerLocked(answer); };
}

void StationEmulator::GoSilent() {
    std::lock_guard lock(mutex_);
    silent_ = true;
    peer_.DropQueued();
}

void StationEmulator::Resume() {
    std::lock_guard lock(mutex_);
    silent_ = false;
}

void StationEmulator::SendGarbage(std::size_t count) {
    std::lock_guard lock(mutex_);
    peer_.SendGarbage(count, garbage_seed_++);
}

void StationEmulator::CutNextAnswer() {
    std::lock_guard lock(mutex_);
    cut_next_ = true;
}

void StationEmulator::Unplug() {
    peer_.Unplug();
}

void StationEmulator::OnCommand(const std::string& code, Handler handler) {
    exact_[code] = std::move(handler);
}

void StationEmulator::OnCommandWithFields(const std::string& code, Handler handler) {
    with_fields_[code] = std::move(handler);
}

void StationEmulator::Take(const std::string& piece) {
    {
        std::lock_guard lock(mutex_);
        for (const char c : piece) {
            // The CR LF after a "%" belongs to the command the "%" ended, even when it comes in
            // a later piece.
            if (!commands_.empty() && tail_ == Tail::AfterPercent && c == '\r') {
                commands_.back().bytes += c;
                tail_ = Tail::AfterCr;
                continue;
            }
            if (!commands_.empty() && tail_ == Tail::AfterCr && c == '\n') {
                commands_.back().bytes += c;
                tail_ = Tail::None;
                continue;
            }
            tail_ = Tail::None;
            pending_ += c;
            if (c != '%' || InsideRadioTable(pending_)) continue;
            commands_.push_back({std::chrono::steady_clock::now(), pending_});
            pending_.clear();
            tail_ = Tail::AfterPercent;
            Dispatch(commands_.back().bytes);
        }
    }
    changed_.notify_all();
}

void StationEmulator::Dispatch(const std::string& command) {
    // The code and fields lie between the first "$" and the final "%"; bytes before the "$"
    // (noise on the line) are not part of them.
    const std::size_t dollar = command.find('$');
    if (dollar == std::string::npos) return;
    const std::string code = command.substr(dollar + 1, command.size() - dollar - 2);
    if (const auto exact = exact_.find(code); exact != exact_.end()) {
        exact->second({});
        return;
    }
    const Handler* best = nullptr;
    std::size_t best_length = 0;
    for (const auto& [prefix, handler] : with_fields_) {
        if (code.compare(0, prefix.size(), prefix) == 0 && prefix.size() >= best_length) {
            best = &handler;
            best_length = prefix.size();
        }
    }
    if (best) (*best)(code.substr(best_length));
}

void StationEmulator::AnswerLocked(const std::string& bytes) {
    if (silent_) return;
    std::string sent = bytes;
    if (cut_next_) {
        cut_next_ = false;
        sent.resize(sent.size() / 2);
    }
    if (!sent.empty()) peer_.Send(std::move(sent));
}
