// The map page byte for byte, which points it draws, its file names, its atomic write and the
// refresh rule of the browser.
#include "map/map_page.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "workspace/text_file.h"

namespace {

// Reads in binary mode so the page's CR LF line ends come back unchanged; a file that cannot be
// opened reads as an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Splits a page at each CR LF: an empty page gives no lines, a page ending in CR LF gives no empty
// last line, and a tail without CR LF is kept with "<no CR LF>" added so a wrong line end fails
// the comparison.
std::vector<std::string> Lines(const std::string& page) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < page.size()) {
        const std::size_t end = page.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(page.substr(from) + "<no CR LF>");
            break;
        }
        lines.push_back(page.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

// Point k of a test track: latitude "4k.000001"-like texts that tell the slots apart.
std::string LatOf(int k) {
    // The degree cycles through 40 to 49 and the fraction carries 100000 + k, so k = 1 gives
    // "41.100001" and k = 10050 gives "40.110050"; every slot has its own text.
    return std::to_string(40 + k % 10) + "." + std::to_string(100000 + k);
}
std::string LngOf(int k) {
    // k = 1 gives "-1.200001"; the fraction again tells the slots apart.
    return "-1." + std::to_string(200000 + k);
}

// Slot k holds point k, so slot numbers and point numbers coincide in these tests.
TTrackStore TrackOf(int points) {
    TTrackStore track;
    for (int k = 1; k <= points; ++k) track.SetPosition(k, LatOf(k), LngOf(k));
    return track;
}

// Only Satellite varies from test to test; the expected pages below rely on the 636 by 291 size,
// zoom "16", token "tok.en" and colour "#FF0000" set here.
TMapPageLook Look(bool satellite) {
    TMapPageLook look;
    look.Width = 636;
    look.Height = 291;
    look.Zoom = "16";
    look.Satellite = satellite;
    look.StreetToken = "tok.en";
    look.TrackColour = "#FF0000";
    return look;
}

TEST(MapPage, TenPointsWithATrackOfFourDrawSlotsSevenToTenInTheSatelliteView) {
    TTrackStore track;
    for (int k = 1; k <= 10; ++k)
        track.SetPosition(k, "42.90" + std::to_string(1000 + k), "0.35" + std::to_string(7100 + k));
    // With the last 4 of 10 points asked for, the first slot drawn is 10 - 4 + 1 = 7.
    const int first = FirstDrawnIndex(10, false, 4);
    ASSERT_EQ(first, 7);

    // View and marker sit on the newest point, slot 10 ("42.90" + "1010" gives 42.901010); the
    // polyline lists slots 7 to 10 oldest first, a comma after each but the last; every line, the
    // final one too, ends in CR LF: 26 fixed lines plus 4 point lines.
    const std::string expected =
        "<!DOCTYPE html>\r\n"
        "<html>\r\n"
        "<head>\r\n"
        "  <title>Zobalu OpenStreetMap</title>\r\n"
        "  <meta charset=\"utf-8\" />\r\n"
        "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\r\n"
        "  <link rel=\"shortcut icon\" type=\"image/x-icon\" href=\"docs/images/favicon.ico\" "
        "/>\r\n"
        "  <link rel=\"stylesheet\" href=\"https://unpkg.com/leaflet@1.3.4/dist/leaflet.css\" "
        "integrity=\"sha512-puBpdR0798OZvTTbP4A8Ix/l+A4dHDD0DGqYW6RQ+9jxkRFclaxxQb/"
        "SJAWZfWAkuyeQUytO7+7N4QKrDh+drA==\" "
        "crossorigin=\"\"/>\r\n"
        "  <script src=\"https://unpkg.com/leaflet@1.3.4/dist/leaflet.js\" "
        "integrity=\"sha512-nMMmRyTVoLYqjP9hrbed9S+"
        "FzjZHW5gY1TWCHA5ckwXZBadntCNs8kEqAWdrb9O7rxbCaA4lKTIWjDXZxflOcA==\" "
        "crossorigin=\"\"></script>\r\n"
        "</head>\r\n"
        "<body>\r\n"
        "<div id=\"mapid\" style=\"width: 636px; height: 291px;\"></div>\r\n"
        "<script>\r\n"
        "    var mymap = L.map('mapid').setView([42.901010,0.357110], 16);\r\n"
        "    "
        "L.tileLayer('https://server.arcgisonline.com/ArcGIS/rest/services/World_Imagery/MapServer/"
        "tile/{z}/{y}/{x}', {\r\n"
        "      attribution: 'Tiles &copy; Esri &mdash; Source: Esri, i-cubed, USDA, USGS, AEX, "
        "GeoEye, Getmapping, Aerogrid, IGN, IGP, UPR-EGP, and the GIS User Community',\r\n"
        "      id: 'mapbox.streets',\r\n"
        "      minZoom: 3, maxZoom: 19\r\n"
        "    }).addTo(mymap);\r\n"
        "    var marker = L.marker([42.901010,0.357110]).addTo(mymap);\r\n"
        "    var latlngs = [\r\n"
        "        [42.901007,0.357107],\r\n"
        "        [42.901008,0.357108],\r\n"
        "        [42.901009,0.357109],\r\n"
        "        [42.901010,0.357110]\r\n"
        "\t  ];\r\n"
        "      var polyline = L.polyline(latlngs, {color: '#FF0000', weight: 2}).addTo(mymap);\r\n"
        "</script>\r\n"
        "</body>\r\n"
        "</html>\r\n";
    // The third argument is the newest slot drawn, here 10, which also places the view and the
    // marker.
    EXPECT_EQ(MapPage(track, first, 10, Look(true)), expected);
}

TEST(MapPage, StreetViewWritesTheStreetTilesWithTheTokenInPlaceOfTheImagery) {
    // One point in the street view gives 29 lines: 26 fixed lines and one point line as in the
    // satellite page, plus two because the street attribution spans three lines instead of one.
    const std::vector<std::string> lines = Lines(MapPage(TrackOf(1), 1, 1, Look(false)));
    ASSERT_EQ(lines.size(), 29u);
    const std::vector<std::string> street(lines.begin() + 14, lines.begin() + 18);
    EXPECT_EQ(
        street,
        (std::vector<std::string>{
            "    L.tileLayer('https://api.tiles.mapbox.com/v4/{id}/{z}/{x}/{y}.png?"
            "access_token=tok.en', {",
            "      attribution: 'Map data &copy; <a "
            "href=\"https://www.openstreetmap.org/\">OpenStreetMap</a> contributors, ' +",
            "        '<a href=\"https://creativecommons.org/licenses/by-sa/2.0/\">CC-BY-SA</a>, "
            "' +",
            "        'Imagery \xC2\xA9 <a href=\"https://www.mapbox.com/\">Mapbox</a>',"}));
    // The lines after the attribution match the satellite view's, shifted down by the two extra
    // attribution lines.
    EXPECT_EQ(lines[18], "      id: 'mapbox.streets',");
    EXPECT_EQ(lines[19], "      minZoom: 3, maxZoom: 19");
    const std::string page = MapPage(TrackOf(1), 1, 1, Look(false));
    // The imagery server's host must appear nowhere in the street page.
    EXPECT_EQ(page.find("arcgisonline"), std::string::npos);
    // The satellite view carries no token.
    EXPECT_EQ(MapPage(TrackOf(1), 1, 1, Look(true)).find("tok.en"), std::string::npos);
}

TEST(MapPage, FirstDrawnIndexKeepsTheNewestPointsWithinTheStore) {
    struct Case {
        int pointCount;
        bool whole;
        int length;
        int first;
    };
    // The cases imply a store of 10000 slots: a whole track starts at max(1, count - 9999), so
    // 10050 points start at 51; the last n points start at count - n + 1 but never before that
    // bound, so 15 of 10050 start at 10036 and 20000 of 10050 at 51, while 4 asked of 2 start at
    // 1.
    const std::vector<Case> cases = {
        {10, false, 4, 7},         {2, false, 4, 1},          {1, false, 4, 1},
        {10, true, 4, 1},          {10000, true, 4, 1},       {10050, true, 4, 51},
        {10050, false, 15, 10036}, {10050, false, 20000, 51},
    };
    for (const Case& c : cases) {
        // The trace reads like "10050 last 15", so a failing case is named in the report.
        SCOPED_TRACE(std::to_string(c.pointCount) + (c.whole ? " whole " : " last ") +
                     std::to_string(c.length));
        EXPECT_EQ(FirstDrawnIndex(c.pointCount, c.whole, c.length), c.first);
    }
}

TEST(MapPage, PointLinesEndWithCommaButTheLastAndKeepFlightOrderPastTheCapacity) {
    struct Case {
        int points;
        bool whole;
        int length;
        int first;  // first index drawn
    };
    // The 10050-point case writes 50 points beyond the store's capacity; the page must still list
    // points 51 to 10050 in point order.
    const std::vector<Case> cases = {{1, true, 4, 1}, {2, false, 4, 1}, {10050, true, 4, 51}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        const TTrackStore track = TrackOf(c.points);
        const std::vector<std::string> lines = Lines(
            MapPage(track, FirstDrawnIndex(c.points, c.whole, c.length), c.points, Look(true)));
        // One point line per slot drawn: 10050 - 51 + 1 = 10000 for the largest case, 1 and 2 for
        // the others.
        const std::size_t drawn = static_cast<std::size_t>(c.points - c.first + 1);
        // The satellite page has 26 fixed lines around the point lines.
        ASSERT_EQ(lines.size(), 26 + drawn);
        EXPECT_EQ(lines[13], "    var mymap = L.map('mapid').setView([" + LatOf(c.points) + "," +
                                 LngOf(c.points) + "], 16);");
        for (std::size_t i = 0; i < drawn; ++i) {
            const int k = c.first + static_cast<int>(i);
            const std::string end = i + 1 == drawn ? "]" : "],";
            // ASSERT stops at the first wrong line rather than reporting up to 10000, and the
            // streamed k names the point that failed.
            ASSERT_EQ(lines[21 + i], "        [" + LatOf(k) + "," + LngOf(k) + end) << k;
        }
        // The bracket line with its tab follows right after the last point.
        EXPECT_EQ(lines[21 + drawn], "\t  ];");
    }
}

TEST(MapPage, SlotsWithoutAPositionAreLeftOutOfTheTrack) {
    TTrackStore track = TrackOf(4);
    // Slot 2 loses its position while slots 1, 3 and 4 keep theirs.
    track.ClearPosition(2);
    const std::vector<std::string> lines = Lines(MapPage(track, 1, 4, Look(true)));
    // Three points are drawn: 26 + 3 = 29 lines.
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[21], "        [" + LatOf(1) + "," + LngOf(1) + "],");
    EXPECT_EQ(lines[22], "        [" + LatOf(3) + "," + LngOf(3) + "],");
    // The comma rule follows the points written, not the slot range: slot 1 keeps its comma
    // although slot 2 is skipped, and slot 4 has none.
    EXPECT_EQ(lines[23], "        [" + LatOf(4) + "," + LngOf(4) + "]");
}

