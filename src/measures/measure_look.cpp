/*
 * Builds the look the balloon and rocket measure windows have in common, and shows their French
 * messages about the project's display file. Each function works only on the widget or window it
 * is given and keeps no state between calls.
 */
#include "measures/measure_look.h"

#include <QFont>
#include <QPushButton>

#include "app/controls.h"
#include "app/dialogs.h"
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
    // Every branch sets the width, caption and enabled state together, so switching from one
    // device kind to another never leaves an earlier width or state behind.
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
        // Every kind other than dkNone and dkBoard ends here: the long caption inside a 100-wide
        // button that is disabled.
        default:
            look(100, QStringLiteral("Enregistrer et Programmer"), false);
            break;
    }
}

void TellDisplayFileUnread(QWidget* window, bool windowOfThisProject, const std::string& reason) {
    // When called from the window that does not serve this project's type, the function returns
    // without showing anything.
    if (!windowOfThisProject) return;
    ShowMessage(QString::fromStdString(reason) +
                    QString::fromUtf8("\nLes réglages des mesures de ce projet n'ont pas été lus."),
                window);
}

void TellDisplayFileKept(QWidget* window, const std::string& path) {
    ShowMessage(QString::fromUtf8("Les réglages des mesures n'ont pas pu être lus dans ") +
                    QString::fromStdString(path) +
                    QString::fromUtf8(" : ce fichier n'est pas remplacé. Annulez pour le relire."),
                window);
}

}  // namespace measure_look
