// GPS lines converted field by field, the number readers behind them and the track store.
#include "map/gps_track.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The same two lines as the map tests; field positions are given 1-based from the '#'.
const std::string kFirst = "#G090615;100336;4254.07700N;00021.42790E;00703;10";
const std::string kSecond = "#G090615;100346;4254.06611N;00021.43070E;00704;10";

// Overwrites text.size() characters starting at a 1-based position.
std::string WithAt(std::string line, std::size_t position, const std::string& text) {
    line.replace(position - 1, text.size(), text);
    return line;
}

TEST(GpsLine, FirstTwoLinesOfAFlightGiveTheirPositionsAltitudeAndTime) {
    struct Case {
        std::string line;
        const char* time;
        int seconds;
        const char* lat;
        const char* lng;
        const char* latLabel;
        const char* lngLabel;
        int altitude;
    };
    // Seconds are hours*3600 + minutes*60 + seconds: 36216 and 36226. Lat and Lng are degrees plus
    // minutes/60, with six decimals.
    const std::vector<Case> cases = {
        {kFirst, "10:03:36", 36216, "42.901283", "0.357132",
         "42\xC2\xB0"
         "54.07700'N",
         "000\xC2\xB0"
         "21.42790'E",
         703},
        {kSecond, "10:03:46", 36226, "42.901102", "0.357178",
         "42\xC2\xB0"
         "54.06611'N",
         "000\xC2\xB0"
         "21.43070'E",
         704},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const TGpsFix fix = ConvertGpsLine(c.line);
        EXPECT_EQ(fix.DateText, "09/06/15");
        EXPECT_EQ(fix.TimeText, c.time);
        EXPECT_EQ(fix.Seconds, c.seconds);
        ASSERT_TRUE(fix.PositionOk());
        EXPECT_EQ(fix.Lat, c.lat);
        EXPECT_EQ(fix.Lng, c.lng);
        EXPECT_EQ(fix.LatLabel, c.latLabel);
        EXPECT_EQ(fix.LngLabel, c.lngLabel);
        ASSERT_TRUE(fix.AltitudeOk);
        EXPECT_EQ(fix.Altitude, c.altitude);
        EXPECT_EQ(fix.Satellites, 10);
    }
}

TEST(GpsLine, SouthAndWestAreWrittenNegative) {
    // Position 27 is the latitude's hemisphere letter and 40 the longitude's. South and west make
    // the decimal values negative, while the label keeps the unsigned text with its letter.
    const TGpsFix fix = ConvertGpsLine(WithAt(WithAt(kFirst, 27, "S"), 40, "W"));
    EXPECT_EQ(fix.Lat, "-42.901283");
    EXPECT_EQ(fix.Lng, "-0.357132");
    EXPECT_EQ(fix.LatLabel,
              "42\xC2\xB0"
              "54.07700'S");
    // A zero position in the south-west is zero, not "-0.000000".
    const TGpsFix zero = ConvertGpsLine("#G090615;100336;0000.00000S;00000.00000W;00703;10");
    // The zero case shows the sign is dropped when the value is zero.
    EXPECT_EQ(zero.Lat, "0.000000");
    EXPECT_EQ(zero.Lng, "0.000000");
}

