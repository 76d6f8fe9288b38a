#pragma once

#include <chrono>
#include <cstddef>
#include <string>

class StationEmulator;

// What the device has received, once it has had `expected` bytes and nothing more has come for
// `quiet`. The program is blocked while this waits and writes nothing more, but on a busy
// machine what it wrote can take a while to reach the device. When the count is never reached
// (the program wrote to another device meanwhile), a long quiet ends the wait; 10 s at most.
std::string SettledBytes(const StationEmulator& device, std::size_t expected,
                         std::chrono::milliseconds quiet);
