/*
 * Runs the colour chooser through a replaceable handler, and converts between the windows'
 * $00BBGGRR values and QColor.
 */
#include "app/colour_dialog.h"

#include <QColorDialog>

namespace {

TColourDialogHandler& Handler() {
    static TColourDialogHandler handler;
    return handler;
}

}  // namespace

QColor ToolkitColour(unsigned value) {
    // Example: 0x0000FF gives red 255, green 0 and blue 0; any bits above the third byte are
    // dropped.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

unsigned ToolkitValue(const QColor& colour) {
    return static_cast<unsigned>(colour.red()) | static_cast<unsigned>(colour.green()) << 8 |
           static_cast<unsigned>(colour.blue()) << 16;
}

TColorDialog::TColorDialog(QObject* parent) : QObject(parent) {}

bool TColorDialog::Execute(QWidget* parent) {
    std::optional<unsigned> chosen;
    if (Handler()) {
        chosen = Handler()({objectName(), Color});
    } else {
        const QColor colour = QColorDialog::getColor(ToolkitColour(Color), parent);
        if (colour.isValid()) chosen = ToolkitValue(colour);
    }
    // On a cancel, whether from the handler or as an invalid colour from the real chooser, Color
    // keeps its starting value.
    if (!chosen) return false;
    Color = *chosen;
    return true;
}

void SetColourDialogHandler(TColourDialogHandler handler) {
    Handler() = std::move(handler);
}