TEST(GpsLine, AFieldThatDoesNotConvertStopsTheFieldsAfterItButNotTheSatellites) {
    struct Case {
        const char* what;
        std::string line;
        bool latitude, longitude, altitude;
        int satellites;
    };
    // Each case spoils one field. At 21 a comma replaces the latitude's decimal point; at 29 a
    // space sits in the longitude degrees; at 34 there is a double dot; an O is in the altitude at
    // 42 and in the satellites at 48. A cut at 47 stops before the satellites, leaving 0. A cut at
    // 31 falls inside the longitude degrees.
    const std::vector<Case> cases = {
        {"latitude degrees", WithAt(kFirst, 17, "4x"), false, false, false, 10},
        {"latitude minutes", WithAt(kFirst, 21, ",0"), false, false, false, 10},
        {"longitude degrees", WithAt(kFirst, 29, "0 0"), true, false, false, 10},
        {"longitude minutes", WithAt(kFirst, 34, ".."), true, false, false, 10},
        {"altitude", WithAt(kFirst, 42, "007O3"), true, true, false, 10},
        {"blank altitude", WithAt(kFirst, 42, "     "), true, true, false, 10},
        {"satellites", WithAt(kFirst, 48, "1O"), true, true, true, 0},
        {"cut after the altitude", kFirst.substr(0, 47), true, true, true, 0},
        {"cut in the longitude", kFirst.substr(0, 31), true, false, false, 0},
        {"empty", "", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TGpsFix fix = ConvertGpsLine(c.line);
        EXPECT_EQ(fix.LatitudeOk, c.latitude);
        EXPECT_EQ(fix.LongitudeOk, c.longitude);
        EXPECT_EQ(fix.AltitudeOk, c.altitude);
        EXPECT_EQ(fix.Satellites, c.satellites);
    }
}

TEST(GpsLine, TimeThatDoesNotConvertIsShownAsItIsAndCountsAsSecondZero) {
    // "10h3m6" at position 10 makes the time field unreadable. It is shown in pairs split by
    // colons and counts as second 0, while the later fields still convert.
    const TGpsFix fix = ConvertGpsLine(WithAt(kFirst, 10, "10h3m6"));
    EXPECT_EQ(fix.TimeText, "10:h3:m6");
    EXPECT_EQ(fix.Seconds, 0);
    EXPECT_TRUE(fix.AltitudeOk);
}

TEST(GpsLine, SignedAltitudesAreRead) {
    EXPECT_EQ(ConvertGpsLine(WithAt(kFirst, 42, "-0012")).Altitude, -12);
    EXPECT_EQ(ConvertGpsLine(WithAt(kFirst, 42, "+0012")).Altitude, 12);
}

TEST(GpsLine, OutOfRangeMinutesStillConvertAndTheirTextIsCutToTwelve) {
    // 99999999 over positions 19 to 26 makes the latitude minutes 99999999. 42 + 99999999/60 is
    // 1666708.65; with six decimals that text has 14 characters, so it is cut to
    // CoordinateTextMax.
    const TGpsFix fix = ConvertGpsLine(WithAt(kFirst, 19, "99999999"));
    ASSERT_TRUE(fix.LatitudeOk);
    EXPECT_EQ(fix.Lat, "1666708.6500");
    EXPECT_EQ(fix.Lat.size(), CoordinateTextMax);
}

TEST(DecimalReader, ReadsDotDecimalsOnlyAndWholeTextsOnly) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Leading spaces, a sign, a missing digit on either side of the dot and an exponent are read.
    // A comma, a trailing space, nan, inf, hex, an overflowing exponent, and a lone dot or sign
    // are refused.
    const std::vector<Case> cases = {
        {"54.07700", true, 54.077},
        {"  54.077", true, 54.077},
        {"+1.5", true, 1.5},
        {"-1.5", true, -1.5},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"1e2", true, 100},
        {"", false, 0},
        {".", false, 0},
        {"1,5", false, 0},
        {"1.5 ", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"1e", false, 0},
        {"0x10", false, 0},
        {"1e999", false, 0},
        {"-", false, 0},
        {"++1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The sentinel -7 shows that a failed read leaves the value untouched.
        double value = -7;
        EXPECT_EQ(TryReadDecimal(c.text, value), c.ok);
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -7);
    }
}

TEST(AscentSpeed, IsTheClimbOverTheTimeWithTwoDecimalsAndNothingWithinOneSecond) {
    struct Case {
        int altitude, previousAltitude, seconds, previousSeconds;
        bool shown;
        const char* text;
    };
    // The speed is climb over elapsed seconds: 22/10 = 2.20 and -35/10 = -3.50. Across midnight,
    // 100/(5 - 86395) is about -0.00116, shown as "-0.00". The same second gives no text and
    // false.
    const std::vector<Case> cases = {
        {704, 703, 36226, 36216, true, "0.10"},  {735, 713, 36246, 36236, true, "2.20"},
        {700, 735, 36256, 36246, true, "-3.50"}, {800, 700, 5, 86395, true, "-0.00"},
        {704, 703, 36216, 36216, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text;
        EXPECT_EQ(
            AscentSpeedText(c.altitude, c.previousAltitude, c.seconds, c.previousSeconds, text),
            c.shown);
        EXPECT_EQ(text, c.text);
    }
}

TEST(TrackStore, IndicesPastTheCapacityOverwriteTheOldestSlots) {
    TTrackStore track;
    track.SetPosition(1, "1.000000", "2.000000");
    track.SetAlt(1, 100);
    // Index TrackCapacity + 1 lands on slot 1, replacing its position and altitude, while slot 2
    // stays empty.
    track.SetPosition(TrackCapacity + 1, "3.000000", "4.000000");
    track.SetAlt(TrackCapacity + 1, 300);
    EXPECT_EQ(track.Lat(1), "3.000000");
    EXPECT_EQ(track.Alt(1), 300);
    EXPECT_FALSE(track.HasPosition(2));
    // Position text is cut to twelve characters.
    track.SetPosition(5, "123456789.1234567", "-1");
    EXPECT_EQ(track.Lat(5), "123456789.12");
    track.ClearPosition(5);
    EXPECT_FALSE(track.HasPosition(5));
}

}  // namespace
