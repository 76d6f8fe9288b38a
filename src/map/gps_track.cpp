/*
 * Turns one fixed-column GPS line into a TGpsFix and keeps converted points in a ring of
 * TrackCapacity slots. ConvertGpsLine cuts fields with Slice and reads them with TryReadInt32 and
 * TryReadDecimal, which ignore the locale, then writes degrees back as text with to_chars, so the
 * map always gets "." as its separator. Latitude, longitude and altitude are read in a chain where
 * one failure stops the rest, while the date, time and satellites are read on their own.
 * TTrackStore maps every index through TrackSlot, so index N and index N + TrackCapacity share a
 * slot, and the newer write replaces the older one.
 */
#include "map/gps_track.h"

#include <charconv>
#include <cmath>

#include "workspace/text_helpers.h"

namespace {

// Characters a..b (1-based, inclusive) of a line; shorter or empty past its end.
std::string_view Slice(std::string_view line, std::size_t a, std::size_t b) {
    // A start past the end gives an empty view, and substr clamps a range that runs past the end,
    // so a short line gives a shorter field instead of throwing.
    if (a > line.size()) return {};
    return line.substr(a - 1, b - a + 1);
}

std::string_view Char(std::string_view line, std::size_t position) {
    return Slice(line, position, position);
}

std::string Fixed(double value, int decimals) {
    // Large enough for any double in fixed notation.
    char buffer[400];
    // Adding 0.0 turns a negative zero into positive zero, so -0.0 is written as "0.000000" and
    // not as "-0.000000".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0,
                                      std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Degrees and decimal minutes at fixed places, as decimal degrees; false when either does not
// convert.
bool ReadAngle(std::string_view line, std::size_t degreesFrom, std::size_t degreesTo,
               std::size_t minutesTo, char negativeHemisphere, std::string& text,
               std::string& label) {
    int degrees = 0;
    double minutes = 0;
    if (!TryReadInt32(Slice(line, degreesFrom, degreesTo), degrees)) return false;
    if (!TryReadDecimal(Slice(line, degreesTo + 1, minutesTo), minutes)) return false;
    // For example, degrees "45" and minutes "30.50000" give 45 + 30.5/60 = 45.508333, which is
    // negated when the hemisphere character is the southern or western letter passed in.
    double value = degrees + minutes / 60;
    const std::string_view hemisphere = Char(line, minutesTo + 1);
    if (hemisphere.size() == 1 && hemisphere[0] == negativeHemisphere) value = -value;
    text = SixDecimals(value);
    if (text.size() > CoordinateTextMax) text.resize(CoordinateTextMax);
    // The label keeps the line's own digits, for example 45°30.50000'S; the bytes C2 B0 are the
    // UTF-8 degree sign.
    label = std::string(Slice(line, degreesFrom, degreesTo)) + "\xC2\xB0" +
            std::string(Slice(line, degreesTo + 1, minutesTo)) + "'" + std::string(hemisphere);
    return true;
}

}  // namespace

int TrackSlot(int index) {
    // Wraps 1-based indices: 1 gives slot 1, 10000 gives 10000, and 10001 gives 1 again. C++ %
    // keeps the sign of a negative dividend, so index 0 gives turn -1 and slot 10000.
    const int turn = (index - 1) % TrackCapacity;
    return (turn < 0 ? turn + TrackCapacity : turn) + 1;
}

bool TryReadInt32(std::string_view text, int& value) {
    long long wide = 0;
    // The value is read as 64 bits first, so a value such as 3000000000 is refused instead of
    // wrapping.
    if (!TryReadInteger(text, wide) || wide < INT32_MIN || wide > INT32_MAX) return false;
    value = static_cast<int>(wide);
    return true;
}

bool TryReadDecimal(std::string_view text, double& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // start lies after the blanks. The scan only checks the shape: " -12.5e3", "12." and ".5"
    // pass, while "e5", "1e" and "1.5x" fail. from_chars does the actual conversion.
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    if (i != text.size()) return false;
    // from_chars takes no "+" sign.
    std::size_t from = start;
    // text[from] exists because digits > 0 ensures there is a character at start, and a leading
    // "+" is stepped over because from_chars rejects it.
    if (text[from] == '+') ++from;
    double parsed = 0;
    const auto result = std::from_chars(text.data() + from, text.data() + text.size(), parsed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    // Only a finite result ever reaches value; on any failure, value keeps what it held.
    if (!std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

std::string SixDecimals(double value) {
    return Fixed(value, 6);
}
std::string TwoDecimals(double value) {
    return Fixed(value, 2);
}

TGpsFix ConvertGpsLine(std::string_view line) {
    TGpsFix fix;
    fix.DateText = std::string(Slice(line, 3, 4)) + "/" + std::string(Slice(line, 5, 6)) + "/" +
                   std::string(Slice(line, 7, 8));
    fix.TimeText = std::string(Slice(line, 10, 11)) + ":" + std::string(Slice(line, 12, 13)) + ":" +
                   std::string(Slice(line, 14, 15));
    int hours = 0, minutes = 0, seconds = 0;
    // 12:34:56 gives 12*3600 + 34*60 + 56 = 45296; if any of the three parts fails to convert,
    // Seconds stays 0.
    if (TryReadInt32(Slice(line, 10, 11), hours) && TryReadInt32(Slice(line, 12, 13), minutes) &&
        TryReadInt32(Slice(line, 14, 15), seconds))
        fix.Seconds = hours * 3600 + minutes * 60 + seconds;

    fix.LatitudeOk = ReadAngle(line, 17, 18, 26, 'S', fix.Lat, fix.LatLabel);
    // Because && short-circuits, longitude is read only after latitude converted, and altitude
    // only after both did.
    fix.LongitudeOk = fix.LatitudeOk && ReadAngle(line, 29, 31, 39, 'W', fix.Lng, fix.LngLabel);
    fix.AltitudeOk = fix.LongitudeOk && TryReadInt32(Slice(line, 42, 46), fix.Altitude);
    // Altitude is 0 whenever the chain stopped at or before the altitude field.
    if (!fix.AltitudeOk) fix.Altitude = 0;
    if (!TryReadInt32(Slice(line, 48, 49), fix.Satellites)) fix.Satellites = 0;
    return fix;
}

bool AscentSpeedText(int altitude, int previousAltitude, int seconds, int previousSeconds,
                     std::string& text) {
    // The difference is taken in double. For example, 1250 m at 100 s after 1200 m at 90 s gives
    // 50 / 10 = "5.00".
    const double interval = static_cast<double>(seconds) - previousSeconds;
    if (interval == 0) return false;
    text = TwoDecimals((static_cast<double>(altitude) - previousAltitude) / interval);
    return true;
}

TTrackStore::TTrackStore()
    : FLat(TrackCapacity), FLng(TrackCapacity), FAlt(TrackCapacity), FSat(TrackCapacity) {}

void TTrackStore::SetPosition(int index, std::string_view lat, std::string_view lng) {
    const int slot = TrackSlot(index) - 1;
    FLat[slot].assign(lat.substr(0, CoordinateTextMax));
    FLng[slot].assign(lng.substr(0, CoordinateTextMax));
}

void TTrackStore::ClearPosition(int index) {
    const int slot = TrackSlot(index) - 1;
    // Emptying both texts makes HasPosition false for this slot, so MapPage leaves it out of the
    // polyline.
    FLat[slot].clear();
    FLng[slot].clear();
}
