#include "measures/rocket_record.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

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

void AppendNumber(std::string& out, long long value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

}  // namespace

void ExportRecordCsvText(std::string_view record, std::string& out) {
    const std::size_t size = record.size();
    std::size_t index = 0;
    // The header line, as recorded, up to its first LF.
    while (index < size && index < 1000) {
        const char byte = record[index++];
        if (byte == '\n') break;
    }
    out.append(record.data(), index);

    bool ffSeen = false;
    bool endSeen = false;
    bool first = true;
    std::size_t rowStart = out.size();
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
        const unsigned char hi = static_cast<unsigned char>(record[index++]);
        see(hi);
        // A record cut after an odd byte reads its missing last byte as 0.
        const unsigned char lo = index < size ? static_cast<unsigned char>(record[index]) : 0;
        ++index;
        see(lo);
        if (endSeen) {
            out += "\r\n";
            rowStart = out.size();
            ffSeen = false;
            endSeen = false;
            first = true;
            continue;
        }
        long long value = hi * 256 + lo;
        if (first) {
            first = false;
        } else {
            value = static_cast<long long>(std::nearbyint(value * kExportMillivoltsPerUnit));
        }
        AppendNumber(out, value);
        out += ';';
    }
    // A row the record does not end with FF FE is not written.
    out.resize(rowStart);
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
    std::string text;
    // About two text bytes per record byte; one allocation for the whole export.
    text.reserve(record.size() * 2 + 1024);
    ExportRecordCsvText(record, text);
    const int fd = ::open(csvPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    auto fail = [&](int error) {
        if (fd >= 0) ::close(fd);
        throw EInOutError("Impossible d'écrire le fichier " + csvPath + " : " +
                          FrenchSystemError(error));
    };
    if (fd < 0) fail(errno);
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail(n < 0 ? errno : EIO);
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        throw EInOutError("Impossible d'écrire le fichier " + csvPath + " : " +
                          FrenchSystemError(errno));
}
