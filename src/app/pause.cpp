#include "app/pause.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<double> g_scale{1.0};
}

void Pause(int milliseconds) {
    const double scaled = milliseconds * g_scale.load();
    if (scaled <= 0) return;
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(scaled * 1000)));
}

void SetPauseScale(double scale) {
    g_scale = scale < 0 ? 0 : scale;
}
double PauseScale() {
    return g_scale.load();
}
