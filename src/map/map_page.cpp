/*
 * Builds the HTML text of a Leaflet map page from the track store and writes it to disk, with
 * helpers for page names, the track colour, the first drawn index and how often the browser
 * reloads. MapPage reads positions through TTrackStore, centres the view and the marker on the
 * newest point, and lists the positioned points as a polyline. WriteMapPageFile then replaces the
 * file through a temporary file and a rename. CountPageWrite keeps a counter, owned by the caller,
 * between calls and says when a written page should also be loaded.
 */
#include "map/map_page.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "workspace/text_file.h"
#include "workspace/text_helpers.h"

namespace {

constexpr const char* kCdn = "https://unpkg.com";
constexpr const char* kStreetTiles = "https://api.tiles.mapbox.com";
constexpr const char* kImageryTiles = "https://server.arcgisonline.com";
constexpr const char* kOsmHome = "https://www.openstreetmap.org/";
constexpr const char* kLicence = "https://creativecommons.org/licenses/by-sa/2.0/";
constexpr const char* kStreetProvider = "https://www.mapbox.com/";

void Line(std::string& page, const std::string& text) {
    page += text;
    page += "\r\n";
}

}  // namespace

const char* const kDefaultStreetTileToken =
    "zq.Qv7TmR2xLp9KdW4nHs6YbJ1cFg8ZtE3aUo5XiN0rVy2MqB7eSk4PwD9hCl6Gfj.Ru8Lm3Kx5Wq1Nz7Ty4Hb2V";

std::string MapPagePath(const std::string& mapsStem, int mapNumber) {
    return mapsStem + PadLeftZeros(std::to_string(mapNumber), 3) + ".html";
}

std::string TestMapPagePath(const std::string& mapsFolder) {
    return mapsFolder + "Test_Map.html";
}

