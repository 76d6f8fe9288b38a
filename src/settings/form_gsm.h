#pragma once

#include <QWidget>
#include <string>

#include "settings/gsm_file.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimeEdit;
class QTimer;
class TImage;
class TPanel;

// Window "ZOBALU - GSM": the text-message settings of the open project (up to five phone
// numbers with their holders, and the schedule of the messages the board sends in flight), kept
// in the project's .gsm file and shown in the main window's text-message panel. With a board
// connected it programs the board, runs the board's text-message test and takes the SIM PIN.
// Shown without being modal; hidden, never closed.
class TForm_GSM : public QWidget {
    Q_OBJECT
public:
    explicit TForm_GSM(QWidget* parent = nullptr);

    // Reads the project's .gsm file into the settings, the alti-SMS box and the map window's
    // flag, starting from the settings of a new project (no phone, the default schedule, no
    // alti-SMS), so that nothing of the project opened before is kept. A missing or broken file
    // is told in Label_Commentaire. Traced.
    void ReadGSMFile();
    // Checks every phone number of the grid; only when all pass, takes the schedule from the
    // pickers and writes the .gsm file. Returns 0, or the last row (1 to 5) whose number failed,
    // after telling the user; the file is then left as it was.
    int WriteGSMFile();
    // Shows the settings here and in the main window's text-message panel. Traced.
    void ShowGSMConfig();
    // Builds the three board commands and has Timer_ConfigGSM send them 500 ms apart; with no
    // number in the grid they empty the board's phone book. With a bad number in the grid, or
    // when the project's file is there but could not be read, it sends nothing, says why in
    // Label_Commentaire (red) and returns false with that reason. Traced.
    bool ProgramGSM(std::string* reason = nullptr);

    void ShowBoardConnected();
    void ShowBoardDisconnected();
    void ShowStationConnected();
    void ShowStationDisconnected();

    const TGsmSettings& Gsm() const { return FGsm; }
    bool Modified() const { return FModified; }
    // 0 idle; 1 to 4 the next step of Timer_ConfigGSM.
    int ConfigStep() const { return FConfigStep; }

    TPanel* Panel_Menu;
    TImage* Image_New;
    TImage* Image_Clean;
    TImage* Image_BoardNoConnected;
    TImage* Image_BoardConnected;
    TImage* Image_BoardToUpdate;
    TImage* Image_StationNoConnected;
    TImage* Image_StationConnected;
    TImage* Image_StationToUpdate;
    QTableWidget* Grid_GSM;
    TPanel* Panel_PremierEnvoiSMSBallon;
    QCheckBox* CheckBox_AltiSMS;
    QDateEdit* ZVDate;
    QTimeEdit* ZVTime;
    TPanel* Panel_PremierEnvoiSMSFusee;
    QTimeEdit* ZVTimeAfterStart;
    QTimeEdit* ZVPeriod;
    QLineEdit* Edit_NombreEnvois;
    TPanel* Panel_HideMobile;
    QLabel* Label_Commentaire;
    QGroupBox* GroupBox_PinCode;
    QPushButton* Button_EnterPIN;
    QLineEdit* Edit_PIN;
    QGroupBox* GroupBox_TestSMS;
    QPushButton* ToggleBox_SMSTest;
    // Trace of the board's modem during the text-message test, one received line per line.
    QPlainTextEdit* Memo_SMS;
    TPanel* Panel_Buttons;
    QPushButton* BitBtn_Annuler;
    QPushButton* BitBtn_Save;
    QLabel* Label_Message;
    QTimer* Timer_Blink;
    QTimer* Timer_Message;
    QTimer* Timer_Commentaire;
    QTimer* Timer_ConfigGSM;
    QTimer* TimerTestSMS;

public slots:
    void FormCreate();
    // Shows which device is connected and what the save button does with it. Traced.
    void FormActivate();
    void Grid_GSMEnter();
    void ZVDateChange();
    void CheckBox_AltiSMSChange();
    void Edit_NombreEnvoisChange();
    void Image_NewClick();
    void Image_CleanClick();
    void BitBtn_SaveClick();
    void BitBtn_AnnulerClick();
    void Timer_BlinkTimer();
    void Timer_MessageTimer();
    void Timer_CommentaireTimer();
    void Timer_ConfigGSMTimer();
    void ToggleBox_SMSTestChange();
    void TimerTestSMSTimer();
    void Button_EnterPINClick();

protected:
    bool event(QEvent* event) override;
    // Key filters of the grid (and its cell editors) and of the PIN box.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildSchedule(QWidget* area);
    void BuildBoardTools();
    void ShowDeviceKind();
    // True when the key is let through to the grid.
    bool Grid_GSMKeyPress(QKeyEvent* event);
    // True when the key is let through to the PIN box.
    bool Edit_PINKeyPress(QKeyEvent* event);
    void ClearGrid();
    TGsmRows RowsFromGrid() const;
    void ShowReadError(const std::string& text);
    // Label_Message with a save's result: green for success, red for a refusal.
    void ShowSaveResult(const QString& text, bool good);
    std::string WritePath() const;
    std::string ReadPath() const;

    TGsmSettings FGsm;
    bool FModified = false;
    bool FLoading = false;
    // A read error is on show in Label_Commentaire.
    bool FReadErrorShown = false;
    // The project's file is there but could not be read: a save would replace it with settings
    // never read from it.
    bool FFileUnread = false;

    std::string FCmdSchedule;
    std::string FCmdCount;
    std::string FCmdPhones;
    int FConfigStep = 0;
};
