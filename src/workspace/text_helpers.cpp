/*
 * Byte-level string helpers: cutting around markers, padding and trimming with blanks or zeros,
 * duration formatting and fixed-position parsing, delimited field lookup, hex dumps, strict
 * integer reading, and filtering out bytes that would break a board command. ParseDuration is
 * built on Part and TryReadInteger, and RemoveSpaces on RemoveChar. No function keeps state
 * between calls.
 */
#include "workspace/text_helpers.h"

#include <cstddef>
#include <limits>

namespace {

constexpr char kBlank = ' ';

// Characters first..first+count-1 (positions from 1) of text; shorter or empty when they lie
// wholly or partly beyond its end.
std::string Part(const std::string& text, std::size_t first, std::size_t count) {
    // For first 0, first - 1 wraps to the largest size_t and the result is empty. Part("12:34:56",
    // 7, 2) is "56"; Part("12:34", 7, 2) is "".
    if (first - 1 >= text.size()) return {};
    return text.substr(first - 1, count);
}

std::string TwoDigits(long long value) {
    // Only values below 10 get a zero: 5 gives "05", and 123 stays "123".
    return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

std::string TextAfter(const std::string& marker, const std::string& text) {
    if (marker.empty()) return {};
    const std::size_t pos = text.find(marker);
    if (pos == std::string::npos) return {};
    // Only the first marker counts: TextAfter(":", "a:b:c") is "b:c".
    return text.substr(pos + marker.size());
}

std::string TextBefore(const std::string& marker, const std::string& text) {
    if (marker.empty()) return text;
    const std::size_t pos = text.find(marker);
    if (pos == std::string::npos) return text;
    return text.substr(0, pos);
}

std::string PadRightSpaces(const std::string& text, int width) {
    // A width of zero or less leaves text as it is; "ab" with width 5 gets three blanks after it.
    if (width <= 0 || text.size() >= static_cast<std::size_t>(width)) return text;
    return text + std::string(static_cast<std::size_t>(width) - text.size(), kBlank);
}

std::string PadLeftZeros(const std::string& text, int width) {
    if (width <= 0 || text.size() >= static_cast<std::size_t>(width)) return text;
    // PadLeftZeros("7", 3) is "007".
    return std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
}

std::string TrimRightSpaces(const std::string& text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == kBlank) --end;
    return text.substr(0, end);
}

std::string TrimLeftSpaces(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == kBlank) ++start;
    return text.substr(start);
}

std::string StripLeadingZeros(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == '0') ++start;
    // A text of zeros only, such as "000", becomes empty, not "0".
    return text.substr(start);
}

std::string RemoveSpaces(const std::string& text) {
    return RemoveChar(text, kBlank);
}

std::string RemoveChar(const std::string& text, char character) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c != character) result += c;
    }
    return result;
}

std::string LastPathComponent(const std::string& path) {
    // Only a backslash separates parts, so a path that uses "/" alone gives "".
    const std::size_t pos = path.rfind('\\');
    if (pos == std::string::npos) return {};
    return path.substr(pos + 1);
}

std::string FormatDuration(long long seconds, int style) {
    // Integer division splits the total: 3725 is 1 hour with 125 left, so 2 minutes and 5 seconds,
    // giving "01:02:05" or "01h 02mn 05s". Any style other than 1 gives the colon form.
    const long long hours = seconds / 3600;
    const long long rest = seconds % 3600;
    const long long minutes = rest / 60;
    const long long secs = rest % 60;
    if (style == 1) {
        return TwoDigits(hours) + "h " + TwoDigits(minutes) + "mn " + TwoDigits(secs) + "s";
    }
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(secs);
}

long long ParseDuration(const std::string& text) {
    long long value = 0;
    long long total = 0;

    // Traced: "01:02:05" gives 3600, then 3720, then 3725.
    if (TryReadInteger(Part(text, 1, 2), value)) {
        total = value * 3600;
    } else {
        // total is already 0 here, so "xx:02:05" still gives 125.
        total = 0;
    }

    if (TryReadInteger(Part(text, 4, 2), value)) {
        total += value * 60;
    } else {
        // A bad minutes part wipes the hours already added: "01:xx:05" gives 5.
        total = 0;
    }

    if (TryReadInteger(Part(text, 7, 2), value)) {
        total += value;
    } else {
        // A bad or missing seconds part discards everything: "01:02" gives 0.
        total = 0;
    }
    return total;
}

std::string GetField(const std::string& text, int n, char delimiter) {
    std::string rest = text;
    int counter = 1;
    // Each pass drops everything up to and including the next delimiter, and an empty remainder or
    // one starting with the delimiter stops the search. GetField("a,b,,d", 4, ','): pass one
    // leaves "b,,d", pass two leaves ",d", and the result is "".
    while (counter < n) {
        const std::size_t pos = rest.find(delimiter);
        // With no delimiter left, rest stays the same while counter climbs, so GetField("a,b", 5,
        // ',') returns "b".
        if (pos != std::string::npos) rest.erase(0, pos + 1);
        if (rest.empty() || rest.front() == delimiter) {
            counter = n;
        } else {
            ++counter;
        }
    }
    return rest.substr(0, rest.find(delimiter));
}

std::string BytesToHex(const std::string& text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string result;
    if (text.empty()) return result;
    // n bytes take 3n-1 characters. The empty check above keeps 0 * 3 - 1 from wrapping.
    result.reserve(text.size() * 3 - 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (i > 0) result += kBlank;
        // The high nibble comes first, so byte 0x4A becomes "4A".
        result += kDigits[byte >> 4];
        result += kDigits[byte & 0x0F];
    }
    return result;
}

bool TryReadInteger(std::string_view text, long long& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == kBlank) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // This catches an empty text, blanks only, and a lone sign.
    if (i == text.size()) return false;
    long long result = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        // Too long to be a number of ours: refused rather than wrapped round.
        if (result > (std::numeric_limits<long long>::max() - 9) / 10) return false;
        result = result * 10 + (c - '0');
    }
    // result never exceeds the long long maximum, so negating it cannot overflow.
    value = negative ? -result : result;
    return true;
}

std::string RemoveCommandBreakers(std::string_view text, std::string_view alsoForbidden) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text) {
        // A byte is dropped when either set contains it. The bytes of multi-byte UTF-8 characters
        // are at 0x80 or above and never match kCommandBreakers.
        if (kCommandBreakers.find(c) == std::string_view::npos &&
            alsoForbidden.find(c) == std::string_view::npos) {
            kept += c;
        }
    }
    return kept;
}
