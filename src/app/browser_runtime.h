#pragma once

#include <QString>

// The embedded browser (Qt WebEngine) that draws the map.

// Must run before the application object exists: settings the browser reads only at start.
// As root, Chromium refuses to start with its sandbox, so the sandbox is turned off then.
void PrepareBrowserRuntime();

// Points the browser at its resources and locales folders when they exist (otherwise the
// installed runtime keeps its own), then starts the runtime. Returns whether it started.
bool InitBrowserRuntime(const QString& resourcesDir, const QString& localesDir);
