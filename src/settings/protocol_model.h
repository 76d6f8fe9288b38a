#pragma once

#include <array>
#include <string>

// The frame that a project's board sends, as the frame-protocol window holds it and as the
// .prot file stores it. Plain data: the reader, the writer and the window fill it.

// Formats of a measure channel; the code is what the window and the files carry.
enum TChannelFormat {
    cfNone = 0,  // a table entry never filled
    cfBigEndian = 1,
    cfLittleEndian = 2,
    cfInteger = 3,
    cfDecimal = 4,
    cfLatitude = 5,
    cfLongitude = 6,
    cfDate = 7,
    cfTime = 8,
};

// Frame bytes and channels are numbered from 1; the tables hold entries 1..99 and entry 0 is
// never used.
constexpr int kMaxFrameBytes = 99;
constexpr int kMaxChannels = 99;

struct TChannel {
    std::string Name;
    int Start = 0;   // first byte, from 1
    int Length = 0;  // bytes
    int Nature = 0;  // 1 text, 0 binary
    int Format = cfNone;
};

// Whole frame: Types and Composition. Owner map entry: Channel and Used.
struct TFrameFormat {
    std::string Types;
    std::string Composition;
    int Channel = 0;
    int Used = 0;
};

struct TDataFrame {
    int Length = 0;
    std::string Separator;
    TFrameFormat Format;
    int ChannelCount = 0;
};

struct TProtocole {
    int BaudRate = 0;
    int Nature = 0;  // 1 TEXT, 0 BIN
    TDataFrame Frame;
};

using TChannelTable = std::array<TChannel, kMaxChannels + 1>;
using TByteMap = std::array<TFrameFormat, kMaxFrameBytes + 1>;

// The channels that the measure windows show as columns.
constexpr bool IsMeasureFormat(int format) {
    return format == cfInteger || format == cfDecimal;
}
