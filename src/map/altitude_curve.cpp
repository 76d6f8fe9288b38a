/*
 * Feeds a chart series from a TCurveSummary: points reach the series directly up to kDirectLimit,
 * after which Append only marks the curve dirty, and Refresh then replaces the whole series with
 * the summary's drawn points.
 */
#include "map/altitude_curve.h"

#include <QLineSeries>
#include <QList>

void TAltitudeCurve::Append(double x, double y) {
    FSummary.Add(QPointF(x, y));
    if (FSummary.Count() <= kDirectLimit) {
        FSeries->append(x, y);
        return;
    }
    FDirty = true;
}

void TAltitudeCurve::Clear() {
    FSummary.Clear();
    FSeries->clear();
    FDirty = false;
}

void TAltitudeCurve::Refresh() {
    if (!FDirty) return;
    FDirty = false;
    QList<QPointF> drawn;
    drawn.reserve(static_cast<qsizetype>(FSummary.DrawnCount()));
    FSummary.ForEachDrawn([&](const QPointF& point) { drawn.append(point); });
    FSeries->replace(drawn);
}
