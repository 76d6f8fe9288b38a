/*
 * Stores every added point and, beside them, runs of FChunkSize consecutive points, each run
 * holding the indices of its lowest and highest y. When the run count passes kMaxChunks, runs
 * merge by pairs and FChunkSize doubles.
 */
#include "measures/curve_summary.h"

void TCurveSummary::Add(const QPointF& point) {
    FPoints.push_back(point);
    const std::size_t index = FPoints.size() - 1;
    const std::size_t chunk = index / FChunkSize;
    // Runs fill in order, so chunk is either the last run or the next one: with runs of 2 and two
    // runs held, index 4 opens run 2.
    if (chunk == FChunks.size()) {
        FChunks.push_back({index, index});
    } else {
        TChunk& last = FChunks.back();
        if (FPoints[index].y() < FPoints[last.Low].y()) last.Low = index;
        if (FPoints[index].y() > FPoints[last.High].y()) last.High = index;
    }
    if (FChunks.size() <= kMaxChunks) return;
    // Twice as many points per run: runs are merged by pairs, which keeps their boundaries.
    std::vector<TChunk> merged;
    merged.reserve(FChunks.size() / 2 + 1);
    for (std::size_t c = 0; c < FChunks.size(); c += 2) {
        TChunk run = FChunks[c];
        if (c + 1 < FChunks.size()) {
            const TChunk& next = FChunks[c + 1];
            if (FPoints[next.Low].y() < FPoints[run.Low].y()) run.Low = next.Low;
            if (FPoints[next.High].y() > FPoints[run.High].y()) run.High = next.High;
        }
        merged.push_back(run);
    }
    FChunks = std::move(merged);
    FChunkSize *= 2;
}

void TCurveSummary::Clear() {
    FPoints.clear();
    FChunks.clear();
    FChunkSize = 1;
}
