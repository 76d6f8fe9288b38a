// Takes the README's screenshots from the real windows: the windows as the program makes them,
// a "Balloon" project made from the shipped templates in a temporary home, the station emulator
// behind a USB adapter of a fake device map, and a short mission recorded so that the graphs and
// the map fill. Each window is saved as a PNG in the folder given (docs/screenshots by default).
//
// The map page takes Leaflet and its tiles from the Internet. With ZOBALU_LEAFLET_DIR naming a
// Leaflet 1.3.4 package, the library is served from there and every tile is a plain one, so
// that the pictures come out the same without a network.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <memory>

#include "app/application.h"
#include "app/browser_runtime.h"
#include "app/controls.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "map/form_localisation.h"
#include "measures/form_8measures.h"
#include "station_sim/station_emulator.h"
#include "support/new_project.h"
#include "support/offline_browser.h"
#include "support/station_windows.h"
#include "support/wait_until.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"

namespace {

QString gFolder;

void Save(QWidget* window, const char* name) {
    window->raise();
    RunEventsFor(500);
    const QString path = gFolder + "/" + name;
    const bool saved = window->grab().save(path, "PNG");
    std::printf("%s %s\n", saved ? "saved" : "NOT SAVED", path.toUtf8().constData());
}

int TakeScreenshots() {
    StationWindows program('S', "ST123456");
    StationEmulator& station = program.Station();

    std::unique_ptr<OfflineBrowser> browser;
    const QString leaflet = qEnvironmentVariable("ZOBALU_LEAFLET_DIR");
    if (!leaflet.isEmpty()) {
        QImage tile(256, 256, QImage::Format_RGB32);  // every tile plain
        tile.fill(QColor(0xE8, 0xE4, 0xD8));
        browser = std::make_unique<OfflineBrowser>(leaflet + "/dist/", tile);
        browser->Attach(Form_localisation->Chromium);
    }

    // The start window, as the program opens.
    Form_Start->show();
    RunEventsFor(1000);
    Save(Form_Start, "start.png");

    // A new balloon project, made as the project dialog makes it: the main bar in preparation.
    OpenNewProjectAsUser("Ballon", "Vol");
    Form_Base->findChild<QAbstractButton*>("BitBtn_Connexion")->click();
    if (!WaitUntil([] { return Form_Base->FLinkState == lsIdle; }, 10000)) {
        std::fprintf(stderr, "screenshots: the station did not connect\n");
        return 1;
    }
    Save(Form_Base, "main_preparation.png");

    // Two graphs of four curves, as a user lays them out on the "Créer graphe" page.
    WriteFileAtomically(
        Form_8Measures->DisplayFilePath(),
        "[DATA STORAGE]\r\nSDCard=FALSE\r\n[EXTERN DATA]\r\nSerial=FALSE\r\n"
        "SerialPortRedirection=COM---\r\n[DISPLAY]\r\n[CHANNELS]\r\n"
        "CHANNEL_1 = Temp_Int\r\nCHANNEL_2 = Temp_Ext\r\nCHANNEL_3 = Pression\r\n"
        "CHANNEL_4 = Humidite\r\nCHANNEL_5 = Lumiere\r\nCHANNEL_6 = UV\r\nCHANNEL_7 = CO2\r\n"
        "CHANNEL_8 = Batterie\r\n\r\nCOLOR_1 = clRed\r\nCOLOR_2 = clBlue\r\n"
        "COLOR_3 = clGreen\r\nCOLOR_4 = clFuchsia\r\nCOLOR_5 = clMaroon\r\nCOLOR_6 = clNavy\r\n"
        "COLOR_7 = clOlive\r\nCOLOR_8 = clPurple\r\n\r\n[GRAPHS]\r\nNUMBER = 2\r\n"
        "[GRAPH_1]\r\nCURVE_1 = 1\r\nCURVE_2 = 2\r\nCURVE_3 = 3\r\nCURVE_4 = 4\r\n"
        "[GRAPH_2]\r\nCURVE_1 = 5\r\nCURVE_2 = 6\r\nCURVE_3 = 7\r\nCURVE_4 = 8\r\n");
    Form_8Measures->ResetGraphs();
    Form_8Measures->BuildChannelControls();
    Form_8Measures->BuildGraphs();

    // The mission phase, a short flight recorded.
    QTest::mouseClick(Form_Base->Image_PreparationPhase, Qt::LeftButton);
    // Both open small below the main window at a first launch: widened as a user does.
    Form_8Measures->resize(1161, 643);
    Form_8Measures->show();
    Form_localisation->resize(1100, 760);
    Form_localisation->show();
    MissionPlan plan;
    plan.lines = 400;
    plan.linesPerSecond = 40;
    plan.badEvery = 20;
    plan.withSms = true;
    plan.seed = 3;
    station.SetMissionPlan(plan);
    emit Form_Base->Image_RecordActivate->clicked(Form_Base->Image_RecordActivate);
    WaitUntil([&] { return station.SentMissionLines().size() >= 400u; }, 30000);
    RunEventsFor(2000);
    Save(Form_Base, "main_mission.png");
    Form_8Measures->PageControl_Graphs->setCurrentIndex(1);  // the first graph
    Save(Form_8Measures, "measures.png");
    // Releasing the zoom writes the page for the browser's size and loads it at once.
    QTest::mouseRelease(Form_localisation->TrackBar_Zoom, Qt::LeftButton);
    RunEventsFor(5000);
    Save(Form_localisation, "map.png");

    emit Form_Base->Image_StopActivate->clicked(Form_Base->Image_StopActivate);
    Form_Base->Timer_CloseFileTimer();
    browser.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareBrowserRuntime();
    TApplication application(argc, argv);
    gFolder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots");
    QDir().mkpath(gFolder);
    return TakeScreenshots();
}
