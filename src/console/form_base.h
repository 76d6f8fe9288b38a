#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "console/console_types.h"
#include "console/station_protocol.h"
#include "workspace/workspace_types.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class TImage;
class TLEDMeter;
class TRecordingFile;
class QTimer;
class TPanel;
class TSerialPort;
class TSerialPortList;

// The main window of an open project: a bar across the top of the screen. At its left the
// connection block (USB or Bluetooth link to a station, key or board, which the receive
// dispatcher identifies), in the middle one of two tool bars under a title line (preparation:
// buttons that open the settings windows; mission: recording controls and statistics), at its right
// the phase switch and the device-configuration button.
//
// The tool bars wrap their items into a grid when the window is narrowed; both share one set of
// grid fields, which describe the bar that is shown.
class TForm_Base : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Base(QWidget* parent = nullptr);
    ~TForm_Base() override;

    // The screen width FormCreate sizes the window from. 0 (the default) asks the primary
    // screen; tests set another width, since the offscreen screen has a fixed size.
    static void SetScreenWidth(int width);
    static int ScreenWidth();

    // Grid of the tool bars: every item is kToolItemWidth x kToolItemHeight, items stand
    // kToolColumnPitch apart in a row and kToolRowPitch apart in a column, the first at 1, 1.
    static constexpr int kToolItemWidth = 140;
    static constexpr int kToolItemHeight = 40;
    static constexpr int kToolColumnPitch = 141;
    static constexpr int kToolRowPitch = 41;
    static constexpr int kToolBarLeft = 184;
    static constexpr int kToolBarTop = 22;
    static constexpr int kWindowHeight = 69;
    static constexpr int kNarrowestWindowWidth = 1340;

    // Phases. Each traces its call (first thing) so the loading order can be checked.
    void EnterMissionPhase();
    void EnterPreparationPhase();
    // Places the measure and map windows from zobalu.ini, or writes their places to it.
    void RestoreWindowPositions();
    void SaveWindowPositions();
    // Gives those windows the places a first launch gives them, below this window; called once
    // they all exist, so that a window never shown in a session is saved there.
    void PlaceWindowsAtDefaults();

    // Shows a signal strength in dBm given as its digits without the minus sign.
    void ShowRSSI(const std::string& text);
    // Counts the line just handled in the 60-line reception-rate window and shows the rate.
    void UpdateReceptionRate();
    // The rocket record is full: stops and saves it, tells the user, then starts a new record
    // (once the running acquisition has returned).
    void StopAtMemoryLimit();

    // Base caption; an open project adds its type and name after it.
    std::string FCaptionText = "ZOBALU - ";

    int FProjectDialogMode = pdmOpen;  // TProjectDialogMode, set by the start window
    int FDeviceKind = dkNone;          // TDeviceKind
    int FLinkMedium = lmNone;          // TLinkMedium
    int FPhase = mpPreparation;        // TMissionPhase
    bool FFilesOpen = false;           // a recording file is open
    int FRocketRecState = 7;           // 7 idle (next start begins a record), 6 paused

    // The station link. FLinkState decides what a received line means; a new connection sets
    // it to lsWaitHandshake, a disconnection leaves it as it is.
    int FLinkState = lsWaitHandshake;  // TLinkState
    std::string FPortName;             // port of the current link (USB adapter or Bluetooth)
    std::string FFirmwareVersion;      // version text of the connected device, at most 5 bytes
    bool FSmsInProgress = false;       // a text message of the board is being sent
    int FChronoSeconds = 0;            // ticks of the chrono since its last reset
    bool FExtPortOpen = false;         // the redirection port was opened at identification

    // Recording of a balloon mission (folders, numbered files, counters).
    int FRecordNumber = 0;             // number of the current or last recording
    std::string FDataStem;             // full path of each kind of file, without number and
    std::string FMapsStem;             // extension
    std::string FDataGPSStem;
    std::string FExtStem;
    std::unique_ptr<TRecordingFile> FDataFile;     // data journal
    std::unique_ptr<TRecordingFile> FGpsFile;      // GPS track
    std::unique_ptr<TRecordingFile> FExtDataFile;  // external-data log, when external data is used
    std::string FMergedPath;           // merged journal, rebuilt when the files close
    long long FFramesReceived = 0;     // good frames of the recording
    int FGpsIndex = 1;                 // track slot of the next GPS point
    QDateTime FChronoStart;            // start of the elapsed time shown by the chrono
    QDateTime FLastFrameTime;          // when the last measures line arrived
    bool FGoodFrame = false;           // the line just handled was a good frame
    int FSmsSent = 0;                  // number of the last text message the board sent
    int FSmsTotal = 0;                 // text messages programmed
    QPointer<QWidget> FSmsDialog;      // message window of the last text message sent

    // Reception rate over the last 60 lines handled: slot 1..60 holds 1 for a good frame.
    std::array<int, 61> FRateRing{};
    int FRateIndex = 0;                // slot written last
    double FRate = 0;
    bool FAcquiring = false;           // the rocket raw acquisition runs

    QTimer* Timer_Chrono = nullptr;
    QTimer* Timer_CloseFile = nullptr;
    QTimer* Timer_StatisticsModCONT = nullptr;
    QTimer* Timer_NodalSMS = nullptr;

    // Items of the two tool bars, in grid order.
    std::array<QWidget*, 4> FPreparationItems{};
    std::array<QWidget*, 7> FMissionItems{};
    // Grid of the tool bar shown.
    int FToolItemCount = 4;
    int FToolColumns = 4;
    int FToolRows = 1;

    // The station link.
    TSerialPort* SerialPort;
    // Ports of the USB adapters and Bluetooth links; the connection buttons refresh it.
    TSerialPortList* SerialPortList;

    // Connection block.
    QPushButton* BitBtn_Connexion;
    QPushButton* BitBtn_Bluetooth;
    QPushButton* Button_BTConnect;
    QLabel* Label_ConnexionMessage;
    QLabel* Label_Firmware;
    QLabel* Label_DeviceType;
    QLabel* Label_DeviceConnected;
    // Glyph stores of the two connection buttons, never shown.
    TImage* Image_USBOpen;
    TImage* Image_USBClose;
    TImage* Image_BTOpen;
    TImage* Image_BtClose;

    // Title lines above the tool bars, at the same place.
    QLabel* Label_Mission;
    QLabel* Label_Preparation;

    // Preparation tool bar.
    TPanel* Panel_Preparation;
    QPushButton* BitBtn_Projet;
    QPushButton* BitBtn_Radio;
    QPushButton* BitBtn_Mesures;
    QPushButton* BitBtn_GSM;
    QPushButton* BitBtn_Protocole;
    QPushButton* BitBtn_Calibration;

    // Mission tool bar and its items.
    TPanel* Panel_Mission;
    TPanel* Panel_Sequence;
    TImage* Image_RecordDisable;
    TImage* Image_RecordActivate;
    TImage* Image_RecordEnable;
    TImage* Image_PauseDisable;
    TImage* Image_PauseActivate;
    TImage* Image_PauseEnable;
    TImage* Image_StopDisable;
    TImage* Image_StopActivate;
    TImage* Image_StopEnable;
    TPanel* Panel_Indic;
    QLabel* Label_TramesRecues;
    QLabel* Label_FramesRateValue;
    QLabel* Label_FramesRatePourcent;
    QProgressBar* ColorProgress_Memory;
    TPanel* Panel_Chrono;
    QLabel* Label_Chrono;
    QPushButton* Button_ChronoReset;
    TPanel* Panel_GSM;
    QLabel* Label_SMSSent;
    QLabel* Label_SMSToSend;
    QLabel* Label_NextSMSChrono;
    TPanel* Panel_Parameters;
    QLabel* Label_BoardId;
    QLabel* Label_Frequency;
    TPanel* Panel_Radio;
    QLabel* Label_RSSI;
    TLEDMeter* LEDMeter;
    QPushButton* Button_RSSIRequest;
    TPanel* Panel_ExtData;
    QLabel* Label_ExternSerialDataUsage;
    QLabel* Label_PortRedirection;

    // Right edge: device configuration and the phase switch.
    TPanel* Panel_PhaseUpdate;
    QToolButton* SpeedButton_UpdateDevice;
    TPanel* Panel_Tools;
    TImage* Image_MissionPhase;
    TImage* Image_PreparationPhase;

