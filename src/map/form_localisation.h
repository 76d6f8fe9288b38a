#pragma once

#include <QWidget>
#include <string>

class QChartView;
class QColor;
class QGroupBox;
class QLabel;
class QLineSeries;

// Window "ZOBALU - Localisation". Its behaviour arrives with its own work; for now it exists with
// its caption, created at start-up like every window of the application.
class TForm_localisation : public QWidget {
    Q_OBJECT
public:
    explicit TForm_localisation(QWidget* parent = nullptr);

    // Map side of a balloon recording, set by the main window when it prepares the recording
    // folders and starts a recording.
    std::string FMapsStem;  // maps folder + project name + "_Maps", full path
    int FMapNumber = 0;     // number of the current map page
    bool FAltiSMS = false;  // altitude-message mode of the GSM settings
    // Begins the map page of a new recording; traced.
    void StartNewMap();
    // The test-track controls, kept out of reach while a recording runs.
    QGroupBox* GroupBox_TestMap;

    // Track store capacity: the map keeps the newest TrackCapacity points of a recording.
    static constexpr int TrackCapacity = 10000;
    // The slot (1..TrackCapacity) of the point with a track index: a recording longer than the
    // store goes round it, so the store keeps its newest points and no index ever reaches
    // outside it.
    static int TrackSlot(int index);
    // Adds the GPS line of a recording as the point of this track index. Any index is accepted:
    // the GPS track file keeps every line of a flight, however long, and the map its newest
    // TrackCapacity points (TrackSlot). Traced; until the track store arrives it keeps only the
    // index it was given, in FLastPointIndex.
    void AddGPSPoint(const std::string& Frame, int Index);
    int FLastPointIndex = 0;
    // The last GPS line received during a recording.
    std::string FLastGPSFrame;
    // GPS time of the last line, written from every measures line too.
    QLabel* Label_GPSTime;
    // Altitude chart; its back colour and the colours of the two reference lines show the
    // flight state in altitude-message mode.
    QChartView* Chart_Altitude;
    QLineSeries* LineSeries_SendSMS;  // the 2000 m line
    QLineSeries* LineSeries_Level1;   // the 10000 m line
    // Back colour of Chart_Altitude.
    void SetAltitudeChartBackColor(const QColor& colour);
    QColor AltitudeChartBackColor() const;
};
