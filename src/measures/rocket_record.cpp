#include "measures/rocket_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "workspace/text_file.h"

std::optional<TRawReadRule> RawReadRule(int channels) {
    if (channels < 1 || channels > kMaxRocketChannels) return std::nullopt;
    TRawReadRule rule;
    rule.Channels = channels;
    rule.ExactLength = channels <= 2;
    rule.Rounded = channels <= 2;
    rule.SkipsFirstPacket = channels == 6;
    rule.FirstDisplayCounter = channels == 6 ? 18 : 19;
    return rule;
}

bool AcceptRawPacket(std::string_view piece, const TRawReadRule& rule, bool& skipFirst) {
    const std::size_t need = RawPacketLength(rule.Channels);
    bool accepted = rule.ExactLength ? piece.size() == need : piece.size() >= need;
    if (rule.SkipsFirstPacket) {
        accepted = accepted && !skipFirst;
        if (!accepted) skipFirst = false;
    }
    return accepted;
}

unsigned RawChannelValue(std::string_view piece, int channel) {
    // Bytes 2j+2 and 2j+3 counted from 1 sit at 2j+1 and 2j+2 counted from 0.
    const std::size_t high = 2 * static_cast<std::size_t>(channel) + 1;
    return static_cast<unsigned char>(piece[high]) * 256u +
           static_cast<unsigned char>(piece[high + 1]);
}

int LiveMillivolts(unsigned raw, bool rounded) {
    const double millivolts = raw * kLiveMillivoltsPerUnit;
    // Ties go to the even neighbour, as the board's reference program rounds.
    return static_cast<int>(rounded ? std::nearbyint(millivolts) : std::trunc(millivolts));
}

std::string RocketRecordHeader(const std::vector<std::string>& names, const std::string& date,
                               const std::string& time) {
    std::string header = "Counter;";
    for (const std::string& name : names) header += name + ";";
    return header + date + "@" + time + "\r\n";
}

bool StoreRecordBytes(char* buffer, long long& index, std::string_view bytes) {
    if (index < 0 || kSampleBufferSize - index < static_cast<long long>(bytes.size())) return false;
    std::memcpy(buffer + index, bytes.data(), bytes.size());
    index += static_cast<long long>(bytes.size());
    return true;
}

bool StoreRawPacket(char* buffer, long long& index, std::string_view piece, int channels) {
    const std::size_t stored = StoredPacketLength(channels);
    if (index < 0 || kSampleBufferSize - index < static_cast<long long>(stored) ||
        piece.size() < RawPacketLength(channels))
        return false;
    char* at = buffer + index;
    std::memcpy(at, piece.data() + 1, stored - 2);
    at[stored - 2] = '\xFF';
    at[stored - 1] = '\xFE';
    index += static_cast<long long>(stored);
    return true;
}

std::string RecordCsvPath(const std::string& recordPath) {
    const std::size_t slash = recordPath.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (recordPath.size() - nameStart >= 4 &&
        recordPath.compare(recordPath.size() - 4, 4, ".bin") == 0)
        return recordPath.substr(0, recordPath.size() - 4) + ".csv";
    return recordPath + ".csv";
}

namespace {

// Writes value in decimal at `at`; returns the end.
char* WriteNumber(char* at, unsigned value) {
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) *at++ = digits[--count];
    return at;
}

// The export value of every raw word, worked out once per export rather than once per value.
const std::vector<unsigned>& ExportScaleTable() {
    static const std::vector<unsigned> table = [] {
        std::vector<unsigned> values(65536);
        for (unsigned raw = 0; raw < values.size(); ++raw)
            values[raw] = static_cast<unsigned>(std::nearbyint(raw * kExportMillivoltsPerUnit));
        return values;
    }();
    return table;
}

}  // namespace

