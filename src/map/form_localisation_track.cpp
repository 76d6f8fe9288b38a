// Localisation window: GPS points into the track store, the GPS labels and the altitude chart.
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QTimer>

#include "app/call_trace.h"
#include "map/form_localisation.h"
#include "workspace/text_file.h"

namespace {

QString Q(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

void TForm_localisation::AddGPSPoint(const std::string& Frame, int Index) {
    TraceCall("Form_localisation.AddGPSPoint");
    FLastPointIndex = Index;
    // The map's numbers are read and written with "." whatever the user's settings (gps_track),
    // and the program's default locale stays the user's: the dates and times of the records
    // and the other windows' numbers keep their format.

    const TGpsFix fix = ConvertGpsLine(Frame);
    Label_GPSDate->setText(Q(fix.DateText));
    FGPSTimeText = fix.TimeText;
    Label_GPSTime->setText(Q(FGPSTimeText));
    FGPSSeconds = fix.Seconds;

    if (fix.LatitudeOk) Label_GPSLat->setText(Q(fix.LatLabel));
    if (fix.LongitudeOk) Label_GPSLng->setText(Q(fix.LngLabel));
    // A line whose position did not convert leaves no position in its slot: an earlier point's
    // position kept there would be drawn in the middle of this flight's track.
    if (fix.PositionOk())
        FTrack.SetPosition(Index, fix.Lat, fix.Lng);
    else
        FTrack.ClearPosition(Index);

    if (fix.AltitudeOk) {
        FTrack.SetAlt(Index, fix.Altitude);
        const QString altitude = QString::number(fix.Altitude);
        Label_GPSAlt->setText(altitude);
        Label_AltitudeValue->setText(altitude + QStringLiteral(" m"));
        // Compared with the previous accepted point (the one before in the flight, unless that
        // one's altitude did not convert); two points in the same second show no new speed.
        std::string speed;
        if (FPrevGPSSeconds > 0 && Index > 1 &&
            AscentSpeedText(fix.Altitude, FPrevAltitude, FGPSSeconds, FPrevGPSSeconds, speed))
            Label_AscentSpeedValue->setText(Q(speed) + QStringLiteral(" m/s"));
        FPrevGPSSeconds = FGPSSeconds;
        FPrevAltitude = fix.Altitude;
        const qreal x = ChartTimeNow();
        AddChartPoint(*FAltitudeCurve, x, fix.Altitude);
        if (FAltiSMS) {
            AddChartPoint(*FLevel1Curve, x, 10000.0);
            AddChartPoint(*FSendSmsCurve, x, 2000.0);
        }
    }

    FTrack.SetSat(Index, fix.Satellites);
    Label_GPSSat->setText(QString::number(fix.Satellites));

    // Only a point with a position can be the marker and the centre of the map.
    if (fix.Satellites > 3 && FTracking && fix.PositionOk() && Index >= 1) {
        FPointCount = Index;
        // The recording goes on whatever happens to the page: a page that cannot be written
        // (full disk, maps folder gone) must not cost the flight its GPS line, which the
        // caller writes to the track file next. The map's title tells it until a page is
        // written again.
        try {
            WriteMapPage();
        } catch (const EInOutError& error) {
            GroupBox_Map->setTitle(QStringLiteral("Map - page non mise à jour : ") +
                                   QString::fromUtf8(error.what()));
        }
    }
}

qreal TForm_localisation::ChartTimeNow() {
    // Local time of day: the axis shows the time at which each point arrived.
    return qreal(QDateTime::currentDateTime().toMSecsSinceEpoch());
}

void TForm_localisation::AddChartPoint(TAltitudeCurve& curve, qreal x, qreal altitude) {
    curve.Append(x, altitude);
    if (curve.Dirty() && !FChartRefreshPending) {
        FChartRefreshPending = true;
        QTimer::singleShot(0, this, [this] { RefreshChartCurves(); });
    }
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(x));
    if (!FChartHasPoints) {
        FChartHasPoints = true;
        FTimeAxis->setRange(at, at.addSecs(1));
    } else if (at > FTimeAxis->max()) {
        FTimeAxis->setMax(at);
    } else if (at < FTimeAxis->min()) {
        FTimeAxis->setMin(at);
    }
}

void TForm_localisation::RefreshChartCurves() {
    FChartRefreshPending = false;
    for (TAltitudeCurve* curve : {FAltitudeCurve.get(), FLevel1Curve.get(), FSendSmsCurve.get()})
        curve->Refresh();
}

void TForm_localisation::SetAltitudeChartBackColor(const QColor& colour) {
    Chart_Altitude->chart()->setPlotAreaBackgroundBrush(colour);
    Chart_Altitude->chart()->setPlotAreaBackgroundVisible(true);
}

QColor TForm_localisation::AltitudeChartBackColor() const {
    return Chart_Altitude->chart()->plotAreaBackgroundBrush().color();
}
