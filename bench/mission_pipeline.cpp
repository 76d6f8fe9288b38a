// Lines per second of the mission-line pipeline in one process, on one core: each line is told
// by its kind, checked, and what it records (data-journal line, GPS track line, external-data
// payload) is written through TRecordingFile, so it has reached the operating system before the
// next line is taken. The disk sync stays at most once a second, as in flight.
//
// The mix is mostly measures lines, as a flight sends them: 85 % "M" (one in twenty with a
// separator out of place), 10 % "G" (one in ten refused), 2 % "S", 3 % "X" (half of them
// without external data).
//
// For scale: the station link carries at most about 205 lines per second (115200 bit/s); the
// goal of 500,000 lines per second leaves the user-interface thread free for the windows even
// when a backlog is replayed.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/recording_file.h"
#include "console/recording_rules.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMixSize = 1000;

std::string Digits(int value, int width) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
    return text.substr(text.size() - width);
}

std::string MeasureLine(int i) {
    std::string line = "$M" + Digits(120000 + i % 6000, 6);
    for (int k = 0; k < 8; ++k) line += ";" + Digits(i * 7 + k * 131, 4);
    line += "--" + Digits(60 + i % 40, 3);
    if (i % 20 == 0) line[43] = ',';  // separator at 44 out of place
    return line;
}

std::string GpsLine(int i) {
    std::string line = "#G090615;" + Digits(100000 + i, 6) + ";4254.07700N;00021.42790E;" +
                       Digits(700 + i, 5) + ";10!abcdef";
    if (i % 10 == 0) line[39] = 'N';  // refused
    return line;
}

std::string SmsLine(int i) {
    return "$S0000" + Digits(i % 1000, 3) + "%";
}

std::string ExtLine(int i) {
    const std::string payload = i % 2 ? std::string(48, '-') : "T=21.5;H=" + Digits(i, 4) + ";";
    return "$X" + payload + "087";
}

std::vector<std::string> LineMix() {
    std::vector<std::string> lines;
    for (int i = 0; i < kMixSize; ++i) {
        const int slot = i % 100;
        if (slot < 85)
            lines.push_back(MeasureLine(i));
        else if (slot < 95)
            lines.push_back(GpsLine(i));
        else if (slot < 97)
            lines.push_back(SmsLine(i));
        else
            lines.push_back(ExtLine(i));
    }
    return lines;
}

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "zobalu_bench_XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) FPath = pattern + "/";
    }
    ~BenchFolder() {
        std::error_code error;
        if (!FPath.empty()) fs::remove_all(FPath, error);
    }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

// What the handler keeps between lines; the journal buffer is reused so that a line costs no
// allocation.
struct TPipeline {
    TRecordingFile* data;
    TRecordingFile* gps;
    TRecordingFile* ext;
    std::string journal;
    long long good = 0;
    int smsSent = 0;

    void Handle(std::string_view line) {
        switch (LineKind(line)) {
            case 'M':
                if (MeasureSeparatorsOk(line)) {
                    BuildDataJournalLine(line, journal);
                    data->WriteLine(journal);
                    ++good;
                }
                break;
            case 'G':
                if (GpsLineAccepted(line)) {
                    gps->WriteLine(LinePositions(line, 3, 56));
                    ++good;
                }
                break;
            case 'S':
                smsSent = SmsNumber(line);
                ++good;
                break;
            case 'X': {
                ++good;
                const std::string_view payload =
                    line.size() >= 3 ? LinePositions(line, 3, line.size() - 3) : std::string_view();
                if (!IsNoExtDataPayload(payload)) ext->Write(payload);
                break;
            }
            default:
                break;
        }
    }
};

void BM_MissionLinePipeline(benchmark::State& state) {
    const std::vector<std::string> lines = LineMix();
    BenchFolder folder;
    if (folder.Path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    TRecordingFile data(folder.Path() + "B_Data001.csv", TRecordingFile::TMode::Create);
    TRecordingFile gps(folder.Path() + "B_Maps001.txt", TRecordingFile::TMode::Create);
    TRecordingFile ext(folder.Path() + "B_Ext001.dat", TRecordingFile::TMode::Create);
    data.WriteLine(DataJournalHeader({"A", "B", "C", "D", "E", "F", "G", "H"}));
    gps.WriteLine(GpsTrackHeader());
    TPipeline pipeline{&data, &gps, &ext, {}};
    pipeline.journal.reserve(64);

    long long handled = 0;
    for (auto _ : state) {
        for (const std::string& line : lines) pipeline.Handle(line);
        handled += static_cast<long long>(lines.size());
    }
    benchmark::DoNotOptimize(pipeline.good);
    benchmark::DoNotOptimize(pipeline.smsSent);
    state.SetItemsProcessed(handled);
    state.counters["syncs"] = data.SyncCount() + gps.SyncCount() + ext.SyncCount();
    data.Close();
    gps.Close();
    ext.Close();
}
BENCHMARK(BM_MissionLinePipeline)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same lines through the checks and line building only, no file: how much of a line's cost
// is the write to the operating system.
void BM_MissionLineChecksOnly(benchmark::State& state) {
    const std::vector<std::string> lines = LineMix();
    std::string journal;
    journal.reserve(64);
    std::size_t bytes = 0;
    long long handled = 0;
    for (auto _ : state) {
        for (const std::string& line : lines) {
            switch (LineKind(line)) {
                case 'M':
                    if (MeasureSeparatorsOk(line)) {
                        BuildDataJournalLine(line, journal);
                        bytes += journal.size();
                    }
                    break;
                case 'G':
                    if (GpsLineAccepted(line)) bytes += LinePositions(line, 3, 56).size();
                    break;
                case 'S':
                    bytes += static_cast<std::size_t>(SmsNumber(line));
                    break;
                case 'X':
                    bytes += IsNoExtDataPayload(LinePositions(line, 3, line.size() - 3));
                    break;
                default:
                    break;
            }
        }
        benchmark::DoNotOptimize(bytes);
        handled += static_cast<long long>(lines.size());
    }
    state.SetItemsProcessed(handled);
}
BENCHMARK(BM_MissionLineChecksOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
