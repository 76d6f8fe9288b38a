#pragma once

// The map page takes Leaflet from a CDN and its tiles from the Internet. The browser test of the
// map page and the screenshot tool both need it to load without a network, so a browser profile
// here sends the library's addresses to a local server that serves a Leaflet 1.3.4 package's
// dist folder, and every other web address to one picture of the caller's choosing.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <memory>

class QTcpSocket;
class QWebEngineProfile;

// Serves the files of `dist` under "/leaflet@1.3.4/dist/" and `picture` for anything else, with
// the header that lets a page check a cross-origin file's integrity. Listens on 127.0.0.1.
class LeafletServer : public QTcpServer {
public:
    LeafletServer(QString dist, const QImage& picture);
    QString Base() const;
    int LibraryFilesServed() const { return FLibraryFiles; }

private:
    void Answer(QTcpSocket* socket);

    QString FDist;
    QByteArray FPicture;
    QHash<QTcpSocket*, QByteArray> FRequests;
    int FLibraryFiles = 0;
};

// Every request of a page: local files, data addresses and the local server pass, the library's
// addresses go to the local server, other web addresses get its picture, the rest is blocked.
class OfflineInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    explicit OfflineInterceptor(QString base) : FBase(std::move(base)) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    int OtherRequests();  // the web addresses answered with the picture

private:
    const QString FBase;
    QMutex FMutex;  // guards the count between the browser's calls and its reader
    int FOtherRequests = 0;
};

// The server, its interceptor and an off-the-record profile using it. Attach gives a view a page
// of that profile; Detach takes the page off the view and deletes it, which the destructor does
// too: a page must go before its profile.
class OfflineBrowser {
public:
    OfflineBrowser(const QString& dist, const QImage& picture);
    ~OfflineBrowser();
    OfflineBrowser(const OfflineBrowser&) = delete;
    OfflineBrowser& operator=(const OfflineBrowser&) = delete;

    QWebEnginePage* Attach(QWebEngineView* view);
    void Detach();
    LeafletServer& Server() { return FServer; }
    OfflineInterceptor& Interceptor() { return FInterceptor; }

private:
    LeafletServer FServer;
    OfflineInterceptor FInterceptor;
    std::unique_ptr<QWebEngineProfile> FProfile;
    // Null once gone with the view, which owns the page.
    QPointer<QWebEngineView> FView;
    QPointer<QWebEnginePage> FPage;
};
