#pragma once

#include <cstddef>

#include "measures/curve_summary.h"

class QLineSeries;

// A curve of the map window's altitude chart. Every point is kept; the chart is given each point
// as it comes while the flight is short, and past that the summary of TCurveSummary, replaced at
// most once per turn of the event loop (Refresh): a chart redraws all its points whenever one is
// added, which a flight of some hundred thousand points could not afford at the link's rate.
class TAltitudeCurve {
public:
    // Up to this many points the chart holds them all.
    static constexpr std::size_t kDirectLimit = 2 * TCurveSummary::kMaxChunks;

    explicit TAltitudeCurve(QLineSeries* series) : FSeries(series) {}

    void Append(double x, double y);
    void Clear();
    std::size_t Count() const { return FSummary.Count(); }
    // The chart waits for the summary.
    bool Dirty() const { return FDirty; }
    void Refresh();

private:
    QLineSeries* FSeries;
    TCurveSummary FSummary;
    bool FDirty = false;
};
