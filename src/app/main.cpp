// The ground station: creates the twelve windows and runs the event loop until the start window,
// the main window of the application, is closed.
//
// ZOBALU_DEVICE_ROOT, when set and not empty, is the folder whose sys/ and dev/ stand for the
// machine's in the list of serial ports (a developer and demonstration setting: tools/station_sim
// builds such a folder around its pseudo-terminal).
#include <cstdlib>

#include "app/application.h"
#include "app/browser_runtime.h"
#include "app/forms.h"
#include "serial/serial_port_list.h"
#include "workspace/form_start.h"

int main(int argc, char** argv) {
    if (const char* root = std::getenv("ZOBALU_DEVICE_ROOT"); root && *root) {
        TSerialPortList::SetDeviceMapRoot(root);
    }
    PrepareBrowserRuntime();
    TApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    CreateForms();
    Form_Start->show();
    const int code = app.exec();
    DestroyForms();
    return code;
}
