#pragma once

#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "measures/display_file.h"

class QAction;
class QCheckBox;
class QComboBox;
class QChartView;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class QValueAxis;
class TColorDialog;
class TImage;
class TLabel;
class TLineSeries;
class TPanel;
class TSerialPort;
class TSerialPortList;

// Name and curve colour of a channel, as the display file gives them.
struct TTitle {
    std::string Name;
    unsigned Color = 0;  // $00BBGGRR
};

// Entries 1 to 10 are the channels of the protocol; entry 0 is never used.
struct TDisplay {
    std::array<TTitle, 11> Titles;
};

// Balloon measure window ("Ballon" and "Pludo2" projects): one column per measure channel of the
// frame protocol, the live graphs, the test measures, the external serial data and SD switches,
// the display file and the programming of the board's measure settings.
//
// Its members are spread by concern: form_8measures.cpp (controls, columns, layouts, device
// icons, timers), form_8measures_graphs.cpp (graph tabs and curves),
// form_8measures_acquisition.cpp (test measures), form_8measures_extern.cpp (external serial
// data, SD) and form_8measures_save.cpp (display file, save, cancel, board programming).
class TForm_8Measures : public QWidget {
    Q_OBJECT
public:
    // Channels that can have a column, graphs the window holds, curves of a graph.
    static constexpr int kMaxColumns = 10;
    static constexpr int kMaxGraphs = 10;
    static constexpr int kCurvesPerGraph = 4;

    explicit TForm_8Measures(QWidget* parent = nullptr);

    // ---- columns and layouts
    // One column per INTEGER or DECIMAL channel of Form_protocole's table (channels 1 to 10),
    // then the display file. Callers drop the previous columns first with ResetGraphs.
    void BuildChannelControls();
    void HighlightChannel(int k);
    void DimChannel(int k);
    void SetPreparationLayout();
    void SetMissionLayout();
    void ShowBoardConnected();
    void ShowBoardDisconnected();
    void ShowStationConnected();
    void ShowStationDisconnected();
    // Whether channel k has a column (a measure channel among 1 to 10 of the last build).
    bool HasColumn(int k) const;
    // The name of channel k as its name label shows it; empty for a channel without a column.
    std::string ChannelName(int k) const;
    // The names of channels 1 to FChannelCount, as the recording header takes them.
    std::vector<std::string> ChannelNames() const;

    // ---- graphs
    void ResetGraphs();
    void BuildGraphs();
    // Plots one measures frame and shows its values: the 46-byte measure part (time, then eight
    // values each after ";").
    void AddMeasureFrame(const std::string& measurePart);
    // Gives each curve the colour of its channel's swatch, at the start of a recording.
    void ApplyChannelColors();
    // Hands the curves' points to their charts now rather than at the next turn of the event
    // loop.
    void RefreshCurves();

    // ---- external serial data
    void ShowRedirectionPort(bool on);
    // Index of the last item of SerialPortList_Ext equal to name; 9999 when none.
    int FindExternPortIndex(const std::string& name) const;
    // The external data controls from the saved settings (end of BuildGraphs).
    void RestoreExternControls();

    // ---- display file, saving, programming
    void WriteDisplayFile(const std::string& path);
    void ReadDisplayFile();
    // The project's display file: project folder, project name, ".disp".
    std::string DisplayFilePath() const;
    // Sends the saved measure settings to the connected board (board update). When the display
    // file could not be read it sends nothing and returns false with the reason (in French).
    bool ProgramBoardMeasures(std::string* reason = nullptr);

    // ---- test measures
    // Ends a running series of test measures as its Stop button does; nothing when none runs.
    // The main window calls it when the link ends and when the mission begins.
    void StopTestMeasures();

    // ---- controls
    TPanel* Panel_Menu;
    TImage* Image_BoardConnected;
    TImage* Image_BoardNoConnected;
    TImage* Image_BoardToUpdate;
    TImage* Image_StationConnected;
    TImage* Image_StationNoConnected;
    TImage* Image_StationToUpdate;
    TImage* Image_Save;
    TImage* Image_Open;

    QGroupBox* GroupBox_Recurrence;
    QComboBox* ComboBox_Recurrence;
    QLineEdit* Edit_Recurrence;

    QGroupBox* GroupBox_SDCard;
    QCheckBox* CheckBox_UseSD;
    QPushButton* Button_DownloadSDData;

    QGroupBox* GroupBox_ExternSerialData;
    QCheckBox* CheckBox_UseExternSerialData;
    QPushButton* Button_StartTest;
    QCheckBox* CheckBox_Redirection;
    // The port to which external serial data is forwarded.
    TSerialPortList* SerialPortList_Ext;
    QPushButton* BitBtn_Connexion;
    // The redirection port itself; the main window closes it at shutdown.
    TSerialPort* SerialPort_Ext;

    QGroupBox* GroupBox_Acquisitions;
    QRadioButton* RadioButton_Manuel;
    QRadioButton* RadioButton_Automatique;
    // One test measure, or a series of them; usable while a board is connected.
    QPushButton* Button_Mesure;
    QLineEdit* Edit_nFrames;
    TLabel* Label_NMesuresTitle;
    TLabel* Label_Mesures;
    TLabel* Label_NbSecondes;
    TLabel* Label_MesuresUniteTemp;

    QGroupBox* GroupBox_Channels;
    TPanel* Panel_Channels;
    QLineEdit* Edit_ChannelName;

