/*
 * Implements the clickable picture and caption, the self-painting panel, and the validator that
 * strips forbidden characters from command text.
 */
#include "app/controls.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>

TImage::TImage(QWidget* parent) : QLabel(parent) {}

bool TImage::LoadFromFile(const QString& path) {
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) return false;
    setPixmap(QPixmap::fromImage(image));
    return true;
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    // A click counts only when the left button is released over the control, so pressing and then
    // dragging off it cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(this);
    QLabel::mouseReleaseEvent(event);
}

void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked(this);
    QLabel::mouseDoubleClickEvent(event);
}

TLabel::TLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(this);
    QLabel::mouseReleaseEvent(event);
}

TPanel::TPanel(QWidget* parent) : QFrame(parent) {
    // The frame paints its own background, so a palette colour set on it shows.
    setAutoFillBackground(true);
}

TCommandTextValidator::TCommandTextValidator(const QString& alsoForbidden, QObject* parent)
    : QValidator(parent), FForbidden(QStringLiteral("%$\r\n") + alsoForbidden) {}

QValidator::State TCommandTextValidator::validate(QString& input, int& pos) const {
    QString kept;
    kept.reserve(input.size());
    int keptBeforeCursor = 0;
    for (int i = 0; i < input.size(); ++i) {
        // Example: with "a%b" and the cursor at 3, kept becomes "ab" and the cursor moves to 2,
        // still just after the b.
        if (FForbidden.contains(input.at(i))) continue;
        kept += input.at(i);
        if (i < pos) ++keptBeforeCursor;
    }
    input = kept;
    pos = keptBeforeCursor;
    // The result is always Acceptable because the input has already been cleaned, so no edit is
    // refused.
    return Acceptable;
}
