// Localisation window: the map page, a new map and the refresh rule of the browser.
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QPalette>
#include <QRadioButton>
#include <QUrl>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "app/call_trace.h"
#include "app/forms.h"
#include "console/settings_ini.h"
#include "map/form_localisation.h"
#include "map/map_page.h"
#include "workspace/form_start.h"
#include "workspace/text_file.h"
#include "workspace/text_helpers.h"

namespace {

int LabelInteger(const QLabel* label) {
    long long value = 0;
    return TryReadInteger(label->text().toStdString(), value) ? static_cast<int>(value) : 0;
}

// The street tile service's access token: a setting of the user's zobalu.ini, section
// "Map", key "StreetTileToken", so that an account of one's own can replace the shared one.
std::string ReadStreetTileToken() {
    const std::string userDir = Form_Start ? Form_Start->FUserDir : std::string();
    if (userDir.empty()) return kDefaultStreetTileToken;
    try {
        const TIniFile ini(SettingsIniPath(userDir));
        return ini.ReadString(kMapSection, kStreetTileTokenKey, kDefaultStreetTileToken);
    } catch (const EInOutError&) {
        // An unreadable settings file leaves the street tiles with the shared account.
        return kDefaultStreetTileToken;
    }
}

}  // namespace

void TForm_localisation::StartNewMap() {
    TraceCall("Form_localisation.StartNewMap");
    FTracking = true;
    FTrackColor = TrackColorHtml();
    FPrevGPSSeconds = 0;
    FWholeTrack = true;
    if (FTestMode) {
        const std::string folder = Form_Start ? Form_Start->FMapsFolder : std::string();
        // Without a project's maps folder there is nowhere to put a page.
        FMapFile = folder.empty() ? std::string() : TestMapPagePath(folder);
    } else {
        ++FMapNumber;
        FMapFile = FMapsStem.empty() ? std::string() : MapPagePath(FMapsStem, FMapNumber);
    }
    FPointCount = 1;
    FTrackLength = LabelInteger(Label_TrackLength);
    FRefreshTicks = LabelInteger(Label_Rate);
    FRefreshCount = FRefreshTicks - 2;
    FStreetToken = ReadStreetTileToken();
    if (FAltiSMS) {
        const qreal x = ChartTimeNow();
        AddChartPoint(*FLevel1Curve, x, 10000.0);
        AddChartPoint(*FSendSmsCurve, x, 2000.0);
    }
}

std::string TForm_localisation::TrackColorHtml() const {
    const QColor colour = Panel_TrackColor->palette().color(QPalette::Window);
    const std::uint32_t bgr = std::uint32_t(colour.red()) | std::uint32_t(colour.green()) << 8 |
                              std::uint32_t(colour.blue()) << 16;
    return ::TrackColorHtml(bgr);
}

void TForm_localisation::WriteMapPage() {
    // No map started yet, or a newest point without a position: there is no page to draw.
    if (FMapFile.empty() || FPointCount < 1 || !FTrack.HasPosition(FPointCount)) return;
    TMapPageLook look;
    look.Width = Chromium->width();
    look.Height = Chromium->height();
    look.Zoom = Label_Zoom->text().toStdString();
    look.Satellite = RadioButton_Satellite->isChecked();
    look.StreetToken = FStreetToken;
    look.TrackColour = FTrackColor;
    const int first = FirstDrawnIndex(FPointCount, FWholeTrack, FTrackLength);
    WriteMapPageFile(FMapFile, MapPage(FTrack, first, FPointCount, look));
    GroupBox_Map->setTitle(QStringLiteral("Map"));
    if (CountPageWrite(FRefreshCount, FRefreshTicks)) {
        FLoadedPage = QString::fromStdString(FMapFile);
        ++FPageLoads;
        // The browser starts with the window: a page asked for while the window is hidden is
        // loaded when it shows.
        if (isVisible())
            LoadPageInBrowser();
        else
            FPendingLoad = true;
    }
}

void TForm_localisation::LoadPageInBrowser() {
    if (!FBrowser) return;  // written and counted, never shown
    // The page is a local file that takes its library and its tiles from the network, which
    // the browser refuses to local files unless told otherwise.
    Chromium->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    Chromium->load(QUrl::fromLocalFile(FLoadedPage));
}

void TForm_localisation::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (FPendingLoad) {
        FPendingLoad = false;
        LoadPageInBrowser();
    }
}
