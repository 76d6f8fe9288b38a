#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The raw stream of a rocket board and the record made of it: packet acceptance and decoding,
// the record header, the bytes stored per packet, the record file and its ";" export.
//
// A raw packet, as the board sends it (bytes from 1, N channels):
//   1              lead byte, never looked at
//   2, 3           sample counter, most significant byte first
//   2j+2, 2j+3     raw value of channel j (1..N), most significant byte first
//   2N+4, 2N+5     FF FE, the terminator; the receive step cuts at it and drops it.
// A record is the header text, then for each packet its bytes 2 to 2N+3 followed by FF FE.

// The record lives in one buffer of this size, allocated once; nothing is stored beyond it.
inline constexpr long long kSampleBufferSize = 10000000;

// Millivolts per raw unit: the live display uses the first, the export the second. They differ
// on purpose (the board's 3000/1023 and 3000/1024 scales, each to six decimals).
inline constexpr double kLiveMillivoltsPerUnit = 2.932551;
inline constexpr double kExportMillivoltsPerUnit = 2.929688;

inline constexpr int kMaxRocketChannels = 8;
inline const std::string kRawTerminator = "\xFF\xFE";

// How the read loop for N channels takes packets. Each channel count has its own rule, as the
// board firmware for each count behaves a little differently.
struct TRawReadRule {
    int Channels = 1;
    // N = 1, 2: a piece of exactly 2N+3 bytes; otherwise at least 2N+3 (the rest is ignored).
    bool ExactLength = true;
    // N = 1, 2: millivolts rounded to the nearest; otherwise truncated.
    bool Rounded = true;
    // N = 6: the first piece after the port opens is always dropped.
    bool SkipsFirstPacket = false;
    // Display counter at the start: the display shows the packet that brings it to 20.
    int FirstDisplayCounter = 19;
};

// The rule for 1 to 8 channels; none for another count (no loop runs then).
std::optional<TRawReadRule> RawReadRule(int channels);

constexpr std::size_t RawPacketLength(int channels) {
    return 2 * static_cast<std::size_t>(channels) + 3;
}
constexpr std::size_t StoredPacketLength(int channels) {
    return 2 * static_cast<std::size_t>(channels) + 4;
}

// Whether a received piece (terminator removed) is a packet to keep. skipFirst is the
// "first packet still to drop" flag of the six-channel rule: any piece it rejects clears it.
bool AcceptRawPacket(std::string_view piece, const TRawReadRule& rule, bool& skipFirst);

// Raw value of channel j (1..N) of an accepted piece.
unsigned RawChannelValue(std::string_view piece, int channel);

// Raw units to millivolts for the live display (1023 gives 3000 rounded, 2999 truncated).
int LiveMillivolts(unsigned raw, bool rounded);

// "Counter;" + each name + ";" + date + "@" + time + CR LF.
std::string RocketRecordHeader(const std::vector<std::string>& names, const std::string& date,
                               const std::string& time);

// Stores bytes at buffer[index..] and advances index; false, storing nothing, when they would
// not fit in kSampleBufferSize bytes.
bool StoreRecordBytes(char* buffer, long long& index, std::string_view bytes);
// Stores an accepted packet: its bytes 2 to 2N+3, then FF FE (2N+4 bytes).
bool StoreRawPacket(char* buffer, long long& index, std::string_view piece, int channels);

// The export path of a record file: its final ".bin" replaced by ".csv" (any other name gets
// ".csv" added). Only the file name is looked at, never a dot in a folder name.
std::string RecordCsvPath(const std::string& recordPath);

// The ";" export of a record's bytes, appended to out: the header up to and including its first
// LF (at most 1000 bytes), then one row per packet record. The record is walked two bytes at a
// time; a pair whose second byte completes FF FE (across or within the pair) ends the row, so a
// counter of 65534 ends its row at once and its values start the next. The first value of a row
// is the counter, written unchanged; the others are millivolts at the export scale, rounded.
// Every value is followed by ";", every row by CR LF.
void ExportRecordCsvText(std::string_view record, std::string& out);
// The same export handed to sink in pieces, each ending after a whole row (or the header).
void ExportRecordCsv(std::string_view record, const std::function<void(std::string_view)>& sink);

// ---- Record files. Each throws EInOutError with a French message.

// Writes size bytes of the record at once: the file is replaced only once every byte has
// reached the disk, so a failed save leaves any older file of that name whole.
void WriteRecordFile(const std::string& path, const char* data, long long size);
// Reads a whole record file into buffer (kSampleBufferSize bytes) and returns its size; a file
// larger than the buffer is not a record and is refused.
long long ReadRecordFile(const std::string& path, char* buffer);
// Writes the export of the record bytes to csvPath (replacing any file of that name).
void WriteRecordExport(const std::string& csvPath, std::string_view record);
