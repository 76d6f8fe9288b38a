#pragma once

#include <QPointF>
#include <cstddef>
#include <vector>

#include "measures/curve_summary.h"

class QChart;
class QLineSeries;

// One curve of a balloon graph. It keeps every point it is given, for the whole flight, and
// hands the chart the reduced copy of TCurveSummary.
class TLineSeries {
public:
    static constexpr std::size_t kMaxChunks = TCurveSummary::kMaxChunks;

    // The drawn series is created, owned by the chart and added to it.
    explicit TLineSeries(QChart* chart);

    // x: time of day as a fraction of a day; y: volts.
    void AddXY(double x, double y);
    void Clear();

    std::size_t Count() const { return FSummary.Count(); }
    const QPointF& Point(std::size_t index) const { return FSummary.Point(index); }
    // Smallest and largest x kept; meaningless while Count() is 0.
    double MinX() const { return FMinX; }
    double MaxX() const { return FMaxX; }

    unsigned SeriesColor() const { return FColor; }
    void SetSeriesColor(unsigned color);

    QLineSeries* Drawn() const { return FDrawn; }
    // Whether points came or went since the last Refresh.
    bool Dirty() const { return FDirty; }
    // Gives the chart the reduced copy of the points.
    void Refresh();

    // Milliseconds of the local date-time axis for a time of day (fraction of a day).
    static double AxisValue(double dayFraction);

private:
    QLineSeries* FDrawn;
    TCurveSummary FSummary;
    double FMinX = 0;
    double FMaxX = 0;
    unsigned FColor = 0;
    bool FDirty = false;
};
