#pragma once

#include <vector>

#include "app/dialogs.h"

// Records the message boxes shown while it lives, answering confirmations with a chosen
// answer (Yes by default) instead of waiting for a user.
class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    const std::vector<TDialogRequest>& Dialogs() const { return FDialogs; }
    void AnswerWith(TDialogAnswer answer) { FAnswer = answer; }

private:
    std::vector<TDialogRequest> FDialogs;
    TDialogAnswer FAnswer = mrYes;
};

// The twelve windows created as the program creates them, with message boxes recorded and the
// fixed pauses shortened. Everything is undone at the end.
class AppWindows {
public:
    AppWindows();
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    const std::vector<TDialogRequest>& Dialogs() const { return FRecorder.Dialogs(); }
    void AnswerWith(TDialogAnswer answer) { FRecorder.AnswerWith(answer); }

private:
    DialogRecorder FRecorder;
};
