#include "settings/form_settings_look.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include "app/controls.h"

namespace settings_look {

void SetPanelColour(QWidget* panel, const QColor& colour) {
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
}

QColor PanelColour(const QWidget* panel) {
    return panel->palette().color(QPalette::Window);
}

void SetFontColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QColor FontColour(const QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

void BlinkStep(QWidget* panel, bool modified) {
    QColor colour = kButtonsColor;
    if (modified && PanelColour(panel) == kButtonsColor) colour = kBlinkColor;
    SetPanelColour(panel, colour);
}

namespace {

QPixmap DevicePixmap(TDevicePicture device, TDeviceState state) {
    const QColor colour = state == TDeviceState::Connected  ? QColor(0x30, 0xB0, 0x30)
                          : state == TDeviceState::ToUpdate ? QColor(0xF0, 0x90, 0x20)
                                                            : QColor(0xA0, 0xA0, 0xA0);
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(160), 2));
    painter.setBrush(colour);
    if (device == TDevicePicture::Board) {
        painter.drawRoundedRect(QRectF(7, 7, 18, 18), 2, 2);
        for (int i = 0; i < 3; ++i) {
            const qreal at = 11 + 5 * i;
            painter.drawLine(QPointF(at, 2), QPointF(at, 7));
            painter.drawLine(QPointF(at, 25), QPointF(at, 30));
            painter.drawLine(QPointF(2, at), QPointF(7, at));
            painter.drawLine(QPointF(25, at), QPointF(30, at));
        }
    } else {
        QPainterPath mast;
        mast.moveTo(16, 11);
        mast.lineTo(23, 30);
        mast.lineTo(9, 30);
        mast.closeSubpath();
        painter.drawPath(mast);
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(QRectF(9, 4, 14, 14), 30 * 16, 120 * 16);
        painter.drawArc(QRectF(4, 0, 24, 24), 30 * 16, 120 * 16);
    }
    return pixmap;
}

}  // namespace

TImage* MakeDeviceImage(QWidget* parent, const char* name, TDevicePicture device,
                        TDeviceState state, int left, int top) {
    auto* image = new TImage(parent);
    image->setObjectName(name);
    image->setGeometry(left, top, 32, 32);
    image->setPixmap(DevicePixmap(device, state));
    image->hide();
    return image;
}

}  // namespace settings_look
