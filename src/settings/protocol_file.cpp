/*
 * Reads and writes the frame-protocol file, and checks before a save that what is written would
 * load back as the window shows it. ParseProtocolFile copies the previous channel table into a
 * result. ReadHead then walks the head lines in fixed order through a TLineReader and stops at its
 * first error. After that, ReadChannel reads each channel section, recording errors but going on.
 * FormatProtocolFile writes the same layout, with FormatComposition giving binary captions their
 * length digit. ProtocolWriteFault runs its own checks, then feeds FormatProtocolFile's text back
 * to ParseProtocolFile and compares every field read against the input.
 */
#include "settings/protocol_file.h"

#include <climits>
#include <cstddef>

#include "workspace/text_file.h"
#include "workspace/text_helpers.h"

// ReadHead and ProtocolWriteFault both compare a rate's text exactly against these strings, so
// "04800" is refused although it is the same number.
const std::vector<std::string> kProtocolBaudRates = {"600",  "1200",  "4800",
                                                     "9600", "19200", "115200"};

namespace {

// One row of the table that both format lookups scan in turn.
struct TFormatWord {
    int Code;
    const char* Keyword;
};

// ChannelFormatKeyword and ChannelFormatFromKeyword scan these eight rows from the top and stop at
// the first match.
constexpr TFormatWord kFormatWords[] = {
    {cfBigEndian, "BIG_ENDIAN"},
    {cfLittleEndian, "LITTLE_ENDIAN"},
    {cfInteger, "INTEGER"},
    {cfDecimal, "DECIMAL"},
    {cfLatitude, "LATITUDE"},
    {cfLongitude, "LONGITUDE"},
    {cfDate, "DATE"},
    {cfTime, "TIME"},
};

// The file's lines read one by one; past the end every read gives an empty line, as reading a
// text file at its end does.
class TLineReader {
public:
    // The whole text is split once; FNext indexes the line that Next will give.
    explicit TLineReader(const std::string& bytes) : FLines(SplitTextLines(bytes)) {}
    bool AtEnd() const { return FNext >= FLines.size(); }
    // Giving an empty line past the end makes a truncated file fail on the next key check with
    // that key's error instead of reading outside FLines.
    std::string Next() { return AtEnd() ? std::string() : FLines[FNext++]; }
    // Reads lines until one for which found holds; false when the text ends first.
    template <typename Found>
    bool SkipTo(Found found) {
        // The matching line is consumed, so the following Next gives the line after the section
        // header.
        while (!AtEnd())
            if (found(FLines[FNext++])) return true;
        return false;
    }

private:
    std::vector<std::string> FLines;
    std::size_t FNext = 0;
};

// A keyed line begins with its key; the rest of the line is not compared.
bool HasKey(const std::string& line, const std::string& key) {
    // A line shorter than the key never matches, since fewer characters are compared; a longer key
    // word does match, e.g. "NAMES = x" for "NAME".
    return line.compare(0, key.size(), key) == 0;
}

// Everything after the line's first "="; the whole line when it holds none.
std::string KeyedValue(const std::string& line) {
    const std::size_t equals = line.find('=');
    // "LENGTH = 8" gives " 8", whose leading blank ReadInt accepts; "LENGTH 8" has no "=" and
    // gives the whole line, which ReadInt refuses.
    return equals == std::string::npos ? line : line.substr(equals + 1);
}

// A 32-bit integer with optional leading blanks and sign, nothing after.
bool ReadInt(const std::string& text, int& value) {
    long long number = 0;
    // The range is checked before narrowing, so 3000000000 is refused instead of wrapping to a
    // negative int.
    if (!TryReadInteger(text, number) || number < INT_MIN || number > INT_MAX) return false;
    value = static_cast<int>(number);
    return true;
}

// A binary frame's captions, each after its length digit; false unless the value holds exactly
// count of them.
bool ReadBinaryCaptions(const std::string& value, int count, std::vector<std::string>& captions) {
    std::vector<std::string> read;
    std::size_t at = 0;
    for (int i = 0; i < count; ++i) {
        // Every caption must start with a digit; "0" gives an empty caption.
        if (at >= value.size() || value[at] < '0' || value[at] > '9') return false;
        const std::size_t size = static_cast<std::size_t>(value[at] - '0');
        ++at;
        // All of the caption's bytes must be there. Example: "3$FF3$xx1;" with count 3 reads
        // "$FF", "$xx" and ";", and at ends at 10, the value's size.
        if (value.size() - at < size) return false;
        read.push_back(value.substr(at, size));
        at += size;
    }
    // Bytes left after count captions refuse the whole value.
    if (at != value.size()) return false;
    // Captions is replaced only on success, so the caller's single-character fallback starts from
    // an empty vector.
    captions = std::move(read);
    return true;
}

// The frame's head, from line 1 to the channel count; false at its first error.
bool ReadHead(TLineReader& reader, TProtocolReadResult& result) {
    auto fail = [&result](int error) {
        result.Error = error;
        return false;
    };
    // The first line, "[PROTOCOLE]", is passed over without being checked.
    reader.Next();

    // The value begins at a fixed place, after "BAUD_RATE = " and after "NATURE = ".
    const std::string rateLine = reader.Next();
    // "BAUD_RATE = " is 12 characters; whatever follows is compared whole with the listed rates,
    // e.g. "BAUD_RATE = 4800" gives "4800".
    const std::string rate = rateLine.size() > 12 ? rateLine.substr(12) : std::string();
    bool known = false;
    for (const std::string& item : kProtocolBaudRates) known = known || item == rate;
    if (!known) return fail(peBaudRate);
    result.BaudRateRead = true;
    result.BaudRateText = rate;
    // Each listed rate is a decimal integer, so this read always succeeds once the rate is known.
    ReadInt(rate, result.BaudRate);

    const std::string natureLine = reader.Next();
    // "NATURE = " is 9 characters, so "NATURE = BIN" gives "BIN".
    const std::string nature = natureLine.size() > 9 ? natureLine.substr(9) : std::string();
    if (nature == "TEXT") {
        result.Nature = 1;
    } else if (nature == "BIN") {
        result.Nature = 0;
    } else {
        return fail(peNature);
    }
    result.NatureRead = true;

    // Any lines between the nature line and "[FRAME]" are skipped; the header must match exactly.
    if (!reader.SkipTo([](const std::string& line) { return line == "[FRAME]"; }))
        return fail(peNoFrame);

    std::string line = reader.Next();
    if (!HasKey(line, "LENGTH")) return fail(peFrameLengthKey);
    int length = 0;
    if (!ReadInt(KeyedValue(line), length)) return fail(peFrameLengthValue);
    // A LENGTH of 0 is accepted: an empty frame.
    if (length < 0 || length > kMaxFrameBytes) return fail(peFrameLengthRange);
    result.LengthRead = true;
    result.Length = length;

    line = reader.Next();
    if (!HasKey(line, "SEPARATOR")) return fail(peSeparatorKey);
    result.SeparatorRead = true;
    // One byte, as every byte of the frame: a separator of several bytes would make the
    // frame longer than its LENGTH once written back.
    result.Separator = RemoveSpaces(KeyedValue(line)).substr(0, 1);

    line = reader.Next();
    if (!HasKey(line, "TYPE")) return fail(peTypeKey);
    result.TypesRead = true;
    result.Types = RemoveSpaces(KeyedValue(line));
    // Only the letter count is checked against LENGTH here, not the letters themselves.
    if (result.Types.size() != static_cast<std::size_t>(length)) return fail(peTypeLength);

    line = reader.Next();
    if (!HasKey(line, "COMPOSITION")) return fail(peCompositionKey);
    const std::string value = KeyedValue(line);
    std::vector<std::string> captions;
    // A binary frame tries the length-prefixed form first. "$;A" with LENGTH 3 has no leading
    // digit, so it falls back to three single-character captions.
    bool composed =
        result.Nature == 0 && ReadBinaryCaptions(TrimLeftSpaces(value), length, captions);
    if (!composed) {
        // One character per byte: a text frame, or a binary frame whose captions are single
        // characters written end to end.
        const std::string text = RemoveSpaces(value);
        composed = text.size() == static_cast<std::size_t>(length);
        if (composed)
            for (char character : text) captions.push_back(std::string(1, character));
    }
    if (!composed) return fail(peCompositionLength);
    result.FrameBuilt = true;
    result.Captions = std::move(captions);

    // The frame is stored before "[CHANNELS]" is sought, so a file missing that section still
    // reports FrameBuilt.
    if (!reader.SkipTo([](const std::string& text) { return text == "[CHANNELS]"; }))
        return fail(peNoChannels);
    line = reader.Next();
    int count = 0;
    // A missing key and a bad value both give peNumber.
    if (!HasKey(line, "NUMBER") || !ReadInt(KeyedValue(line), count)) return fail(peNumber);
    if (count < 0 || count > kMaxChannels) return fail(peNumberRange);
    result.CountRead = true;
    result.ChannelCount = count;
    return true;
}

// Channel i's section. Every line is read even after an error; a line that fails leaves its
// field as it was and replaces the error number.
void ReadChannel(TLineReader& reader, int i, TProtocolReadResult& result) {
    // The number in the header is not checked: the i-th "[CHANNEL_" line found fills entry i. Once
    // no header is left, this and every later call set the same error.
    if (!reader.SkipTo([](const std::string& line) { return HasKey(line, "[CHANNEL_"); })) {
        result.Error = peNoChannelHeader;
        return;
    }
    TChannel& channel = result.Channels[static_cast<std::size_t>(i)];
    // A copy of the entry as it was, so an out-of-range pair can be put back.
    const TChannel before = channel;

    // The four lines are taken by position after the header, so a missing line makes the next one
    // be read in its place and fail as well.
    std::string line = reader.Next();
    if (HasKey(line, "NAME")) {
        channel.Name = TrimLeftSpaces(KeyedValue(line));
    } else {
        result.Error = peChannelName;
    }

    line = reader.Next();
    int start = 0;
    if (!HasKey(line, "START") || !ReadInt(KeyedValue(line), start)) {
        // Error is overwritten by each failing line, so the last failure stays, e.g. channel 3
        // with a bad START and a bad FORMAT ends with 303.
        result.Error = ChannelErrorNumber(i, ceStart);
    } else if (start < 1 || start > kMaxFrameBytes) {
        result.Error = ChannelErrorNumber(i, ceStartRange);
    } else {
        channel.Start = start;
    }

    line = reader.Next();
    int length = 0;
    if (!HasKey(line, "LENGTH") || !ReadInt(KeyedValue(line), length)) {
        result.Error = ChannelErrorNumber(i, ceLength);
    } else if (length < 1 || length > kMaxFrameBytes) {
        result.Error = ChannelErrorNumber(i, ceLengthRange);
    } else {
        channel.Length = length;
    }
    // A start and a length that are each in range may still run past the last byte; the pair
    // held before is kept, so no entry ever points outside the tables.
    if (channel.Start + channel.Length - 1 > kMaxFrameBytes) {
        result.Error = ChannelErrorNumber(i, ceBeyondLastByte);
        channel.Start = before.Start;
        channel.Length = before.Length;
    }

    line = reader.Next();
    // The keyword is compared exactly once its leading blanks are cut.
    const int format = HasKey(line, "FORMAT")
                           ? ChannelFormatFromKeyword(TrimLeftSpaces(KeyedValue(line)))
                           : cfNone;
    if (format == cfNone) {
        result.Error = ChannelErrorNumber(i, ceFormat);
    } else {
        channel.Format = format;
    }
}

void AddLine(std::string& text, const std::string& line) {
    text += line;
    text += "\r\n";
}

}  // namespace

