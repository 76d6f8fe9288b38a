#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "map/altitude_curve.h"
#include "map/gps_track.h"

class QAction;
class QCheckBox;
class QChartView;
class QColor;
class QColorDialog;
class QComboBox;
class QDateTimeAxis;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;
class QValueAxis;
class QWebEngineView;

// Window "ZOBALU - Localisation": the map of a balloon mission. The embedded browser shows the
// map page drawn from the GPS track, a small movable chart shows the altitude, and the lower
// panel holds the GPS readings, the map settings and two test features that need no station.
//
// Member definitions are spread by concern: form_localisation.cpp (controls and layout),
// form_localisation_track.cpp (GPS points, labels, altitude chart), form_localisation_page.cpp
// (map page, new map, refresh), form_localisation_controls.cpp (handlers, test track, RESET).
class TForm_localisation : public QWidget {
    Q_OBJECT
public:
    explicit TForm_localisation(QWidget* parent = nullptr);

    // ---- state other windows read or write
    std::string FMapsStem;      // maps folder + project name + "_Maps", full path; set by the
                                // main window when it prepares the recording folders
    int FMapNumber = 0;         // number of the current map page
    bool FAltiSMS = false;      // altitude-message mode of the GSM settings
    std::string FLastGPSFrame;  // the last GPS line received during a recording

    // ---- track
    static constexpr int TrackCapacity = ::TrackCapacity;
    // The slot of a track index (see gps_track.h).
    static int TrackSlot(int index) { return ::TrackSlot(index); }
    // Converts a GPS line, stores it as the point of this track index, shows it in the labels
    // and the altitude chart, and makes it the newest point of the map when it has a position,
    // more than three satellites and tracking is on. Any index is accepted: a recording longer
    // than the store goes round it.
    void AddGPSPoint(const std::string& Frame, int Index);
    // Index of the last point handed to AddGPSPoint.
    int FLastPointIndex = 0;

    // ---- map page
    // Starts a new page file (the test page in test mode, else the next numbered page) and
    // resets the map state; writes nothing.
    void StartNewMap();
    // The track colour panel's colour as "#RRGGBB".
    std::string TrackColorHtml() const;
    // Writes the whole page to the current page file and loads it into the browser when the
    // refresh rule says so. Writes nothing before a map is started.
    void WriteMapPage();

    // Back colour of Chart_Altitude (the flight state shows in it).
    void SetAltitudeChartBackColor(const QColor& colour);
    QColor AltitudeChartBackColor() const;

    // ---- read-only view of the map state, for the main window's display and for tests
    const TTrackStore& Track() const { return FTrack; }
    int PointCount() const { return FPointCount; }
    int RefreshTicks() const { return FRefreshTicks; }
    int RefreshCount() const { return FRefreshCount; }
    int TrackLength() const { return FTrackLength; }
    bool WholeTrack() const { return FWholeTrack; }
    bool Tracking() const { return FTracking; }
    bool TestMode() const { return FTestMode; }
    int TestStep() const { return FTestStep; }
    int GPSSeconds() const { return FGPSSeconds; }
    int PrevGPSSeconds() const { return FPrevGPSSeconds; }
    const std::string& MapFile() const { return FMapFile; }
    const std::string& TrackColor() const { return FTrackColor; }
    // Number of times the browser was asked to load the page, and the last page it was given.
    int PageLoads() const { return FPageLoads; }
    QString LoadedPage() const { return FLoadedPage; }

    // ---- controls
    QGroupBox* GroupBox_Map;
    QWebEngineView* Chromium;
    QFrame* Panel_GraphAltitude;
    QChartView* Chart_Altitude;
    QLineSeries* LineSeriesAlti;
    QLineSeries* LineSeries_Level1;   // the 10000 m line
    QLineSeries* LineSeries_SendSMS;  // the 2000 m line
    QFrame* Panel_AltitudeParameters;
    QLabel* Label_Altitude;
    QLabel* Label_AltitudeValue;
    QLabel* Label_AscentSpeed;
    QLabel* Label_AscentSpeedValue;
    QMenu* PopupMenu_AltitudeTaille;
    QAction* MenuItem1;
    QAction* MenuItem2;

