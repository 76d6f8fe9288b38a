#pragma once

#include <functional>
#include <string>
#include <vector>

// A record of the loading operations that windows run, in order. Loading a project calls
// operations on several windows in an order that matters (a protocol before the charts built
// from it); tests read the order back from here. Off unless a test turns it on.
void TraceCall(const char* operation);
void SetCallTraceEnabled(bool enabled);
std::vector<std::string> TakeCallTrace();

// Told of every traced operation as it is called, whether or not the record is on (tests: the
// state of the windows at the moment of a call). Empty by default; an empty observer removes
// the current one.
using TCallObserver = std::function<void(const std::string& operation)>;
void SetCallObserver(TCallObserver observer);