std::string ChannelFormatKeyword(int format) {
    for (const TFormatWord& word : kFormatWords)
        if (word.Code == format) return word.Keyword;
    return std::string();
}

int ChannelFormatFromKeyword(const std::string& keyword) {
    for (const TFormatWord& word : kFormatWords)
        if (keyword == word.Keyword) return word.Code;
    return cfNone;
}

// A colour other than the four types gives the character 0.
char ByteTypeLetter(std::uint32_t colour) {
    switch (colour) {
        case kColorConstant:
            return 'C';
        case kColorVariable:
            return 'V';
        case kColorSeparator:
            return 'S';
        case kColorChecksum:
            return 'U';
        default:
            return 0;
    }
}

// On false, colour is left as the caller had it.
bool ByteTypeColour(char letter, std::uint32_t& colour) {
    switch (letter) {
        case 'C':
            colour = kColorConstant;
            return true;
        case 'V':
            colour = kColorVariable;
            return true;
        case 'S':
            colour = kColorSeparator;
            return true;
        case 'U':
            colour = kColorChecksum;
            return true;
        default:
            return false;
    }
}

TProtocolReadResult ParseProtocolFile(const std::string& bytes, const TChannelTable& previous) {
    TProtocolReadResult result;
    // Every field that the file does not give, or gives wrongly, keeps the previous table's value.
    result.Channels = previous;
    TLineReader reader(bytes);
    // After a head error no channel is read and ChannelsToValidate stays 0.
    if (!ReadHead(reader, result)) return result;
    for (int i = 1; i <= result.ChannelCount; ++i) {
        ReadChannel(reader, i, result);
        // Nothing resets Error, so the count stops at the first channel error, e.g. an error in
        // channel 2 of 4 leaves 1.
        if (result.Error == peNone) result.ChannelsToValidate = i;
    }
    return result;
}

