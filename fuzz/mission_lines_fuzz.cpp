// The checks and cuts the mission line handlers apply to what the station passes on (measure,
// GPS, text-message, external-data lines and the answer to a test measure), on any line: none
// fails, a line that passes a check has its fields where the recording files expect them, and
// nothing cut from a line is longer than its place in the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/recording_rules.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Every byte of part lies in line from position first on (positions from 1).
bool TakenFrom(std::string_view line, std::size_t first, const std::string& part) {
    if (part.empty()) return true;
    return first >= 1 && first - 1 + part.size() <= line.size() &&
           line.compare(first - 1, part.size(), part) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const char kind = LineKind(line);
    Check(kind == (size >= 2 ? line[1] : '\0'));

    // Measure line and the balloon test-measure answer.
    const std::string measures = MeasurePart(line);
    Check(measures.size() <= 46 && TakenFrom(line, 3, measures));
    const std::string rssi = FrameRssi(line);
    Check(rssi.size() <= 3 && TakenFrom(line, 51, rssi));
    const std::string time = FrameTimeText(line);
    Check(time.size() >= 2 && time.size() <= 8);
    const std::string journal = DataJournalLine(line);
    Check(journal.size() <= 52);
    if (MeasureSeparatorsOk(line)) {
        Check(size >= 44);
        for (std::size_t position = 9; position <= 44; position += 5)
            Check(line[position - 1] == ';');
        Check(journal.size() >= 45 && journal[2] == ':' && journal[5] == ':');
        if (size >= 53)
            Check(journal.size() == 52 && journal.compare(8, 40, line.substr(8, 40)) == 0);
    }

    // GPS line.
    if (GpsLineAccepted(line)) {
        Check(size >= 47 && kind == 'G');
        Check(line[39] == 'W' || line[39] == 'E');
    }
    const std::string track = GpsTrackLine(line);
    Check(track.size() <= 54 && TakenFrom(line, 3, track));
    const std::optional<char> state = FlightStateChar(line);
    Check(state.has_value() == (size >= 50));
    if (state) Check(*state == line[49]);

    // Text-message line.
    const std::string smsText = SmsNumberText(line);
    Check(smsText.size() <= 3 && TakenFrom(line, 7, smsText));
    const int sms = SmsNumber(line);
    Check(sms >= -99 && sms <= 999);

    // External-data line and the external-data test answer.
    const std::string payload = ExtPayload(line);
    Check(payload.size() == (size >= 6 ? size - 5 : 0));
    Check(TakenFrom(line, 3, payload));
    if (IsNoExtDataPayload(payload)) Check(payload == std::string(48, '-'));
    const std::string test = ExtTestPayload(line);
    Check(test.size() <= 48 && TakenFrom(line, 2, test));
    return 0;
}
