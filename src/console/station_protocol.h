#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The command link with the station, key or board: link states, line ends, every command the
// program sends (as the exact bytes of one write) and the reading of the link-level answers.
// Nothing else in the program spells a command.

// What a received line means depends on what was last asked. Values are fixed by the
// devices' firmware-facing code and are not consecutive.
enum TLinkState {
    lsWaitHandshake = 0,
    lsWaitIdentity = 1,
    lsWaitVersion = 3,
    lsAcquiring = 5,
    lsPaused = 6,
    lsIdle = 7,
    lsSmsTest = 11,
    lsTestMeasure = 12,
    lsExtSerialTest = 13,
    lsWaitRssi = 14,
    lsIgnore = 15,
};

// Line ends of the station link.
namespace EndString {
inline const std::string kNormal = "%\r\n";  // handshake over USB, idle, recording, answers
inline const std::string kLineFeed = "\n";   // version answer, SMS test trace
inline const std::string kPercent = "%";     // identity answer, external-data test
}  // namespace EndString

namespace StationCommand {

// Fixed commands.
std::string HandshakeUsb();        // "$#%"
std::string HandshakeBluetooth();  // "$#%\r\n"
std::string BackToCommandLink();   // "$#%" after a rocket recording
std::string VersionRequest();      // "$V?%\r\n"
std::string IdentityRequest();     // "$I?%\r\n"
std::string ModeBallon();          // "$MPAK%\r\n"
std::string ModeFusee();           // "$MCON%\r\n"
std::string ModePludo2();          // "$MMOB%\r\n"
// The mode command of a project type; empty for a type without one.
std::string ModeForProjectType(const std::string& projectType);
std::string Quit();                     // "$Q%"
std::string RssiRequest();              // "$L%\r\n"
std::string StartStream();              // "$X%"
std::string TestMeasureBalloon();       // "$D?%"
std::string TestMeasureRocket();        // "$D?%\r\n"
std::string ExtSerialTestOn();          // "$XSM1%\r\n"
std::string ExtSerialTestOff();         // "$XSM0%\r\n"
std::string ExtSerialForward(bool on);  // "$XS1%\r\n" / "$XS0%\r\n"
std::string SdRecording(bool on);       // "$SD1%\r\n" / "$SD0%\r\n"
std::string SmsTest();                  // "$GSMT%\r\n"

// Commands with fields.
// "$SDN=" + name + "%\r\n": the project name without "%", "$", CR, LF, cut to at most 8 bytes
// between two UTF-8 characters, then padded with "_" to 8 bytes.
std::string SdFileName(const std::string& projectName);
// "$P" + period text with "0" in front up to 5 characters (longer sent whole) + "%\r\n".
std::string MeasurePeriod(const std::string& periodText);
// "$DCN" + ("," + name) for channels 1 to 8 + "%\r\n"; "%", "$", ",", CR and LF are left out of
// the names.
std::string ChannelNames(const std::array<std::string, 8>& names);
// "$C" + count in decimal + "%", with CR LF or not depending on the sender.
std::string ChannelCount(int count, bool withCrLf);

// One entry of the radio channel table: 4 ASCII digits and the 3-byte synthesiser word.
struct TRadioChannelEntry {
    std::string code;        // e.g. "9450"
    unsigned long word = 0;  // sent most significant byte first, 3 bytes
};
// "$F&" + three 7-byte entries + "%\r\n" (27 bytes).
std::string RadioChannelTable(const std::array<TRadioChannelEntry, 3>& entries);
// "$F=" + 4-character channel code + "%\r\n".
std::string RadioChannelChoice(const std::string& code);

// "$GSMPIN" + pin as typed + "%\r\n".
std::string SimPin(const std::string& pin);
// "$GSMPD=" + date (10 chars) + "@" + first 5 chars of time + "R=" + period seconds with "0"s
// up to 5 digits + "N=" + count with "0"s up to 3 + "A=1"/"A=0" + "%\r\n". Longer numbers are
// sent whole.
std::string GsmSchedule(const std::string& date, const std::string& time, long periodSeconds,
                        int messageCount, bool altitudeMessages);
// The same with the message count as the user typed it, which is sent as it is after the "0"s
// ("02" gives "N=002", "0002" gives "N=0002").
std::string GsmSchedule(const std::string& date, const std::string& time, long periodSeconds,
                        const std::string& messageCountText, bool altitudeMessages);
// "$GSMS" + count as 2 digits + "%\r\n".
std::string PhoneCount(int count);
// "$GSMF" + for each (number, holder): number padded with "x" to 12, holder padded with blanks
// to 22 (longer values sent whole) + "%\r\n".
std::string PhoneBook(const std::vector<std::pair<std::string, std::string>>& phones);

}  // namespace StationCommand

// Reading received lines. A line's kind is its second byte; the first is never looked at.
// 0 when the line is shorter than two bytes.
char LineKind(const std::string& line);
bool IsHandshakeAnswer(const std::string& line);
// "v" + what follows the first lower-case "v", cut to 5 characters in all ("v" when none).
std::string VersionText(const std::string& line);

struct TIdentityAnswer {
    char kind;               // 'S' station, 'K' key, 'B' board
    std::string identifier;  // characters 3 to 10, fewer when the line is shorter
};
// Empty when the second byte is none of 'S', 'K', 'B'.
std::optional<TIdentityAnswer> ParseIdentityAnswer(const std::string& line);

// Characters 3 to 5 of a signal-strength answer (dBm digits, no minus sign); fewer when the line
// is shorter.
std::string RssiDigits(const std::string& line);
// The caption of a signal-strength answer line: "-" + its digits without leading zeros + "dBm"
// ("$L088" gives "-88dBm", "$L000" gives "-dBm").
std::string RssiText(const std::string& line);
