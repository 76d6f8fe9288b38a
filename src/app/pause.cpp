/*
 * Sleeps the calling thread for a scaled length, telling the observer the unscaled length first.
 */
#include "app/pause.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>

namespace {
std::atomic<double> g_scale{1.0};
TPauseObserver g_observer;
}  // namespace

void Pause(int milliseconds) {
    if (g_observer) g_observer(milliseconds);
    const double scaled = milliseconds * g_scale.load();
    if (scaled <= 0) return;
    // Example: 250 ms at scale 0.1 sleeps 25000 microseconds; a result of zero or less returns at
    // once, after the observer has already been told.
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(scaled * 1000)));
}

void SetPauseScale(double scale) {
    g_scale = scale < 0 ? 0 : scale;
}
double PauseScale() {
    return g_scale.load();
}

void SetPauseObserver(TPauseObserver observer) {
    g_observer = std::move(observer);
}
