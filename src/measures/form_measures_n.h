#pragma once

#include <QColor>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QMenu;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTimer;
class QValueAxis;
class SerialLayer;
class TImage;
class TLabel;
class TPanel;
struct TRawReadRule;

// The measure window of "Fusee" projects, "ZOBALU - Mesures". One column per measure channel
// of the frame protocol (tag, name, last value, curve colour); the number of channels the board
// acquires (1 to 8), which sets its sampling rate; one chart page per channel. In the
// preparation phase a settings window (SD card, rate, test measures, external data, save and
// cancel, display file); in the mission phase the chart window of the raw acquisition, which it
// runs over its own connection to the station's port and saves as a record file with its ";"
// export.
//
// Member definitions are spread by concern: form_measures_n.cpp (window, columns, charts,
// layouts), form_measures_n_acquisition.cpp (raw acquisition, record file),
// form_measures_n_testmeasures.cpp (test measures), form_measures_n_settings.cpp (display file,
// save, connection indicators, board programming).
class TForm_Measures_n : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Measures_n(QWidget* parent = nullptr);
    ~TForm_Measures_n() override;

    // Columns per channel number; room for 50 channels, entry 0 unused.
    static constexpr int kMaxColumns = 50;
    // Chart pages, one per acquired channel.
    static constexpr int kPages = 8;

    // Channel name and colour, channels 1 to 10 (entry 0 unused).
    struct TTitle {
        std::string Name;
        unsigned Color = 0;  // $00BBGGRR
    };
    struct TDisplay {
        std::array<TTitle, 11> Titles{};
    };

    // ---- loading and layouts
    // One column per INTEGER or DECIMAL channel of Form_protocole's table (earlier columns are
    // removed), then the display file.
    void BuildChannelControls();
    // Eight chart pages named after channels 1 to 8 (earlier pages are removed), then N applied.
    void BuildCharts();
    // Applies the track bar's position as N: columns and pages shown, rate, period.
    void UpdateChannelLayout();
    void SetMissionLayout();
    void SetPreparationLayout();
    // Gives each curve the colour of its channel's swatch, before a recording.
    void ApplyChannelColors();

    // ---- raw acquisition and record
    // Reads the raw sample stream until the main window's FAcquiring turns false, the station
    // falls silent or the buffer is full; returns with the station link open again.
    void RunAcquisition();
    // The read loops for 1 to 8 channels.
    void ReadRawChannels1();
    void ReadRawChannels2();
    void ReadRawChannels3();
    void ReadRawChannels4();
    void ReadRawChannels5();
    void ReadRawChannels6();
    void ReadRawChannels7();
    void ReadRawChannels8();
    // Writes the record to its file, then its export beside it.
    void SaveRecordFile();
    // The application is closing: an open record (acquiring or paused) is stopped as Stop does,
    // saved and exported; an acquisition under way then gives the station link back and closes
    // it once its loop has ended.
    void EndAcquisitionForExit();
    // Writes the ";" export of a record file beside it (same stem, ".csv").
    void ExportRecordCsv(const std::string& path);

    // ---- test measures
    // Shows an accepted answer to a test measure (5N + 2 characters).
    void ShowMeasureLine(const std::string& line);

    // ---- display file and board
    void WriteDisplayFile(const std::string& path);
    // Reads the project's display file into the window; a colour text that is not a colour
    // throws EColourConvertError after applying what came before it.
    void ReadDisplayFile();
    // Sends the acquisition settings to the connected board, 300 ms apart. When the display file
    // could not be read it sends nothing and returns false with the reason (in French).
    bool ProgramBoardMeasures(std::string* reason = nullptr);
    // The project's display file.
    std::string DisplayFilePath() const;

    // ---- fields other windows read or write
    int FChannelCount = 1;      // channels of the frame protocol
    int FUsedChannelCount = 1;  // N, channels acquired, 1 to 8
    std::array<unsigned, 11> FDefaultColors{};
    TDisplay FDisplay;
    std::array<TLabel*, kMaxColumns + 1> FTagLabels{};
    std::array<TLabel*, kMaxColumns + 1> FNameLabels{};
    std::array<TLabel*, kMaxColumns + 1> FValueLabels{};
    std::array<TPanel*, kMaxColumns + 1> FColorPanels{};
    std::array<QWidget*, kPages + 1> FTabSheets{};
    std::array<QChartView*, kPages + 1> FCharts{};
    std::array<QLineSeries*, kPages + 1> FSeries{};
    std::array<QValueAxis*, kPages + 1> FRightAxes{};
    int FCurrentPage = 0;
    bool FModified = false;

    // The record being acquired: header, then 2N+4 bytes per packet. Allocated once.
    std::unique_ptr<char[]> FBuffer;
    long long FBufferIndex = 0;             // bytes stored in FBuffer
    std::unique_ptr<SerialLayer> FRawPort;  // exists only while RunAcquisition runs
    std::string FRecordFileName;
    int FPlotX = 0;  // x of the next chart point, 0 to 1000
    bool FSkipFirstPacket = false;
    // How long the station may stay silent before the acquisition gives up (tests shorten it).
    int FSilenceTimeoutMs = 10000;
    // Bytes taken off the raw port by the last acquisition, and the most that were waiting at
    // once (they tell whether the port was drained in time).
    long long FRawBytesRead = 0;
    long long FRawLargestBacklog = 0;

    int FTestTotal = 0;
    int FTestRemaining = 0;

    std::string FDispFileName;
    // The project's display file is there but could not be read: the save leaves it alone.
    bool FDisplayFileUnread = false;
    bool FUseSD = false;
    bool FUseExternSerial = false;

    // Colour choice: the colour to start from; the chosen colour, or none when cancelled.
    // Tests replace it; by default the system colour dialog.
    using TColourChooser = std::function<std::optional<QColor>(const QColor& initial)>;
    TColourChooser ColorDialog;

    // ---- controls
    QGroupBox* GroupBox_Channels;
    TPanel* Panel_Channels;
    QLineEdit* Edit_ChannelName;
    QSlider* TrackBar_Channels;
    TPanel* Panel_Menu;
    TImage* Image_Save;
    TImage* Image_BoardConnected;
    TImage* Image_BoardNoConnected;
    TImage* Image_BoardToUpdate;
    TImage* Image_StationConnected;
    TImage* Image_StationNoConnected;
    TImage* Image_StationToUpdate;
    QGroupBox* GroupBox_SDCard;
    QCheckBox* CheckBox_UseSD;
    QGroupBox* GroupBox_Recurrence;
    QComboBox* ComboBox_Frequence;
    QLabel* Label_Recurrence;
    QGroupBox* GroupBox_Acquisitions;
    QRadioButton* RadioButton_Manuel;
    QRadioButton* RadioButton_Automatique;
    QPushButton* Button_Mesure;
    QLabel* Label_NMesuresTitle;
    QLineEdit* Edit_nFrames;
    QTimer* Timer_TestMeasures;
    QGroupBox* GroupBox_ExternSerialData;
    QCheckBox* CheckBox_UseExternSerialData;
    TPanel* Panel_Buttons;
    QPushButton* BitBtn_Annuler;
    QPushButton* BitBtn_Save;
    QLabel* Label_Message;
    QGroupBox* GroupBox_Trames;
    QTabWidget* PageControl_Graphs;
    TPanel* Panel_ImageClean;
    TImage* Image_CleanCurves;
    QMenu* PopupMenu_Graph;
    QAction* MenuItem_BackSheetColor;
    QTimer* Timer_Blink;
    QTimer* Timer_Message;

