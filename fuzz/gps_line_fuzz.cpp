// A GPS line of a mission on any bytes: its conversion never crashes, a failed field stops the
// fields after it, a converted position reads back as a number and a map page drawn from it
// keeps its layout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "map/gps_track.h"
#include "map/map_page.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool ReadsBack(const std::string& text) {
    double value = 0;
    return !text.empty() && text.size() <= CoordinateTextMax && TryReadDecimal(text, value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const TGpsFix fix = ConvertGpsLine(line);
    Check(!fix.LongitudeOk || fix.LatitudeOk);
    Check(!fix.AltitudeOk || fix.LongitudeOk);
    if (fix.LatitudeOk) Check(ReadsBack(fix.Lat));
    if (fix.LongitudeOk) Check(ReadsBack(fix.Lng));
    if (!fix.PositionOk()) return 0;

    // The point as the newest of a track that goes round the store, drawn on a page.
    static TTrackStore track;
    const int index = size > 0 ? TrackCapacity + 1 + data[0] : TrackCapacity + 1;
    Check(TrackSlot(index) >= 1 && TrackSlot(index) <= TrackCapacity);
    track.SetPosition(index, fix.Lat, fix.Lng);
    TMapPageLook look;
    look.Zoom = "16";
    look.TrackColour = "#FF0000";
    const std::string page = MapPage(track, FirstDrawnIndex(index, false, 4), index, look);
    const std::string point = "        [" + fix.Lat + "," + fix.Lng + "]\r\n\t  ];\r\n";
    Check(page.find(point) != std::string::npos);
    Check(page.size() >= 2 && std::string_view(page).substr(page.size() - 9) == "</html>\r\n");
    return 0;
}
