// GPS points handed to the localisation window: labels, track slots, speed, altitude chart, and
// the map page that follows them with its refresh rule.
#include "map/form_localisation.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "map/gps_track.h"
#include "map/map_page.h"
#include "map/map_window.h"
#include "station_sim/rocket_stream.h"
#include "support/rocket_session.h"
#include "workspace/text_file.h"

namespace {

// Two GPS lines ten seconds apart and one metre apart in altitude. Their fields are date, time,
// latitude, longitude, altitude and satellites, separated by semicolons. The times 10:03:36 and
// 10:03:46 give 36216 and 36226 seconds.
const std::string kFirst = "#G090615;100336;4254.07700N;00021.42790E;00703;10";
const std::string kSecond = "#G090615;100346;4254.06611N;00021.43070E;00704;10";

// Overwrites text.size() characters starting at a 1-based position, so the positions in the tests
// count from the '#'. For kFirst, 14 is the tens digit of the time's seconds, 17 the first
// latitude digit, 42 the first altitude digit and 48 the first satellites digit.
std::string WithAt(std::string line, std::size_t position, const std::string& text) {
    line.replace(position - 1, text.size(), text);
    return line;
}

// A GPS line of a long flight: point k at its own position, second and altitude.
std::string FlightLine(int k, const char* satellites) {
    // The time is k as seconds of the day, the latitude minutes are (k/1000)%60 with k%1000 as
    // their decimals, and the altitude is k%30000. For k = 36010 the line reads 10:00:10,
    // 4236.01000N and 06010.
    char line[64];
    std::snprintf(line, sizeof line, "#G090615;%02d%02d%02d;42%02d.%03d00N;00021.42790E;%05d;%s",
                  (k / 3600) % 24, (k / 60) % 60, k % 60, (k / 1000) % 60, k % 1000, k % 30000,
                  satellites);
    return line;
}

// The fixture is also a MapWindow, so Map, Text, PointLines and PagePath come from that base. Page
// reads the current numbered map file as raw bytes, so comparing whole pages catches any rewrite.
class MapTrack : public ::testing::Test, public MapWindow {
protected:
    std::string Page() const { return ReadBytes(Map()->MapFile()); }
};

TEST_F(MapTrack, FirstTwoLinesOfANewMapFillTheLabelsAndSlotsAndTheSecondShowsTheSpeed) {
    Map()->StartNewMap();
    // The first map of a fresh window takes number 1, written with three digits.
    ASSERT_EQ(Map()->MapFile(), PagePath("Vol_Maps001.html"));

    Map()->AddGPSPoint(kFirst, 1);
    EXPECT_EQ(Text(Map()->Label_GPSDate), "09/06/15");
    EXPECT_EQ(Text(Map()->Label_GPSTime), "10:03:36");
    EXPECT_EQ(Text(Map()->Label_GPSLat),
              "42\xC2\xB0"
              "54.07700'N");
    EXPECT_EQ(Text(Map()->Label_GPSLng),
              "000\xC2\xB0"
              "21.42790'E");
    EXPECT_EQ(Text(Map()->Label_GPSAlt), "703");
    EXPECT_EQ(Text(Map()->Label_AltitudeValue), "703 m");
    EXPECT_EQ(Text(Map()->Label_GPSSat), "10");
    EXPECT_EQ(Text(Map()->Label_AscentSpeedValue), "5,6 m/s");  // no speed for a map's first
    // 10*3600 + 3*60 + 36 = 36216, the value later speeds are measured from.
    EXPECT_EQ(Map()->GPSSeconds(), 36216);
    // The track stores decimal degrees with six decimals: 42 + 54.077/60 gives 42.901283, and
    // 21.4279/60 gives 0.357132.
    EXPECT_EQ(Map()->Track().Lat(1), "42.901283");
    EXPECT_EQ(Map()->Track().Lng(1), "0.357132");
    EXPECT_EQ(Map()->Track().Alt(1), 703);
    EXPECT_EQ(Map()->Track().Sat(1), 10);
    EXPECT_EQ(Map()->PointCount(), 1);
    EXPECT_EQ(PointLines(Page()), std::vector<std::string>{"[42.901283,0.357132]"});

    Map()->AddGPSPoint(kSecond, 2);
    EXPECT_EQ(Map()->Track().Lat(2), "42.901102");
    EXPECT_EQ(Map()->Track().Lng(2), "0.357178");
    // (704 - 703) m over (36226 - 36216) s gives 0.10, written with two decimals and a dot.
    EXPECT_EQ(Text(Map()->Label_AscentSpeedValue), "0.10 m/s");
    EXPECT_EQ(Map()->PointCount(), 2);
    EXPECT_EQ(PointLines(Page()),
              (std::vector<std::string>{"[42.901283,0.357132],", "[42.901102,0.357178]"}));
    // The altitude chart gains one point for each accepted point; the second sits at y = 704.
    EXPECT_EQ(Map()->LineSeriesAlti->count(), 2);
    EXPECT_EQ(Map()->LineSeriesAlti->at(1).y(), 704);
}

TEST_F(MapTrack, PointsWithThreeSatellitesOrFewerAreStoredButDoNotMoveTheMap) {
    Map()->StartNewMap();
    Map()->AddGPSPoint(kFirst, 1);
    const std::string page = Page();

    // Writing "03" at position 48 leaves the line's position and altitude valid but gives only
    // three satellites.
    Map()->AddGPSPoint(WithAt(kSecond, 48, "03"), 2);

    EXPECT_EQ(Text(Map()->Label_GPSSat), "3");
    EXPECT_EQ(Map()->Track().Lat(2), "42.901102");
    EXPECT_EQ(Map()->Track().Sat(2), 3);
    EXPECT_EQ(Text(Map()->Label_AltitudeValue), "704 m");
    // Neither the count nor the page moves: the point is kept in the track but not drawn.
    EXPECT_EQ(Map()->PointCount(), 1);
    EXPECT_EQ(Page(), page);

    // The next point with enough satellites draws the stored one in its track.
    Map()->AddGPSPoint(WithAt(kSecond, 14, "56"), 3);
    // "56" at position 14 moves the time to 10:03:56. The page then draws three points: kFirst,
    // the stored three-satellite point and this one.
    EXPECT_EQ(PointLines(Page()).size(), 3u);
}

TEST_F(MapTrack, ALineWhosePositionDoesNotConvertOnlyUpdatesTheSatellitesAndNeverLeadsTheMap) {
    Map()->StartNewMap();
    Map()->AddGPSPoint(kFirst, 1);
    const std::string page = Page();
    const int chartPoints = Map()->LineSeriesAlti->count();
    struct Case {
        const char* what;
        std::string line;
        const char* latLabel;
    };
    // Both cases set the satellites to 09 at position 48. "4?" at 17 spoils the latitude degrees,
    // so no later field converts and the latitude label keeps kFirst's text. "x" at 33 spoils the
    // longitude minutes, so the latitude label takes kSecond's value while the longitude and
    // altitude labels keep kFirst's.
    const std::vector<Case> cases = {
        {"latitude degrees", WithAt(WithAt(kSecond, 17, "4?"), 48, "09"),
         "42\xC2\xB0"
         "54.07700'N"},
        {"longitude minutes", WithAt(WithAt(kSecond, 33, "x"), 48, "09"),
         "42\xC2\xB0"
         "54.06611'N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases use index 2, so the second case writes over the slot the first case left
        // without a position.
        Map()->AddGPSPoint(c.line, 2);
        EXPECT_EQ(Text(Map()->Label_GPSLat), c.latLabel);
        EXPECT_EQ(Text(Map()->Label_GPSLng),
                  "000\xC2\xB0"
                  "21.42790'E");
        EXPECT_EQ(Text(Map()->Label_GPSAlt), "703");
        EXPECT_EQ(Text(Map()->Label_GPSSat), "9");
        EXPECT_EQ(Map()->Track().Sat(2), 9);
        EXPECT_FALSE(Map()->Track().HasPosition(2));
        // The previous time stays at kFirst's 36216, because a point without a position is not
        // taken as the last accepted one.
        EXPECT_EQ(Map()->PrevGPSSeconds(), 36216);
        EXPECT_EQ(Map()->LineSeriesAlti->count(), chartPoints);
        EXPECT_EQ(Map()->PointCount(), 1);
        EXPECT_EQ(Page(), page);
    }
    // The failed point is left out of the track drawn after it.
    Map()->AddGPSPoint(WithAt(kSecond, 14, "56"), 3);
    // The page holds kFirst and this point only. Its speed is (704 - 703) / (36236 - 36216) =
    // 0.05.
    EXPECT_EQ(PointLines(Page()).size(), 2u);
    // Its speed is over the time since the last accepted point, from that point's altitude.
    EXPECT_EQ(Text(Map()->Label_AscentSpeedValue), "0.05 m/s");
}

TEST_F(MapTrack, TwoPointsInTheSameSecondShowNoNewSpeed) {
    Map()->StartNewMap();
    Map()->AddGPSPoint(kFirst, 1);
    Map()->AddGPSPoint(kSecond, 2);
    // "00900" at position 42 sets the altitude to 900 but keeps kSecond's time. With no second
    // elapsed, the speed label keeps 0.10 while the altitude label and the count still update.
    Map()->AddGPSPoint(WithAt(kSecond, 42, "00900"), 3);
    EXPECT_EQ(Text(Map()->Label_AscentSpeedValue), "0.10 m/s");
    EXPECT_EQ(Text(Map()->Label_AltitudeValue), "900 m");
    EXPECT_EQ(Map()->PointCount(), 3);
}

TEST_F(MapTrack, ANewMapLoadsItsPageAtTheSecondWriteThenEveryFifthWrite) {
    Map()->StartNewMap();
    ASSERT_EQ(Map()->RefreshTicks(), 5);
    std::vector<int> loads;
    // Seventeen ten-satellite points, ten seconds apart; each k whose write changed PageLoads is
    // recorded. With five refresh ticks, the first load comes at the second write and then one
    // every fifth: 2, 7, 12, 17.
    for (int k = 1; k <= 17; ++k) {
        const int before = Map()->PageLoads();
        Map()->AddGPSPoint(FlightLine(36000 + 10 * k, "10"), k);
        if (Map()->PageLoads() != before) loads.push_back(k);
    }
    EXPECT_EQ(loads, (std::vector<int>{2, 7, 12, 17}));
    EXPECT_EQ(Map()->LoadedPage().toStdString(), PagePath("Vol_Maps001.html"));
}

TEST_F(MapTrack, NoPageIsWrittenBeforeTheFirstMap) {
    // Without StartNewMap there is no map file, so the labels update but nothing is counted or
    // written and the maps folder stays empty.
    Map()->AddGPSPoint(kFirst, 1);
    EXPECT_EQ(Text(Map()->Label_AltitudeValue), "703 m");
    EXPECT_EQ(Map()->PointCount(), 0);
    EXPECT_EQ(Map()->MapFile(), "");
    EXPECT_TRUE(QDir(QString::fromStdString(MapsFolder())).isEmpty());
}

TEST_F(MapTrack, NewMapsTakeTheNextNumberAndTheTestPageKeepsIt) {
    // A new map takes FMapNumber + 1, padded to three digits. 999 gives 1000, four digits and not
    // cut.
    Map()->FMapNumber = 7;
    Map()->StartNewMap();
    EXPECT_EQ(Map()->MapFile(), PagePath("Vol_Maps008.html"));
    Map()->FMapNumber = 999;
    Map()->StartNewMap();
    EXPECT_EQ(Map()->MapFile(), PagePath("Vol_Maps1000.html"));
    EXPECT_EQ(Map()->PointCount(), 1);
    EXPECT_TRUE(Map()->Tracking());
    EXPECT_EQ(Map()->TrackColor(), "#FF0000");
}

TEST_F(MapTrack, AltitudeMessageModeDrawsBothReferenceLinesAtEachPoint) {
    for (const bool mode : {false, true}) {
        SCOPED_TRACE(mode);
        // The series are cleared on each pass, so the counts reflect only this pass's new map and
        // single point.
        Map()->LineSeries_Level1->clear();
        Map()->LineSeries_SendSMS->clear();
        Map()->LineSeriesAlti->clear();
        Map()->FAltiSMS = mode;
        Map()->StartNewMap();
        Map()->AddGPSPoint(kFirst, 1);
        // With FAltiSMS set, a new map followed by one point leaves two points on each reference
        // line; without it, none.
        const int expected = mode ? 2 : 0;
        ASSERT_EQ(Map()->LineSeries_Level1->count(), expected);
        ASSERT_EQ(Map()->LineSeries_SendSMS->count(), expected);
        if (!mode) continue;
        // The second point of each reference line sits at the x of the first altitude point, at
        // 10000 and 2000. The SendSMS line's first point is also at 2000, so that line is level.
        EXPECT_EQ(Map()->LineSeries_Level1->at(1),
                  QPointF(Map()->LineSeriesAlti->at(0).x(), 10000));
        EXPECT_EQ(Map()->LineSeries_SendSMS->at(1),
                  QPointF(Map()->LineSeriesAlti->at(0).x(), 2000));
        EXPECT_EQ(Map()->LineSeries_SendSMS->at(0).y(), 2000);
    }
}

TEST_F(MapTrack, GpsLinesLeaveTheProgramsLocaleAloneWhileThePageKeepsItsDot) {
    const QLocale french(QLocale::French, QLocale::France);
    // The French default locale writes decimals with a comma, as the check of 5.6 below shows. The
    // page's coordinates, its setView call and the speed label must still use a dot.
    QLocale::setDefault(french);
    Map()->StartNewMap();
    Map()->AddGPSPoint(kFirst, 1);
    Map()->AddGPSPoint(kSecond, 2);
    // Handling GPS lines must not change the program's default locale.
    EXPECT_EQ(QLocale(), french);
    EXPECT_EQ(QLocale().toString(5.6), "5,6");
    EXPECT_EQ(PointLines(Page()),
              (std::vector<std::string>{"[42.901283,0.357132],", "[42.901102,0.357178]"}));
    EXPECT_NE(Page().find("setView([42.901102,0.357178], "), std::string::npos) << Page();
    EXPECT_EQ(Text(Map()->Label_AscentSpeedValue), "0.10 m/s");
}

// The rocket record's header carries the date in the user's short format; a GPS line shown on
// the map before the recording leaves it so.
TEST(MapLocale, ARocketRecordAfterAGpsLineKeepsTheUsersDateFormat) {
    // Puts the saved default locale back in its destructor, so an ASSERT that returns early still
    // leaves later tests with the locale they started with.
    struct TDefaultLocale {
        QLocale saved;
        ~TDefaultLocale() { QLocale::setDefault(saved); }
    } restore;
    const QLocale french(QLocale::French, QLocale::France);
    const QDate today = QDate::currentDate();
    // This is a precondition: if the French and C short dates were the same today, the date check
    // below could not tell them apart.
    ASSERT_NE(french.toString(today, QLocale::ShortFormat),
              QLocale::c().toString(today, QLocale::ShortFormat));
    QLocale::setDefault(french);
    {
        // The block ends the session before the restore guard puts the saved locale back.
        RocketSession session(1);
        session.Connect();
        // The GPS line goes through the map window before the recording starts, which is the order
        // under test.
        Form_localisation->AddGPSPoint(kFirst, 1);
        RocketPlan plan;
        plan.channels = 1;
        plan.packets = 20;
        session.Station().SetRocketPlan(plan);
        session.Record();
        const std::string record = FileBytes(session.RecordPath(1));
        // The header is the record's first line. The date is the text between the last ';' before
        // the first '@' and that '@'.
        const std::string header = record.substr(0, record.find('\n'));
        const std::size_t at = header.find('@');
        ASSERT_NE(at, std::string::npos) << header;
        const std::string date =
            header.substr(header.rfind(';', at) + 1, at - header.rfind(';', at) - 1);
        // The day may turn while the record is made.
        EXPECT_TRUE(date == french.toString(today, QLocale::ShortFormat).toStdString() ||
                    date ==
                        french.toString(QDate::currentDate(), QLocale::ShortFormat).toStdString())
            << header;
    }
}

TEST_F(MapTrack, TheStreetTilesUseTheTokenOfTheSettingsFile) {
    struct Case {
        const char* ini;
        const char* token;
    };
    // The nullptr case writes no settings file, so the page falls back to kDefaultStreetTileToken;
    // it runs first, before any file exists. The second case writes an ini with CRLF lines whose
    // [Map] section names its own token.
    const std::vector<Case> cases = {
        {nullptr, kDefaultStreetTileToken},
        {"[Localisation]\r\nTop=1\r\n[Map]\r\nStreetTileToken=pk.mine\r\n", "pk.mine"},
    };
    // The street map is chosen first, since only its tile URL carries the token.
    Map()->RadioButton_StreetMap->setChecked(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        if (c.ini) WriteFileAtomically(Home() + "zobalu.ini", c.ini);
        Map()->StartNewMap();
        Map()->AddGPSPoint(kFirst, 1);
        // The token is matched up to the closing quote, comma, brace and CRLF, so a longer token
        // would not pass.
        EXPECT_NE(Page().find(std::string("png?access_token=") + c.token + "', {\r\n"),
                  std::string::npos);
    }
}

TEST_F(MapTrack, APageThatCannotBeWrittenLeavesThePointStoredAndSaysSoInTheMapTitle) {
    Map()->StartNewMap();
    // Removing the maps folder after StartNewMap makes the next page write fail.
    QDir(QString::fromStdString(MapsFolder())).removeRecursively();
    const int count = Map()->RefreshCount();

    Map()->AddGPSPoint(kFirst, 1);  // the recording's caller goes on to its track file

    EXPECT_EQ(Map()->Track().Lat(1), "42.901283");
    EXPECT_EQ(Map()->PointCount(), 1);
    // A failed write counts as no refresh and loads nothing, yet the point is stored and counted.
    EXPECT_EQ(Map()->RefreshCount(), count);
    EXPECT_EQ(Map()->PageLoads(), 0);
    EXPECT_TRUE(Map()->GroupBox_Map->title().startsWith(
        QString::fromUtf8("Map - page non mise à jour : Impossible d'écrire le fichier ")));
    // A user's action gets the error itself.
    EXPECT_THROW(Map()->TrackBar_ZoomMouseUp(), EInOutError);

    // Once the folder exists again, the next point writes a page holding both points and the title
    // returns to "Map".
    QDir().mkpath(QString::fromStdString(MapsFolder()));
    Map()->AddGPSPoint(kSecond, 2);
    EXPECT_EQ(Map()->GroupBox_Map->title(), "Map");
    EXPECT_EQ(PointLines(Page()).size(), 2u);
}

TEST_F(MapTrack, AFlightPastTheStoreDrawsItsNewestPointsInFlightOrder) {
    // Fifty more points than the store holds. Indices past TrackCapacity wrap onto the oldest
    // slots, so points 1 to 50 are overwritten by the last fifty.
    constexpr int kPoints = TrackCapacity + 50;
    Map()->StartNewMap();
    // Three satellites: stored, no page written until the last point.
    for (int k = 1; k < kPoints; ++k) Map()->AddGPSPoint(FlightLine(k, "03"), k);
    Map()->AddGPSPoint(FlightLine(kPoints, "10"), kPoints);

    EXPECT_EQ(Map()->PointCount(), kPoints);
    const std::vector<std::string> points = PointLines(Page());
    ASSERT_EQ(points.size(), static_cast<std::size_t>(TrackCapacity));
    // The expected text comes from ConvertGpsLine on the same line. The satellites do not change
    // the position, so "10" is used for every k. Only the last point has no trailing comma.
    for (int k = 51; k <= kPoints; ++k) {
        const TGpsFix fix = ConvertGpsLine(FlightLine(k, "10"));
        ASSERT_EQ(points[k - 51], "[" + fix.Lat + "," + fix.Lng + (k == kPoints ? "]" : "],")) << k;
    }
}

TEST_F(MapTrack, ALongFlightKeepsItsAltitudeChartToAFewPointsThatStillShowItsHighest) {
    // Each point's altitude equals k, since k stays below 30000.
    constexpr int kPoints = 20000;
    Map()->StartNewMap();
    for (int k = 1; k <= kPoints; ++k) Map()->AddGPSPoint(FlightLine(k, "03"), k);
    QCoreApplication::processEvents();  // the chart is redrawn once the lines are handled

    const QList<QPointF> drawn = Map()->LineSeriesAlti->points();
    // The chart is thinned to between 500 and 1024 points, yet it keeps the highest altitude,
    // 20000, and keeps the points in x order.
    EXPECT_LE(drawn.size(), 1024);
    EXPECT_GT(drawn.size(), 500);
    double highest = 0;
    for (const QPointF& point : drawn) highest = std::max(highest, point.y());
    EXPECT_EQ(highest, kPoints);  // FlightLine's altitude is k below 30000
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end(),
                               [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));

    // RESET empties the chart, and the next point starts it again with one point.
    Map()->Button_ResetMapClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(Map()->LineSeriesAlti->count(), 0);
    Map()->AddGPSPoint(FlightLine(7, "10"), 1);
    EXPECT_EQ(Map()->LineSeriesAlti->count(), 1);
}

}  // namespace
