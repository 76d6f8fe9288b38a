/*
 * Routes every message box, question, file chooser and address opening through a handler held in a
 * function-local static; when no handler is set, the matching Qt dialog or QDesktopServices runs
 * instead. Each question maps the handler's answer onto the buttons it offers, so a test answer
 * outside that set still yields one of them.
 */
#include "app/dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace {

TDialogHandler& Handler() {
    static TDialogHandler handler;
    return handler;
}

// The handler sees the request before any box is shown; without a handler, each kind opens its own
// Qt box and reports OK.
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
            // Questions have no box here, because the Ask functions show their own; this kind
            // falls through to mrNone.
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

void ShowWarning(const QString& title, const QString& text, QWidget* parent) {
    Run({TDialogKind::Warning, title, text}, parent);
}

TDialogAnswer AskYesNo(const QString& title, const QString& text, QWidget* parent,
                       bool informationIcon) {
    TDialogRequest request{TDialogKind::Confirmation, title, text, informationIcon};
    // Any handler answer other than mrYes counts as No, mrNone and mrOk included.
    if (Handler()) return Handler()(request) == mrYes ? mrYes : mrNo;
    const auto buttons = QMessageBox::Yes | QMessageBox::No;
    // The information icon comes from calling QMessageBox::information with Yes and No buttons
    // instead of question.
    auto button = informationIcon ? QMessageBox::information(parent, title, text, buttons)
                                  : QMessageBox::question(parent, title, text, buttons);
    return button == QMessageBox::Yes ? mrYes : mrNo;
}

TDialogAnswer AskOkCancel(const QString& title, const QString& text, QWidget* parent) {
    TDialogRequest request{TDialogKind::Confirmation, title, text};
    if (Handler()) return Handler()(request) == mrOk ? mrOk : mrCancel;
    auto button = QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel);
    return button == QMessageBox::Ok ? mrOk : mrCancel;
}

TDialogAnswer AskNoOkCancel(const QString& title, const QString& text, QWidget* parent) {
    TDialogRequest request{TDialogKind::Confirmation, title, text};
    if (Handler()) {
        const TDialogAnswer answer = Handler()(request);
        // Example: a handler answering mrYes gets mrOk, mrNo stays mrNo, and mrNone or mrCancel
        // become mrCancel.
        if (answer == mrOk || answer == mrYes) return mrOk;
        return answer == mrNo ? mrNo : mrCancel;
    }
    auto button = QMessageBox::question(parent, title, text,
                                        QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel,
                                        QMessageBox::Cancel);
    if (button == QMessageBox::Ok) return mrOk;
    return button == QMessageBox::No ? mrNo : mrCancel;
}

void SetDialogHandler(TDialogHandler handler) {
    Handler() = std::move(handler);
}

namespace {

TFileDialogHandler& FileDialogHandler() {
    static TFileDialogHandler handler;
    return handler;
}

TUrlHandler& UrlHandler() {
    static TUrlHandler handler;
    return handler;
}

}  // namespace

void SetFileDialogHandler(TFileDialogHandler handler) {
    FileDialogHandler() = std::move(handler);
}

TFileDialog::TFileDialog(TFileDialogKind kind, QObject* parent) : QObject(parent), Kind(kind) {}

QString TFileDialog::Execute(QWidget* parent) {
    const TFileDialogRequest request{Kind, objectName(), Title, Filter};
    // The request carries the control's object name, so a test can tell which chooser asks.
    if (FileDialogHandler()) return FileDialogHandler()(request);
    // A folder chooser ignores Filter, and the file chooser starts in Qt's default folder.
    if (Kind == TFileDialogKind::Directory) return QFileDialog::getExistingDirectory(parent, Title);
    return QFileDialog::getOpenFileName(parent, Title, QString(), Filter);
}

bool OpenUrl(const QUrl& url) {
    if (UrlHandler()) return UrlHandler()(url);
    return QDesktopServices::openUrl(url);
}

void SetUrlHandler(TUrlHandler handler) {
    UrlHandler() = std::move(handler);
}
