/*
 * Implements the clickable caption panel. Its colour is kept as a $00BBGGRR value and painted as
 * the Qt window background. Its caption is kept as raw bytes and shown as UTF-8 or Latin-1 text.
 * Its bevel switches between a pressed look and a raised look.
 */
#include "settings/form_protocole_panel.h"

#include <QMouseEvent>

// The low byte is red and the third byte is blue: 0x0000FF gives pure red, and 0xFF0000 gives pure
// blue.
QColor ColorFromBgr(std::uint32_t colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

TCaptionPanel::TCaptionPanel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    // Captions are typed characters, never markup.
    setTextFormat(Qt::PlainText);
    // A QLabel paints its palette's Window colour only when it fills its own background, so
    // without this line SetColor would not show.
    setAutoFillBackground(true);
    SetColor(kDefaultPanelColor);
    ApplyBevel();
}

void TCaptionPanel::SetColor(std::uint32_t colour) {
    FColor = colour;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ColorFromBgr(colour));
    setPalette(colours);
}

std::string TextFrameByte(const QString& typed) {
    return typed.toLatin1().toStdString();
}

QString TextFrameByteText(const std::string& byte) {
    return QString::fromLatin1(byte.data(), static_cast<qsizetype>(byte.size()));
}

void TCaptionPanel::SetCaption(const std::string& caption) {
    FCaption = caption;
    // Names are UTF-8; a lone byte of a frame that is not (a Latin-1 constant of an older file)
    // is shown as the Latin-1 character it stands for.
    const QByteArray bytes = QByteArray::fromStdString(caption);
    const QString utf8 = QString::fromUtf8(bytes);
    // Decoding as UTF-8 and encoding again gives the same bytes only for valid UTF-8. A lone byte
    // 0xE9 fails that test, so it is shown as the Latin-1 character instead.
    setText(utf8.toUtf8() == bytes ? utf8 : TextFrameByteText(caption));
}

void TCaptionPanel::SetPressedLook() {
    FInner = bvLowered;
    FOuter = bvNone;
    FBevelWidth = 2;
    ApplyBevel();
}

void TCaptionPanel::SetRaisedLook() {
    FInner = bvNone;
    FOuter = bvRaised;
    FBevelWidth = 1;
    ApplyBevel();
}

void TCaptionPanel::ApplyBevel() {
    setFrameShape(QFrame::Panel);
    setFrameShadow(FInner == bvLowered ? QFrame::Sunken : QFrame::Raised);
    setLineWidth(FBevelWidth);
}

void TCaptionPanel::mouseReleaseEvent(QMouseEvent* event) {
    // A click counts only when the left button is released inside the panel, so pressing and then
    // dragging off the panel cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(this);
    QLabel::mouseReleaseEvent(event);
}
