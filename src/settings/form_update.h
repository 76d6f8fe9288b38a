#pragma once

#include <QWidget>
#include <vector>

class QGroupBox;
class QLabel;
class QTimer;

// Window "Update": programs a connected board with the open project's settings in three steps,
// one every half second, and shows their progress: the radio settings, the measure settings of
// the project type's measure window, the text-message settings. It sends nothing itself and
// waits for no answer: each step calls the operation of another window. A step whose operation
// refused (no radio channel read, measure settings never read, a bad phone number, a GSM file
// never read) turns red, never green, with its reason under the steps, and the window then stays
// on show at the end of the run.
class TForm_Update : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Update(QWidget* parent = nullptr);

    // Turns the three labels silver and sends the next run back to its first step. Traced.
    void ResetSteps();

    // The next step of the run, 0 to 4.
    int Step() const { return FStep; }

    QGroupBox* GroupBox_Update;
    QLabel* Label_UpdateFrequency;
    QLabel* Label_UpdateSDX;
    QLabel* Label_UpdateGSM;
    // Red: why the steps in red sent nothing. Empty while none has failed.
    QLabel* Label_UpdateReason;
    // 500 ms, off at start; callers start a run by showing the window and enabling it.
    QTimer* Timer_Update;

public slots:
    void FormCreate();
    void Timer_UpdateTimer();

private:
    void SilverLabels();
    // Runs a step's call with the timer stopped, then starts the next step 500 ms after the call
    // has returned, however long it took. A call that refused (returned false) turns the step's
    // label red and adds its reason.
    template <typename Call>
    void RunStep(QLabel* label, Call call);
    // Green for a step done, red for one refused.
    void EndStep(QLabel* label);
    // Label_UpdateReason, and the window, as high as the reasons need.
    void FitReasons();

    int FStep = 0;
    // The labels of the steps refused in this run.
    std::vector<QLabel*> FFailed;
};
