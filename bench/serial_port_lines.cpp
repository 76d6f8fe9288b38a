// Lines per second that the serial-port component delivers through OnRxData (one ReadData per
// hand-over), from a pseudo-terminal peer sending 56-byte lines ending in "%\r\n" as fast as it
// can.
//
// For scale: a real station link runs at 115200 bit/s, 10 bits per byte on the wire, so it
// carries at most 11520 bytes/s, about 205 such lines per second. Anything well above that
// leaves the user-interface thread free for the windows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <string>

#include "serial/serial_port.h"
#include "support/pty_peer.h"

namespace {

constexpr int kLinesPerBatch = 1000;

std::string MeasureLine(int number) {
    std::string line = "$M;" + std::to_string(100000 + number) + ";";
    line.resize(53, '7');
    return line + "%\r\n";
}

void BM_SerialPortLinesDelivered(benchmark::State& state) {
    PtyPeer peer;
    TSerialPort port;
    port.SetDevice(peer.SlavePath());
    port.SetEndString("%\r\n");
    long long delivered = 0;
    port.SetOnRxData([&](TSerialPort* sender) {
        if (!sender->ReadData().empty()) ++delivered;
    });
    port.Open();

    std::string batch;
    for (int i = 0; i < kLinesPerBatch; ++i) batch += MeasureLine(i);

    // Wakes the loop now and then so that a lost line shows as a failure, not a hang.
    QTimer tick;
    tick.start(200);
    for (auto _ : state) {
        const long long target = delivered + kLinesPerBatch;
        peer.Send(batch);
        auto last_progress = std::chrono::steady_clock::now();
        while (delivered < target) {
            const long long before = delivered;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            const auto now = std::chrono::steady_clock::now();
            if (delivered != before) {
                last_progress = now;
            } else if (now - last_progress > std::chrono::seconds(5)) {
                state.SkipWithError("lines stopped coming");
                break;
            }
        }
    }
    state.SetItemsProcessed(delivered);
    port.Close();
}
BENCHMARK(BM_SerialPortLinesDelivered)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
