/*
 * Emulates a device on a pseudo-terminal. The peer's thread hands each received piece to Take,
 * which cuts commands at "%" (except inside a radio channel table), records them under mutex_ and
 * dispatches each one to an exact-code handler or to the longest matching field-prefix handler;
 * answers go out through AnswerLocked. A second thread, StreamLoop, waits under mission_mutex_ for
 * a "$X%" and sends the lines MissionWriter builds from the plan, at its pace, until they are done
 * or a stop is asked for; in rocket mode "$X%" starts the RocketStream instead. Where both locks
 * are held, mutex_ is taken first (GoSilent, the "$Q%" handler), and the stream thread takes only
 * mission_mutex_. The destructor first makes Take ignore input, then frees the rocket stream, then
 * stops and joins the stream thread.
 */
#include "station_sim/station_emulator.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <utility>

namespace {

// "$F&" + three entries of 4 digits and a 3-byte word + "%".
constexpr std::size_t kRadioTableLength = 3 + 3 * 7 + 1;

// Version text chosen by identity letter, with a generic one for any other letter; SetVersionText
// replaces it.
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
    // Counting from the "$" skips noise before it. For example, "$F&" plus 10 bytes is 13 long,
    // under 25, so a "%" there is kept as table data; the 25th byte ends the command whatever it
    // is.
    const std::size_t dollar = pending.find('$');
    if (dollar == std::string::npos || pending.compare(dollar, 3, "$F&") != 0) return false;
    return pending.size() - dollar < kRadioTableLength;
}

// Builds the lines of a mission plan, keeping the station clock and the balloon's flight.
class MissionWriter {
public:
    // The generator is seeded from the plan, so the same plan yields the same lines.
    explicit MissionWriter(const MissionPlan& plan) : plan_(plan), random_(plan.seed) {}

    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        const int count = std::max(plan_.lines, 0);
        lines.reserve(static_cast<std::size_t>(count));
        int bad = 0;
        for (int i = 1; i <= count; ++i) {
            if (plan_.badEvery > 0 && i % plan_.badEvery == 0) {
                lines.push_back(BadLine(bad++ % 4));
            } else {
                lines.push_back(GoodLine());
            }
        }
        return lines;
    }

private:
    int Uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    // Zero-padded to width; a wider value is not cut, so Digits(123, 2) gives "123".
    static std::string Digits(long value, int width) {
        char text[16];
        std::snprintf(text, sizeof text, "%0*ld", width, value);
        return text;
    }

    static std::string TimeText(int seconds) {
        // Wraps past midnight: 90061 becomes 3661, giving "010101".
        seconds %= 86400;
        return Digits(seconds / 3600, 2) + Digits(seconds / 60 % 60, 2) + Digits(seconds % 60, 2);
    }

    std::string Rssi() { return Digits(Uniform(60, 110), 3); }

    std::string GoodLine() {
        // Measure lines carry most of the traffic, as the board sends them most often.
        std::vector<char> kinds(6, 'M');
        if (plan_.withGps) kinds.insert(kinds.end(), 3, 'G');
        if (plan_.withSms) kinds.insert(kinds.end(), 1, 'S');
        if (plan_.withExt) kinds.insert(kinds.end(), 2, 'X');
        // With every kind on, the table holds 12 entries, so half the good lines are measures;
        // with none on, every good line is a measure.
        switch (kinds[static_cast<std::size_t>(Uniform(0, static_cast<int>(kinds.size()) - 1))]) {
            case 'G':
                return GpsLine();
            case 'S':
                return SmsLine();
            case 'X':
                return ExtLine();
            default:
                return MeasureLine();
        }
    }

    std::string MeasureLine() {
        // The line takes the current second and the clock moves on one, so a following GPS line,
        // stamped measure_seconds_ + 1, matches the next measure's time.
        measure_seconds_ = clock_++;
        std::string line = "#M" + TimeText(measure_seconds_);
        // 2 + 6 + 8 x 5 + 2 + 3 gives the 53 characters the header states.
        for (int k = 0; k < 8; ++k) line += ";" + Digits(Uniform(0, 1023), 4);
        return line + ";R" + Rssi();
    }

    std::string GpsLine() {
        ++gps_count_;
        // Climbs 6 per GPS line from 650, capped so it fits 5 digits: the first line reads 656
        // ("_"), the second 662 ("!").
        altitude_ = std::min(altitude_ + 6, 99999);
        const char state = altitude_ <= 660    ? '_'
                           : altitude_ < 2000  ? '!'
                           : altitude_ < 10000 ? '*'
                                               : '+';
        const long latitude = 5407700 + 150L * gps_count_;   // minutes x 100000, 42 degrees
        const long longitude = 2142790 + 210L * gps_count_;  // minutes x 100000, 0 degrees
        return "#G120625;" + TimeText(measure_seconds_ + 1) + ";42" +
               Digits(latitude / 100000 % 60, 2) + "." + Digits(latitude % 100000, 5) + "N;000" +
               Digits(longitude / 100000 % 60, 2) + "." + Digits(longitude % 100000, 5) + "E;" +
               Digits(altitude_, 5) + ";" + Digits(Uniform(4, 12), 2) + state + ";" + Rssi();
    }

    // Wraps at 1000 to stay 3 digits; the first message is "001".
    std::string SmsLine() { return "#SSMS:" + Digits(++sms_number_ % 1000, 3); }

    std::string ExtLine() {
        std::string payload;
        // Half the external lines, drawn at random, carry the 48 "-" of no data.
        if (Uniform(0, 1) == 0) {
            payload.assign(48, '-');
        } else {
            const int length = Uniform(1, 48);
            for (int k = 0; k < length; ++k) {
                char c = static_cast<char>(Uniform(0x20, 0x7E));
                if (c == '%') c = '#';  // "%" would end the line early on the program's side
                payload += c;
            }
        }
        return "#X" + payload + Rssi();
    }

    std::string BadLine(int kind) {
        switch (kind) {
            case 0: {
                std::string line = MeasureLine();
                line[43] = '7';  // separator 44
                return line;
            }
            case 1: {
                std::string line = GpsLine();
                line[39] = 'N';  // longitude hemisphere, position 40
                return line;
            }
            case 2: {
                // Restoring the clock keeps the cut line from using up a second, so the next
                // measure line reuses it; measure_seconds_ stays moved, so a GPS line that follows
                // is stamped from it.
                const int saved = clock_;
                const std::string line = MeasureLine();
                clock_ = saved;
                // 3 to 20 characters of a 53-character line, so it never reaches the signal
                // digits.
                return line.substr(0, static_cast<std::size_t>(Uniform(3, 20)));
            }
            default:
                return "#Zunknown;" + Digits(Uniform(0, 9999), 4) + ";" + Rssi();
        }
    }

    MissionPlan plan_;
    std::mt19937 random_;
    // Both start at 10:00:00; measure_seconds_ is the time of the last measure line, read by
    // GpsLine.
    int clock_ = 10 * 3600;  // station clock, seconds of the day
    int measure_seconds_ = 10 * 3600;
    int gps_count_ = 0;
    int altitude_ = 650;
    int sms_number_ = 0;
};

}  // namespace

