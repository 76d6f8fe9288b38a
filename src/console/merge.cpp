#include "console/merge.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "workspace/text_file.h"
#include "workspace/text_helpers.h"

namespace {

// A data time is at most 8 bytes once its ":" are gone, so it lies in [-9999999, 99999999]; a
// GPS time is 6 bytes. Shifted by kTimeShift a time fits in 32 bits, which packs a time and a
// line number into one 64-bit sort key.
constexpr std::int64_t kTimeShift = 10'000'000;
constexpr std::int64_t kLowestTime = -9'999'999;
constexpr std::int64_t kHighestTime = 99'999'999;

// Lines looked at one by one before the index is asked: in a recording the partner of a GPS
// line is nearly always the next data line, found this way without a binary search.
constexpr std::size_t kNearbyLines = 4;

// The merged journal goes to its file in pieces of this size rather than being built whole:
// for a long recording it is over 100 MB.
constexpr std::size_t kWriteChunk = 1 << 20;

// Bytes 1-8 of a data line without their ":", read as an integer; 0 when they are not one.
std::int64_t DataTime(std::string_view line) {
    char digits[8];
    std::size_t count = 0;
    for (const char c : line.substr(0, 8))
        if (c != ':') digits[count++] = c;
    long long value = 0;
    return TryReadInteger(std::string_view(digits, count), value) ? value : 0;
}

// Bytes 8-13 of a GPS line read as an integer; false when they are not one.
bool GpsTime(std::string_view line, std::int64_t& value) {
    if (line.size() <= 7) return false;
    long long time = 0;
    if (!TryReadInteger(line.substr(7, 6), time)) return false;
    value = time;
    return true;
}

// The lines of a text one after the other, ended by CR LF, LF or CR and cut as SplitTextLines
// cuts them, as views into the text. The next CR and the next LF are each found with memchr and
// remembered, so a file that has no CR at all is searched for one only once.
class TLineCursor {
public:
    explicit TLineCursor(std::string_view text)
        : FText(text), FNextCr(Find('\r')), FNextLf(Find('\n')) {}

    bool Next(std::string_view& line) {
        if (FFrom >= FText.size()) return false;
        if (FNextCr < FFrom) FNextCr = Find('\r');
        if (FNextLf < FFrom) FNextLf = Find('\n');
        const std::size_t end = std::min(FNextCr, FNextLf);
        line = FText.substr(FFrom, end - FFrom);
        FFrom = end + 1;
        if (end == FNextCr && FNextLf == end + 1) FFrom = end + 2;
        return true;
    }

private:
    std::size_t Find(char c) const {
        const void* found = std::memchr(FText.data() + FFrom, c, FText.size() - FFrom);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - FText.data())
                     : FText.size();
    }

    std::string_view FText;
    std::size_t FFrom = 0;
    std::size_t FNextCr;
    std::size_t FNextLf;
};

