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
#include <QLineEdit>
#include <QPushButton>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <cstdio>
#include <memory>

#include "app/application.h"
#include "app/browser_runtime.h"
#include "app/controls.h"
#include "app/forms.h"
#include "console/form_base.h"
#include "map/form_localisation.h"
#include "measures/form_8measures.h"
#include "serial/serial_port_list.h"
#include "station_sim/station_emulator.h"
#include "support/app_windows.h"
#include "support/fake_device_map.h"
#include "support/temp_home.h"
#include "support/wait_until.h"
#include "workspace/form_projet.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"

namespace {

// Serves the Leaflet files under "/leaflet@1.3.4/dist/" and a plain tile for anything else.
class LocalServer : public QTcpServer {
public:
    explicit LocalServer(QString dist) : FDist(std::move(dist)) {
        QImage tile(256, 256, QImage::Format_RGB32);
        tile.fill(QColor(0xE8, 0xE4, 0xD8));
        QBuffer buffer(&FTile);
        buffer.open(QIODevice::WriteOnly);
        tile.save(&buffer, "PNG");
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

private:
    void Answer(QTcpSocket* socket) {
        QByteArray& request = FRequests[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n")) return;
        const QByteArray path = request.split(' ').value(1);
        FRequests.remove(socket);
        QByteArray body = FTile, type = "image/png", status = "200 OK";
        const QByteArray prefix = "/leaflet@1.3.4/dist/";
        // Only plain names of the package's dist folder are served.
        if (path.startsWith(prefix) && !path.contains("..")) {
            QFile file(FDist + QString::fromUtf8(path.mid(prefix.size())));
            body = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            if (body.isEmpty()) status = "404 Not Found";
            type = path.endsWith(".css")  ? "text/css"
                   : path.endsWith(".js") ? "application/javascript"
                                          : "image/png";
        }
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                      "\r\nAccess-Control-Allow-Origin: *\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QString FDist;
    QByteArray FTile;
    QHash<QTcpSocket*, QByteArray> FRequests;
};

// Sends the library's addresses and every other web address of the page to the local server.
class OfflineInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    explicit OfflineInterceptor(QString base) : FBase(std::move(base)) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        if (url.isLocalFile() || url.toString().startsWith(FBase) || url.scheme() == "data") return;
        if (url.host() == "unpkg.com")
            info.redirect(QUrl(FBase + url.path()));
        else if (url.scheme() == "http" || url.scheme() == "https")
            info.redirect(QUrl(FBase + "/tile.png"));
        else
            info.block(true);
    }

private:
    const QString FBase;
};

QString gFolder;

void Save(QWidget* window, const char* name) {
    window->raise();
    RunEventsFor(500);
    const QString path = gFolder + "/" + name;
    const bool saved = window->grab().save(path, "PNG");
    std::printf("%s %s\n", saved ? "saved" : "NOT SAVED", path.toUtf8().constData());
}

int TakeScreenshots() {
    // In this order so that the windows go first: closing the link still writes to the station.
    TempHome home;
    FakeDeviceMap map;
    StationEmulator station('S', "ST123456");
    map.AddCp210x("ttyUSB0", station.SlavePath());
    TSerialPortList::SetDeviceMapRoot(map.Root());
    AppWindows windows;

    std::unique_ptr<LocalServer> server;
    std::unique_ptr<OfflineInterceptor> interceptor;
    std::unique_ptr<QWebEngineProfile> profile;
    QWebEnginePage* page = nullptr;
    const QString leaflet = qEnvironmentVariable("ZOBALU_LEAFLET_DIR");
    if (!leaflet.isEmpty()) {
        server = std::make_unique<LocalServer>(leaflet + "/dist/");
        interceptor = std::make_unique<OfflineInterceptor>(server->Base());
        profile = std::make_unique<QWebEngineProfile>();
        profile->setUrlRequestInterceptor(interceptor.get());
        page = new QWebEnginePage(profile.get(), Form_localisation->Chromium);
        Form_localisation->Chromium->setPage(page);
    }

    // The start window, as the program opens.
    Form_Start->show();
    RunEventsFor(1000);
    Save(Form_Start, "start.png");

    // A new balloon project, made as the project dialog makes it: the main bar in preparation.
    Form_Start->FProjectType = "Ballon";
    Form_Start->FTypeTemplateDir = Form_Start->FProjectTypesDir + "Ballon/";
    Form_Start->hide();
    Form_Base->FProjectDialogMode = pdmNewProject;
    Form_Projet->show();
    Form_Projet->LabeledEdit_Name->selectAll();
    QTest::keyClicks(Form_Projet->LabeledEdit_Name, "Vol");
    Form_Projet->BitBtn_OK->click();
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
    if (page != nullptr) {  // the page goes before its profile
        Form_localisation->Chromium->setPage(nullptr);
        delete page;
    }
    TSerialPortList::SetDeviceMapRoot("/");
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
