#pragma once

#include <QWidget>

class QTimer;

// Window "Update": programs a newly linked board step by step, one step per tick of its timer.
// Its steps arrive with their own work; for now it exists with its caption and its timer.
class TForm_Update : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Update(QWidget* parent = nullptr);

    // Sends the next run back to its first step.
    void ResetSteps();

    // 500 ms, off at start; callers start a run by showing the window and enabling it.
    QTimer* Timer_Update;
};
