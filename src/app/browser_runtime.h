#pragma once

#include <QString>

// The embedded browser (Qt WebEngine) that draws the map.

// Must run before the application object exists: settings the browser reads only at start.
// As root, Chromium refuses to start with its sandbox, so the sandbox is turned off then.
void PrepareBrowserRuntime();

// Points the browser at its resources and locales folders when they exist (otherwise the
// installed runtime keeps its own). The runtime itself starts when it is first needed (the map
// browser made, or EnsureBrowserRuntime): starting it costs most of a second and a hundred
// megabytes of helper processes, which the start window must not wait for. Returns whether the
// runtime can be started (Qt WebEngine is built in: always).
bool InitBrowserRuntime(const QString& resourcesDir, const QString& localesDir);

// Starts the runtime now if it is not running yet; returns whether it runs. For a caller that
// wants the cost paid at a moment of its choosing rather than at its first page.
bool EnsureBrowserRuntime();

// Whether the windows made from now on show their pages in the browser: always in the program.
// Tests that drive the windows for anything but the map turn it off before making them: the map
// window then writes and counts its pages as usual, but its view stays hidden and never starts
// the runtime, a system library with helper processes that those tests have nothing to check in.
void SetBrowserEnabled(bool enabled);
bool BrowserEnabled();
