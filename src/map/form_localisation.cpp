#include "map/form_localisation.h"

#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QPen>

#include "app/call_trace.h"

TForm_localisation::TForm_localisation(QWidget* parent) : QWidget(parent) {
    setObjectName("Form_localisation");
    setWindowTitle(QString::fromUtf8("ZOBALU - Localisation"));

    GroupBox_TestMap = new QGroupBox(this);
    GroupBox_TestMap->setObjectName("GroupBox_TestMap");

    Label_GPSTime = new QLabel(QStringLiteral("--:--:--"), this);
    Label_GPSTime->setObjectName("Label_GPSTime");
    Chart_Altitude = new QChartView(this);
    Chart_Altitude->setObjectName("Chart_Altitude");
    SetAltitudeChartBackColor(Qt::white);
    // The reference lines are silver until a flight state turns them green.
    for (QLineSeries** series : {&LineSeries_Level1, &LineSeries_SendSMS}) {
        *series = new QLineSeries(Chart_Altitude->chart());
        QPen pen((QColor(192, 192, 192)));
        pen.setWidth(3);
        (*series)->setPen(pen);
        Chart_Altitude->chart()->addSeries(*series);
    }
    LineSeries_Level1->setObjectName("LineSeries_Level1");
    LineSeries_SendSMS->setObjectName("LineSeries_SendSMS");
}

void TForm_localisation::StartNewMap() {
    TraceCall("Form_localisation.StartNewMap");
}

int TForm_localisation::TrackSlot(int index) {
    const int turn = (index - 1) % TrackCapacity;
    return (turn < 0 ? turn + TrackCapacity : turn) + 1;
}

void TForm_localisation::AddGPSPoint(const std::string&, int Index) {
    TraceCall("Form_localisation.AddGPSPoint");
    FLastPointIndex = Index;
}

void TForm_localisation::SetAltitudeChartBackColor(const QColor& colour) {
    Chart_Altitude->chart()->setPlotAreaBackgroundBrush(colour);
    Chart_Altitude->chart()->setPlotAreaBackgroundVisible(true);
}

QColor TForm_localisation::AltitudeChartBackColor() const {
    return Chart_Altitude->chart()->plotAreaBackgroundBrush().color();
}
