#pragma once

#include <QWidget>
#include <string>

#include "settings/radio_file.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class TImage;
class TPanel;
class TuESelector;

// Window "ZOBALU - RADIO": the radio channels of the open project, the channel in use and the
// power, kept in the project's .radio file. A rotary selector offers the channels; saving sends
// the project type's channel table and the chosen channel to the connected station or board.
// The same send serves the main window after identifying a station and the board update.
// Shown without being modal; hidden, never closed.
class TForm_Radio : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Radio(QWidget* parent = nullptr);

    // Reads the project's .radio file into the settings; a wrong structure shows "Radio Error #"
    // and its number. A file that could not be read whole (missing, unreadable, wrong) leaves
    // the settings of the last file and is told in the window, in red: neither saved nor sent
    // until a file is read. Traced.
    void ReadRadioFile();
    // Writes the settings to the project's .radio file, replacing it at once. Throws
    // EInOutError, leaving the old file whole.
    void WriteRadioFile();
    // Shows the settings on the selector and the labels, here and in the main window. Traced.
    void FillFrequencySelector();
    // Sends the channel table of the project type (none for a type without one), waits 500 ms,
    // then sends the channel in use; the link's state and line end are left as they are. With
    // no channel read from the project's file it sends nothing and returns false, with the
    // reason in French. Traced.
    bool SendRadioSettings(std::string* reason = nullptr);

    void ShowBoardConnected();
    void ShowBoardDisconnected();
    void ShowStationConnected();
    void ShowStationDisconnected();

    const TRadio& Radio() const { return FRadio; }
    // The settings on show were read from the open project's file (or saved to it).
    bool RadioRead() const { return FRadioRead; }
    bool Modified() const { return FModified; }
    // 0 open, 1 opening, 2 closed, 3 closing.
    int JournalState() const { return FJournalState; }

    TPanel* Panel_Menu;
    TPanel* Panel_Cache;
    TImage* Image_JournalRadio;
    TImage* Image_BoardNoConnected;
    TImage* Image_BoardConnected;
    TImage* Image_BoardToUpdate;
    TImage* Image_StationNoConnected;
    TImage* Image_StationConnected;
    TImage* Image_StationToUpdate;
    QGroupBox* GroupBox_Frequency;
    TuESelector* uESelector_Frequency;
    QLabel* Label_Frequency;
    QLabel* Label_Power;
    // Red, hidden while the project's file is read and saved: why the settings on show are
    // neither saved nor sent.
    QLabel* Label_FileProblem;
    QPlainTextEdit* Memo_Journal;
    TPanel* Panel_Buttons;
    QPushButton* BitBtn_Cancel;
    QPushButton* BitBtn_Save;
    QLabel* Label_Message;
    QTimer* Timer_Journal;
    QTimer* Timer_Blink;
    QTimer* Timer_Message;

public slots:
    void FormCreate();
    // Shows which device is connected and what the save button does with it. Traced.
    void FormActivate();
    void uESelector_FrequencyClick();
    void BitBtn_SaveClick();
    void BitBtn_CancelClick();
    void Image_JournalRadioClick();
    void Timer_JournalTimer();
    void Timer_BlinkTimer();
    void Timer_MessageTimer();
    // Menu cover: the mouse over the cover uncovers the icons; leaving the menu or moving over
    // the group box covers them again.
    void Panel_CacheMouseMove();
    void Panel_MenuMouseLeave();
    void GroupBox_FrequencyMouseMove();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    // FormActivate without its trace, for the window's own activations.
    void ShowDeviceKind();
    std::string RadioFilePath() const;
    // Label_FileProblem on show with this text, or hidden.
    void ShowProblem(const QString& text);
    void ClearProblem();

    TRadio FRadio;
    bool FRadioRead = false;
    bool FModified = false;
    int FJournalState = 2;
    int FJournalHeight = 0;
};
