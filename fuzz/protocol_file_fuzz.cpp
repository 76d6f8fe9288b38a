// The protocol file reader on any bytes: never crashes, never hands the window a frame, a count
// or a channel outside the 99-entry tables, and a file it reads without error is written back
// into one that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/protocol_file.h"

namespace {

// Aborting rather than returning lets the fuzzer record a broken rule as a crash, with the input
// that caused it.
void Check(bool condition) {
    if (!condition) std::abort();
}

// Holds for every read, failed or not, since the window may still use whatever a failed read left
// behind.
void CheckBounds(const TProtocolReadResult& read) {
    Check(read.Length >= 0 && read.Length <= kMaxFrameBytes);
    Check(read.ChannelCount >= 0 && read.ChannelCount <= kMaxChannels);
    Check(read.ChannelsToValidate >= 0 && read.ChannelsToValidate <= read.ChannelCount);
    // Captions and types are only sized to the frame when a frame was built.
    if (read.FrameBuilt) {
        Check(read.Captions.size() == static_cast<std::size_t>(read.Length));
        Check(read.Types.size() == static_cast<std::size_t>(read.Length));
    }
    for (const TChannel& channel : read.Channels) {
        Check(channel.Start >= 0 && channel.Length >= 0);
        // The channel's last byte, Start + Length - 1, must stay inside the frame: Start 5 with
        // Length 3 ends on byte 7.
        Check(channel.Start + channel.Length - 1 <= kMaxFrameBytes);
    }
    // Channels are indexed from 1 here, so entry 0 is never checked by this loop.
    for (int i = 1; i <= read.ChannelsToValidate; ++i) {
        const TChannel& channel = read.Channels[static_cast<std::size_t>(i)];
        Check(channel.Start >= 1 && channel.Length >= 1);
        Check(!ChannelFormatKeyword(channel.Format).empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const TProtocolReadResult read = ParseProtocolFile(bytes, TChannelTable{});
    CheckBounds(read);
    // Only a read without error is written back and read again.
    if (read.Error != peNone) return 0;

    TProtocolWriteInput input;
    input.BaudRate = read.BaudRateText;
    input.TextNature = read.Nature == 1;
    input.LengthText = std::to_string(read.Length);
    input.Separator = read.Separator;
    input.Types = read.Types;
    input.Captions = read.Captions;
    input.ChannelCount = read.ChannelCount;
    // The input points at read's own channel vector, which must outlive the FormatProtocolFile
    // call below.
    input.Channels = &read.Channels;
    const TProtocolReadResult again = ParseProtocolFile(FormatProtocolFile(input), TChannelTable{});
    Check(again.Error == peNone);
    // The baud rate went out as the text read, so the value parsed from both files must agree.
    Check(again.BaudRate == read.BaudRate && again.Nature == read.Nature);
    Check(again.Separator == read.Separator && again.Types == read.Types);
    Check(again.Captions == read.Captions);
    Check(again.ChannelCount == read.ChannelCount);
    for (int i = 1; i <= read.ChannelCount; ++i) {
        const TChannel& a = read.Channels[static_cast<std::size_t>(i)];
        const TChannel& b = again.Channels[static_cast<std::size_t>(i)];
        Check(a.Name == b.Name && a.Start == b.Start && a.Length == b.Length &&
              a.Format == b.Format);
    }
    return 0;
}