// A fresh writer per call, so StreamLoop and a test calling this with the same plan get the same
// lines.
std::vector<std::string> MissionLines(const MissionPlan& plan) {
    return MissionWriter(plan).Lines();
}

char IdentityLetter(DeviceKind kind) {
    switch (kind) {
        case DeviceKind::Station:
            return 'S';
        case DeviceKind::Key:
            return 'K';
        case DeviceKind::Board:
            return 'B';
    }
    // Reached only for a value outside the enumerators.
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
        // No CR LF follows the identity answer, unlike most others.
        AnswerLocked(identity_line_set_ ? identity_line_
                                        : "$" + std::string(1, kind_) + identifier_ + "%");
    });
    OnCommand("L", [this](const std::string&) { AnswerLocked("$L" + rssi_ + "%\r\n"); });
    // The stream is not an answer: it goes on whatever the program sends, until it ends.
    OnCommand("X", [this](const std::string&) {
        // Runs inside Take with mutex_ held, which is also the lock SetRocketPlan sets
        // rocket_mode_ under.
        if (rocket_mode_) {
            rocket_->Start();
        } else {
            StartMission();
        }
    });
    OnCommand("Q", [this](const std::string&) {
        // Ends the rocket stream if in rocket mode, and any mission stream, taking mission_mutex_
        // while mutex_ is held.
        if (rocket_mode_) rocket_->Stop();
        std::lock_guard lock(mission_mutex_);
        StopMissionLocked();
    });

    AddBalloonBoardAnswers();
    AddProgrammingAnswers();

    // Built after the handlers; the responder is set last, so no piece reaches Take before the
    // handlers, the rocket stream and the stream thread exist.
    rocket_ = std::make_unique<RocketStream>(peer_);
    stream_thread_ = std::thread([this] { StreamLoop(); });
    peer_.SetResponder([this](PtyPeer&, const std::string& piece) { Take(piece); });
}

StationEmulator::StationEmulator(DeviceKind kind, std::string identifier)
    : StationEmulator(IdentityLetter(kind), std::move(identifier)) {}

