// The rocket raw acquisition and its record.
//
// BM_RocketMaxRateRun: the station emulator streams raw packets of one channel at the link's
// highest packet rate (1300 a second) to the program's rocket window, shown in its mission
// layout and repainting its chart, for ZOBALU_BENCH_SECONDS seconds (600 by default, the
// 10-minute flight); then the station falls silent and the record is saved. Counters: packets
// sent, stored, lost (sent - stored - the packets whose counter 65534 splits them, which the
// receive step drops by design), and the most bytes that ever waited at the port for the
// program (what a real serial driver would have had to hold). Goal: 0 lost.
//
// BM_RocketExport: the ";" export of a full 10,000,000-byte record of one channel, written to a
// file. Goal: at most 0.2 s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/forms.h"
#include "application_main.h"
#include "console/form_base.h"
#include "measures/form_measures_n.h"
#include "measures/rocket_record.h"
#include "station_sim/rocket_stream.h"
#include "support/rocket_session.h"

namespace {

void BM_RocketMaxRateRun(benchmark::State& state) {
    const char* seconds = std::getenv("ZOBALU_BENCH_SECONDS");
    const int duration = seconds ? std::atoi(seconds) : 600;
    for (auto _ : state) {
        RocketSession session(8);
        session.Connect();
        session.EnterMission();
        session.UseChannels(1);
        RocketPlan plan;
        plan.channels = 1;
        plan.packets = 1300 * duration;
        plan.packetsPerSecond = 1300;
        session.Station().SetRocketPlan(plan);
        session.Record();
        const std::size_t sent = session.Station().Rocket().PacketsSent();
        std::size_t split = 0;
        for (std::size_t i = 0; i < sent; ++i) split += (plan.firstCounter + i) % 65536 == 65534;
        const long long stored = Form_Base->FFramesReceived;
        state.counters["seconds"] = duration;
        state.counters["sent"] = static_cast<double>(sent);
        state.counters["stored"] = static_cast<double>(stored);
        state.counters["lost"] = static_cast<double>(static_cast<long long>(sent - split) - stored);
        state.counters["largest_backlog_bytes"] =
            static_cast<double>(Form_Measures_n->FRawLargestBacklog);
        state.counters["emulator_backlog_bytes"] =
            static_cast<double>(session.Station().Rocket().LargestBacklog());
    }
}
BENCHMARK(BM_RocketMaxRateRun)->Iterations(1)->Unit(benchmark::kSecond);

void BM_RocketExport(benchmark::State& state) {
    std::string record = "Counter;V1;01/02/2025@10:00:00\r\n";
    std::mt19937 random(1);
    for (unsigned counter = 0; record.size() + 6 <= kSampleBufferSize; ++counter) {
        if ((counter & 0xFFFF) == 65534) continue;
        const unsigned value = random() % 1024;
        record += static_cast<char>((counter >> 8) & 0xFF);
        record += static_cast<char>(counter & 0xFF);
        record += static_cast<char>(value >> 8);
        record += static_cast<char>(value & 0xFF);
        record += "\xFF\xFE";
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / "zobalu_bench_export.csv").string();
    for (auto _ : state) WriteRecordExport(path, record);
    state.counters["record_bytes"] = static_cast<double>(record.size());
    state.counters["export_bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_RocketExport)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarksInApplication(argc, argv);
}
