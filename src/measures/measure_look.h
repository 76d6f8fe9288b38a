#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPushButton;
class QWidget;
class TLabel;

// What the balloon and rocket measure windows share of their look: the captions of a channel
// column and the save button as the connected device sets it.

namespace measure_look {

// A caption of a channel column: centred, bold Arial of the given size, shown.
TLabel* ColumnLabel(QWidget* parent, const QString& caption, const QRect& geometry, int pointSize,
                    const QColor& colour);

// The save button for the connected device: with nothing connected it only saves; with the board
// it saves and programs the board, hence its wider caption; any other kind is taken for the
// station, which these settings do not concern, so the button is shown but cannot be used.
void ShowSaveButton(QPushButton* button, int deviceKind);

}  // namespace measure_look
