/*
 * Lets a web page load with no network by combining a local HTTP server, a request interceptor and
 * an off-the-record profile. The interceptor, built with the server's base address, sends
 * unpkg.com addresses to the server. It sends every other http or https address to "/tile.png",
 * and the server answers that with the picture. The browser owns all three objects and gives views
 * pages of its profile through Attach.
 */
#include "support/offline_browser.h"

#include <QBuffer>
#include <QFile>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

LeafletServer::LeafletServer(QString dist, const QImage& picture) : FDist(std::move(dist)) {
    QBuffer buffer(&FPicture);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    listen(QHostAddress::LocalHost);
}

QString LeafletServer::Base() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
}

void LeafletServer::Answer(QTcpSocket* socket) {
    // Bytes are gathered per socket until the blank line that ends the headers, so a request split
    // over several reads is answered once, when it is whole.
    QByteArray& request = FRequests[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n")) return;
    const QByteArray path = request.split(' ').value(1);
    FRequests.remove(socket);
    QByteArray body = FPicture, type = "image/png", status = "200 OK";
    const QByteArray prefix = "/leaflet@1.3.4/dist/";
    if (path.startsWith(prefix)) {
        // Only plain names of the dist folder are served, nothing above it.
        QFile file(FDist + QString::fromUtf8(path.mid(prefix.size())));
        if (!path.contains("..") && file.open(QIODevice::ReadOnly)) {
            body = file.readAll();
            ++FLibraryFiles;
        } else {
            body.clear();
            status = "404 Not Found";
        }
        // A missing library file still gets a type from its extension, along with the 404 status
        // and an empty body.
        type = path.endsWith(".css")  ? "text/css"
               : path.endsWith(".js") ? "application/javascript"
                                      : "image/png";
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                  "\r\nAccess-Control-Allow-Origin: *\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // The close header and the disconnect limit each connection to one request.
    socket->disconnectFromHost();
}

void OfflineInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    // Requests already aimed at the server pass through unchanged, so redirected ones are not
    // redirected again.
    if (url.isLocalFile() || url.toString().startsWith(FBase) || url.scheme() == "data") return;
    QMutexLocker lock(&FMutex);
    if (url.host() == "unpkg.com") {
        info.redirect(QUrl(FBase + url.path()));
    } else if (url.scheme() == "http" || url.scheme() == "https") {
        ++FOtherRequests;
        info.redirect(QUrl(FBase + "/tile.png"));
    } else {
        info.block(true);
    }
}

int OfflineInterceptor::OtherRequests() {
    QMutexLocker lock(&FMutex);
    return FOtherRequests;
}

OfflineBrowser::OfflineBrowser(const QString& dist, const QImage& picture)
    : FServer(dist, picture),
      FInterceptor(FServer.Base()),
      FProfile(std::make_unique<QWebEngineProfile>()) {  // off the record: nothing kept on disk
    FProfile->setUrlRequestInterceptor(&FInterceptor);
}

OfflineBrowser::~OfflineBrowser() {
    Detach();
}

void OfflineBrowser::Detach() {
    if (FPage.isNull()) return;
    if (!FView.isNull() && FView->page() == FPage) FView->setPage(nullptr);
    // The QPointer turns null once the page is deleted, so a second Detach, for example from the
    // destructor, returns early.
    delete FPage.data();
}

QWebEnginePage* OfflineBrowser::Attach(QWebEngineView* view) {
    FView = view;
    FPage = new QWebEnginePage(FProfile.get(), view);
    view->setPage(FPage);
    return FPage;
}
