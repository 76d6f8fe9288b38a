#pragma once

#include <QWidget>

class QPlainTextEdit;

// Window "ZOBALU - GSM". Its behaviour arrives with its own work; for now it exists with its
// caption, created at start-up like every window of the application.
class TForm_GSM : public QWidget {
    Q_OBJECT
public:
    explicit TForm_GSM(QWidget* parent = nullptr);

    // Loading operations; each traces its call so the loading order can be checked.
    void ReadGSMFile();
    void ShowGSMConfig();

    // Trace of the board's modem during the text-message test, one received line per line.
    QPlainTextEdit* Memo_SMS;

public slots:
    // Shows which device is connected.
    void FormActivate();
};
