/*
 * Sets up the program's windows for tests: pauses scaled to zero, the browser map only when asked,
 * then the forms; teardown destroys the forms and restores both defaults. DialogRecorder logs each
 * dialog, answering confirmations with FAnswer and any other kind with mrOk.
 */
#include "app_windows.h"

#include "app/browser_runtime.h"
#include "app/forms.h"
#include "app/pause.h"

DialogRecorder::DialogRecorder() {
    SetDialogHandler([this](const TDialogRequest& request) {
        FDialogs.push_back(request);
        return request.kind == TDialogKind::Confirmation ? FAnswer : mrOk;
    });
}

DialogRecorder::~DialogRecorder() {
    SetDialogHandler(nullptr);
}

AppWindows::AppWindows(MapView map) {
    SetPauseScale(0.0);
    SetBrowserEnabled(map == MapView::Browser);
    CreateForms();
}

AppWindows::~AppWindows() {
    DestroyForms();
    SetBrowserEnabled(true);
    SetPauseScale(1.0);
}