TEST(MapPageFile, NamesCarryTheMapNumberOnThreeDigitsOrMore) {
    // The stem already carries folder and base name; 8 is padded to "008", while 1000 keeps all
    // four digits.
    EXPECT_EQ(MapPagePath("/p/Vol_Maps/Vol_Maps", 8), "/p/Vol_Maps/Vol_Maps008.html");
    EXPECT_EQ(MapPagePath("/p/Vol_Maps/Vol_Maps", 1000), "/p/Vol_Maps/Vol_Maps1000.html");
    // The test page takes no map number and is named from a folder that ends in a slash.
    EXPECT_EQ(TestMapPagePath("/p/Vol_Maps/"), "/p/Vol_Maps/Test_Map.html");
}

TEST(MapPageFile, TrackColourIsRedGreenBlueInUpperCaseHex) {
    // The input holds red in its low byte ($00BBGGRR, like the panel colours), so 0x0000FF gives
    // "#FF0000" and 0x00ABCDEF gives "#EFCDAB".
    EXPECT_EQ(TrackColorHtml(0x0000FF), "#FF0000");
    EXPECT_EQ(TrackColorHtml(0xFF0000), "#0000FF");
    EXPECT_EQ(TrackColorHtml(0x00ABCDEF), "#EFCDAB");
    EXPECT_EQ(TrackColorHtml(0x000000), "#000000");
}