std::string TrackColorHtml(std::uint32_t colour) {
    // Red sits in the low byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33, and so the
    // text "#996633".
    const unsigned red = colour & 0xFF, green = (colour >> 8) & 0xFF, blue = (colour >> 16) & 0xFF;
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (unsigned byte : {red, green, blue}) {
        // The high nibble comes first, so each byte gives two upper-case digits.
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

int FirstDrawnIndex(int pointCount, bool wholeTrack, int trackLength) {
    // Computed in long long so that the subtraction below cannot overflow int. With 12000 points
    // the whole track starts at 2001, and with a length of 500 it starts at 11501. With 100 points
    // and 500 wanted, max brings the start back to 1.
    const long long length = wholeTrack ? TrackCapacity : std::min(trackLength, TrackCapacity);
    return static_cast<int>(std::max<long long>(1, pointCount - length + 1));
}

std::string MapPage(const TTrackStore& track, int firstIndex, int pointCount,
                    const TMapPageLook& look) {
    const std::string& lat = track.Lat(pointCount);
    const std::string& lng = track.Lng(pointCount);
    std::string page;
    // The capacity guess is 2048 bytes for the fixed text plus 40 per possible point; max(0, ...)
    // keeps the count from going negative when firstIndex is past pointCount.
    page.reserve(2048 + 40 * static_cast<std::size_t>(std::max(0, pointCount - firstIndex + 1)));
    Line(page, "<!DOCTYPE html>");
    Line(page, "<html>");
    Line(page, "<head>");
    Line(page, "  <title>Zobalu OpenStreetMap</title>");
    Line(page, "  <meta charset=\"utf-8\" />");
    Line(page, "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">");
    Line(page,
         "  <link rel=\"shortcut icon\" type=\"image/x-icon\" href=\"docs/images/favicon.ico\" "
         "/>");
    Line(page, std::string("  <link rel=\"stylesheet\" href=\"") + kCdn +
                   "/leaflet@1.3.4/dist/leaflet.css\" "
                   "integrity=\"sha512-puBpdR0798OZvTTbP4A8Ix/"
                   "l+A4dHDD0DGqYW6RQ+9jxkRFclaxxQb/SJAWZfWAkuyeQUytO7+7N4QKrDh+drA==\" "
                   "crossorigin=\"\"/>");
    Line(page, std::string("  <script src=\"") + kCdn +
                   "/leaflet@1.3.4/dist/leaflet.js\" "
                   "integrity=\"sha512-nMMmRyTVoLYqjP9hrbed9S+FzjZHW5gY1TWCHA5ckwXZBadntCNs8kEqAWd"
                   "rb9O7rxbCaA4lKTIWjDXZxflOcA==\" crossorigin=\"\"></script>");
    Line(page, "</head>");
    Line(page, "<body>");
    Line(page, "<div id=\"mapid\" style=\"width: " + std::to_string(look.Width) +
                   "px; height: " + std::to_string(look.Height) + "px;\"></div>");
    Line(page, "<script>");
    Line(page,
         "    var mymap = L.map('mapid').setView([" + lat + "," + lng + "], " + look.Zoom + ");");
    // Satellite imagery needs no token, while the street layer carries StreetToken in its URL.
    if (look.Satellite) {
        Line(page, std::string("    L.tileLayer('") + kImageryTiles +
                       "/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}', {");
        Line(page,
             "      attribution: 'Tiles &copy; Esri &mdash; Source: Esri, i-cubed, USDA, USGS, "
             "AEX, GeoEye, Getmapping, Aerogrid, IGN, IGP, UPR-EGP, and the GIS User "
             "Community',");
    } else {
        Line(page, std::string("    L.tileLayer('") + kStreetTiles +
                       "/v4/{id}/{z}/{x}/{y}.png?access_token=" + look.StreetToken + "', {");
        Line(page, std::string("      attribution: 'Map data &copy; <a href=\"") + kOsmHome +
                       "\">OpenStreetMap</a> contributors, ' +");
        Line(page, std::string("        '<a href=\"") + kLicence + "\">CC-BY-SA</a>, ' +");
        Line(page, std::string("        'Imagery \xC2\xA9 <a href=\"") + kStreetProvider +
                       "\">Mapbox</a>',");
    }
    // Both layers get this id. Leaflet fills {id} in a URL template from the options, and only the
    // street URL contains it.
    Line(page, "      id: 'mapbox.streets',");
    Line(page, "      minZoom: 3, maxZoom: 19");
    Line(page, "    }).addTo(mymap);");
    Line(page, "    var marker = L.marker([" + lat + "," + lng + "]).addTo(mymap);");
    Line(page, "    var latlngs = [");
    // Points without a position are skipped, so a fix that failed to convert leaves no stray
    // vertex. The newest point, which must hold a position, closes the list without a trailing
    // comma.
    for (int k = firstIndex; k <= pointCount; ++k) {
        if (!track.HasPosition(k)) continue;
        page += "        [";
        page += track.Lat(k);
        page += ',';
        page += track.Lng(k);
        page += k == pointCount ? "]\r\n" : "],\r\n";
    }
    Line(page, "\t  ];");
    Line(page, "      var polyline = L.polyline(latlngs, {color: '" + look.TrackColour +
                   "', weight: 2}).addTo(mymap);");
    Line(page, "</script>");
    Line(page, "</body>");
    Line(page, "</html>");
    return page;
}

void WriteMapPageFile(const std::string& path, const std::string& page) {
    const std::filesystem::path target(path);
    // The temporary file sits in the target's own directory, so rename stays within one file
    // system and replaces the page in one step. mkstemp rewrites the XXXXXX in place, which is why
    // the non-const data() is passed to it.
    std::string temporary = (target.parent_path() / ".zobalu-map-XXXXXX").string();
    // A bare file name has an empty parent path, so the temporary file goes to the current
    // directory, which is where the relative target also points.
    if (target.parent_path().empty()) temporary = ".zobalu-map-XXXXXX";
    auto error = [&](int errorNumber) {
        return EInOutError("Impossible d'écrire le fichier " + path + " : " +
                           FrenchSystemError(errorNumber));
    };
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) throw error(errno);
    // Closes the descriptor only while it is still open, removes the temporary file and throws.
    // After a failed close the descriptor must not be closed a second time.
    auto fail = [&](int errorNumber, bool open) {
        if (open) ::close(fd);
        ::unlink(temporary.c_str());
        throw error(errorNumber);
    };
    // mkstemp gives the owner alone access; the page is an ordinary document of the project.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // umask can only be read by setting it, which is why it is set and then restored above; with a
    // mask of 022 the page gets mode 0644.
    if (::fchmod(fd, 0666 & ~mask) != 0) fail(errno, true);
    std::size_t written = 0;
    // write may store fewer bytes than asked, so the loop resumes from written, and EINTR retries
    // the same call.
    while (written < page.size()) {
        const ssize_t count = ::write(fd, page.data() + written, page.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            fail(errno, true);
        }
        written += static_cast<std::size_t>(count);
    }
    if (::close(fd) != 0) fail(errno, false);
    // On POSIX, rename replaces an existing page; if it fails, the temporary file is removed.
    if (::rename(temporary.c_str(), path.c_str()) != 0) fail(errno, false);
}

bool CountPageWrite(int& refreshCount, int refreshTicks) {
    // With refreshTicks 5 and a count starting at 3, the first write makes 4 and returns false.
    // The second makes 5, returns true and restarts at 0, and from then on every fifth write
    // loads. A refreshTicks of 0 or less loads at every write.
    ++refreshCount;
    if (refreshCount < refreshTicks) return false;
    refreshCount = 0;
    return true;
}
