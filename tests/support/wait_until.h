#pragma once

#include <functional>

// Runs the user-interface thread's event loop (hand-overs of the serial reader included) until
// `done` is true or timeout_ms has passed; returns `done` as last seen. Waits without spinning.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms);

// Runs the event loop for `milliseconds`, whatever happens.
void RunEventsFor(int milliseconds);
