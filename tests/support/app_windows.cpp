#include "app_windows.h"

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

AppWindows::AppWindows() {
    SetPauseScale(0.0);
    CreateForms();
}

AppWindows::~AppWindows() {
    DestroyForms();
    SetPauseScale(1.0);
}
