#pragma once

// Small helpers shared by the files that hold the main window's member definitions.

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <string>

namespace form_base_detail {

inline void SetFontColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace form_base_detail
