/*
 * Draws the level meter: SetPosition clamps the level into the scale and repaints only when it
 * changes, and paintEvent cuts the width into NumDigits equal cells, each coloured by the section
 * its top level falls in, with unlit cells darkened.
 */
#include "console/led_meter.h"

#include <QPainter>
#include <algorithm>

TLEDMeter::TLEDMeter(QWidget* parent) : QWidget(parent) {}

void TLEDMeter::SetPosition(int value) {
    // std::max keeps the upper bound at or above Minimum, as std::clamp requires, even when
    // Maximum is set below it.
    value = std::clamp(value, Minimum, std::max(Minimum, Maximum));
    if (value == FPosition) return;
    FPosition = value;
    update();
}

void TLEDMeter::paintEvent(QPaintEvent*) {
    if (NumDigits <= 0 || Maximum <= Minimum) return;
    QPainter painter(this);
    const double span = Maximum - Minimum;
    const double step = static_cast<double>(width()) / NumDigits;
    // The LED that stands for the current level; -1 lights nothing at the bottom of the scale.
    const int lit = static_cast<int>((FPosition - Minimum) / span * NumDigits + 0.5) - 1;
    for (int i = 0; i < NumDigits; ++i) {
        const double level = Minimum + span * (i + 1) / NumDigits;
        QColor colour = level >= Section3Value   ? Section3Color
                        : level >= Section2Value ? Section2Color
                                                 : Section1Color;
        // Position 50 on the default 0..100 scale of 22 LEDs gives lit = int(11.5) - 1 = 10,
        // lighting LEDs 0 to 10.
        const bool on = SingleLED ? i == lit : i <= lit;
        if (!on) colour = colour.darker(300);
        const QRectF led(i * step + 0.5, 0.5, std::max(1.0, step - 1.5), height() - 1.0);
        painter.fillRect(led, colour);
    }
}
