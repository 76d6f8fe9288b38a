#pragma once

#include <QWidget>

// Window "ZOBALU - Calibration". Its behaviour arrives with its own work; for now it exists with
// its caption, created at start-up like every window of the application.
class TForm_Calibration : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Calibration(QWidget* parent = nullptr);
};
