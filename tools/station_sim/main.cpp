// station_sim: a ground station, key or board on a pseudo-terminal, to try the program without
// hardware. Prints the path of its pseudo-terminal, then every command it receives with the time
// it arrived (a SIM PIN masked), until Ctrl-C.
//
//   station_sim --kind S --id 12345678
//   station_sim --kind S --id 12345678 --device-root /tmp/zobalu-dev [--bluetooth]
//   station_sim --mission 600 --rate 2 --bad-every 10 --sms --ext
//
// With --device-root, the pty is also put behind a fake device map under that folder (a CP210x
// adapter ttyUSB0, or the Bluetooth port rfcomm0), which the program reads when started with
// ZOBALU_DEVICE_ROOT set to the same folder.
//
// With --mission, the start-of-stream command "$X%" that the record button sends makes the
// station pass on a balloon mission of that many lines (see MissionPlan).
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "station_sim/device_tree.h"
#include "station_sim/station_emulator.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int) {
    g_stop = 1;
}

struct Options {
    char kind = 'S';
    std::string identifier = "12345678";
    std::optional<std::string> firmware;
    std::optional<std::string> rssi;
    std::string device_root;
    bool bluetooth = false;
    MissionPlan mission;
};

const char* const kUsage =
    "usage: station_sim [--kind S|K|B] [--id IDENTIFIER] [--version TEXT] [--rssi DIGITS]\n"
    "                   [--device-root DIR [--bluetooth]]\n"
    "  --kind         identity letter: S station, K key, B board (any other byte is sent too)\n"
    "  --id           identifier sent after the letter (default 12345678)\n"
    "  --version      text after \"$V\" in the version answer (default \"Zobalu station v1.23\";\n"
    "                 key or board in place of station for those kinds)\n"
    "  --rssi         digits of the signal-strength answer (default 088)\n"
    "  --device-root  build DIR/sys/class/tty/ttyUSB0 (a CP210x adapter) and DIR/dev/ttyUSB0 ->\n"
    "                 the pty; start the program with ZOBALU_DEVICE_ROOT=DIR to find it\n"
    "  --bluetooth    with --device-root: rfcomm0, a Bluetooth serial port, instead\n"
    "  --mission N    on \"$X%\", stream a balloon mission of N lines (measure, GPS ...)\n"
    "  --rate R       lines per second of the mission (default 10)\n"
    "  --bad-every K  every K-th line of the mission is a bad one (default none)\n"
    "  --no-gps       no GPS lines in the mission\n"
    "  --sms          text-message lines in the mission\n"
    "  --ext          external-data lines in the mission\n"
    "  --seed S       seed of the mission's values (default 1)\n";

// A count given on the command line; false when it is not a whole number from `low` up.
bool ParseCount(const std::string& text, int low, int& count) {
    try {
        std::size_t used = 0;
        const long value = std::stol(text, &used);
        if (used != text.size() || value < low || value > 100000000) return false;
        count = static_cast<int>(value);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Returns false (after saying why) when the arguments are not understood.
bool ParseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else if (arg == "--bluetooth") {
            options.bluetooth = true;
        } else if (arg == "--no-gps") {
            options.mission.withGps = false;
        } else if (arg == "--sms") {
            options.mission.withSms = true;
        } else if (arg == "--ext") {
            options.mission.withExt = true;
        } else if (arg == "--mission" || arg == "--rate" || arg == "--bad-every" ||
                   arg == "--seed") {
            const auto text = value();
            int count = 0;
            const int low = arg == "--rate" ? 1 : 0;
            if (!text || !ParseCount(*text, low, count)) {
                std::cerr << "station_sim: " << arg << " needs a whole number"
                          << (low ? " from 1" : "") << "\n"
                          << kUsage;
                return false;
            }
            if (arg == "--mission") {
                options.mission.lines = count;
            } else if (arg == "--rate") {
                options.mission.linesPerSecond = count;
            } else if (arg == "--bad-every") {
                options.mission.badEvery = count;
            } else {
                options.mission.seed = static_cast<unsigned>(count);
            }
        } else if (arg == "--kind" || arg == "--id" || arg == "--version" || arg == "--rssi" ||
                   arg == "--device-root") {
            const auto text = value();
            if (!text) {
                std::cerr << "station_sim: " << arg << " needs a value\n" << kUsage;
                return false;
            }
            if (arg == "--kind") {
                if (text->size() != 1) {
                    std::cerr << "station_sim: --kind takes one character\n";
                    return false;
                }
                options.kind = (*text)[0];
            } else if (arg == "--id") {
                options.identifier = *text;
            } else if (arg == "--version") {
                options.firmware = *text;
            } else if (arg == "--rssi") {
                options.rssi = *text;
            } else {
                options.device_root = *text;
            }
        } else {
            std::cerr << "station_sim: unknown argument " << arg << "\n" << kUsage;
            return false;
        }
    }
    if (options.bluetooth && options.device_root.empty()) {
        std::cerr << "station_sim: --bluetooth goes with --device-root\n";
        return false;
    }
    return true;
}

