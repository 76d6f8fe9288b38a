/*
 * Records operation names while recording is on and passes each one to the observer; both are kept
 * in file-level state.
 */
#include "app/call_trace.h"

#include <utility>

namespace {
bool g_enabled = false;
std::vector<std::string> g_trace;
TCallObserver g_observer;
}  // namespace

void TraceCall(const char* operation) {
    if (g_enabled) g_trace.emplace_back(operation);
    if (g_observer) g_observer(operation);
}

void SetCallTraceEnabled(bool enabled) {
    g_enabled = enabled;
    // Switching the record on and switching it off both drop what was recorded.
    g_trace.clear();
}

std::vector<std::string> TakeCallTrace() {
    std::vector<std::string> trace;
    // Swapping empties the record, so the next take holds only the calls made after this one.
    trace.swap(g_trace);
    return trace;
}

void SetCallObserver(TCallObserver observer) {
    g_observer = std::move(observer);
}
