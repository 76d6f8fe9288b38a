/*
 * Holds palette helpers that set a widget's Window or WindowText colour, the blink tick built on
 * them, and the painting of the board and station pictures. MakeDeviceImage picks one of two fixed
 * measure sets by size and hands it to DevicePixmap, which paints a transparent square in the
 * colour of the device's state.
 */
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
    // Without auto-fill, a plain widget does not paint its Window colour, so the panel would show
    // no colour.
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
    // The choice rests on the colour the panel shows now, so successive ticks alternate; a tick
    // with modified false always restores the bar colour.
    if (modified && PanelColour(panel) == kButtonsColor) colour = kBlinkColor;
    SetPanelColour(panel, colour);
}

namespace {

// The measures of one size of the pictures. The large ones have measures of their own rather than
// the small ones scaled by 1.25, which would put their lines between pixels.
struct TPictureMeasures {
    int Size;
    qreal Edge;       // from the border to the outer end of a pin and to the mast's foot
    qreal ChipInset;  // from the border to the chip
    qreal ChipRadius;
    qreal PinStep;  // between the three pins of a side, the middle one centred
    qreal MastTop;
    qreal MastHalfFoot;
    qreal InnerWaveTop;  // the outer wave starts at the top border
    qreal InnerWaveRadius;
    qreal OuterWaveRadius;
};

// Small: the chip spans 7 to 25, the pins lie at 11, 16 and 21 and run from 2 to 7, and the mast
// runs from 11 down to 30.
constexpr TPictureMeasures kSmallMeasures{32, 2, 7, 2, 5, 11, 7, 4, 7, 12};
constexpr TPictureMeasures kLargeMeasures{40, 3, 8, 3, 7, 14, 8, 6, 8, 14};

QPixmap DevicePixmap(TDevicePicture device, TDeviceState state, const TPictureMeasures& m) {
    // Green when connected, orange for ToUpdate, grey for NotConnected.
    const QColor colour = state == TDeviceState::Connected  ? QColor(0x30, 0xB0, 0x30)
                          : state == TDeviceState::ToUpdate ? QColor(0xF0, 0x90, 0x20)
                                                            : QColor(0xA0, 0xA0, 0xA0);
    const qreal size = m.Size;
    const qreal centre = size / 2;
    QPixmap pixmap(m.Size, m.Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(160), 2));
    painter.setBrush(colour);
    if (device == TDevicePicture::Board) {
        // For the small size 32 - 7 = 25, so the chip is an 18-pixel square from 7 to 25.
        const qreal chipEnd = size - m.ChipInset;
        painter.drawRoundedRect(
            QRectF(m.ChipInset, m.ChipInset, chipEnd - m.ChipInset, chipEnd - m.ChipInset),
            m.ChipRadius, m.ChipRadius);
        for (int i = 0; i < 3; ++i) {
            // i - 1 runs -1, 0, 1 around the centre: 11, 16, 21 when small, 13, 20, 27 when large.
            const qreal at = centre + m.PinStep * (i - 1);
            // Each of the four sides gets a pin from Edge to the chip's edge at the same offset.
            painter.drawLine(QPointF(at, m.Edge), QPointF(at, m.ChipInset));
            painter.drawLine(QPointF(at, chipEnd), QPointF(at, size - m.Edge));
            painter.drawLine(QPointF(m.Edge, at), QPointF(m.ChipInset, at));
            painter.drawLine(QPointF(chipEnd, at), QPointF(size - m.Edge, at));
        }
    } else {
        QPainterPath mast;
        // A triangle with its apex at MastTop above the centre and a foot MastHalfFoot wide on
        // each side, for the small size (16, 11) down to x 9 to 23 at y 30.
        mast.moveTo(centre, m.MastTop);
        mast.lineTo(centre + m.MastHalfFoot, size - m.Edge);
        mast.lineTo(centre - m.MastHalfFoot, size - m.Edge);
        mast.closeSubpath();
        painter.drawPath(mast);
        painter.setBrush(Qt::NoBrush);
        const auto wave = [&painter, centre](qreal top, qreal radius) {
            // Qt counts arc angles in sixteenths of a degree, counterclockwise from 3 o'clock, so
            // this draws the top third of the circle, from 30 to 150 degrees; the circle's centre
            // lies at top + radius, for the small inner wave 4 + 7 = 11, the mast's top.
            painter.drawArc(QRectF(centre - radius, top, 2 * radius, 2 * radius), 30 * 16,
                            120 * 16);
        };
        wave(m.InnerWaveTop, m.InnerWaveRadius);
        wave(0, m.OuterWaveRadius);
    }
    return pixmap;
}

}  // namespace

TImage* MakeDeviceImage(QWidget* parent, const char* name, TDevicePicture device,
                        TDeviceState state, int left, int top, TDeviceSize size) {
    const TPictureMeasures& measures = size == TDeviceSize::Large ? kLargeMeasures : kSmallMeasures;
    auto* image = new TImage(parent);
    image->setObjectName(name);
    image->setGeometry(left, top, measures.Size, measures.Size);
    image->setPixmap(DevicePixmap(device, state, measures));
    // The caller shows the picture for the state it means.
    image->hide();
    return image;
}

}  // namespace settings_look
