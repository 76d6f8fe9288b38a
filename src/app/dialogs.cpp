#include "app/dialogs.h"

#include <QMessageBox>

namespace {

TDialogHandler& Handler() {
    static TDialogHandler handler;
    return handler;
}

TDialogAnswer Run(const TDialogRequest& request, QWidget* parent) {
    if (Handler()) return Handler()(request);
    switch (request.kind) {
        case TDialogKind::Information:
            QMessageBox::information(parent, request.title, request.text);
            return mrOk;
        case TDialogKind::Warning:
            QMessageBox::warning(parent, request.title, request.text);
            return mrOk;
        case TDialogKind::Error:
            QMessageBox::critical(parent, request.title, request.text);
            return mrOk;
        case TDialogKind::Confirmation:
            break;
    }
    return mrNone;
}

}  // namespace

void ShowMessage(const QString& text, QWidget* parent) {
    Run({TDialogKind::Information, QStringLiteral("ZOBALU"), text}, parent);
}

void ShowInformation(const QString& title, const QString& text, QWidget* parent) {
    Run({TDialogKind::Information, title, text}, parent);
}

void ShowError(const QString& title, const QString& text, QWidget* parent) {
    Run({TDialogKind::Error, title, text}, parent);
}

TDialogAnswer AskYesNo(const QString& title, const QString& text, QWidget* parent) {
    TDialogRequest request{TDialogKind::Confirmation, title, text};
    if (Handler()) return Handler()(request) == mrYes ? mrYes : mrNo;
    auto button = QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No);
    return button == QMessageBox::Yes ? mrYes : mrNo;
}

TDialogAnswer AskOkCancel(const QString& title, const QString& text, QWidget* parent) {
    TDialogRequest request{TDialogKind::Confirmation, title, text};
    if (Handler()) return Handler()(request) == mrOk ? mrOk : mrCancel;
    auto button = QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel);
    return button == QMessageBox::Ok ? mrOk : mrCancel;
}

void SetDialogHandler(TDialogHandler handler) { Handler() = std::move(handler); }
