/*
 * Builds each command as the exact bytes of one write: "$", a code with its fields, "%", and CR LF
 * unless the command goes without it. Fields first lose the characters that would end a command
 * early, then are cut or padded to the widths the station expects. The second half reads
 * link-level answers by position: the second byte gives the kind and fixed offsets give the
 * fields, and a short line yields fewer characters instead of an error.
 */
#include "console/station_protocol.h"

#include "workspace/text_helpers.h"

namespace {

const std::string kCrLf = "\r\n";

// "$" + code and fields + "%", then CR LF when the command takes it.
std::string Framed(const std::string& body, bool withCrLf = true) {
    std::string command = "$" + body + "%";
    if (withCrLf) command += kCrLf;
    return command;
}

// Filler characters added on the right up to width; never shortens.
std::string PadRight(const std::string& text, std::size_t width, char filler) {
    // A longer text is returned whole, so a command grows rather than having a field cut.
    if (text.size() >= width) return text;
    return text + std::string(width - text.size(), filler);
}

// The longest start of a UTF-8 text that holds at most maxBytes bytes and ends between two
// characters, never inside one.
std::string Utf8Prefix(const std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // end starts at the first byte left out and steps back over continuation bytes to the start of
    // the character cut in two; a text made only of continuation bytes up to there gives an empty
    // result.
    std::size_t end = maxBytes;
    // A continuation byte (10xxxxxx) belongs to the character begun before it.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

namespace StationCommand {

// Over USB the handshake has no CR LF and over Bluetooth it has one; HandshakeUsb and
// BackToCommandLink give the same bytes.
std::string HandshakeUsb() {
    return Framed("#", false);
}

std::string HandshakeBluetooth() {
    return Framed("#");
}

std::string BackToCommandLink() {
    return Framed("#", false);
}

std::string VersionRequest() {
    return Framed("V?");
}

std::string IdentityRequest() {
    return Framed("I?");
}

std::string ModeBallon() {
    return Framed("MPAK");
}

std::string ModeFusee() {
    return Framed("MCON");
}

std::string ModePludo2() {
    return Framed("MMOB");
}

// Matching is exact and case-sensitive; any other type, an empty one included, returns an empty
// string, that is, a write of no bytes.
std::string ModeForProjectType(const std::string& projectType) {
    if (projectType == "Ballon") return ModeBallon();
    if (projectType == "Fusee") return ModeFusee();
    if (projectType == "Pludo2") return ModePludo2();
    return {};
}

std::string Quit() {
    return Framed("Q", false);
}

std::string RssiRequest() {
    return Framed("L");
}

std::string StartStream() {
    return Framed("X", false);
}

// The balloon and rocket test measures differ only by the CR LF.
std::string TestMeasureBalloon() {
    return Framed("D?", false);
}

std::string TestMeasureRocket() {
    return Framed("D?");
}

std::string ExtSerialTestOn() {
    return Framed("XSM1");
}

std::string ExtSerialTestOff() {
    return Framed("XSM0");
}

std::string ExtSerialForward(bool on) {
    return Framed(on ? "XS1" : "XS0");
}

std::string SdRecording(bool on) {
    return Framed(on ? "SD1" : "SD0");
}

std::string SmsTest() {
    return Framed("GSMT");
}

std::string SdFileName(const std::string& projectName) {
    // Breakers go first, then the cut, then the padding, so the 8 bytes hold only name: "Ballonné"
    // is 9 bytes, byte index 8 is the second byte of "é", so the cut keeps "Ballonn" and the
    // command is "$SDN=Ballonn_%\r\n".
    return Framed("SDN=" + PadRight(Utf8Prefix(RemoveCommandBreakers(projectName), 8), 8, '_'));
}

std::string MeasurePeriod(const std::string& periodText) {
    // A period of "500" goes out as "$P00500%\r\n".
    return Framed("P" + PadLeftZeros(periodText, 5));
}

std::string ChannelNames(const std::array<std::string, 8>& names) {
    std::string body = "DCN";
    // A name read from a file may hold what would end the command or shift its fields.
    for (const std::string& name : names) body += "," + RemoveCommandBreakers(name, ",");
    return Framed(body);
}

std::string ChannelCount(int count, bool withCrLf) {
    return Framed("C" + std::to_string(count), withCrLf);
}

std::string RadioChannelTable(const std::array<TRadioChannelEntry, 3>& entries) {
    // Each entry is its code followed by the low three bytes of word, highest first, and bits
    // above the 24th are dropped: word 0x0A1B2C gives bytes 0x0A, 0x1B, 0x2C.
    std::string body = "F&";
    for (const TRadioChannelEntry& entry : entries) {
        body += entry.code;
        body += static_cast<char>((entry.word >> 16) & 0xFF);
        body += static_cast<char>((entry.word >> 8) & 0xFF);
        body += static_cast<char>(entry.word & 0xFF);
    }
    return Framed(body);
}

std::string RadioChannelChoice(const std::string& code) {
    return Framed("F=" + code);
}

std::string SimPin(const std::string& pin) {
    return Framed("GSMPIN" + pin);
}

std::string GsmSchedule(const std::string& date, const std::string& time, long periodSeconds,
                        int messageCount, bool altitudeMessages) {
    // The count becomes decimal text and goes through the text overload, so both overloads share
    // one layout.
    return GsmSchedule(date, time, periodSeconds, std::to_string(messageCount), altitudeMessages);
}

std::string GsmSchedule(const std::string& date, const std::string& time, long periodSeconds,
                        const std::string& messageCountText, bool altitudeMessages) {
    // time.substr(0, 5) keeps "hh:mm" of a "hh:mm:ss" time; with a period of 3600 seconds, count 2
    // and altitude messages on, the command ends "R=03600N=002A=1%\r\n".
    return Framed("GSMPD=" + date + "@" + time.substr(0, 5) +
                  "R=" + PadLeftZeros(std::to_string(periodSeconds), 5) +
                  "N=" + PadLeftZeros(messageCountText, 3) + (altitudeMessages ? "A=1" : "A=0"));
}

std::string PhoneCount(int count) {
    return Framed("GSMS" + PadLeftZeros(std::to_string(count), 2));
}

std::string PhoneBook(const std::vector<std::pair<std::string, std::string>>& phones) {
    std::string body = "GSMF";
    for (const auto& [number, holder] : phones) {
        // Numbers are filled with "x" and holders with blanks, so each pair takes 34 bytes when
        // neither value exceeds its width.
        body += PadRight(number, 12, 'x');
        body += PadRightSpaces(holder, 22);
    }
    return Framed(body);
}

}  // namespace StationCommand

char LineKind(const std::string& line) {
    // An empty or one-byte line gives '\0', which matches no kind tested below.
    return line.size() < 2 ? '\0' : line[1];
}

bool IsHandshakeAnswer(const std::string& line) {
    return LineKind(line) == '#';
}

std::string VersionText(const std::string& line) {
    // The "v" that TextAfter leaves out is put back in front before the cut, so a line ending
    // "v2.05a" gives "v2.05".
    return ("v" + TextAfter("v", line)).substr(0, 5);
}

std::optional<TIdentityAnswer> ParseIdentityAnswer(const std::string& line) {
    const char kind = LineKind(line);
    if (kind != 'S' && kind != 'K' && kind != 'B') return std::nullopt;
    // The kind test already proves at least two bytes, so position 2 is within the line or at its
    // end, and substr(2, 8) takes characters 3 to 10.
    return TIdentityAnswer{kind, line.substr(2, 8)};
}

std::string RssiDigits(const std::string& line) {
    // The test keeps a line shorter than two bytes from throwing in substr; at exactly two bytes
    // it gives the same empty text substr would.
    return line.size() <= 2 ? std::string() : line.substr(2, 3);
}

std::string RssiText(const std::string& line) {
    return "-" + StripLeadingZeros(RssiDigits(line)) + "dBm";
}
