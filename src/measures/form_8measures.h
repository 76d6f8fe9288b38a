#pragma once

#include <QWidget>
#include <string>

class QPlainTextEdit;
class QPushButton;
class TSerialPort;
class TSerialPortList;

// Balloon measure window. Its behaviour arrives with its own work; for now it exists with its
// caption, created at start-up like every window of the application.
class TForm_8Measures : public QWidget {
    Q_OBJECT
public:
    explicit TForm_8Measures(QWidget* parent = nullptr);

    // Loading operations; each traces its call so the loading order can be checked.
    // One column per measure channel of Form_protocole's table, rebuilt at each protocol load.
    void BuildChannelControls();
    // Sends the measure settings to the connected board (board update, save).
    void ProgramBoardMeasures();
    void ResetGraphs();
    void BuildGraphs();
    void SetMissionLayout();
    void SetPreparationLayout();
    // Gives each chart curve the colour of its channel, at the start of a recording.
    void ApplyChannelColors();

    // One test measure, or a series of them; usable while a board is connected.
    QPushButton* Button_Mesure;
    // External serial data in use, as last saved or read.
    bool FUseExternSerial = false;

    // The port to which external serial data is forwarded.
    TSerialPortList* SerialPortList_Ext;
    // The redirection port itself; the main window closes it at shutdown.
    TSerialPort* SerialPort_Ext;

    // Plots one measures frame and shows its values: the 46-byte measure part (time, then eight
    // values each after ";"). Traced; until the live graphs arrive it keeps only the part it was
    // given, in FLastMeasurePart.
    void AddMeasureFrame(const std::string& measurePart);
    std::string FLastMeasurePart;
    // External serial data received, one line per frame, as text or in hexadecimal.
    QPlainTextEdit* Memo_ExternSerialData;
    bool FShowExternData = false;  // show external data in the memo during a mission
    int FExternDataAsText = 1;     // 1 text, 0 hexadecimal

public slots:
    // Shows which device is connected.
    void FormActivate();
};
