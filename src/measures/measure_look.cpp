#include "measures/measure_look.h"

#include <QFont>
#include <QPushButton>

#include "app/controls.h"
#include "console/console_types.h"
#include "settings/form_settings_look.h"

namespace measure_look {

TLabel* ColumnLabel(QWidget* parent, const QString& caption, const QRect& geometry, int pointSize,
                    const QColor& colour) {
    auto* label = new TLabel(caption, parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Arial"), pointSize);
    font.setBold(true);
    label->setFont(font);
    settings_look::SetFontColour(label, colour);
    label->show();
    return label;
}

void ShowSaveButton(QPushButton* button, int deviceKind) {
    const auto look = [button](int width, const QString& caption, bool enabled) {
        button->setFixedWidth(width);
        button->setText(caption);
        button->setEnabled(enabled);
    };
    switch (deviceKind) {
        case dkNone:
            look(100, QStringLiteral("Enregistrer"), true);
            break;
        case dkBoard:
            look(250, QStringLiteral("Enregistrer et Programmer"), true);
            break;
        default:
            look(100, QStringLiteral("Enregistrer et Programmer"), false);
            break;
    }
}

}  // namespace measure_look
