#include "app/call_trace.h"

namespace {
bool g_enabled = false;
std::vector<std::string> g_trace;
}  // namespace

void TraceCall(const char* operation) {
    if (g_enabled) g_trace.emplace_back(operation);
}

void SetCallTraceEnabled(bool enabled) {
    g_enabled = enabled;
    g_trace.clear();
}

std::vector<std::string> TakeCallTrace() {
    std::vector<std::string> trace;
    trace.swap(g_trace);
    return trace;
}
