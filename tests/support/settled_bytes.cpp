/*
 * Polls the device's received bytes every 3 ms and restarts the quiet clock whenever they change.
 * The quiet it waits for is `quiet` once at least `expected` bytes have arrived, and one second
 * before that. Ten seconds after the start it returns whatever it has.
 */
#include "support/settled_bytes.h"

#include <thread>

#include "station_sim/station_emulator.h"

std::string SettledBytes(const StationEmulator& device, std::size_t expected,
                         std::chrono::milliseconds quiet) {
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    std::string bytes = device.ReceivedBytes();
    auto quietSince = Clock::now();
    const auto deadline = quietSince + milliseconds(10000);
    while (Clock::now() < deadline) {
        if (Clock::now() - quietSince >= (bytes.size() >= expected ? quiet : milliseconds(1000)))
            break;
        std::this_thread::sleep_for(milliseconds(3));
        std::string now = device.ReceivedBytes();
        if (now != bytes) {
            bytes = std::move(now);
            quietSince = Clock::now();
        }
    }
    return bytes;
}
