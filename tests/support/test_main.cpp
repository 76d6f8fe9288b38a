// main() of every test binary: the application object exists for the whole run, as in the
// program, on the offscreen platform unless a display is asked for.
#include <gtest/gtest.h>

#include "app/application.h"
#include "app/browser_runtime.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    PrepareBrowserRuntime();
    TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
