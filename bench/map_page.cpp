// Time to redraw the map page of a long flight: the whole page of 10,000 points built from the
// track store and written to disk atomically (temporary file, rename), all inside the measured
// time; it happens at every accepted GPS point, so it must stay under 5 ms.
//
// - BM_WriteMapPage/10000: the whole track of a full store (the worst case);
// - BM_WriteMapPage/4: the default short track, for comparison.
// - BM_BuildMapPage/10000: the page text alone, without the disk.
#include "map/map_page.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "map/gps_track.h"

namespace {

// A full store: a climb drifting east, one point a second.
const TTrackStore& FullTrack() {
    static const TTrackStore track = [] {
        TTrackStore store;
        for (int k = 1; k <= TrackCapacity; ++k) {
            char line[64];
            std::snprintf(line, sizeof line, "#G090615;%02d%02d%02d;4254.%05dN;00021.%05dE;%05d;10",
                          10 + k / 3600, (k / 60) % 60, k % 60, 7700 - k / 2, 42790 + k,
                          703 + k * 3);
            const TGpsFix fix = ConvertGpsLine(line);
            store.SetPosition(k, fix.Lat, fix.Lng);
            store.SetAlt(k, fix.Altitude);
            store.SetSat(k, fix.Satellites);
        }
        return store;
    }();
    return track;
}

TMapPageLook Look() {
    TMapPageLook look;
    look.Width = 1024;
    look.Height = 600;
    look.Zoom = "16";
    look.Satellite = true;
    look.TrackColour = "#FF0000";
    return look;
}

void BM_WriteMapPage(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("Vol_Maps001.html").toStdString();
    const TTrackStore& track = FullTrack();
    const int drawn = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::string page =
            MapPage(track, FirstDrawnIndex(TrackCapacity, false, drawn), TrackCapacity, Look());
        WriteMapPageFile(path, page);
        benchmark::DoNotOptimize(page.data());
    }
}
BENCHMARK(BM_WriteMapPage)->Arg(10000)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_BuildMapPage(benchmark::State& state) {
    const TTrackStore& track = FullTrack();
    for (auto _ : state) {
        const std::string page = MapPage(track, 1, TrackCapacity, Look());
        benchmark::DoNotOptimize(page.data());
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(MapPage(track, 1, TrackCapacity, Look()).size()));
}
BENCHMARK(BM_BuildMapPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
