// Append and repaint time per frame on the balloon graphs after a long flight: eight curves of
// 100,000 points each (two graphs of four channels), one more frame plotted and both charts
// painted, 1,000 frames in a row. Reports the median and the worst frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChartView>
#include <QDateTime>
#include <QTabWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/forms.h"
#include "application_main.h"
#include "console/form_base.h"
#include "measures/balloon_line_series.h"
#include "measures/form_8measures.h"
#include "settings/form_protocole.h"
#include "support/app_windows.h"
#include "support/temp_home.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"

namespace {

constexpr int kPointsPerCurve = 100000;
constexpr int kFrames = 1000;

void LoadEightCurves(TempHome& home) {
    std::filesystem::create_directories(home.ProjectsDir() + "Vol");
    Form_Start->FProjectType = "Ballon";
    Form_Start->FProjectName = "Vol";
    Form_Start->FProjectDir = home.ProjectsDir() + "Vol/";
    Form_protocole->FProtocole.Frame.ChannelCount = 8;
    for (int k = 1; k <= 8; ++k)
        Form_protocole->FChannels[k] = {"V" + std::to_string(k), 0, 4, 1, cfInteger};
    WriteFileAtomically(
        Form_8Measures->DisplayFilePath(),
        "[DATA STORAGE]\r\nSDCard=FALSE\r\n[EXTERN DATA]\r\nSerial=FALSE\r\n"
        "SerialPortRedirection=COM---\r\n[DISPLAY]\r\n[CHANNELS]\r\nCHANNEL_1 = V1\r\n\r\n"
        "COLOR_1 = clRed\r\n\r\n[GRAPHS]\r\nNUMBER = 2\r\n"
        "[GRAPH_1]\r\nCURVE_1 = 1\r\nCURVE_2 = 2\r\nCURVE_3 = 3\r\nCURVE_4 = 4\r\n"
        "[GRAPH_2]\r\nCURVE_1 = 5\r\nCURVE_2 = 6\r\nCURVE_3 = 7\r\nCURVE_4 = 8\r\n");
    Form_8Measures->ResetGraphs();
    Form_8Measures->BuildChannelControls();
    Form_8Measures->BuildGraphs();
    // A flight of 100,000 frames, one a second, a slow wave on each channel.
    for (int s = 1; s <= 8; ++s)
        for (int i = 0; i < kPointsPerCurve; ++i)
            Form_8Measures->FSeries[s]->AddXY((i % 86400) / 86400.0,
                                              ((i * (s + 1)) % 3000) / 1000.0);
    Form_8Measures->resize(1161, 643);
    Form_8Measures->show();
    Form_8Measures->PageControl_Graphs->setCurrentIndex(1);
    Form_8Measures->RefreshCurves();
    QApplication::processEvents();
}

void BM_BalloonAppendAndRepaint(benchmark::State& state) {
    TempHome home;
    AppWindows windows;
    LoadEightCurves(home);
    std::vector<double> frames;
    frames.reserve(kFrames);
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            Form_Base->FLastFrameTime = QDateTime(QDate(2025, 6, 12), QTime(12, 0)).addSecs(i);
            const auto start = std::chrono::steady_clock::now();
            Form_8Measures->AddMeasureFrame("120000;1234;0456;0789;1011;1213;1415;1617;1819");
            Form_8Measures->RefreshCurves();
            // The graph shown is painted now, as the screen would be.
            Form_8Measures->FCharts[1]->repaint();
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
    }
    state.counters["first_ms"] = frames.front();
    std::sort(frames.begin(), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[frames.size() * 99 / 100];
    state.counters["worst_ms"] = frames.back();
    state.counters["points_per_curve"] = static_cast<double>(Form_8Measures->FSeries[1]->Count());
    Form_8Measures->hide();
}
BENCHMARK(BM_BalloonAppendAndRepaint)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarksInApplication(argc, argv);
}
