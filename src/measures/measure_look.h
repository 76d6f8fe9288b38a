#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <string>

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

// Tells that the project's display file could not be read (reason: the system's words), from
// the window that serves the project's type only: both measure windows read the same file.
void TellDisplayFileUnread(QWidget* window, bool windowOfThisProject, const std::string& reason);
// Why the board update sends no measure settings while the display file stays unread.
inline constexpr const char* kDisplayFileUnreadNothingSent =
    "Réglages des mesures non lus : rien n'est envoyé à la carte";
// Says that a save leaves the unread display file at path as it is.
void TellDisplayFileKept(QWidget* window, const std::string& path);

}  // namespace measure_look