    QGroupBox* GroupBox_Trames;
    QTabWidget* PageControl_Graphs;
    QWidget* TabSheet_RawFrames;
    QPlainTextEdit* Memo_RawFrames;
    // External serial data received, one line per frame, as text or in hexadecimal.
    QPlainTextEdit* Memo_ExternSerialData;
    QCheckBox* CheckBox_VisuExtData;
    QPushButton* ToggleBox_Text;
    QPushButton* ToggleBox_Hexa;
    TImage* Image_CleanCurves;
    QMenu* PopupMenu_Graph;
    QAction* MenuItem_BackSheetColor;
    QAction* MenuItem_Close;

    TPanel* Panel_Buttons;
    QPushButton* BitBtn_Annuler;
    QPushButton* BitBtn_Save;
    TLabel* Label_Message;

    QTimer* Timer_Blink;
    QTimer* Timer_Message;
    QTimer* Timer_TestMeasures;
    TColorDialog* ColorDialog;

    // ---- fields read by other windows
    int FChannelCount = 0;  // channel count of the protocol at the last build of the columns
    std::array<TLabel*, kMaxColumns + 1> FNameLabels{};
    bool FUseSD = false;
    bool FUseExternSerial = false;  // external serial data in use, as last saved or read
    std::string FExternPortName;
    bool FShowExternData = true;  // show external data in the memo during a mission
    int FExternDataAsText = 1;    // 1 text, 0 hexadecimal

    // ---- state
    std::array<unsigned, kMaxColumns + 1> FPalette{};
    std::array<TLabel*, kMaxColumns + 1> FTagLabels{};
    std::array<TLabel*, kMaxColumns + 1> FValueLabels{};
    std::array<TPanel*, kMaxColumns + 1> FColorPanels{};
    std::array<QCheckBox*, kMaxColumns + 1> FGraphChecks{};
    TDisplay FDisplay;
    bool FModified = false;

    int FCreatePageIndex = 1;
    std::array<QWidget*, kMaxGraphs + 2> FGraphPages{};
    int FCurrentPage = 0;
    int FFileGraphCount = 0;
    std::array<TGraphCurves, kMaxGraphs + 1> FGraphChannels{};
    std::array<QChartView*, kMaxGraphs + 1> FCharts{};
    std::array<QValueAxis*, kMaxGraphs + 1> FRightAxes{};
    std::array<TLineSeries*, kMaxGraphs * kCurvesPerGraph + 1> FSeries{};
    int FSeriesCount = 0;
    // The series numbers that show channel k.
    std::array<std::vector<int>, kMaxColumns + 1> FChannelSeries;
    double FCurrentX = 0;
    unsigned FGraphBackColor = 0xFFFFFF;
    bool FUpdatingChecks = false;

    int FSecondsLeft = 0;
    int FMeasuresLeft = 0;
    int FMeasureCount = 0;

    std::string FDispFileName;
    // The display file was there but could not be read: the window does not show its
    // settings, and the save must not write over it.
    bool FDisplayFileUnread = false;

public slots:
    void FormActivate();
    void ChannelNameClick(QObject* sender);
    void Edit_ChannelNameKeyPress(char key);
    void Panel_ChannelsClick();
    void ChannelColorClick(QObject* sender);
    void Timer_BlinkTimer();
    void Timer_MessageTimer();

    void PageControl_GraphsChange();
    void ChannelGraphCheckClick();
    void MenuItem_BackSheetColorClick();
    void MenuItem_CloseClick();
    void Image_CleanCurvesClick();

    void RadioButton_ManuelClick();
    void RadioButton_AutomatiqueClick();
    void Button_MesureClick();
    void Edit_nFramesKeyPress(char key);
    void Timer_TestMeasuresTimer();
    void ComboBox_RecurrenceChange();

    void CheckBox_UseExternSerialDataClick();
    void CheckBox_UseSDClick();
    void CheckBox_RedirectionClick();
    void SerialPortList_ExtClick();
    void BitBtn_ConnexionClick();
    void Button_StartTestClick();
    void CheckBox_VisuExtDataClick();
    void ToggleBox_TextChange();
    void ToggleBox_HexaClick();

    void BitBtn_SaveClick();
    void BitBtn_AnnulerClick();

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Clicks on the panels: the colour swatches and Panel_Channels.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The name editor hidden, without text or channel.
    void ForgetNameEditor();
    // Stores the name being edited, as Enter does.
    void CommitNameEditor();
    // The controls that follow the use of external data (box handler and restorations).
    void ShowExternUse(bool on);
    // A check box set without running its handler.
    static void SetBoxQuietly(QCheckBox* box, bool checked);
    void BuildControls();
    void BuildSettingsGroups();
    void BuildTramesGroup();
    void FormCreate();
    void FormHide();
    void PlaceBody();
    void FreeColumn(int k);
    // Applies what the display file reader returned.
    void ApplyDisplayFile(const TDisplayFileRead& read);
    void SendTestMeasureRequest();

    // Graph tabs: the tab widget's own change signal is ignored while the window moves between
    // tabs itself, since selecting a tab from code runs no change handler.
    void ShowPage(int index);
    void ShowPageWidget(QWidget* page);
    QWidget* AppendTrailingTab(const QString& caption);
    void SetTrailingTabVisible(bool visible);
    QChartView* CreateChart(int g, bool built);
    void DropGraph(int g);
    int PageIndexShown() const;
    void UpdateChartRanges();
    void ScheduleCurveRefresh();
    void RestoreGraphChecks();
    bool FSelectingTab = false;
    bool FRefreshPending = false;
};
