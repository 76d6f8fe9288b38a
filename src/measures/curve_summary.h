#pragma once

#include <QPointF>
#include <cstddef>
#include <vector>

// Every point of a curve, kept for the whole flight, with a summary for drawing: the points are
// cut in at most kMaxChunks runs of consecutive points and each run is drawn by its lowest and
// highest point, in their order. A run is never narrower than a pixel of a chart, so what is seen
// is the same, and drawing a long flight costs no more than drawing a short one. Adding a point
// costs the same whatever the length of the curve.
class TCurveSummary {
public:
    static constexpr std::size_t kMaxChunks = 512;

    void Add(const QPointF& point);
    void Clear();

    std::size_t Count() const { return FPoints.size(); }
    const QPointF& Point(std::size_t index) const { return FPoints[index]; }

    // The points to draw, in order: at most 2 * kMaxChunks of them.
    template <typename Visit>
    void ForEachDrawn(Visit visit) const {
        for (const TChunk& chunk : FChunks) {
            const std::size_t first = chunk.Low < chunk.High ? chunk.Low : chunk.High;
            const std::size_t second = chunk.Low < chunk.High ? chunk.High : chunk.Low;
            visit(FPoints[first]);
            if (second != first) visit(FPoints[second]);
        }
    }
    std::size_t DrawnCount() const { return 2 * FChunks.size(); }  // at most

private:
    struct TChunk {
        std::size_t Low;
        std::size_t High;
    };

    std::vector<QPointF> FPoints;
    std::vector<TChunk> FChunks;
    std::size_t FChunkSize = 1;
};
