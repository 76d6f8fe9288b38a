#pragma once

#include <functional>

// Fixed waits of the user-interface thread between commands. They block the thread, as the
// station expects; tests shorten them with SetPauseScale without changing their order.
void Pause(int milliseconds);

// 1.0 by default; 0.0 makes every pause return at once.
void SetPauseScale(double scale);
double PauseScale();

// Told of every pause, with its unscaled length, before it starts (tests: which pauses a
// sequence makes and what has happened before each). Empty by default; an empty observer
// removes the current one.
using TPauseObserver = std::function<void(int milliseconds)>;
void SetPauseObserver(TPauseObserver observer);
