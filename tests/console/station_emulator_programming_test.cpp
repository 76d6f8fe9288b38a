// The emulator's side of board programming: what its log tells of each programming command, the
// PIN kept out of it, and the modem trace of the text-message test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "console/station_protocol.h"
#include "station_sim/station_emulator.h"

namespace {

using namespace std::string_literals;

// The program's end of the line, opened raw.
class RawLine {
public:
    // O_NONBLOCK makes reads return at once, and O_NOCTTY keeps the pty from becoming a
    // controlling terminal. A failed open leaves -1, which Open reports.
    explicit RawLine(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
    ~RawLine() { ::close(fd_); }
    bool Open() const { return fd_ >= 0; }
    void Write(const std::string& bytes) {
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // The read always lasts the whole period, polling 20 ms at a time, so it also works as a pause
    // that gives the emulator time to handle what was written.
    std::string ReadFor(int milliseconds) {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            pollfd fds{fd_, POLLIN, 0};
            if (::poll(&fds, 1, 20) <= 0) continue;
            char buffer[256];
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

private:
    int fd_;
};

// The six programming commands are logged in the order sent, and "$V?%" is not logged. The PIN is
// shown only by its digit count, and its digits become as many '*'.
TEST(EmulatorProgramming, LogsEveryProgrammingCommandWithWhatItCarriesAndMasksThePin) {
    StationEmulator board(DeviceKind::Board, "BRD-0001");
    RawLine line(board.SlavePath());
    ASSERT_TRUE(line.Open());
    // A table word holding the byte "%" must not cut the command.
    const std::string table = StationCommand::RadioChannelTable(
        {{{"9450", 0xD95CCD}, {"9525", 0x25619A}, {"9600", 0xD96666}}});
    const std::vector<std::string> sent = {table,
                                           "$F=9450%\r\n",
                                           "$GSMPD=12/05/2019@10:05R=05400N=002A=0%\r\n",
                                           "$GSMS01%\r\n",
                                           "$GSMF0612345678xxMarie                 %\r\n",
                                           "$GSMPIN1234%\r\n",
                                           "$V?%\r\n"};
    for (const std::string& command : sent) line.Write(command);
    // The bytes read are dropped; the call only waits until the emulator has handled the commands.
    line.ReadFor(200);

    const auto log = board.ProgrammingLog();
    std::vector<std::string> meanings;
    for (const auto& entry : log) meanings.push_back(entry.meaning);
    EXPECT_EQ(meanings, (std::vector<std::string>{
                            "radio table 9450=D95CCD 9525=25619A 9600=D96666", "radio channel 9450",
                            "GSM schedule 12/05/2019@10:05R=05400N=002A=0", "phone count 01",
                            "phone book, 1 records [0612345678xx|Marie                 ]",
                            "SIM PIN of 4 digits"}));
    ASSERT_EQ(log.size(), 6u);
    // The raw command is stored masked and without its CR LF. It is the sixth entry, index 5.
    EXPECT_EQ(log[5].command, "$GSMPIN****%");
    EXPECT_EQ(MaskSecrets("$GSMPIN1234%\r\n"), "$GSMPIN****%\r\n");
    EXPECT_EQ(MaskSecrets("$F=9450%\r\n"), "$F=9450%\r\n");
}

// Each setting command is logged with its value as the emulator reads it. "10" becomes the
// five-digit "00010" and "Vol" is padded with '_' to eight bytes. Commands with an empty meaning
// are sent but must not appear in the log.
TEST(EmulatorProgramming, LogsTheMeasureSettingsOfEachWindow) {
    StationEmulator board(DeviceKind::Board, "BRD-0001");
    RawLine line(board.SlavePath());
    ASSERT_TRUE(line.Open());
    const std::array<std::string, 8> names = {"T1", "T2", "", "", "", "", "", "H"};
    const std::vector<std::pair<std::string, std::string>> cases = {
        {StationCommand::ModeBallon(), "mode Ballon"},
        {StationCommand::ModeFusee(), "mode Fusee"},
        {StationCommand::ModePludo2(), "mode Pludo2"},
        {StationCommand::SdRecording(true), "SD recording on"},
        {StationCommand::SdRecording(false), "SD recording off"},
        {StationCommand::SdFileName("Vol"), "SD file name Vol_____"},
        {StationCommand::ExtSerialForward(true), "external data forwarding on"},
        {StationCommand::ExtSerialForward(false), "external data forwarding off"},
        {StationCommand::MeasurePeriod("10"), "measure period 00010"},
        {StationCommand::ChannelNames(names), "channel names ,T1,T2,,,,,,H"},
        {StationCommand::ChannelCount(6, true), "channel count 6"},
        {StationCommand::ChannelCount(3, false), "channel count 3"},
        // Not programming: asked, answered, never logged.
        {StationCommand::RssiRequest(), ""},
        {StationCommand::TestMeasureBalloon(), ""}};
    std::vector<std::string> expected;
    for (const auto& [command, meaning] : cases) {
        line.Write(command);
        if (!meaning.empty()) expected.push_back(meaning);
    }
    line.ReadFor(200);

    std::vector<std::string> meanings;
    for (const auto& entry : board.ProgrammingLog()) meanings.push_back(entry.meaning);
    EXPECT_EQ(meanings, expected);
}

TEST(EmulatorProgramming, SmsTestIsAnsweredWithTheModemTraceLineByLine) {
    StationEmulator board(DeviceKind::Board, "BRD-0001");
    RawLine line(board.SlavePath());
    ASSERT_TRUE(line.Open());
    board.SetSmsTestTrace({"AT+CPIN?", "+CPIN: READY"});
    line.Write(StationCommand::SmsTest());
    // Each trace line comes back ended by a single "\n".
    EXPECT_EQ(line.ReadFor(300), "AT+CPIN?\n+CPIN: READY\n");
}

}  // namespace