    QFrame* Panel_LocalisationData;
    QPushButton* Button_Parameters;
    QGroupBox* GroupBox_GPSData;
    QLabel* Label_GPSDate;
    QLabel* Label_GPSTime;  // also written from every measures line
    QLabel* Label_GPSLat;
    QLabel* Label_GPSLng;
    QLabel* Label_GPSAlt;
    QLabel* Label_GPSSat;
    QGroupBox* GroupBox_Zoom;
    QLabel* Label_Zoom;
    QSlider* TrackBar_Zoom;
    QGroupBox* GroupBox_Traject;
    QCheckBox* CheckBox_AllTheTrack;
    QSlider* TrackBar_TrackLength;
    QLabel* Label_TrackLength;
    QFrame* Panel_TrackColor;
    QColorDialog* ColorDialog;
    QPushButton* Button_ResetMap;
    QGroupBox* GroupBox_Rate;
    QComboBox* ComboBox_Rate;
    QLabel* Label_Rate;  // hidden: the refresh interval in page writes
    QGroupBox* GroupBox_TestMap;
    QPushButton* Button_LoadMap;
    QLineEdit* Edit_MapPosition;
    QPushButton* Button_MapPosition;
    QPushButton* Button_PauseTrack;
    QGroupBox* GroupBox_Image;
    QRadioButton* RadioButton_StreetMap;
    QRadioButton* RadioButton_Satellite;
    QTimer* Timer_MapTest;

public slots:
    void FormCreate();
    void TrackBar_ZoomChange();
    void TrackBar_ZoomMouseUp();
    void CheckBox_AllTheTrackChange();
    void TrackBar_TrackLengthChange();
    void ComboBox_RateChange();
    void Panel_TrackColorClick();
    void RadioButton_SatelliteChange();
    void RadioButton_StreetMapChange();
    void Button_PauseTrackClick();
    void Button_ParametersClick();
    void MenuItem1Click();
    void MenuItem2Click();
    void Panel_GraphAltitudeMouseDown(int X, int Y);
    void Panel_GraphAltitudeMouseMove(int X, int Y);
    void Panel_GraphAltitudeMouseUp();
    void Button_MapPositionClick();
    void Button_LoadMapClick();
    void Timer_MapTestTimer();
    void Button_ResetMapClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateAltitudeChart();
    void CreateDataPanel();
    // Adds a point at the current time of day to a chart curve and widens the time axis; a
    // curve that now draws its summary is redrawn once this turn of the event loop is over.
    void AddChartPoint(TAltitudeCurve& curve, qreal x, qreal altitude);
    void RefreshChartCurves();
    static qreal ChartTimeNow();
    // The test track ends as "Stop test" ends it, without starting a map: a recording starting
    // starts its own.
    void EndTestTrack();
    void LoadPageInBrowser();

    QDateTimeAxis* FTimeAxis = nullptr;
    QValueAxis* FAltitudeAxis = nullptr;
    bool FChartHasPoints = false;
    // The points of LineSeriesAlti, LineSeries_Level1 and LineSeries_SendSMS.
    std::unique_ptr<TAltitudeCurve> FAltitudeCurve, FLevel1Curve, FSendSmsCurve;
    bool FChartRefreshPending = false;

    // Map state.
    std::string FMapFile;     // path of the current page file; empty: no page yet
    std::string FTrackColor;  // "#RRGGBB"
    int FTrackLength = 0;     // newest points drawn when the whole track is not
    bool FWholeTrack = false;
    int FPointCount = 0;  // track index of the newest point of the map
    TTrackStore FTrack;
    int FRefreshTicks = 0;  // page writes between two loads of the page
    int FRefreshCount = 0;  // page writes since the last load
    std::string FGPSTimeText;
    int FDragStartX = 0;
    int FDragStartY = 0;
    bool FDragging = false;
    int FTestStep = 0;
    bool FTestMode = false;  // the next StartNewMap names the test page
    bool FTracking = false;  // the map follows new points (off while paused)
    int FGPSSeconds = 0;
    int FPrevGPSSeconds = 0;   // GPS seconds of the previous accepted point; 0: none
    int FPrevAltitude = 0;     // altitude of the previous accepted point
    std::string FStreetToken;  // access token of the street tile service, from the settings
    int FPageLoads = 0;
    QString FLoadedPage;
    bool FPendingLoad = false;  // a load asked for while the window was hidden
    const bool FBrowser;        // the view shows the pages (BrowserEnabled when made)
};
