/*
 * Draws and drives the rotary selector from three pieces of state: the item list, the selected
 * index and the angle range. PositionAngle spreads the items evenly over that range, and painting
 * and click handling both rely on it. Clicks, arrow keys and the wheel all go through Turn. Turn
 * accepts only an index that is in range and differs from the current one, and it is the only
 * place that emits clicked(). ClearItems, AddItem and SetItemIndex only repaint.
 */
#include "settings/form_radio_selector.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>
#include <numbers>

namespace {

// The unit vector of an angle in tenths of a degree: 0 points down, angles grow clockwise.
QPointF Direction(int tenths) {
    // With y growing downwards, 0 gives (0, 1), which points down, 900 gives (-1, 0), which points
    // left, and 1800 gives (0, -1), which points up.
    const double radians = tenths / 10.0 * std::numbers::pi / 180.0;
    return {-std::sin(radians), std::cos(radians)};
}

}  // namespace

TuESelector::TuESelector(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(120, 120);
}

void TuESelector::ClearItems() {
    FItems.clear();
    FItemIndex = -1;
    update();
}

void TuESelector::AddItem(const QString& item) {
    FItems.append(item);
    update();
}

void TuESelector::SetItemIndex(int index) {
    // Any index outside the items, -1 included, leaves nothing selected, and nothing is emitted.
    FItemIndex = index >= 0 && index < FItems.size() ? index : -1;
    update();
}

QString TuESelector::Text() const {
    return FItemIndex >= 0 ? FItems[FItemIndex] : QString();
}

void TuESelector::SetAngles(int minAngle, int maxAngle) {
    FMinAngle = minAngle;
    FMaxAngle = maxAngle;
    update();
}

int TuESelector::PositionAngle(int index) const {
    // With zero or one item every position sits at MinAngle, which also avoids dividing by zero
    // below.
    if (FItems.size() <= 1) return FMinAngle;
    // With the default 600 to 3000 and five items the step is 2400 / 4 = 600, giving 600, 1200,
    // 1800, 2400 and 3000, so index 2 points straight up; the result is rounded to whole tenths.
    return FMinAngle + static_cast<int>(std::lround(static_cast<double>(index) *
                                                    (FMaxAngle - FMinAngle) / (FItems.size() - 1)));
}

void TuESelector::Turn(int index) {
    // At either end an arrow or wheel turn is dropped; with nothing selected, a turn up reaches
    // item 0 while a turn down asks for -2 and is dropped.
    if (index < 0 || index >= FItems.size() || index == FItemIndex) return;
    FItemIndex = index;
    update();
    emit clicked();
}

int TuESelector::NearestPosition(const QPointF& point) const {
    const QPointF centre = QRectF(rect()).center();
    const QPointF offset = point - centre;
    if (FItems.isEmpty() || (offset.x() == 0 && offset.y() == 0)) return -1;
    // This is the inverse of Direction: an offset straight up, (0, -r), gives atan2(0, -r) = pi,
    // that is 1800; an offset to the right gives -900, which becomes 2700 below.
    double angle = std::atan2(-offset.x(), offset.y()) * 180.0 / std::numbers::pi * 10.0;
    if (angle < 0) angle += 3600.0;
    int best = 0;
    // The distance is a plain difference with no wrap around 3600, so a click in the gap at the
    // bottom goes to the numerically nearer end (100 picks the item at 600, 3500 the one at 3000);
    // on a tie the lower index stays.
    for (int i = 1; i < FItems.size(); ++i)
        if (std::abs(PositionAngle(i) - angle) < std::abs(PositionAngle(best) - angle)) best = i;
    return best;
}

void TuESelector::mousePressEvent(QMouseEvent* event) {
    // A click on the exact centre, or with no items, gives -1, which Turn rejects.
    if (event->button() == Qt::LeftButton) Turn(NearestPosition(event->position()));
}

void TuESelector::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Right:
        case Qt::Key_Up:
            Turn(FItemIndex + 1);
            break;
        case Qt::Key_Left:
        case Qt::Key_Down:
            Turn(FItemIndex - 1);
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void TuESelector::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // Each wheel event moves one item whatever the size of its delta; a delta of 0 does nothing.
    if (delta > 0) Turn(FItemIndex + 1);
    if (delta < 0) Turn(FItemIndex - 1);
}

void TuESelector::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 4-pixel margin on each side; the dial takes half the shorter side and the knob 62 % of
    // that.
    const QRectF area = QRectF(rect()).adjusted(4, 4, -4, -4);
    const double radius = std::min(area.width(), area.height()) / 2.0;
    const QPointF centre = area.center();
    const double knob = radius * 0.62;

    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    for (int i = 0; i < FItems.size(); ++i) {
        const QPointF direction = Direction(PositionAngle(i));
        painter.setBrush(i == FItemIndex ? QColor(0x00, 0x80, 0x00) : QColor(0xC0, 0xC0, 0xC0));
        // The position dots sit at 85 % of the radius, outside the knob, with the selected one in
        // green.
        painter.drawEllipse(centre + direction * (radius * 0.85), 3.5, 3.5);
    }
    painter.setBrush(QColor(0xE1, 0xE1, 0xE1));
    painter.drawEllipse(centre, knob, knob);
    if (FItemIndex >= 0) {
        painter.setPen(QPen(QColor(0x00, 0x00, 0x80), 3, Qt::SolidLine, Qt::RoundCap));
        // Drawn after the knob so the pointer stays on top, reaching 85 % of the knob's radius.
        painter.drawLine(centre, centre + Direction(PositionAngle(FItemIndex)) * (knob * 0.85));
    }
}
