#include "support/wait_until.h"

#include <QEventLoop>
#include <QTimer>
#include <chrono>

namespace {

// A slice of event loop: it sleeps until an event or the slice's end, so waiting costs no CPU.
void RunSlice(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return done();
        RunSlice(5);
    }
    return true;
}

void RunEventsFor(int milliseconds) {
    RunSlice(milliseconds);
}
