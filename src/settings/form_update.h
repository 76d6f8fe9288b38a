#pragma once

#include <QWidget>

// Window "Update". Its behaviour arrives with its own work; for now it exists with its caption,
// created at start-up like every window of the application.
class TForm_Update : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Update(QWidget* parent = nullptr);
};
