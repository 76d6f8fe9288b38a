// A long balloon mission at the station link's full line rate, one line in twenty bad, with the
// measure window's graphs and the map live: the twelve windows as the program makes them, a
// "Ballon" project, the station emulator behind a USB adapter of a fake device map, record, the
// stream for ZOBALU_SOAK_SECONDS seconds (120 by default), stop. Then the recording files are
// compared byte for byte with what the emulator logged as sent, and the resident memory is
// reported at the start, at each quarter and at the end.
//
// The station link runs at 115200 bit/s: about 205 lines of a mission per second
// (ZOBALU_SOAK_RATE changes it). The emulator lives in this process and keeps every line it
// sent (about 60 bytes each), and the graphs keep their points on purpose; both are reported
// beside the resident memory so that what is left is what the program holds for nothing.
#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/forms.h"
#include "application_main.h"
#include "console/form_base.h"
#include "map/form_localisation.h"
#include "measures/form_8measures.h"
#include "serial/serial_port.h"
#include "station_sim/station_emulator.h"
#include "support/expected_recording.h"
#include "support/new_project.h"
#include "support/station_windows.h"
#include "support/wait_until.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"

namespace {

using Clock = std::chrono::steady_clock;

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    const int value = std::atoi(text);
    return value > 0 ? value : fallback;
}

// VmRSS of this process, in kB.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

unsigned long long Consumed() {
    return Form_Base->SerialPort->SynSer().ConsumedBytes();
}

const char* Verdict(bool same) {
    return same ? "equal" : "DIFFERENT";
}

int RunSoak() {
    const int seconds = EnvInt("ZOBALU_SOAK_SECONDS", 120);
    const int rate = EnvInt("ZOBALU_SOAK_RATE", 205);

    StationWindows program('S', "ST123456");
    StationEmulator& station = program.Station();
    const AppWindows& windows = program.Windows();

    OpenNewProjectAsUser("Ballon", "Soak");
    if (Form_Start->FProjectName != "Soak") {
        std::fprintf(stderr, "soak: the project was not opened\n");
        return 1;
    }
    QTest::mouseClick(Form_Base->Image_PreparationPhase, Qt::LeftButton);
    if (Form_Base->FPhase != mpMission) {
        std::fprintf(stderr, "soak: the mission phase was not entered\n");
        return 1;
    }
    Form_8Measures->show();
    Form_localisation->show();
    Form_Base->findChild<QAbstractButton*>("BitBtn_Connexion")->click();
    if (!WaitUntil([] { return Form_Base->FLinkState == lsIdle; }, 10000)) {
        std::fprintf(stderr, "soak: the station did not connect\n");
        return 1;
    }
    Form_8Measures->FUseExternSerial = true;
    RunEventsFor(2000);  // the map page and the graphs settle

    MissionPlan plan;
    plan.lines = rate * (seconds + 60);  // more than the soak lasts: stopped at the deadline
    plan.linesPerSecond = rate;
    plan.badEvery = 20;
    // Every "S" line opens a message window of its own that the 30 s timer closes only when it
    // is the newest one, so the emulator's mix (one good line in twelve, some 16 a second here)
    // piles up windows at a rate no board sends; ZOBALU_SOAK_SMS=1 keeps them in.
    plan.withSms = EnvInt("ZOBALU_SOAK_SMS", 0) == 1;
    plan.withExt = true;
    plan.seed = 7;
    station.SetMissionPlan(plan);

    std::vector<long> rss = {ResidentKb()};
    const unsigned long long before = Consumed();
    const Clock::time_point start = Clock::now();
    emit Form_Base->Image_RecordActivate->clicked(Form_Base->Image_RecordActivate);
    for (int quarter = 1; quarter <= 4; ++quarter) {
        const Clock::time_point until = start + std::chrono::milliseconds(seconds * 250 * quarter);
        while (Clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (quarter < 4) rss.push_back(ResidentKb());
    }
    station.StopMission();
    const bool sentAll = station.WaitMissionSent(10000);
    const std::vector<std::string> sent = station.SentMissionLines();
    const std::size_t bytes = LinkBytes(sent);
    const bool readAll = WaitUntil([&] { return Consumed() >= before + bytes; }, 60000);
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    emit Form_Base->Image_StopActivate->clicked(Form_Base->Image_StopActivate);
    Form_Base->Timer_CloseFileTimer();
    rss.push_back(ResidentKb());

    TExpectedRecording expected;
    expected.Add(sent);
    const std::string data = ReadFileBytes(Form_Base->FDataStem + "001.csv");
    const std::string gps = ReadFileBytes(Form_Base->FMapsStem + "001.txt");
    const std::string ext = ReadFileBytes(Form_Base->FExtStem + "001.dat");
    const bool dataSame = data == expected.data, gpsSame = gps == expected.gps,
               extSame = ext == expected.ext,
               framesSame = Form_Base->FFramesReceived == expected.goodFrames;

    std::printf("soak: %d s asked, %.1f s streamed, %zu lines sent (one in %d bad), %s\n", seconds,
                elapsed, sent.size(), plan.badEvery,
                sentAll && readAll ? "all read by the program" : "NOT ALL READ");
    std::printf("lines/s: %.1f (asked %d)\n", static_cast<double>(sent.size()) / elapsed, rate);
    const char* when[] = {"start", "1/4", "1/2", "3/4", "end"};
    for (std::size_t i = 0; i < rss.size(); ++i) std::printf("RSS %-5s %8ld kB\n", when[i], rss[i]);
    std::printf(
        "kept on purpose at the end: %zu measure frames in the graphs, ~%zu kB of sent lines in "
        "the emulator\n",
        static_cast<std::size_t>(expected.measures), (bytes + sent.size() * 32) / 1024);
    std::printf(
        "data journal %s (%zu bytes), GPS track %s (%zu bytes), external data %s "
        "(%zu bytes), good frames %s (%lld)\n",
        Verdict(dataSame), data.size(), Verdict(gpsSame), gps.size(), Verdict(extSame), ext.size(),
        Verdict(framesSame), Form_Base->FFramesReceived);
    const bool ok = sentAll && readAll && dataSame && gpsSame && extSame && framesSame &&
                    windows.Dialogs().empty();
    if (!windows.Dialogs().empty())
        std::printf("message boxes shown: %zu, first: %s\n", windows.Dialogs().size(),
                    windows.Dialogs().front().text.toStdString().c_str());
    std::printf("soak: %s\n", ok ? "PASSED" : "FAILED");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    return RunInApplication(argc, argv, RunSoak);
}
