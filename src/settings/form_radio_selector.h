#pragma once

#include <QStringList>
#include <QWidget>

// A rotary selector: a knob whose pointer takes one position per item, the positions spread
// evenly from MinAngle to MaxAngle. Angles are in tenths of a degree, counted clockwise from the
// bottom of the knob, so 1800 points straight up. The user turns it with a click towards a
// position, the arrow keys or the wheel; each turn to another item emits clicked(). Changes
// made from code emit nothing.
class TuESelector : public QWidget {
    Q_OBJECT
public:
    explicit TuESelector(QWidget* parent = nullptr);

    void ClearItems();
    void AddItem(const QString& item);
    const QStringList& Items() const { return FItems; }
    // -1 when no item is selected; stays within the items.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    // The item at ItemIndex; empty when none is selected.
    QString Text() const;

    int MinAngle() const { return FMinAngle; }
    int MaxAngle() const { return FMaxAngle; }
    void SetAngles(int minAngle, int maxAngle);
    // Angle of the position of an item, in tenths of a degree.
    int PositionAngle(int index) const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // A turn by the user: selects index and tells it when the item changes.
    void Turn(int index);
    int NearestPosition(const QPointF& point) const;

    QStringList FItems;
    int FItemIndex = -1;
    int FMinAngle = 600;
    int FMaxAngle = 3000;
};