StationEmulator::~StationEmulator() {
    {
        // The peer's thread takes commands with this lock held (the program's last "$Q%" can
        // come in now): once had, nothing more reaches the handlers, which use what goes below.
        std::lock_guard lock(mutex_);
        deaf_ = true;
    }
    // Freed before the stream thread stops, while the peer it sends on still exists.
    rocket_.reset();
    {
        std::lock_guard lock(mission_mutex_);
        closing_ = true;
        StopMissionLocked();
    }
    // With closing_ set, StreamLoop's wait returns and the thread exits; a running stream first
    // breaks on mission_stop_, then sees closing_.
    mission_changed_.notify_all();
    stream_thread_.join();
}

const std::string& StationEmulator::SlavePath() const {
    return peer_.SlavePath();
}

PtyPeer& StationEmulator::Peer() {
    return peer_;
}

std::vector<ReceivedCommand> StationEmulator::Commands() const {
    std::lock_guard lock(mutex_);
    // Returned by copy under the lock, as Take appends from the peer's thread.
    return commands_;
}

void StationEmulator::ClearCommands() {
    std::lock_guard lock(mutex_);
    commands_.clear();
    // With the tail reset, a CR LF still due for a forgotten command goes into the next command's
    // pending bytes instead.
    tail_ = Tail::None;
}

std::string StationEmulator::ReceivedBytes() const {
    return peer_.Received();
}

bool StationEmulator::WaitForCommand(const std::string& bytes, int timeout_ms) {
    std::unique_lock lock(mutex_);
    // The predicate is checked before any wait, so a command already recorded returns true at
    // once; Take notifies after each piece.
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
    // Dispatch reads exact_ under the same lock; an exact code wins over any field-prefix handler.
    exact_[code] = [this, answer = std::move(answer)](const std::string&) { AnswerLocked(answer); };
}

void StationEmulator::GoSilent() {
    // Called before taking mutex_, as Stop waits for the rocket stream to end.
    rocket_->Stop();
    std::lock_guard lock(mutex_);
    silent_ = true;
    {
        // Once the stop is set under this lock the stream queues nothing more.
        std::lock_guard mission(mission_mutex_);
        StopMissionLocked();
    }
    // Drops answers and mission lines already queued but not yet written.
    peer_.DropQueued();
}

void StationEmulator::Resume() {
    std::lock_guard lock(mutex_);
    silent_ = false;
}

void StationEmulator::SendGarbage(std::size_t count) {
    std::lock_guard lock(mutex_);
    // The seed moves on each call, so successive calls send different bytes.
    peer_.SendGarbage(count, garbage_seed_++);
}

void StationEmulator::CutNextAnswer() {
    std::lock_guard lock(mutex_);
    cut_next_ = true;
}

void StationEmulator::SendUnterminatedLine(std::size_t count) {
    std::string line = "#M";
    line.reserve(count);
    // Digits and ";", as a measure line holds, repeated: never "%", never a line end.
    static constexpr char kPattern[] = "0123;4567;";
    while (line.size() < count) line += kPattern[line.size() % (sizeof kPattern - 1)];
    line.resize(count);
    std::lock_guard lock(mutex_);
    // Sent directly, not through AnswerLocked, so silence and CutNextAnswer do not apply.
    peer_.Send(std::move(line));
}

void StationEmulator::UnplugMidLine() {
    // Its lines stay queued ahead of the half line, which then follows a whole one.
    StopMission();
    // Sent directly, so it follows whatever is still queued, ahead of the unplug.
    peer_.Send("#M100335;0123;0456;0789;10");
    peer_.UnplugAfter(0);
    peer_.WaitAllSent(5000);
    // Polls once a millisecond, giving up after about 5000 tries.
    for (int waited = 0; !peer_.Unplugged() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void StationEmulator::Unplug() {
    // Both streams are stopped before the master side closes, so neither sends to a closed peer.
    rocket_->Stop();
    {
        std::lock_guard lock(mission_mutex_);
        StopMissionLocked();
    }
    peer_.Unplug();
}

void StationEmulator::SetMissionPlan(MissionPlan plan) {
    std::lock_guard lock(mission_mutex_);
    plan_ = plan;
    // Clearing the record and the count makes WaitMissionSent wait for a stream of this plan.
    mission_sent_.clear();
    missions_ended_ = 0;
}

std::vector<std::string> StationEmulator::SentMissionLines() const {
    std::lock_guard lock(mission_mutex_);
    return mission_sent_;
}

bool StationEmulator::WaitMissionSent(int timeout_ms) {
    std::unique_lock lock(mission_mutex_);
    return mission_changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] {
        // A stream asked for and not yet begun does not count as ended.
        return missions_ended_ > 0 && !mission_running_ && !mission_start_;
    });
}

void StationEmulator::StopMission() {
    std::unique_lock lock(mission_mutex_);
    StopMissionLocked();
    // Returns at once when nothing runs; mission_stop_ stays set until the next StartMission
    // clears it.
    mission_changed_.wait(lock, [this] { return !mission_running_; });
}

