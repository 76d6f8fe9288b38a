#pragma once

#include <string>
#include <string_view>
#include <vector>

// The GPS side of the map: what one GPS line of a mission says once converted, and the track
// store that keeps the newest points of a flight.
//
// A GPS line is read at fixed byte positions (1-based below), "#G" first:
//   3-8 date DDMMYY, 10-15 time HHMMSS, 17-18 latitude degrees, 19-26 latitude minutes,
//   27 "N"/"S", 29-31 longitude degrees, 32-39 longitude minutes, 40 "E"/"W",
//   42-46 altitude in metres, 48-49 satellites in view.

// The store keeps this many points; a longer flight goes round it (TrackSlot).
inline constexpr int TrackCapacity = 10000;

// The slot (1..TrackCapacity) of the point with a track index: a flight longer than the store
// goes round it, so the store keeps its newest points and no index ever reaches outside it.
int TrackSlot(int index);

// A whole text read as a decimal integer within 32 bits: optional leading blanks, optional
// sign, digits, nothing after.
bool TryReadInt32(std::string_view text, int& value);
// A whole text read as a decimal number with "." as the separator (optional leading blanks,
// sign and exponent); nothing else is accepted, whatever the machine's locale.
bool TryReadDecimal(std::string_view text, double& value);

// Fixed-point texts with "." whatever the locale: degrees with six decimals (a negative zero
// written as zero), a speed with two.
std::string SixDecimals(double value);
std::string TwoDecimals(double value);

// Longest text of a stored coordinate; a longer one is cut.
inline constexpr std::size_t CoordinateTextMax = 12;

// One GPS line converted. A failed field leaves the fields after it unconverted (latitude, then
// longitude, then altitude); the date, the time text and the satellites are always read.
struct TGpsFix {
    std::string DateText;  // "DD/MM/YY" as the line has it
    std::string TimeText;  // "HH:MM:SS" as the line has it
    int Seconds = 0;       // seconds of the day; 0 when the time did not convert
    bool LatitudeOk = false;
    std::string Lat;       // decimal degrees, six decimals, "-" for south
    std::string LatLabel;  // degrees, "°", minutes, "'", hemisphere
    bool LongitudeOk = false;
    std::string Lng;
    std::string LngLabel;
    bool AltitudeOk = false;
    int Altitude = 0;  // metres
    int Satellites = 0;
    bool PositionOk() const { return LatitudeOk && LongitudeOk; }
};

TGpsFix ConvertGpsLine(std::string_view line);

// Ascent speed text between two points ("0.10"), or nothing when the interval is zero: two
// points in the same GPS second give no speed.
bool AscentSpeedText(int altitude, int previousAltitude, int seconds, int previousSeconds,
                     std::string& text);

// The newest TrackCapacity points of a flight: position texts, altitude and satellites per
// slot. A slot whose position is empty holds no drawable point.
class TTrackStore {
public:
    TTrackStore();

    const std::string& Lat(int index) const { return FLat[TrackSlot(index) - 1]; }
    const std::string& Lng(int index) const { return FLng[TrackSlot(index) - 1]; }
    int Alt(int index) const { return FAlt[TrackSlot(index) - 1]; }
    int Sat(int index) const { return FSat[TrackSlot(index) - 1]; }
    bool HasPosition(int index) const { return !Lat(index).empty() && !Lng(index).empty(); }

    // Texts are cut to CoordinateTextMax.
    void SetPosition(int index, std::string_view lat, std::string_view lng);
    void ClearPosition(int index);
    void SetAlt(int index, int altitude) { FAlt[TrackSlot(index) - 1] = altitude; }
    void SetSat(int index, int satellites) { FSat[TrackSlot(index) - 1] = satellites; }

private:
    std::vector<std::string> FLat;
    std::vector<std::string> FLng;
    std::vector<int> FAlt;
    std::vector<int> FSat;
};
