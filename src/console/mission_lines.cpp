#include "console/mission_lines.h"

#include "app/call_trace.h"

// The layouts of these lines and what each one updates arrive with the recording work; until
// then the lines are dropped here.

void HandleFrameLine(const std::string&) {
    TraceCall("HandleFrameLine");
}

void HandleTestMeasureLine(const std::string&) {
    TraceCall("HandleTestMeasureLine");
}

void HandleExtSerialLine(const std::string&) {
    TraceCall("HandleExtSerialLine");
}