// The bytes of a command as a reader can see them: CR, LF and other bytes outside printable
// ASCII are escaped.
std::string Visible(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            text += "\\r";
        } else if (c == '\n') {
            text += "\\n";
        } else if (c == '\\') {
            text += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            text += hex;
        }
    }
    return text;
}

// Local time of day with milliseconds, of a moment on the steady clock.
std::string TimeOfDay(std::chrono::steady_clock::time_point at) {
    using namespace std::chrono;
    const auto wall =
        system_clock::now() - duration_cast<system_clock::duration>(steady_clock::now() - at);
    const std::time_t seconds = system_clock::to_time_t(wall);
    const auto millis = duration_cast<milliseconds>(wall.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArguments(argc, argv, options)) return 2;

    try {
        StationEmulator emulator(options.kind, options.identifier);
        if (options.firmware) emulator.SetVersionText(*options.firmware);
        if (options.rssi) emulator.SetRssi(*options.rssi);
        emulator.SetMissionPlan(options.mission);

        std::unique_ptr<DeviceTree> tree;
        const std::string tty = options.bluetooth ? "rfcomm0" : "ttyUSB0";
        if (!options.device_root.empty()) {
            tree = std::make_unique<DeviceTree>(options.device_root);
            tree->Remove(tty);  // left over from an earlier run
            if (options.bluetooth) {
                tree->AddBluetooth(tty, emulator.SlavePath());
            } else {
                tree->AddCp210x(tty, emulator.SlavePath());
            }
        }

        std::signal(SIGINT, OnStopSignal);
        std::signal(SIGTERM, OnStopSignal);

        std::cout << emulator.SlavePath() << std::endl;
        std::cout << "# identity " << options.kind << options.identifier << ", Ctrl-C to stop"
                  << std::endl;
        if (options.mission.lines > 0) {
            std::cout << "# on $X%: a mission of " << options.mission.lines << " lines at "
                      << options.mission.linesPerSecond << " lines/s" << std::endl;
        }
        if (tree) {
            std::cout << "# " << tree->DevPath(tty) << " ("
                      << (options.bluetooth ? "Bluetooth" : "CP210x")
                      << "); start the program with ZOBALU_DEVICE_ROOT=" << tree->Root()
                      << std::endl;
        }

        // A command is printed once it is settled: a later one has come, or its CR LF has had
        // time to arrive.
        constexpr auto kSettle = std::chrono::milliseconds(100);
        std::size_t printed = 0;
        std::size_t missionReported = 0;
        while (!g_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const auto commands = emulator.Commands();
            const auto now = std::chrono::steady_clock::now();
            while (printed < commands.size() &&
                   (printed + 1 < commands.size() || now - commands[printed].at >= kSettle)) {
                std::cout << TimeOfDay(commands[printed].at) << "  "
                          << Visible(MaskSecrets(commands[printed].bytes)) << std::endl;
                ++printed;
            }
            // The lines of the mission, once a stream has ended and the commands before are out.
            if (options.mission.lines > 0 && printed == commands.size() &&
                !emulator.MissionStreaming()) {
                const std::size_t sent = emulator.SentMissionLines().size();
                if (sent != missionReported) {
                    std::cout << TimeOfDay(std::chrono::steady_clock::now())
                              << "  # mission: " << sent - missionReported << " lines sent"
                              << std::endl;
                    missionReported = sent;
                }
            }
        }
        if (tree) tree->Remove(tty);
    } catch (const std::exception& error) {
        std::cerr << "station_sim: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
