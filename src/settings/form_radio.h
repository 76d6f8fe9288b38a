#pragma once

#include <QWidget>

// Window "ZOBALU - RADIO". Its behaviour arrives with its own work; for now it exists with its
// caption, created at start-up like every window of the application.
class TForm_Radio : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Radio(QWidget* parent = nullptr);

    // Loading operations; each traces its call so the loading order can be checked.
    void ReadRadioFile();
    void FillFrequencySelector();
    // Sends the channel table of the project type, then the channel in use, to the connected
    // station or board.
    void SendRadioSettings();

public slots:
    // Shows which device is connected.
    void FormActivate();
};
