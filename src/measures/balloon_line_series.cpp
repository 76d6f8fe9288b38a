/*
 * Keeps a curve's points in TCurveSummary and feeds the chart's QLineSeries on demand. AddXY and
 * Clear only change the summary and set the dirty flag. When the flag is set, Refresh rebuilds the
 * drawn series with one replace from the summary's drawn points, turning x from a day fraction
 * into axis milliseconds.
 */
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
    // A dayFraction of 0.5 lands at origin + 43,200,000 ms, which is noon of the fixed day.
    return AxisOrigin() + dayFraction * kMillisecondsPerDay;
}

void TLineSeries::AddXY(double x, double y) {
    // The first point sets both bounds. Clear leaves them as they are, so they mean nothing until
    // the next point arrives.
    if (FSummary.Count() == 0) {
        FMinX = FMaxX = x;
    } else {
        FMinX = std::min(FMinX, x);
        FMaxX = std::max(FMaxX, x);
    }
    FSummary.Add(QPointF(x, y));
    FDirty = true;
}

void TLineSeries::Clear() {
    FSummary.Clear();
    FDirty = true;
}

void TLineSeries::SetSeriesColor(unsigned color) {
    FColor = color;
    FDrawn->setColor(ToolkitColour(color));
}

void TLineSeries::Refresh() {
    if (!FDirty) return;
    FDirty = false;
    QList<QPointF> drawn;
    drawn.reserve(static_cast<qsizetype>(FSummary.DrawnCount()));
    FSummary.ForEachDrawn(
        [&](const QPointF& point) { drawn.append(QPointF(AxisValue(point.x()), point.y())); });
    FDrawn->replace(drawn);
}
