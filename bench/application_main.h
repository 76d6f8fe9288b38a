#pragma once

// The main() of a benchmark that drives the program's windows: the application object made as
// the program makes it (browser runtime first), on the offscreen platform unless a display is
// asked for, for the whole run.

#include <benchmark/benchmark.h>

#include <QtGlobal>

#include "app/application.h"
#include "app/browser_runtime.h"

// Runs `body` with the application object alive and returns what it returns.
template <typename Body>
int RunInApplication(int& argc, char** argv, Body body) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    PrepareBrowserRuntime();
    TApplication application(argc, argv);
    return body();
}

// The benchmarks of the program registered with BENCHMARK, run as the command line asks.
inline int RunBenchmarksInApplication(int& argc, char** argv) {
    return RunInApplication(argc, argv, [&] {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    });
}
