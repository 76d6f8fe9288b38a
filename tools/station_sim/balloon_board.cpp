// The station emulator playing a balloon board: test measures and the external-data test.

#include <chrono>
#include <cstdio>
#include <ctime>

#include "station_sim/station_emulator.h"

namespace {

// Zero-pads to width digits; Digits(7, 2) gives "07".
std::string Digits(long value, int width) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*ld", width, value);
    return text;
}

std::string TimeOfDay() {
    // Local wall-clock time as HHMMSS, read with localtime_r.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return Digits(local.tm_hour, 2) + Digits(local.tm_min, 2) + Digits(local.tm_sec, 2);
}

}  // namespace

void StationEmulator::AddBalloonBoardAnswers() {
    OnCommand("D?", [this](const std::string&) {
        // Each answer is numbered from the count already sent, so the first is 1; channel k gives
        // (300 * answer + 100 * k) % 3000, so answer 1, channel 1 gives "0400".
        const long answer = static_cast<long>(test_measures_sent_.size()) + 1;
        std::string line = "#D" + TimeOfDay();
        for (long k = 1; k <= 8; ++k) line += ";" + Digits((300 * answer + 100 * k) % 3000, 4);
        line += ";R" + rssi_;
        // The line is stored before it is answered so SentTestMeasureLines can report it.
        test_measures_sent_.push_back(line);
        AnswerLocked(line + "%\r\n");
    });
    OnCommand("XSM1", [this](const std::string&) {
        // A silent board queues nothing; otherwise each external test line is queued
        // ext_test_interval_ms_ apart, and XSM0 drops whatever is still queued.
        if (silent_) return;
        for (const std::string& line : ext_test_lines_)
            peer_.SendAfter(ext_test_interval_ms_, line + "%");
    });
    OnCommand("XSM0", [this](const std::string&) { peer_.DropQueued(); });
}

std::vector<std::string> StationEmulator::SentTestMeasureLines() const {
    // Returns a copy taken under the mutex, so callers can read it while command handlers keep
    // appending.
    std::lock_guard lock(mutex_);
    return test_measures_sent_;
}

void StationEmulator::SetExtTestLines(std::vector<std::string> lines, int interval_ms) {
    std::lock_guard lock(mutex_);
    ext_test_lines_ = std::move(lines);
    ext_test_interval_ms_ = interval_ms;
}
