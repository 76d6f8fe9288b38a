// The written map page in the real browser (Qt WebEngine, offscreen): Leaflet loads under its
// integrity values and draws the map, the marker and the whole track. The browser's profile
// sends the library's addresses to a local server that serves the Leaflet 1.3.4 release
// installed by the test script, and every other address (map tiles) to an empty picture:
// nothing leaves the machine.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QSlider>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <memory>
#include <string>

#include "map/map_window.h"
#include "support/offline_browser.h"
#include "support/wait_until.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOBALU_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ZOBALU_ADDRESS_SANITIZER)
// Chromium inside Qt WebEngine frees some of its objects with a size other than the one they
// were made with (its own allocator conventions, not our code); under AddressSanitizer that
// check is off for this test binary only, every other check stays.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
#endif

namespace {

QString LeafletDist() {
    const QByteArray overridden = qgetenv("ZOBALU_LEAFLET_DIR");
    return QString::fromUtf8(overridden.isEmpty() ? QByteArray(ZOBALU_LEAFLET_DIR) : overridden) +
           "/dist/";
}

class MapBrowser : public ::testing::Test, public MapWindow {
public:
    MapBrowser() : MapWindow(MapView::Browser) {}
};

// What the page built, as one text: "<L version> <is map> <has marker> <polyline points>
// <first point> <last point> <stylesheet rules>".
constexpr const char* kProbe = R"((function() {
  if (typeof L === 'undefined') return 'no Leaflet';
  var sheet = Array.prototype.filter.call(document.styleSheets, function(s) {
    return s.href && s.href.indexOf('leaflet.css') >= 0; })[0];
  var points = polyline.getLatLngs();
  return [L.version, mymap instanceof L.Map, mymap.hasLayer(marker), mymap.hasLayer(polyline),
          points.length, points[0].lat.toFixed(6), points[points.length - 1].lat.toFixed(6),
          sheet ? sheet.cssRules.length > 0 : 'no stylesheet'].join(' ');
})())";

TEST_F(MapBrowser, APageOfTenThousandPointsShowsTheMapTheMarkerAndTheWholeTrack) {
    ASSERT_TRUE(QFile::exists(LeafletDist() + "leaflet.js"))
        << "Leaflet 1.3.4 is missing in " << LeafletDist().toStdString()
        << ": ./test.sh installs it (scripts/common.sh, install_leaflet)";

    QImage pixel(1, 1, QImage::Format_ARGB32);  // the tiles: an empty picture
    pixel.fill(Qt::transparent);
    OfflineBrowser browser(LeafletDist(), pixel);
    ASSERT_TRUE(browser.Server().isListening());
    QWebEnginePage* page = browser.Attach(Map()->Chromium);
    bool loaded = false, loadOk = false;
    QObject::connect(page, &QWebEnginePage::loadFinished, [&](bool ok) {
        loaded = true;
        loadOk = ok;
    });

    Map()->StartNewMap();
    for (int k = 1; k <= TrackCapacity; ++k) {
        char line[64];
        std::snprintf(line, sizeof line, "#G090615;100336;42%02d.%03d00N;00021.42790E;00703;%s",
                      k / 1000, k % 1000, k == TrackCapacity ? "10" : "03");
        Map()->AddGPSPoint(line, k);
    }
    ASSERT_EQ(PointLines(ReadBytes(Map()->MapFile())).size(), 10000u);
    // Shown (the points were added hidden, where the chart draws nothing), releasing the zoom
    // writes the page for the browser's size and loads it at once.
    Map()->resize(800, 600);
    Map()->show();
    QTest::mouseRelease(Map()->TrackBar_Zoom, Qt::LeftButton);
    ASSERT_EQ(Map()->PageLoads(), 1);

    ASSERT_TRUE(WaitUntil([&] { return loaded; }, 30000)) << "the page never finished loading";
    EXPECT_TRUE(loadOk);
    QString probe;
    bool probed = false;
    page->runJavaScript(kProbe, [&](const QVariant& result) {
        probe = result.toString();
        probed = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return probed; }, 10000));
    // Point k lies at 42 degrees and k/1000 + (k mod 1000)/1000 minutes.
    EXPECT_EQ(probe.toStdString(), "1.3.4 true true true 10000 42.000017 42.166667 true");
    EXPECT_EQ(browser.Server().LibraryFilesServed() >= 2, true);
    // The tiles were asked for, and answered locally.
    EXPECT_TRUE(WaitUntil([&] { return browser.Interceptor().OtherRequests() > 0; }, 5000));

    Map()->hide();
    browser.Detach();  // while what its page reports to is still here
}

}  // namespace