void ExportRecordCsv(std::string_view record, const std::function<void(std::string_view)>& sink) {
    const std::size_t size = record.size();
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(record.data());
    // The text goes out in pieces of about this size, each ending after a whole row, so that the
    // export of a full record never holds its whole text.
    std::vector<char> buffer(std::size_t{1} << 16);
    constexpr std::size_t kLongestCell = 8;
    std::size_t used = 0;
    std::size_t rowStart = 0;  // what lies before it is whole and may go out

    std::size_t index = 0;
    // The header line, as recorded, up to its first LF.
    while (index < size && index < 1000) {
        if (bytes[index++] == '\n') break;
    }
    std::memcpy(buffer.data(), bytes, index);
    used = rowStart = index;

    const std::vector<unsigned>& scale = ExportScaleTable();
    bool ffSeen = false;
    bool endSeen = false;
    bool first = true;
    auto see = [&](unsigned char byte) {
        if (byte == 0xFF) {
            ffSeen = true;
        } else if (ffSeen && byte == 0xFE) {
            endSeen = true;
        } else {
            ffSeen = false;
        }
    };
    while (index < size) {
        // Room for one more value (at most "192000;") or a line end. Handing out the whole rows
        // may free less than that when the row being made is long: the buffer then grows.
        while (buffer.size() - used < kLongestCell) {
            if (rowStart > 0) {
                sink(std::string_view(buffer.data(), rowStart));
                std::memmove(buffer.data(), buffer.data() + rowStart, used - rowStart);
                used -= rowStart;
                rowStart = 0;
            } else {
                buffer.resize(buffer.size() * 2);  // one row longer than the buffer
            }
        }
        const unsigned char hi = bytes[index++];
        see(hi);
        // A record cut after an odd byte reads its missing last byte as 0.
        const unsigned char lo = index < size ? bytes[index] : 0;
        ++index;
        see(lo);
        if (endSeen) {
            buffer[used++] = '\r';
            buffer[used++] = '\n';
            rowStart = used;
            ffSeen = false;
            endSeen = false;
            first = true;
            continue;
        }
        const unsigned value = hi * 256u + lo;
        used = static_cast<std::size_t>(
            WriteNumber(buffer.data() + used, first ? value : scale[value]) - buffer.data());
        first = false;
        buffer[used++] = ';';
    }
    // A row the record does not end with FF FE is not written.
    if (rowStart > 0) sink(std::string_view(buffer.data(), rowStart));
}

void ExportRecordCsvText(std::string_view record, std::string& out) {
    ExportRecordCsv(record, [&out](std::string_view piece) { out.append(piece); });
}

void WriteRecordFile(const std::string& path, const char* data, long long size) {
    TAtomicFileWriter writer(path);
    if (size > 0) writer.Write(data, static_cast<std::size_t>(size));
    writer.Commit();
}

long long ReadRecordFile(const std::string& path, char* buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EInOutError("Impossible de lire le fichier " + path + " : " +
                          FrenchSystemError(errno));
    long long size = 0;
    for (;;) {
        if (size == kSampleBufferSize) {
            char probe;
            const ssize_t more = ::read(fd, &probe, 1);
            ::close(fd);
            if (more == 0) return size;
            throw EInOutError("Le fichier " + path + " est trop grand pour un enregistrement.");
        }
        const ssize_t got =
            ::read(fd, buffer + size, static_cast<std::size_t>(kSampleBufferSize - size));
        if (got > 0) {
            size += got;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        if (got < 0)
            throw EInOutError("Erreur de lecture du fichier " + path + " : " +
                              FrenchSystemError(error));
        return size;
    }
}

void WriteRecordExport(const std::string& csvPath, std::string_view record) {
    const int fd = ::open(csvPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    auto fail = [&](int error) {
        if (fd >= 0) ::close(fd);
        throw EInOutError("Impossible d'écrire le fichier " + csvPath + " : " +
                          FrenchSystemError(error));
    };
    if (fd < 0) fail(errno);
    ExportRecordCsv(record, [&](std::string_view piece) {
        std::size_t written = 0;
        while (written < piece.size()) {
            const ssize_t n = ::write(fd, piece.data() + written, piece.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) fail(n < 0 ? errno : EIO);
            written += static_cast<std::size_t>(n);
        }
    });
    if (::close(fd) != 0)
        throw EInOutError("Impossible d'écrire le fichier " + csvPath + " : " +
                          FrenchSystemError(errno));
}
