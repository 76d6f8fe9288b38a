/*
 * Paints the start window's pictures with QPainter onto transparent pixmaps: 64-pixel action
 * pictures, 80-pixel type tiles, a 40-pixel back button and a logo of any size. Each function
 * creates its own pixmap and painter, turns on antialiasing, draws in that pixmap's pixel
 * coordinates and returns the pixmap. Two helpers supply the tray and arrow shared by the import
 * and export pictures, which differ only in the arrow's direction and colour.
 */
#include "workspace/start_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPolygonF>

namespace {
QPixmap BlankPicture(int width, int height) {
    QPixmap pixmap(width, height);
    // A new QPixmap has undefined contents, so it is cleared to transparency and only the drawn
    // shapes show.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void DrawTray(QPainter& painter, const QColor& colour) {
    // The tray is an open polyline, sides from y 38 down to 56 with no top, and the round caps and
    // joins soften its corners.
    painter.setPen(QPen(colour, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(
        QPolygonF({QPointF(8, 38), QPointF(8, 56), QPointF(56, 56), QPointF(56, 38)}));
}

void DrawArrow(QPainter& painter, const QColor& colour, bool up) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The same seven-point arrow in two positions. Up, the tip is at y 4 and the shaft ends at 46,
    // inside the tray. Down, the shaft starts at 6 and the tip lands at 48, between the tray's top
    // at 38 and its floor at 56.
    const qreal tip = up ? 4 : 48;
    const qreal base = up ? 22 : 30;
    const qreal tail = up ? 46 : 6;
    // The points run tip, left barb, left shaft edge at base then tail, right shaft edge, right
    // barb. The shaft is 12 pixels wide, from 26 to 38, centred on x 32.
    painter.drawPolygon(
        QPolygonF({QPointF(32, tip), QPointF(16, base), QPointF(26, base), QPointF(26, tail),
                   QPointF(38, tail), QPointF(38, base), QPointF(48, base)}));
}

}  // namespace

// Stands in for a type icon that cannot be read, so the type stays usable.
QPixmap PlaceholderTypeIcon() {
    // It has the same 80-pixel size and rounded box as NewTypePicture, so it takes a tile's place
    // in the type strip.
    QPixmap pixmap(80, 80);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 3));
    painter.setBrush(QColor(0xE1, 0xE1, 0xE1));
    painter.drawRoundedRect(QRectF(4, 4, 72, 72), 10, 10);
    // The size is given in points, so the glyph's pixel height follows the screen's resolution,
    // unlike LogoPicture, which sets pixels.
    QFont font("DejaVu Sans", 36, QFont::Bold);
    painter.setFont(font);
    painter.drawText(QRectF(4, 4, 72, 72), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

// The pictures of the window are drawn here rather than shipped as files: they are simple
// line drawings and stay sharp whatever the theme.
QPixmap OpenPicture() {
    QPixmap pixmap = BlankPicture(64, 64);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x8A, 0x63, 0x10), 2));
    painter.setBrush(QColor(0xE8, 0xB3, 0x3A));
    // The folder's back has a tab stepping down from y 14 to 20. The lighter front drawn over it
    // is slanted: its top runs from x 12 to 62 and its bottom from 4 to 54.
    painter.drawPolygon(QPolygonF({QPointF(4, 14), QPointF(24, 14), QPointF(29, 20),
                                   QPointF(56, 20), QPointF(56, 52), QPointF(4, 52)}));
    painter.setBrush(QColor(0xF8, 0xD2, 0x6A));
    painter.drawPolygon(
        QPolygonF({QPointF(12, 28), QPointF(62, 28), QPointF(54, 52), QPointF(4, 52)}));
    return pixmap;
}

QPixmap NewPicture() {
    QPixmap pixmap = BlankPicture(64, 64);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 2));
    painter.setBrush(Qt::white);
    // The polygon cuts off the page's top-right corner from (36,4) to (48,16), and the polyline
    // draws the fold's two inner edges.
    painter.drawPolygon(QPolygonF(
        {QPointF(10, 4), QPointF(36, 4), QPointF(48, 16), QPointF(48, 58), QPointF(10, 58)}));
    painter.drawPolyline(QPolygonF({QPointF(36, 4), QPointF(36, 16), QPointF(48, 16)}));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2E, 0x9E, 0x3E));
    // A plus badge over the page's lower-right corner: a circle of radius 14 at (46,46) and two
    // bars 4 wide and 18 long, each spanning 37 to 55 across 46.
    painter.drawEllipse(QPointF(46, 46), 14, 14);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(44, 37, 4, 18));
    painter.drawRect(QRectF(37, 44, 18, 4));
    return pixmap;
}

QPixmap ImportPicture() {
    QPixmap pixmap = BlankPicture(64, 64);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawTray(painter, QColor(0x2B, 0x4C, 0x8C));
    // false points the arrow down into the tray.
    DrawArrow(painter, QColor(0x2E, 0x9E, 0x3E), false);
    return pixmap;
}

QPixmap ExportPicture() {
    QPixmap pixmap = BlankPicture(64, 64);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawTray(painter, QColor(0x2B, 0x4C, 0x8C));
    // true points the arrow up out of the tray.
    DrawArrow(painter, QColor(0xE0, 0x7B, 0x16), true);
    return pixmap;
}

QPixmap DeletePicture() {
    QPixmap pixmap = BlankPicture(64, 64);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red(0xC6, 0x28, 0x28);
    painter.setPen(QPen(red, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0xF6, 0xD5, 0xD5));
    // The bin body narrows from 36 pixels wide at the top to 28 at the bottom. The lid line, the
    // handle and the three slots use the same red pen.
    painter.drawPolygon(
        QPolygonF({QPointF(14, 18), QPointF(50, 18), QPointF(46, 58), QPointF(18, 58)}));
    painter.drawLine(QPointF(8, 12), QPointF(56, 12));
    painter.drawLine(QPointF(26, 6), QPointF(38, 6));
    for (qreal x : {25.0, 32.0, 39.0}) painter.drawLine(QPointF(x, 26), QPointF(x, 50));
    return pixmap;
}

QPixmap BackPicture() {
    QPixmap pixmap = BlankPicture(40, 40);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x80, 0x80, 0x80));
    painter.drawEllipse(QRectF(2, 2, 36, 36));
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A chevron with its point at (11,20) and a shaft ending at x 29, both white on the grey disc.
    painter.drawPolyline(QPolygonF({QPointF(20, 11), QPointF(11, 20), QPointF(20, 29)}));
    painter.drawLine(QPointF(12, 20), QPointF(29, 20));
    return pixmap;
}

QPixmap NewTypePicture() {
    QPixmap pixmap = BlankPicture(80, 80);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A dashed copy of the placeholder's rounded box marks an empty tile, with a plus 32 pixels
    // across centred at (40,40).
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 3, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(4, 4, 72, 72), 10, 10);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(40, 24), QPointF(40, 56));
    painter.drawLine(QPointF(24, 40), QPointF(56, 40));
    return pixmap;
}

QPixmap LogoPicture(int width, int height, const QColor& colour, const QString& text) {
    QPixmap pixmap = BlankPicture(width, height);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Inset by one pixel on each side so the antialiased edge stays inside the pixmap. The corner
    // radius stays 8 whatever the size.
    painter.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), 8, 8);
    QFont font(QStringLiteral("DejaVu Sans"));
    // The text is a third of the height: a 90-pixel logo gets 30-pixel text. Wider text is not
    // shrunk, and the pixmap's edges cut it.
    font.setPixelSize(height / 3);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, width, height), Qt::AlignCenter, text);
    return pixmap;
}
