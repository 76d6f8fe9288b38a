#pragma once

#include <QWidget>
#include <string>

class QPushButton;

// Window "ZOBALU - Mesures". Its behaviour arrives with its own work; for now it exists with its
// caption, created at start-up like every window of the application.
class TForm_Measures_n : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Measures_n(QWidget* parent = nullptr);

    // Loading operations; each traces its call so the loading order can be checked.
    // One column per measure channel of Form_protocole's table, rebuilt at each protocol load.
    void BuildChannelControls();
    // Sends the measure settings to the connected board (board update, save).
    void ProgramBoardMeasures();
    void BuildCharts();
    void SetMissionLayout();
    void SetPreparationLayout();

    // Recording, called by the record, pause and stop pictures of the main window; each traces
    // its call.
    // Gives each chart curve the colour of its channel, at the start of a recording.
    void ApplyChannelColors();
    // Reads the raw sample stream until the main window's FAcquiring turns false.
    void RunAcquisition();
    // Writes the samples of the record to its file.
    void SaveRecordFile();
    // Bytes held in the 10,000,000-byte sample buffer.
    int FBufferIndex = 0;

    // One test measure, or a series of them; usable once a board has been connected.
    QPushButton* Button_Mesure;

public slots:
    // Shows which device is connected.
    void FormActivate();
};

// The answer of a rocket board to a test measure, received while one is awaited.
void HandleMeasureLine(const std::string& line);