public slots:
    void FormCreate();
    // Shows which device is connected and what the save button does.
    void FormActivate();
    void ShowBoardConnected();
    void ShowBoardDisconnected();
    void ShowStationConnected();
    void ShowStationDisconnected();
    void Panel_ChannelsClick();
    void Edit_ChannelNameKeyPress(int key);
    void TrackBar_ChannelsChange();
    void TrackBar_ChannelsMouseUp();
    void ComboBox_FrequenceChange();
    void CheckBox_UseSDClick();
    void CheckBox_UseExternSerialDataClick();
    void ChannelNameClick(QObject* sender);
    void ChannelColorClick(QObject* sender);
    void Timer_BlinkTimer();
    void Timer_MessageTimer();
    void PageControl_GraphsChange(int index);
    void MenuItem_BackSheetColorClick();
    void Image_CleanCurvesClick();
    void BitBtn_SaveClick();
    void BitBtn_AnnulerClick();
    // Test measures.
    void RadioButton_ManuelClick();
    void RadioButton_AutomatiqueClick();
    void Edit_nFramesKeyPress(int key);
    void Button_MesureClick();
    void Timer_TestMeasuresTimer();

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildMenuPanel();
    void BuildSettingsGroups();
    void BuildButtonsPanel();
    void FormHide();
    // Hides the name editor and forgets its text and channel, committing nothing.
    void ForgetChannelNameEdit();
    // Commits a name being edited as Enter does.
    void CommitPendingChannelName();
    // A record is open (being acquired, handed over to or paused): N cannot change.
    bool RecordOpen() const;
    // The track bar shows n, without running its change handler (code, not the user).
    void SetTrackBarPosition(int n);
    // The track bar is offered only while no record is open.
    void ShowChannelCountLock();
    // Geometry of the blocks for a phase, and of the controls inside them.
    void PlaceBlocks(bool mission);
    void PlaceInnerControls();
    // Removes the columns, or the pages, of an earlier project.
    void RemoveChannelColumns();
    void RemoveChartPages();
    void SetPageCaption(int page, const QString& caption);
    // The chart on page index `page`, or none.
    QChart* ChartOfPage(int page) const;
    // Commits the name editor's text to channel q; with the page caption too when asked.
    void CommitChannelName(int channel, bool withPage);
    // The period label from a rate item's text ("  640 Hz"): 1000 / rate, three decimals.
    void ShowPeriodOf(const QString& rateText);

    // One read loop; the members differ by their rule.
    void ReadRawLoop(const TRawReadRule& rule);
    // Every twentieth packet: values shown and plotted, x swept from 0 to 1000.
    void ShowRawPacket(const std::string& piece, const TRawReadRule& rule);
    // Sends "$X%" on the station link and closes it, for the raw port to take the line.
    void HandOverStationLink();
    bool FControlsBuilt = false;
    // The track bar's change handler applied the count since it was last pressed: its release
    // has nothing more to apply.
    bool FTrackBarApplied = false;
    // RunAcquisition is on the stack (its message pumping runs everything else meanwhile).
    bool FAcquisitionRunning = false;
    // The application closes while an acquisition is under way.
    bool FExitRequested = false;
};

// The answer of a rocket board to a test measure, received while one is awaited.
void HandleMeasureLine(const std::string& line);
