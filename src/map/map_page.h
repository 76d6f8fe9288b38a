#pragma once

#include <cstdint>
#include <string>

#include "map/gps_track.h"

// The map page: an HTML file that draws the track with the Leaflet 1.3.4 library, centred on
// the newest point, and its file names and refresh rule.

// The page file of a recording: stem + number on at least three digits + ".html".
std::string MapPagePath(const std::string& mapsStem, int mapNumber);
// The page of the test features, rewritten by every test, in the maps folder (ending "/").
std::string TestMapPagePath(const std::string& mapsFolder);

// A colour $00BBGGRR as the page writes it: "#" and six upper-case hexadecimal digits, red
// first.
std::string TrackColorHtml(std::uint32_t colour);

// The street tile service's access token: a setting of zobalu.ini, this key of this section,
// with the shared account's token when the file names none.
inline constexpr const char* kMapSection = "Map";
inline constexpr const char* kStreetTileTokenKey = "StreetTileToken";
extern const char* const kDefaultStreetTileToken;

struct TMapPageLook {
    int Width = 0;   // of the browser, pixels
    int Height = 0;  // of the browser, pixels
    std::string Zoom;
    bool Satellite = true;  // satellite imagery, else the street map
    std::string StreetToken;
    std::string TrackColour;  // "#RRGGBB"
};

// Indices drawn: from the first drawn index to the newest point. The whole track is at most the
// store's capacity (older points have been overwritten); otherwise the trackLength newest.
int FirstDrawnIndex(int pointCount, bool wholeTrack, int trackLength);

// The page with the newest point pointCount as marker and centre and the polyline through the
// points firstIndex..pointCount that hold a position, in that order. Every line ends with
// CR LF; pointCount must hold a position.
std::string MapPage(const TTrackStore& track, int firstIndex, int pointCount,
                    const TMapPageLook& look);

// Replaces the page file at once (a temporary file renamed over it), so the browser never reads
// half a page. Not synced to disk: the page is redrawn from the track at the next point, while
// the GPS track file keeps the flight. Throws EInOutError (workspace/text_file.h).
void WriteMapPageFile(const std::string& path, const std::string& page);

// Refresh rule: counts one page write; true when the browser should load the page now (the
// count has reached the number of writes between two loads), the count then starting again.
bool CountPageWrite(int& refreshCount, int refreshTicks);
