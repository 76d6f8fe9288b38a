#pragma once

// Fixed waits of the user-interface thread between commands. They block the thread, as the
// station expects; tests shorten them with SetPauseScale without changing their order.
void Pause(int milliseconds);

// 1.0 by default; 0.0 makes every pause return at once.
void SetPauseScale(double scale);
double PauseScale();
