#pragma once

// The pty peer lives with the station emulator.
#include "station_sim/pty_peer.h"
