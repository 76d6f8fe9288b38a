#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QUrl;
class QWidget;

// Message boxes of the application. Every box goes through here so that tests can answer and
// record them instead of blocking on a modal loop.
enum class TDialogKind { Information, Warning, Error, Confirmation };

enum TDialogAnswer { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct TDialogRequest {
    TDialogKind kind;
    QString title;
    QString text;
    bool informationIcon = false;  // a question shown with the information icon
};

// Shows an information box with an OK button.
void ShowMessage(const QString& text, QWidget* parent = nullptr);
void ShowInformation(const QString& title, const QString& text, QWidget* parent = nullptr);
void ShowError(const QString& title, const QString& text, QWidget* parent = nullptr);
void ShowWarning(const QString& title, const QString& text, QWidget* parent = nullptr);
// Asks a Yes/No question; returns mrYes or mrNo. The box shows the question icon, or the
// information icon when asked.
TDialogAnswer AskYesNo(const QString& title, const QString& text, QWidget* parent = nullptr,
                       bool informationIcon = false);
// Asks an OK/Cancel question; returns mrOk or mrCancel.
TDialogAnswer AskOkCancel(const QString& title, const QString& text, QWidget* parent = nullptr);

// Asks a question with the buttons No, OK and Cancel; returns mrNo, mrOk or mrCancel. A test
// handler's mrYes counts as OK.
TDialogAnswer AskNoOkCancel(const QString& title, const QString& text, QWidget* parent = nullptr);

// Replaces the real boxes (tests). The handler receives each request and returns the answer;
// an empty handler restores the real boxes.
using TDialogHandler = std::function<TDialogAnswer(const TDialogRequest&)>;
void SetDialogHandler(TDialogHandler handler);

// Folder and file choosers go through here too, for the same reason. A request tells what is
// asked; the handler returns the chosen path, or an empty text for a cancel.
enum class TFileDialogKind { Directory, OpenFile };

struct TFileDialogRequest {
    TFileDialogKind kind;
    QString objectName;  // of the chooser control that asks
    QString title;
    QString filter;  // OpenFile only, as QFileDialog takes it ("Archives zip (*.zip)")
};

using TFileDialogHandler = std::function<QString(const TFileDialogRequest&)>;
// Replaces the real choosers (tests); an empty handler restores them.
void SetFileDialogHandler(TFileDialogHandler handler);

// A chooser control of a window (a folder chooser or a file-open chooser): the window sets its
// title (and filter) before it runs it, as the handlers of the windows do.
class TFileDialog : public QObject {
    Q_OBJECT
public:
    TFileDialog(TFileDialogKind kind, QObject* parent = nullptr);
    TFileDialogKind Kind;
    QString Title;
    QString Filter;
    // Shows the chooser over parent and returns the chosen path; empty when cancelled.
    QString Execute(QWidget* parent = nullptr);
};

// Opens an address in the system's default web browser; false when nothing took it.
bool OpenUrl(const QUrl& url);
using TUrlHandler = std::function<bool(const QUrl&)>;
// Replaces the browser (tests); an empty handler restores it.
void SetUrlHandler(TUrlHandler handler);