// The data lines (header apart) by time: for a time and a position, the first line at or after
// the position that has the time, in logarithmic time.
class TDataIndex {
public:
    explicit TDataIndex(std::string_view dataJournal) {
        TLineCursor cursor(dataJournal);
        std::string_view line;
        if (cursor.Next(line)) FHeader = line;
        const std::size_t expected = dataJournal.size() / 48 + 1;
        FLines.reserve(expected);
        FTimes.reserve(expected);
        while (cursor.Next(line)) {
            FLines.push_back(line.substr(0, kMergedPartWidth));
            FTimes.push_back(static_cast<std::int32_t>(DataTime(line)));
        }
        if (FLines.size() > 0xFFFF'FFFFu)
            throw EInOutError("Journal de données trop long pour être fusionné");
        FKeys.reserve(FLines.size());
        for (std::size_t i = 0; i < FTimes.size(); ++i) FKeys.push_back(Key(FTimes[i], i));
        std::sort(FKeys.begin(), FKeys.end());
    }

    std::string_view Header() const { return FHeader; }
    std::size_t Size() const { return FLines.size(); }
    std::string_view Line(std::size_t i) const { return FLines[i]; }

    // The first line from `from` on whose time is `time`; Size() when there is none.
    std::size_t Find(std::int64_t time, std::size_t from) const {
        const std::size_t nearbyEnd = std::min(from + kNearbyLines, Size());
        for (std::size_t i = from; i < nearbyEnd; ++i)
            if (FTimes[i] == time) return i;
        if (nearbyEnd == Size() || time < kLowestTime || time > kHighestTime) return Size();
        const auto found = std::lower_bound(FKeys.begin(), FKeys.end(), Key(time, nearbyEnd));
        if (found == FKeys.end() || (*found >> 32) != static_cast<std::uint64_t>(time + kTimeShift))
            return Size();
        return static_cast<std::size_t>(*found & 0xFFFF'FFFFu);
    }

private:
    static std::uint64_t Key(std::int64_t time, std::size_t line) {
        return (static_cast<std::uint64_t>(time + kTimeShift) << 32) | line;
    }

    std::string_view FHeader;
    std::vector<std::string_view> FLines;  // cut to kMergedPartWidth
    std::vector<std::int32_t> FTimes;
    // (time + kTimeShift) in the high 32 bits, the line in the low 32, sorted.
    std::vector<std::uint64_t> FKeys;
};

// Writes the merged journal of the two texts into out (a std::string, or anything with
// append(const char*, std::size_t)).
template <class TOut>
void Merge(std::string_view dataJournal, std::string_view gpsTrack, TOut& out) {
    const TDataIndex data(dataJournal);
    TLineCursor gps(gpsTrack);
    std::string_view gpsLine;
    if (!gps.Next(gpsLine)) gpsLine = {};
    out.append(data.Header().data(), data.Header().size());
    out.append(";", 1);
    out.append(gpsLine.data(), gpsLine.size());
    out.append("\r\n", 2);

    std::size_t position = 0;  // the next data line to search from, counted from 0
    while (gps.Next(gpsLine)) {
        std::int64_t gpsTime = 0;
        if (!GpsTime(gpsLine, gpsTime)) continue;
        const std::size_t partner = data.Find(gpsTime - 1, position);
        if (partner == data.Size()) {
            position = 0;
            continue;
        }
        const std::string_view dataLine = data.Line(partner);
        gpsLine = gpsLine.substr(0, kMergedPartWidth);
        out.append(dataLine.data(), dataLine.size());
        out.append(";", 1);
        out.append(gpsLine.data(), gpsLine.size());
        out.append("\r\n", 2);
        position = partner + 1;
    }
}

// The merged journal on its way to the disk, a chunk at a time.
class TChunkedFile {
public:
    explicit TChunkedFile(const std::string& path) : FWriter(path) { FChunk.reserve(kWriteChunk); }

    void append(const char* bytes, std::size_t count) {
        FChunk.append(bytes, count);
        if (FChunk.size() >= kWriteChunk) Flush();
    }

    void Commit() {
        Flush();
        FWriter.Commit();
    }

private:
    void Flush() {
        FWriter.Write(FChunk.data(), FChunk.size());
        FChunk.clear();
    }

    TAtomicFileWriter FWriter;
    std::string FChunk;
};

// A whole file in memory. The memory is asked for in huge pages where the system gives them:
// a million-line journal is 55 MB, and bringing that in 4 KB page by page costs more than the
// merge itself.
class TFileBytes {
public:
    explicit TFileBytes(const std::string& path) : FPath(path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) Fail(errno);
        struct stat status {};
        if (::fstat(fd, &status) != 0) {
            const int errorNumber = errno;
            ::close(fd);
            Fail(errorNumber);
        }
        if (S_ISDIR(status.st_mode)) {
            ::close(fd);
            Fail(EISDIR);
        }
        // One byte more than the file, so that a file that grows while it is read is noticed.
        Reserve(static_cast<std::size_t>(status.st_size) + 1);
        for (;;) {
            if (FSize == FCapacity) Reserve(FCapacity * 2);
            const ssize_t n = ::read(fd, FData + FSize, FCapacity - FSize);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                const int errorNumber = errno;
                ::close(fd);
                Fail(errorNumber);
            }
            FSize += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }

    ~TFileBytes() { Release(); }
    TFileBytes(const TFileBytes&) = delete;
    TFileBytes& operator=(const TFileBytes&) = delete;

    std::string_view Bytes() const { return {FData, FSize}; }

private:
    [[noreturn]] void Fail(int errorNumber) {
        Release();
        throw EInOutError("Impossible de lire le fichier " + FPath + " : " +
                          FrenchSystemError(errorNumber));
    }

    void Reserve(std::size_t capacity) {
        void* memory =
            ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) Fail(ENOMEM);
#ifdef MADV_HUGEPAGE
        ::madvise(memory, capacity, MADV_HUGEPAGE);
#endif
        char* bytes = static_cast<char*>(memory);
        if (FSize > 0) std::memcpy(bytes, FData, FSize);
        Release();
        FData = bytes;
        FCapacity = capacity;
    }

    void Release() {
        if (FData) ::munmap(FData, FCapacity);
        FData = nullptr;
    }

    std::string FPath;
    char* FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
};

}  // namespace

std::string MergedJournal(const std::string& dataJournal, const std::string& gpsTrack) {
    std::string merged;
    Merge(dataJournal, gpsTrack, merged);
    return merged;
}

void MergeGpsIntoData(const std::string& dataJournalPath, const std::string& gpsTrackPath,
                      const std::string& mergedPath) {
    const TFileBytes dataJournal(dataJournalPath);
    const TFileBytes gpsTrack(gpsTrackPath);
    TChunkedFile merged(mergedPath);
    Merge(dataJournal.Bytes(), gpsTrack.Bytes(), merged);
    merged.Commit();
}
