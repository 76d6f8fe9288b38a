#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// Colours as the windows keep them: $00BBGGRR values, red in the low byte.
QColor ToolkitColour(unsigned value);
unsigned ToolkitValue(const QColor& colour);

// The colour chooser of a window. Like the message boxes, it goes through a handler that tests
// can replace, so that no modal loop waits for a user.
class TColorDialog : public QObject {
    Q_OBJECT
public:
    explicit TColorDialog(QObject* parent = nullptr);
    // The colour the chooser starts on, and the choice after a confirmed Execute.
    unsigned Color = 0;
    // Shows the chooser over parent; true when the user confirmed a colour.
    bool Execute(QWidget* parent = nullptr);
};

struct TColourDialogRequest {
    QString objectName;  // of the chooser control that asks
    unsigned initial;
};
// Returns the chosen colour, or nothing for a cancel.
using TColourDialogHandler = std::function<std::optional<unsigned>(const TColourDialogRequest&)>;
// Replaces the real chooser (tests); an empty handler restores it.
void SetColourDialogHandler(TColourDialogHandler handler);
