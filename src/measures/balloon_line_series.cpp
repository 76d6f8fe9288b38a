#include "measures/balloon_line_series.h"

#include <QChart>
#include <QDateTime>
#include <QLineSeries>
#include <QList>
#include <algorithm>

#include "app/colour_dialog.h"

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

// Midnight of a fixed local day: the date-time axis shows only the time of day.
double AxisOrigin() {
    static const double origin =
        static_cast<double>(QDateTime(QDate(2000, 1, 1), QTime(0, 0)).toMSecsSinceEpoch());
    return origin;
}

}  // namespace

TLineSeries::TLineSeries(QChart* chart) : FDrawn(new QLineSeries(chart)) {
    chart->addSeries(FDrawn);
}

double TLineSeries::AxisValue(double dayFraction) {
    return AxisOrigin() + dayFraction * kMillisecondsPerDay;
}

void TLineSeries::AddXY(double x, double y) {
    if (FPoints.empty()) {
        FMinX = FMaxX = x;
    } else {
        FMinX = std::min(FMinX, x);
        FMaxX = std::max(FMaxX, x);
    }
    FPoints.emplace_back(x, y);
    Summarise(FPoints.size() - 1);
    FDirty = true;
}

void TLineSeries::Clear() {
    FPoints.clear();
    FChunks.clear();
    FChunkSize = 1;
    FDirty = true;
}

void TLineSeries::SetSeriesColor(unsigned color) {
    FColor = color;
    FDrawn->setColor(ToolkitColour(color));
}

void TLineSeries::Summarise(std::size_t index) {
    const std::size_t chunk = index / FChunkSize;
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

void TLineSeries::Refresh() {
    if (!FDirty) return;
    FDirty = false;
    QList<QPointF> drawn;
    drawn.reserve(static_cast<qsizetype>(2 * FChunks.size()));
    const auto add = [&](std::size_t index) {
        drawn.append(QPointF(AxisValue(FPoints[index].x()), FPoints[index].y()));
    };
    for (const TChunk& chunk : FChunks) {
        const std::size_t first = std::min(chunk.Low, chunk.High);
        const std::size_t second = std::max(chunk.Low, chunk.High);
        add(first);
        if (second != first) add(second);
    }
    FDrawn->replace(drawn);
}
