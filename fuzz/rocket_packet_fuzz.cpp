// Raw packet acceptance on any piece for every channel count: an accepted piece stores exactly
// 2N+4 bytes ending FF FE, its values decode within 16 bits, and nothing is stored past the end
// of the record buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "measures/rocket_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int channels = data[0] % 10;  // 0 and 9 have no rule
    bool skip = (data[1] & 1) != 0;
    const std::string piece(reinterpret_cast<const char*>(data) + 2, size - 2);
    const auto rule = RawReadRule(channels);
    if (!rule) {
        if (channels >= 1 && channels <= 8) std::abort();
        return 0;
    }
    static const std::unique_ptr<char[]> buffer(new char[kSampleBufferSize]);
    if (!AcceptRawPacket(piece, *rule, skip)) return 0;
    if (piece.size() < RawPacketLength(channels)) std::abort();
    for (int j = 1; j <= channels; ++j) {
        if (RawChannelValue(piece, j) > 65535u) std::abort();
        const int millivolts = LiveMillivolts(RawChannelValue(piece, j), rule->Rounded);
        if (millivolts < 0 || millivolts > 65535 * kLiveMillivoltsPerUnit + 1) std::abort();
    }
    // Near the end of the buffer (by the second byte) or at its start.
    long long index = (data[1] & 2) ? kSampleBufferSize - static_cast<long long>(data[1] % 32) : 0;
    const long long before = index;
    const bool stored = StoreRawPacket(buffer.get(), index, piece, channels);
    if (index > kSampleBufferSize) std::abort();
    if (stored) {
        if (index - before != static_cast<long long>(StoredPacketLength(channels))) std::abort();
        if (buffer[index - 2] != '\xFF' || buffer[index - 1] != '\xFE') std::abort();
    } else if (index != before) {
        std::abort();
    }
    return 0;
}
