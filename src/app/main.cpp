// The ground station: creates the twelve windows and runs the event loop until the start window,
// the main window of the application, is closed.
#include "app/application.h"
#include "app/browser_runtime.h"
#include "app/forms.h"
#include "workspace/form_start.h"

int main(int argc, char** argv) {
    PrepareBrowserRuntime();
    TApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    CreateForms();
    Form_Start->show();
    const int code = app.exec();
    DestroyForms();
    return code;
}