std::string FormatComposition(const std::vector<std::string>& captions, bool textNature) {
    std::string value;
    for (const std::string& caption : captions) {
        if (textNature) {
            // Text captions are joined with nothing between them, so a caption of several
            // characters would lengthen the composition past LENGTH; ProtocolWriteFault refuses
            // that.
            value += caption;
        } else {
            // Three characters of the binary editor take at most nine bytes; anything longer is
            // cut at a character boundary so that the length stays one digit.
            std::size_t size = caption.size() < 9 ? caption.size() : 9;
            // Example: a caption whose two-byte character sits at bytes 8 and 9 makes size point
            // at a continuation byte, so it steps back to 8 and drops the character whole.
            while (size < caption.size() && size > 0 &&
                   (static_cast<unsigned char>(caption[size]) & 0xC0) == 0x80)
                --size;
            const std::string kept = caption.substr(0, size);
            // kept.size() is 0 to 9, so one digit character always suffices.
            value += static_cast<char>('0' + kept.size());
            value += kept;
        }
    }
    return value;
}

std::string FormatProtocolFile(const TProtocolWriteInput& input) {
    std::string text;
    AddLine(text, "[PROTOCOLE]");
    AddLine(text, "BAUD_RATE = " + input.BaudRate);
    AddLine(text, std::string("NATURE = ") + (input.TextNature ? "TEXT" : "BIN"));
    AddLine(text, "");
    AddLine(text, "[FRAME]");
    AddLine(text, "LENGTH = " + input.LengthText);
    AddLine(text, "SEPARATOR = " + input.Separator);
    AddLine(text, "TYPE = " + input.Types);
    AddLine(text, "COMPOSITION = " + FormatComposition(input.Captions, input.TextNature));
    AddLine(text, "");
    AddLine(text, "[CHANNELS]");
    // The count is clamped to 0..99, and to 0 with no table, so the loop never indexes past the
    // table.
    int count = input.Channels ? input.ChannelCount : 0;
    if (count < 0) count = 0;
    if (count > kMaxChannels) count = kMaxChannels;
    AddLine(text, "NUMBER = " + std::to_string(count));
    for (int i = 1; i <= count; ++i) {
        // Entry 0 is unused; channels are written from entry 1.
        const TChannel& channel = (*input.Channels)[static_cast<std::size_t>(i)];
        AddLine(text, "");
        AddLine(text, "[CHANNEL_" + std::to_string(i) + "]");
        AddLine(text, "NAME = " + channel.Name);
        AddLine(text, "START = " + std::to_string(channel.Start));
        AddLine(text, "LENGTH = " + std::to_string(channel.Length));
        AddLine(text, "FORMAT = " + ChannelFormatKeyword(channel.Format));
    }
    return text;
}