public slots:
    void FormCreate();
    void Panel_PreparationResize();
    void Panel_MissionResize();
    void Image_MissionPhaseClick();
    void Image_PreparationPhaseClick();
    void BitBtn_ProjetClick();
    void BitBtn_RadioClick();
    void BitBtn_MesuresClick();
    void BitBtn_GSMClick();
    void BitBtn_ProtocoleClick();
    void BitBtn_CalibrationClick();
    void FormWindowStateChange();
    void FormClose();

    // Connection block.
    void BitBtn_ConnexionClick();
    void BitBtn_BluetoothClick();
    void Button_BTConnectClick();
    void SpeedButton_UpdateDeviceClick();
    // OnRxData of SerialPort: reads one line and acts on it by the link state.
    void SerialPortRxData(TSerialPort* Sender);

    // Recording controls of the mission tool bar. The idle picture of each place gives way to
    // its active picture under the mouse; the active picture is the one that acts.
    void Image_RecordActivateClick();
    void Image_RecordEnableMouseEnter();
    void Image_RecordEnableMouseMove();
    void Image_PauseActivateClick();
    void Image_PauseEnableClick();
    void Image_PauseEnableMouseEnter();
    void Image_PauseEnableMouseMove();
    void Image_StopActivateClick();
    void Image_StopEnableMouseEnter();
    void Image_StopEnableMouseMove();
    void Panel_SequenceMouseMove();
    // Mission statistics.
    void Button_ChronoResetClick();
    void Button_RSSIRequestClick();
    void Timer_ChronoTimer();
    // Closes the recording files a second after a pause or a stop.
    void Timer_CloseFileTimer();
    void Timer_StatisticsModCONTTimer();
    void Timer_NodalSMSTimer();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Mouse entering and moving over the recording pictures and their panel.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildConnectionBlock();
    void BuildTimers();
    void ShowRecordingLook();
    void ShowReadyLook();
    // Recording is offered only while a station or key is linked and identified.
    bool RecordOffered() const { return FDeviceKind == dkStation; }
    // The pause and stop pictures are shown: a recording is under way.
    bool RecordingLookShown() const;
    // The stop picture is shown: a recording is under way or paused, and was not stopped.
    bool StopOffered() const;
    // What a record click changes on the bar, to put back exactly when the recording cannot
    // start.
    struct TBarLook {
        std::array<bool, 9> picturesHidden{};
        QString recordHint;
        bool bluetooth = false;
        bool connexion = false;
        bool missionPhase = false;
        bool updateDevice = false;
        bool rssiRequest = false;
        bool testMap = false;
        int linkState = 0;
    };
    TBarLook SaveBarLook() const;
    void RestoreBarLook(const TBarLook& look);
    std::array<TImage*, 9> RecordingPictures() const;
    // A rocket record must be able to be written where the stop will save it.
    void CheckRocketRecordWritable() const;
    // A balloon recording under way or paused when the link was lost: once a station is linked
    // again, the record button resumes it as after a pause, unless a stop has ended it since.
    bool FResumeAfterLinkLost = false;
    // A resume whose files cannot be opened again ends the recording it was to resume, as a
    // stop does, and forgets its pause: the next record starts the next number.
    void ForgetResumedRecording();
    // A rocket recording asked for while an acquisition runs (the restart at the memory limit,
    // from inside its message pumping) starts once that acquisition has returned.
    bool FRocketAcquisitionRunning = false;
    bool FRocketRestartPending = false;
    void BuildPreparationBar();
    void BuildMissionBar();
    void BuildPhaseUpdate();
    // The tool bars and their title lines are anchored left and right, Panel_PhaseUpdate to the
    // right edge; with runHandlers, a change of a bar's width runs that bar's resize handler.
    void AnchorControls(bool runHandlers);
    // One step of the column count towards what fits in barWidth; false when nothing changes.
    bool StepToolColumns(int barWidth);
    void LayOutToolItems(QWidget* const* items, int count);

    // Steps of the identification, one per answer of the device.
    void HandshakeStep();
    void VersionStep(const std::string& line);
    void IdentityStep(const std::string& line);
    // A station, or a key (handled as a station with its own labels and timing).
    void StationIdentified(const std::string& identifier, bool key);
    void BoardIdentified(const std::string& identifier);
    // Turns the button of the medium in use into a disconnect button.
    void MediumStep();
    // Labels of the identified device: kind caption with its colours, then the identifier.
    void ShowDevice(const char* caption, unsigned background, unsigned font,
                    const std::string& identifier, unsigned identifierFont);
    void OpenRedirectionPort();
    void ShowConnexionMessage(const QString& text, unsigned colour);
    // The radio settings to the linked station or key; when the radio window refuses (its file
    // was not read), the message line says that nothing was sent and why.
    void SendRadioSettingsToStation();
    // A port still open on another line than FPortName, or on a line that has gone away (an
    // adapter pulled out), is closed so that the next open takes FPortName afresh.
    void ReleaseStaleLink();
    // "$Q%" and close, when the port is open.
    void CloseLink();
    // The adapter of the open link was pulled out: the port is closed, the connection block is
    // put back as after a disconnection and the user is told, so that plugging it in again and
    // clicking connect makes the link anew.
    void LinkLost();
    bool FLinkLostPending = false;
    std::string ProjectFilePath() const;
};