void StationEmulator::StopMissionLocked() {
    mission_stop_ = true;
    if (mission_start_) {
        // Asked for and not begun: it ends before its first line.
        mission_start_ = false;
        // Counted as ended so that WaitMissionSent and StopMission do not wait for a stream that
        // never begins.
        ++missions_ended_;
    }
    mission_changed_.notify_all();
}

bool StationEmulator::MissionStreaming() const {
    std::lock_guard lock(mission_mutex_);
    return mission_running_ || mission_start_;
}

void StationEmulator::StartMission() {
    {
        std::lock_guard lock(mission_mutex_);
        // Refused once the destructor has begun, while a stream runs, or when the plan has no
        // lines.
        if (closing_ || mission_running_ || plan_.lines <= 0) return;
        mission_start_ = true;
        mission_stop_ = false;
    }
    mission_changed_.notify_all();
}

void StationEmulator::StreamLoop() {
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(mission_mutex_);
    for (;;) {
        mission_changed_.wait(lock, [this] { return closing_ || mission_start_; });
        if (closing_) return;
        mission_start_ = false;
        mission_running_ = true;
        // A copy, so a SetMissionPlan during the stream does not change it; the lines are built
        // with the lock released so stops and queries need not wait on that.
        const MissionPlan plan = plan_;
        lock.unlock();
        const std::vector<std::string> lines = MissionLines(plan);
        lock.lock();

        const auto start = Clock::now();
        const bool paced = plan.linesPerSecond > 0 && plan.linesPerSecond < 1000;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (paced) {
                // Due times from the start, so that a late line does not delay the rest.
                const auto due = start + std::chrono::microseconds(static_cast<long long>(i) *
                                                                   1000000 / plan.linesPerSecond);
                // Wakes early when a stop is asked for.
                mission_changed_.wait_until(lock, due, [this] { return mission_stop_; });
            }
            if (mission_stop_) break;
            // Queued under the lock, so that a stop seen by GoSilent lets nothing more through.
            peer_.Send(lines[i] + "%\r\n");
            mission_sent_.push_back(lines[i]);
        }
        // Ended whether the plan ran out or a stop broke the loop; waiters on mission_changed_ are
        // woken.
        mission_running_ = false;
        ++missions_ended_;
        mission_changed_.notify_all();
    }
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
        if (deaf_) return;
        for (const char c : piece) {
            // The CR LF after a "%" belongs to the command the "%" ended, even when it comes in
            // a later piece.
            if (!commands_.empty() && tail_ == Tail::AfterPercent && c == '\r') {
                // The CR and then the LF are appended to the last command only in that order; any
                // other byte resets the tail and starts the next command.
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
            // Dispatched at the "%", before its CR LF arrives, still under mutex_, so handlers run
            // with the lock held.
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
    // Drops the "$" and the final "%": for "ab$MPAK%" the dollar is at 2 and the code is "MPAK".
    const std::string code = command.substr(dollar + 1, command.size() - dollar - 2);
    if (const auto exact = exact_.find(code); exact != exact_.end()) {
        exact->second({});
        return;
    }
    const Handler* best = nullptr;
    std::size_t best_length = 0;
    for (const auto& [prefix, handler] : with_fields_) {
        // Prefixes are distinct map keys, so the longest matching one is chosen; the handler gets
        // the rest, e.g. "12" for code "F=12" and prefix "F=". A code with no match gets no
        // answer.
        if (code.compare(0, prefix.size(), prefix) == 0 && prefix.size() >= best_length) {
            best = &handler;
            best_length = prefix.size();
        }
    }
    if (best) (*best)(code.substr(best_length));
}

void StationEmulator::AnswerLocked(const std::string& bytes) {
    // Returns before looking at cut_next_, so a cut asked for while silent waits for the first
    // answer sent after Resume.
    if (silent_) return;
    std::string sent = bytes;
    if (cut_next_) {
        cut_next_ = false;
        // An 8-byte answer sends 4; a 1-byte answer sends nothing at all.
        sent.resize(sent.size() / 2);
    }
    if (!sent.empty()) peer_.Send(std::move(sent));
}

void StationEmulator::SetRocketPlan(RocketPlan plan) {
    {
        std::lock_guard lock(mutex_);
        // Set under mutex_, where the "$X%" handler reads it; nothing here clears it.
        rocket_mode_ = true;
    }
    rocket_->SetPlan(std::move(plan));
}

RocketStream& StationEmulator::Rocket() {
    return *rocket_;
}

void StationEmulator::SetRocketTestValues(const std::vector<unsigned>& millivolts) {
    // Replaces any earlier "D?" answer, the balloon board's included.
    SetAnswer("D?", RocketTestLine(millivolts) + "%\r\n");
}
