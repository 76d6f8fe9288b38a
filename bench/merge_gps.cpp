// Time to build the merged journal of a recording from its files on disk: reading the data
// journal and the GPS track, joining them and writing the merged journal safely (temporary
// file, sync to disk, rename), all inside the measured time.
//
// - BM_MergeGpsIntoData/1000000: a million data lines and a million GPS lines (about eleven
//   days of frames at one a second); the merge must stay under 1.5 s.
// - BM_MergeGpsIntoData/50000 against BM_MergeGpsIntoDataReference/50000: the same recording of
//   50,000 lines, the most the table walk can hold, merged both ways; their ratio is the gain.
//
// The recordings look like a flight: one frame a second, a few lost frames and lost GPS lines,
// repeated times, short gaps and the odd bad line. Each change of minute leaves one GPS line
// without a partner, which costs the table walk a pass over the whole table.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <fstream>
#include <map>
#include <string>

#include "console/merge.h"
#include "support/merge_reference.h"

namespace {

struct TRecordingOnDisk {
    std::string dataJournal;
    std::string gpsTrack;
    std::string merged;
};

// One folder for the run; a recording of each size is written once and reused.
const TRecordingOnDisk& RecordingOf(int lines) {
    static QTemporaryDir folder;
    static std::map<int, TRecordingOnDisk> recordings;
    const auto found = recordings.find(lines);
    if (found != recordings.end()) return found->second;

    const std::string dir = folder.path().toStdString() + "/" + std::to_string(lines);
    const TRecordingFiles files = MakeRecording(2024, {.dataLines = lines,
                                                       .gpsLines = lines,
                                                       .lostFrames = 5,
                                                       .lostGps = 5,
                                                       .repeatedTimes = 2,
                                                       .gaps = 1,
                                                       .badLines = 1});
    TRecordingOnDisk recording{dir + "_Data001.csv", dir + "_Maps001.txt", dir + "_DataGPS001.csv"};
    std::ofstream(recording.dataJournal, std::ios::binary) << files.dataJournal;
    std::ofstream(recording.gpsTrack, std::ios::binary) << files.gpsTrack;
    return recordings.emplace(lines, recording).first->second;
}

void BM_MergeGpsIntoData(benchmark::State& state) {
    const TRecordingOnDisk& recording = RecordingOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        MergeGpsIntoData(recording.dataJournal, recording.gpsTrack, recording.merged);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MergeGpsIntoDataReference(benchmark::State& state) {
    const TRecordingOnDisk& recording = RecordingOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        MergeGpsIntoDataReference(recording.dataJournal, recording.gpsTrack, recording.merged);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_MergeGpsIntoData)->Arg(1'000'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeGpsIntoDataReference)->Arg(50'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
