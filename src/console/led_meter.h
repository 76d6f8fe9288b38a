#pragma once

#include <QColor>
#include <QWidget>

// A row of LEDs showing a level, for the received signal strength of the mission bar. The scale
// is split into three colour sections; with SingleLED only the LED of the current level is lit,
// otherwise every LED up to it.
class TLEDMeter : public QWidget {
    Q_OBJECT
public:
    explicit TLEDMeter(QWidget* parent = nullptr);

    int Minimum = 0;
    int Maximum = 100;
    int NumDigits = 22;
    bool SingleLED = false;
    // Levels at which the second and third sections begin.
    int Section2Value = 60;
    int Section3Value = 90;
    QColor Section1Color = QColor(102, 255, 0);
    QColor Section2Color = QColor(255, 149, 4);
    QColor Section3Color = QColor(255, 0, 0);

    int Position() const { return FPosition; }
    void SetPosition(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FPosition = 0;
};
