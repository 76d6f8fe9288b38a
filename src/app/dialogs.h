#pragma once

#include <QString>
#include <functional>

class QWidget;

// Message boxes of the application. Every box goes through here so that tests can answer and
// record them instead of blocking on a modal loop.
enum class TDialogKind { Information, Warning, Error, Confirmation };

enum TDialogAnswer { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct TDialogRequest {
    TDialogKind kind;
    QString title;
    QString text;
};

// Shows an information box with an OK button.
void ShowMessage(const QString& text, QWidget* parent = nullptr);
void ShowInformation(const QString& title, const QString& text, QWidget* parent = nullptr);
void ShowError(const QString& title, const QString& text, QWidget* parent = nullptr);
// Asks a Yes/No question; returns mrYes or mrNo.
TDialogAnswer AskYesNo(const QString& title, const QString& text, QWidget* parent = nullptr);
// Asks an OK/Cancel question; returns mrOk or mrCancel.
TDialogAnswer AskOkCancel(const QString& title, const QString& text, QWidget* parent = nullptr);

// Replaces the real boxes (tests). The handler receives each request and returns the answer;
// an empty handler restores the real boxes.
using TDialogHandler = std::function<TDialogAnswer(const TDialogRequest&)>;
void SetDialogHandler(TDialogHandler handler);
