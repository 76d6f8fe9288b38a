#pragma once

#include <QWidget>

// Window "ZOBALU - Localisation". Its behaviour arrives with its own work; for now it exists with
// its caption, created at start-up like every window of the application.
class TForm_localisation : public QWidget {
    Q_OBJECT
public:
    explicit TForm_localisation(QWidget* parent = nullptr);
};