TEST(MapPageFile, WriteReplacesThePageWholeAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("Vol_Maps001.html").toStdString();
    // The first write leaves a file that the second must replace whole, not append to.
    WriteMapPageFile(path, "old\r\n");
    WriteMapPageFile(path, "new page\r\n");
    EXPECT_EQ(ReadBytes(path), "new page\r\n");
    // Hidden files are listed too, so a leftover temporary file with a dot name would show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Vol_Maps001.html"});
}

TEST(MapPageFile, WriteIntoAMissingFolderFailsWithAFrenchMessage) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("absent/Vol_Maps001.html").toStdString();
    try {
        WriteMapPageFile(path, "page");
        // Reaching this line means nothing was thrown; an exception of another type escapes the
        // catch and fails the test as uncaught.
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        // Only the start of the message, with the full path, is checked.
        EXPECT_NE(std::string(error.what()).find("Impossible d'écrire le fichier " + path),
                  std::string::npos);
    }
}

TEST(RefreshRule, ANewMapLoadsAtItsSecondWriteThenEveryIntervalWrites) {
    const int ticks = 5;
    // With 5 ticks the count starts at 3, so the second write already reaches the interval.
    int count = ticks - 2;  // as a new map leaves it
    std::vector<int> loads;
    for (int write = 1; write <= 17; ++write)
        if (CountPageWrite(count, ticks)) loads.push_back(write);
    // After the load at write 2 the count restarts from 0, as the next test checks, so every fifth
    // write after it loads: 7, 12, 17.
    EXPECT_EQ(loads, (std::vector<int>{2, 7, 12, 17}));
}

TEST(RefreshRule, ALoweredIntervalLoadsAtTheNextWrite) {
    // A count above the interval, 12 against 5, as a lowered interval leaves it, loads at the very
    // next write and resets to 0, so the write after it does not load.
    int count = 12;
    EXPECT_TRUE(CountPageWrite(count, 5));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(CountPageWrite(count, 5));
}

}  // namespace
