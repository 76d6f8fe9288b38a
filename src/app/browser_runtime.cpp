/*
 * Sets the environment variables the embedded browser reads when it starts, and keeps the flag
 * that lets windows skip the browser. Each variable is set only when the environment leaves it
 * empty, so a value given from outside wins.
 */
#include "app/browser_runtime.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QWebEngineProfile>

namespace {
bool gBrowserEnabled = true;
}  // namespace

void PrepareBrowserRuntime() {
    // Qt WebEngine needs shared OpenGL contexts, and this attribute only takes effect if it is set
    // before the application object is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Field laptops are often offline: no background calls home from the map browser.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
                "--disable-background-networking --disable-component-update --no-first-run");
}

bool InitBrowserRuntime(const QString& resourcesDir, const QString& localesDir) {
    if (QDir(resourcesDir).exists() && qEnvironmentVariableIsEmpty("QTWEBENGINE_RESOURCES_PATH"))
        qputenv("QTWEBENGINE_RESOURCES_PATH", QFile::encodeName(resourcesDir));
    if (QDir(localesDir).exists() && qEnvironmentVariableIsEmpty("QTWEBENGINE_LOCALES_PATH"))
        qputenv("QTWEBENGINE_LOCALES_PATH", QFile::encodeName(localesDir));
    return true;
}

bool EnsureBrowserRuntime() {
    // Asking for the default profile is what starts the runtime when it is not running yet.
    return QWebEngineProfile::defaultProfile() != nullptr;
}

void SetBrowserEnabled(bool enabled) {
    gBrowserEnabled = enabled;
}

bool BrowserEnabled() {
    return gBrowserEnabled;
}