namespace {

// "6", "6 et 8", "6, 7 et 8".
std::string NumberList(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // For {6, 7, 8}: ", " before 7, and " et " before 8, the last.
        if (i > 0) text += i + 1 == numbers.size() ? " et " : ", ";
        text += std::to_string(numbers[i]);
    }
    return text;
}

std::string Bytes(int count) {
    // Only 1 takes the singular; 0 gives "0 octets".
    return std::to_string(count) + (count == 1 ? " octet" : " octets");
}

std::string ChannelLabel(int i, const TChannel& channel) {
    return "Voie " + std::to_string(i) + " \u00AB " + channel.Name + " \u00BB";
}

}  // namespace

bool IsDefinedChannel(const TChannel& channel) {
    // The sum is checked after both ranges, so it cannot overflow.
    return channel.Start >= 1 && channel.Length >= 1 && channel.Start <= kMaxFrameBytes &&
           channel.Length <= kMaxFrameBytes &&
           channel.Start + channel.Length - 1 <= kMaxFrameBytes &&
           !ChannelFormatKeyword(channel.Format).empty();
}

std::string ProtocolWriteFault(const TProtocolWriteInput& input) {
    bool knownRate = false;
    for (const std::string& item : kProtocolBaudRates)
        knownRate = knownRate || item == input.BaudRate;
    if (!knownRate)
        return "D\u00E9bit : \u00AB " + input.BaudRate +
               " \u00BB n'est pas l'un des d\u00E9bits propos\u00E9s (600, 1200, 4800, 9600, 19200 "
               "ou 115200 bits/s).";

    const int bytes = static_cast<int>(input.Captions.size());
    long long length = -1;
    // LengthText must be an integer equal to the caption count, and Types must give one letter per
    // caption.
    if (!TryReadInteger(input.LengthText, length) || length != bytes ||
        input.Types.size() != input.Captions.size() || bytes > kMaxFrameBytes)
        return "Nombre d'octets : \u00AB " + input.LengthText +
               " \u00BB ne correspond pas aux cases de la trame (" + Bytes(bytes) + ").";

    // The reader keeps the first byte of the separator once its blanks are removed.
    if (input.Separator.size() > 1 || input.Separator == " ")
        return "S\u00E9parateur : il faut un seul caract\u00E8re, autre qu'un espace.";

    std::vector<int> faulty;
    for (int i = 1; i <= bytes; ++i) {
        const std::string& caption = input.Captions[static_cast<std::size_t>(i - 1)];
        // A text frame is read one character per byte, its blanks removed; a binary caption is
        // written after its length, one digit.
        const bool fits =
            input.TextNature ? caption.size() == 1 && caption != " " : caption.size() <= 9;
        if (!fits) faulty.push_back(i);
    }
    if (!faulty.empty()) {
        const bool one = faulty.size() == 1;
        const std::string which = std::string(one ? "Octet " : "Octets ") + NumberList(faulty);
        if (!input.TextNature)
            return which + " : une valeur binaire tient en trois caract\u00E8res au plus.";
        return which +
               " : une trame texte a un seul caract\u00E8re par octet, autre qu'un espace "
               "(repeignez " +
               (one ? "cette case" : "ces cases") + " avec un pinceau de la trame texte).";
    }

    // No table counts as zero channels.
    const int count = input.Channels ? input.ChannelCount : 0;
    if (count < 0 || count > kMaxChannels)
        return "Voies de mesure : " + std::to_string(count) + " voies, pour 99 au plus.";
    for (int i = 1; i <= count; ++i) {
        const TChannel& channel = (*input.Channels)[static_cast<std::size_t>(i)];
        if (!IsDefinedChannel(channel))
            return ChannelLabel(i, channel) + " : d\u00E9but, longueur ou format manquant.";
        const int last = channel.Start + channel.Length - 1;
        if (last > bytes)
            return ChannelLabel(i, channel) + " : elle occupe les octets " +
                   std::to_string(channel.Start) + " \u00E0 " + std::to_string(last) +
                   ", au-del\u00E0 de la trame (" + Bytes(bytes) + ").";
        // Each channel is compared with every earlier one: two ranges overlap when each starts no
        // later than the other ends, e.g. 2..4 and 4..6 share byte 4.
        for (int j = 1; j < i; ++j) {
            const TChannel& other = (*input.Channels)[static_cast<std::size_t>(j)];
            if (channel.Start <= other.Start + other.Length - 1 && other.Start <= last)
                return ChannelLabel(i, channel) + " : ses octets recouvrent ceux de la " +
                       ChannelLabel(j, other) + ".";
        }
    }

    // Whatever the checks above do not name, the reader itself tells.
    const TProtocolReadResult read = ParseProtocolFile(FormatProtocolFile(input), TChannelTable{});
    if (read.Error != peNone)
        return "Le fichier ne se relirait pas : Erreur protocole n\u00B0" +
               std::to_string(read.Error) + ".";
    bool same = read.BaudRateText == input.BaudRate && read.Nature == (input.TextNature ? 1 : 0) &&
                read.Length == bytes && read.Separator == input.Separator &&
                read.Types == input.Types && read.Captions == input.Captions &&
                read.ChannelCount == count;
    for (int i = 1; same && i <= count; ++i) {
        const TChannel& written = (*input.Channels)[static_cast<std::size_t>(i)];
        const TChannel& back = read.Channels[static_cast<std::size_t>(i)];
        // Names are compared after cutting leading blanks, as ReadChannel trims them.
        same = back.Name == TrimLeftSpaces(written.Name) && back.Start == written.Start &&
               back.Length == written.Length && back.Format == written.Format;
    }
    if (!same) return "Le fichier ne se relirait pas tel que la fen\u00EAtre le montre.";
    return std::string();
}
