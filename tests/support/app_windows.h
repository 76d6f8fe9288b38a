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

// Whether the map window shows its pages in the real browser (Qt WebEngine). Only the browser
// test of the map page, the soak bench and the screenshot tool look at the map drawn; the other
// tests have the map window write and count its pages without starting the browser, a system
// library whose helper processes they have nothing to check in (and whose own frees
// AddressSanitizer reports as mismatched).
enum class MapView { Hidden, Browser };

// The twelve windows created as the program creates them, with message boxes recorded and the
// fixed pauses shortened. Everything is undone at the end.
class AppWindows {
public:
    explicit AppWindows(MapView map = MapView::Hidden);
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    const std::vector<TDialogRequest>& Dialogs() const { return FRecorder.Dialogs(); }
    void AnswerWith(TDialogAnswer answer) { FRecorder.AnswerWith(answer); }

private:
    DialogRecorder FRecorder;
};
