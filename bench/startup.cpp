// Start-up: the time from launching the program to its start window shown (offscreen), and the
// resident memory at that moment, with the map not loaded.
//
// Each iteration starts this program again as a child that does what main() does (the browser
// runtime prepared, the application object, the twelve windows, the start window shown) and
// reports through a pipe once the start window is exposed, with the times of its steps; the
// child is then measured and killed. The home folder is a temporary one with the shipped
// project types. Argument 1: as the program runs; 0: the fixed pauses of the windows skipped
// (the main window's creation ends with a pause of one second of its own), to show what the
// rest of start-up costs. Counters: rss_mb is the program's own process; rss_all_mb adds the
// browser's helper processes, if any run by then; the *_ms counters are the child's steps, from its
// start.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/browser_runtime.h"
#include "app/forms.h"
#include "app/pause.h"
#include "support/temp_home.h"
#include "workspace/form_start.h"

namespace {

constexpr const char* kChildFlag = "--startup-child";

// The child: main()'s steps, timed, then a report on fd and a wait to be killed.
[[noreturn]] void RunChild(int& argc, char** argv, int fd, bool pauses) {
    QElapsedTimer clock;
    clock.start();
    if (!pauses) SetPauseScale(0);
    PrepareBrowserRuntime();
    TApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const qint64 appMs = clock.elapsed();
    CreateForms();
    const qint64 formsMs = clock.elapsed();
    Form_Start->show();
    if (!QTest::qWaitForWindowExposed(Form_Start, 30000)) std::_Exit(1);
    const qint64 shownMs = clock.elapsed();
    char report[128];
    const int length =
        std::snprintf(report, sizeof report, "%lld %lld %lld\n", static_cast<long long>(appMs),
                      static_cast<long long>(formsMs), static_cast<long long>(shownMs));
    [[maybe_unused]] const ssize_t written = ::write(fd, report, static_cast<size_t>(length));
    for (;;) ::pause();
}

// VmRSS of a process, in kB; 0 when it is gone.
long RssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

pid_t ParentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

// The process and every process below it.
std::vector<pid_t> Family(pid_t root) {
    std::vector<pid_t> all;
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(proc)) {
            const pid_t pid = std::atoi(entry->d_name);
            if (pid > 0) all.push_back(pid);
        }
        ::closedir(proc);
    }
    std::vector<pid_t> family{root};
    for (bool grew = true; grew;) {
        grew = false;
        for (pid_t pid : all) {
            const pid_t parent = ParentOf(pid);
            bool inFamily = false, parentInFamily = false;
            for (pid_t member : family) {
                inFamily = inFamily || member == pid;
                parentInFamily = parentInFamily || member == parent;
            }
            if (!inFamily && parentInFamily) {
                family.push_back(pid);
                grew = true;
            }
        }
    }
    return family;
}

std::string g_self;

void BM_LaunchToStartWindowShown(benchmark::State& state) {
    TempHome home;  // HOME for the children too
    double rssMb = 0, rssAllMb = 0, appMs = 0, formsMs = 0, shownMs = 0;
    for (auto _ : state) {
        int report[2];
        if (::pipe(report) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            const std::string fd = std::to_string(report[1]);
            const char* pauses = state.range(0) ? "1" : "0";
            ::execl(g_self.c_str(), g_self.c_str(), kChildFlag, fd.c_str(), pauses, nullptr);
            ::_exit(127);
        }
        ::close(report[1]);
        char text[128] = {};
        std::size_t got = 0;
        while (got < sizeof text - 1) {
            const ssize_t n = ::read(report[0], text + got, sizeof text - 1 - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
            if (std::memchr(text, '\n', got)) break;
        }
        const auto shown = std::chrono::steady_clock::now();
        ::close(report[0]);
        long long a = 0, f = 0, s = 0;
        const bool reported = std::sscanf(text, "%lld %lld %lld", &a, &f, &s) == 3;
        long kb = RssKb(child);
        long allKb = 0;
        for (pid_t pid : Family(child)) allKb += RssKb(pid);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        if (!reported) {
            state.SkipWithError("the child did not report");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
        rssMb += kb / 1024.0;
        rssAllMb += allKb / 1024.0;
        appMs += a;
        formsMs += f;
        shownMs += s;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["rss_mb"] = rssMb / n;
    state.counters["rss_all_mb"] = rssAllMb / n;
    state.counters["app_ms"] = appMs / n;
    state.counters["forms_ms"] = formsMs / n;
    state.counters["shown_ms"] = shownMs / n;
}
BENCHMARK(BM_LaunchToStartWindowShown)
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 4 && std::strcmp(argv[1], kChildFlag) == 0) {
        int childArgc = 1;
        RunChild(childArgc, argv, std::atoi(argv[2]), std::strcmp(argv[3], "1") == 0);
    }
    g_self = "/proc/self/exe";
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) g_self.assign(path, static_cast<std::size_t>(length));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
