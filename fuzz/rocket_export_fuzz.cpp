// The ";" export on any record bytes: never reads past the record, keeps its header line, and
// writes only whole rows. On a record made of packets whose counters are not 65534, it gives one
// row per packet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "measures/rocket_record.h"

namespace {

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string record(reinterpret_cast<const char*>(data), size);
    std::string out;
    ExportRecordCsvText(record, out);
    const std::size_t lf = record.find('\n');
    const std::size_t headerSize =
        lf == std::string::npos || lf >= 1000 ? std::min<std::size_t>(record.size(), 1000) : lf + 1;
    if (out.compare(0, headerSize, record, 0, headerSize) != 0) std::abort();
    const std::string rows = out.substr(headerSize);
    if (!rows.empty() && rows.compare(rows.size() - 2, 2, "\r\n") != 0) std::abort();

    // The same bytes as packets of N channels after a fixed header.
    if (size < 1) return 0;
    const int channels = 1 + data[0] % 8;
    const std::size_t body = 2 * static_cast<std::size_t>(channels) + 2;
    std::string packets = "Counter;A;1/1/25@0:00:00\r\n";
    std::size_t made = 0;
    for (std::size_t at = 1; at + body <= size; at += body, ++made) {
        std::string packet(reinterpret_cast<const char*>(data) + at, body);
        if (packet[0] == '\xFF') packet[0] = '\x7F';                  // keeps the counter off 65534
        for (std::size_t k = 2; k < body; k += 2) packet[k] &= 0x03;  // values 0 to 1023
        packets += packet + "\xFF\xFE";
    }
    std::string exported;
    ExportRecordCsvText(packets, exported);
    if (Count(exported, "\r\n") != made + 1) std::abort();
    return 0;
}
