// The station emulator that the link tests talk to: its answers, its record of commands and its
// faults, seen from the program's end of the line (a raw open of the pty, or the program's own
// serial port).
#include "station_sim/station_emulator.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/station_protocol.h"
#include "serial/serial_port.h"
#include "support/wait_until.h"

namespace {

using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

// The bound on every wait in this file. A test fails only once a wait runs past it.
constexpr int kTimeoutMs = 5000;

// A command the emulator is told to answer with a marker: what arrives before the marker was
// sent before it, so "nothing else came" is a plain comparison instead of a wait.
const std::string kProbe = "$PROBE%";
// BeforeProbe looks for this marker at the end of what has been read.
const std::string kProbeAnswer = "<probe>";

// The program's end of the line, opened raw without the serial component.
class LineEnd {
public:
    explicit LineEnd(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
        // Throwing here makes a Bench fail at construction when the pty cannot be opened.
        if (fd_ < 0) throw std::runtime_error("cannot open " + path);
    }
    ~LineEnd() { ::close(fd_); }
    LineEnd(const LineEnd&) = delete;
    LineEnd& operator=(const LineEnd&) = delete;

    void Write(const std::string& bytes) {
        std::size_t done = 0;
        // The descriptor is non-blocking, so a write may take only part of the bytes. The loop
        // retries right away on EAGAIN or EINTR until all of them are written.
        while (done < bytes.size()) {
            const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno != EAGAIN && errno != EINTR) {
                throw std::runtime_error("write failed");
            }
            if (written > 0) done += static_cast<std::size_t>(written);
        }
    }

    // Reads until `done` holds for what has come (or the line fails, or kTimeoutMs passes).
    std::string ReadUntil(const std::function<bool(const std::string&)>& done) {
        // The deadline is set once, so the whole call is bounded by kTimeoutMs however many chunks
        // arrive. Each poll waits only for the time left.
        const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
        while (!done(got_)) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) break;
            pollfd fds{fd_, POLLIN, 0};
            if (::poll(&fds, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[256];
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            // A read of 0, or a failure other than EAGAIN or EINTR, is taken as the far end gone.
            // It stops the read and is remembered for HangsUp.
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
                hung_up_ = true;
                break;
            }
            if (got > 0) got_.append(buffer, static_cast<std::size_t>(got));
        }
        // Everything read so far is returned, including bytes that came in the same chunk after
        // `done` first held, and the buffer starts empty for the next call.
        std::string result;
        result.swap(got_);
        return result;
    }
    std::string ReadCount(std::size_t count) {
        // Reads come in chunks of up to 256 bytes, so the result can be longer than count.
        return ReadUntil([count](const std::string& got) { return got.size() >= count; });
    }

    // Sends the probe and returns what came before its answer.
    std::string BeforeProbe() {
        Write(kProbe);
        // The emulator answers in order, so everything before the marker was sent before it.
        const std::string got = ReadUntil([](const std::string& text) {
            return text.size() >= kProbeAnswer.size() &&
                   text.compare(text.size() - kProbeAnswer.size(), std::string::npos,
                                kProbeAnswer) == 0;
        });
        EXPECT_TRUE(got.ends_with(kProbeAnswer)) << "probe not answered; got: " << got;
        // The min keeps the subtraction from wrapping when fewer bytes than the marker came.
        return got.substr(0, got.size() - std::min(got.size(), kProbeAnswer.size()));
    }

    // Reads until the line fails, as a read does once the far end is gone.
    bool HangsUp() {
        // hung_up_ is set inside ReadUntil, so the predicate ends the loop once the line fails. If
        // the line stays open, the result is false after kTimeoutMs.
        ReadUntil([this](const std::string&) { return hung_up_; });
        return hung_up_;
    }

private:
    int fd_;
    std::string got_;
    bool hung_up_ = false;
};

// An emulator that also answers the probe.
struct Bench {
    explicit Bench(char kind = 'S', std::string identifier = "12345678")
        : emulator(kind, std::move(identifier)), line(emulator.SlavePath()) {
        // The probe answer is set before any test writes, so every Bench can use BeforeProbe.
        emulator.SetAnswer("PROBE", kProbeAnswer);
    }
    StationEmulator emulator;
    LineEnd line;
};

std::vector<std::string> BytesOf(const std::vector<ReceivedCommand>& commands) {
    std::vector<std::string> bytes;
    for (const ReceivedCommand& command : commands) bytes.push_back(command.bytes);
    return bytes;
}

TEST(StationEmulatorTest, AnswersEachLinkRequestWithItsLineAndNothingMore) {
    struct Case {
        const char* request;
        std::string answer;
    };
    // The handshake is answered with or without CR LF. The version answer ends with "\n" only, and
    // the identity answer has no line end.
    const std::vector<Case> cases = {
        {"$#%", "$#OK%\r\n"},
        {"$#%\r\n", "$#OK%\r\n"},
        {"$V?%\r\n", "$VZobalu station v1.23\n"},
        {"$I?%\r\n", "$S12345678%"},
        {"$L%\r\n", "$L088%\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        Bench bench;
        bench.line.Write(c.request);
        EXPECT_EQ(bench.line.BeforeProbe(), c.answer);
    }
}

TEST(StationEmulatorTest, IdentityAnswerCarriesTheKindByteAndTheIdentifier) {
    struct Case {
        char kind;
        const char* identifier;
        std::string answer;
    };
    // The identity is '$', the kind byte, the identifier and '%', for any kind byte (lower case
    // included) and any identifier length.
    const std::vector<Case> cases = {
        {'S', "12345678", "$S12345678%"}, {'K', "87654321", "$K87654321%"},
        {'B', "ABCD-EFG", "$BABCD-EFG%"}, {'s', "12345678", "$s12345678%"},
        {'Z', "1234", "$Z1234%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Bench bench(c.kind, c.identifier);
        bench.line.Write("$I?%\r\n");
        EXPECT_EQ(bench.line.BeforeProbe(), c.answer);
    }
}

TEST(StationEmulatorTest, DeviceKindsHaveTheirIdentityLetters) {
    EXPECT_EQ(IdentityLetter(DeviceKind::Station), 'S');
    EXPECT_EQ(IdentityLetter(DeviceKind::Key), 'K');
    EXPECT_EQ(IdentityLetter(DeviceKind::Board), 'B');

    StationEmulator key(DeviceKind::Key, "87654321");
    key.SetAnswer("PROBE", kProbeAnswer);
    LineEnd line(key.SlavePath());
    // Two requests in one write get their answers back to back, in order.
    line.Write("$I?%\r\n$V?%\r\n");
    EXPECT_EQ(line.BeforeProbe(), "$K87654321%$VZobalu key v1.23\n");
}

TEST(StationEmulatorTest, ChangedSettingsChangeTheAnswers) {
    struct Case {
        const char* what;
        std::function<void(StationEmulator&)> set;
        const char* request;
        std::string answer;
    };
    // SetAnswer is keyed by the text between '$' and '%': "D?" for "$D?%". A canned answer for "#"
    // takes the place of the built-in handshake answer.
    const std::vector<Case> cases = {
        {"firmware text", [](StationEmulator& e) { e.SetVersionText("Carte v2.0 beta"); },
         "$V?%\r\n", "$VCarte v2.0 beta\n"},
        {"signal digits", [](StationEmulator& e) { e.SetRssi("105"); }, "$L%\r\n", "$L105%\r\n"},
        {"short identity line", [](StationEmulator& e) { e.SetIdentityLine("$S1234%"); },
         "$I?%\r\n", "$S1234%"},
        {"identity line without its end", [](StationEmulator& e) { e.SetIdentityLine("$B1"); },
         "$I?%\r\n", "$B1"},
        {"a canned answer", [](StationEmulator& e) { e.SetAnswer("D?", "#D1;2;3%\r\n"); }, "$D?%",
         "#D1;2;3%\r\n"},
        {"a canned answer replaces a built-in one",
         [](StationEmulator& e) { e.SetAnswer("#", "$#%\r\n"); }, "$#%", "$#%\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bench bench;
        c.set(bench.emulator);
        bench.line.Write(c.request);
        EXPECT_EQ(bench.line.BeforeProbe(), c.answer);
    }
}

// Each command is recorded on its own although all come in one write, and the probe is recorded
// too. ReceivedBytes is the raw stream.
TEST(StationEmulatorTest, CommandsWithoutAnAnswerAreOnlyRecorded) {
    const std::vector<std::string> commands = {
        "$MPAK%\r\n",   "$MCON%\r\n", "$MMOB%\r\n", "$F=9450%\r\n", "$SDN=Test____%\r\n",
        "$GSMS00%\r\n", "$GSMF%\r\n", "$X%",        "$SD1%\r\n",    "$Q%",
    };
    Bench bench;
    std::string all;
    for (const std::string& command : commands) all += command;
    bench.line.Write(all);

    EXPECT_EQ(bench.line.BeforeProbe(), "");
    std::vector<std::string> expected = commands;
    expected.push_back(kProbe);
    EXPECT_EQ(BytesOf(bench.emulator.Commands()), expected);
    EXPECT_EQ(bench.emulator.ReceivedBytes(), all + kProbe);
}

TEST(StationEmulatorTest, RecordsEachCommandWithItsCrLfAndTheTimeItArrived) {
    // The middle word holds the byte "%": the table still ends at its 25th byte.
    const std::string table =
        "$F&9450\xD9\x5C\xCD"
        "9525\xD9\x25\x9A"
        "9600\xD9\x66\x66"
        "%\r\n"s;
    // 27 bytes: "$F&", three words of 4 digits plus 3 bytes (21 in all), then "%\r\n".
    ASSERT_EQ(table.size(), 27u);
    Bench bench;
    const auto before = Clock::now();

    bench.line.Write("$MPAK%\r\n$#%" + table);
    // Waiting for the table makes sure the emulator has read it before later writes, which fixes
    // the order the timestamps are checked in.
    ASSERT_TRUE(bench.emulator.WaitForCommand(table, kTimeoutMs));
    // A CR LF that comes in a later write still belongs to the command before it.
    bench.line.Write("$MCON%");
    // "$MCON%" is first recorded without its line end. The CR LF written next joins that same
    // record.
    ASSERT_TRUE(bench.emulator.WaitForCommand("$MCON%", kTimeoutMs));
    bench.line.Write("\r\n$L%\r\n");
    ASSERT_TRUE(bench.emulator.WaitForCommand("$L%\r\n", kTimeoutMs));
    const auto after = Clock::now();

    const auto commands = bench.emulator.Commands();
    EXPECT_EQ(BytesOf(commands),
              (std::vector<std::string>{"$MPAK%\r\n", "$#%", table, "$MCON%\r\n", "$L%\r\n"}));
    // Each timestamp falls between the two clock readings and none is earlier than the one before
    // it.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(commands[i].at, before);
        EXPECT_LE(commands[i].at, after);
        if (i > 0) {
            EXPECT_GE(commands[i].at, commands[i - 1].at);
        }
    }
    // With 0 ms, WaitForCommand checks only the present records. The record now ends in CR LF, so
    // its bare form no longer matches.
    EXPECT_TRUE(bench.emulator.WaitForCommand("$MCON%\r\n", 0));
    EXPECT_FALSE(bench.emulator.WaitForCommand("$MCON%", 0));
    // Only the handshake and signal requests of this batch have answers.
    EXPECT_EQ(bench.line.BeforeProbe(), "$#OK%\r\n$L088%\r\n");
}

TEST(StationEmulatorTest, ClearedCommandsAreForgottenButTheRawBytesAreKept) {
    Bench bench;
    bench.line.Write("$MPAK%\r\n");
    ASSERT_TRUE(bench.emulator.WaitForCommand("$MPAK%\r\n", kTimeoutMs));
    // Clearing drops the recorded commands; the raw byte record still holds the bytes that came
    // before.
    bench.emulator.ClearCommands();
    bench.line.Write("$X%");
    ASSERT_TRUE(bench.emulator.WaitForCommand("$X%", kTimeoutMs));

    EXPECT_EQ(BytesOf(bench.emulator.Commands()), std::vector<std::string>{"$X%"});
    EXPECT_EQ(bench.emulator.ReceivedBytes(), "$MPAK%\r\n$X%");
}

TEST(StationEmulatorTest, SilentEmulatorRecordsButAnswersNothingUntilResumed) {
    Bench bench;
    bench.emulator.GoSilent();
    bench.line.Write("$#%$V?%\r\n");
    ASSERT_TRUE(bench.emulator.WaitForCommand("$V?%\r\n", kTimeoutMs));
    // The two requests that arrived while silent stay unanswered after Resume, so nothing comes
    // before the probe.
    bench.emulator.Resume();

    EXPECT_EQ(bench.line.BeforeProbe(), "");
    bench.line.Write("$L%\r\n");
    EXPECT_EQ(bench.line.BeforeProbe(), "$L088%\r\n");
    EXPECT_EQ(BytesOf(bench.emulator.Commands()),
              (std::vector<std::string>{"$#%", "$V?%\r\n", kProbe, "$L%\r\n", kProbe}));
}

TEST(StationEmulatorTest, CutAnswerSendsItsFirstHalfOnlyAndTheNextAnswerWhole) {
    struct Case {
        const char* request;
        std::string half;
    };
    // The half is the answer's length halved, rounded down. "$#OK%\r\n" (7 bytes) gives 3,
    // "$S12345678%" (11) gives 5 and "$L088%\r\n" (8) gives 4.
    const std::vector<Case> cases = {
        {"$#%", "$#O"},
        {"$I?%\r\n", "$S123"},
        {"$L%\r\n", "$L08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        Bench bench;
        bench.emulator.CutNextAnswer();
        bench.line.Write(std::string(c.request) + "$L%\r\n");
        EXPECT_EQ(bench.line.BeforeProbe(), c.half + "$L088%\r\n");
    }
}

TEST(StationEmulatorTest, GarbageArrivesAsThatManyBytesAndAnswersGoOn) {
    Bench bench;
    bench.emulator.SendGarbage(300);
    // WaitAllSent holds until the emulator's end has pushed all 300 bytes, so the read below has
    // them all to take.
    ASSERT_TRUE(bench.emulator.Peer().WaitAllSent(kTimeoutMs));
    const std::string first = bench.line.ReadCount(300);
    EXPECT_EQ(first.size(), 300u);
    bench.emulator.SendGarbage(300);
    ASSERT_TRUE(bench.emulator.Peer().WaitAllSent(kTimeoutMs));
    const std::string second = bench.line.ReadCount(300);
    EXPECT_EQ(second.size(), 300u);
    // Two bursts differ, and after them the handshake is still answered normally.
    EXPECT_NE(first, second);

    bench.line.Write("$#%");
    EXPECT_EQ(bench.line.BeforeProbe(), "$#OK%\r\n");
}

TEST(StationEmulatorTest, UnpluggedEmulatorHangsUpTheLine) {
    Bench bench;
    bench.line.Write("$#%");
    EXPECT_EQ(bench.line.BeforeProbe(), "$#OK%\r\n");

    bench.emulator.Unplug();

    EXPECT_TRUE(bench.emulator.Peer().Unplugged());
    // Once unplugged, a read at the raw end fails, as it does when the far end is gone.
    EXPECT_TRUE(bench.line.HangsUp());
}

// The conversation of a connection, read by the program's serial component with the line ends
// it sets at each step, and understood by the program's own answer readers.
TEST(StationEmulatorTest, SerialPortReadsHandshakeVersionIdentityAndSignalAsTheProgramDoes) {
    struct Case {
        char kind;
        const char* identifier;
    };
    for (const Case& c :
         std::vector<Case>{{'S', "12345678"}, {'K', "87654321"}, {'B', "B0B0B0B0"}}) {
        SCOPED_TRACE(c.kind);
        StationEmulator emulator(c.kind, c.identifier);
        TSerialPort port;
        port.SetDevice(emulator.SlavePath());
        std::vector<std::string> lines;
        port.SetOnRxData([&lines](TSerialPort* sender) {
            const std::string line = sender->ReadData();
            if (!line.empty()) lines.push_back(line);
        });
        // The end string is set before each request because answers end differently: the handshake
        // with the normal end, the version with "\n" and the identity with '%'. On timeout, "(no
        // line)" lets the parse below fail visibly.
        const auto ask = [&](const std::string& endString, const std::string& command) {
            port.SetEndString(endString);
            const std::size_t before = lines.size();
            port.WriteData(command);
            EXPECT_TRUE(WaitUntil([&] { return lines.size() > before; }, kTimeoutMs));
            return lines.size() > before ? lines.back() : std::string("(no line)");
        };
        port.SetEndString(EndString::kNormal);
        port.Open();

        EXPECT_TRUE(IsHandshakeAnswer(ask(EndString::kNormal, StationCommand::HandshakeUsb())));
        EXPECT_EQ(VersionText(ask(EndString::kLineFeed, StationCommand::VersionRequest())),
                  "v1.23");
        const auto identity =
            ParseIdentityAnswer(ask(EndString::kPercent, StationCommand::IdentityRequest()));
        ASSERT_TRUE(identity.has_value());
        EXPECT_EQ(identity->kind, c.kind);
        EXPECT_EQ(identity->identifier, c.identifier);
        // The emulator's signal digits "088" read as "-88dBm".
        EXPECT_EQ(RssiText(ask(EndString::kNormal, StationCommand::RssiRequest())), "-88dBm");
        port.WriteData(StationCommand::ModeBallon());
        EXPECT_TRUE(emulator.WaitForCommand("$MPAK%\r\n", kTimeoutMs));
        port.Close();

        // The commands are recorded exactly as the port sent them. The handshake carries no CR LF
        // and the others do.
        EXPECT_EQ(
            BytesOf(emulator.Commands()),
            (std::vector<std::string>{"$#%", "$V?%\r\n", "$I?%\r\n", "$L%\r\n", "$MPAK%\r\n"}));
    }
}

}  // namespace

// ---- mission stream

// Whether position p (from 1) of line holds c.
bool At(const std::string& line, std::size_t p, char c) {
    // Positions count from 1. A line shorter than p gives false, so callers need no separate
    // length check.
    return line.size() >= p && line[p - 1] == c;
}
// An empty text is not all digits.
bool AllDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The layouts the program reads, checked position by position.
bool IsGoodMeasureLine(const std::string& line) {
    // 53 bytes: 'M' at 2, six time digits at 3-8, then for k = 0..7 a ';' at 9 + 5k followed by
    // four digits. Three RSSI digits sit at 51-53, and 49-50 are not checked.
    if (line.size() != 53 || !At(line, 2, 'M') || !AllDigits(line.substr(2, 6))) return false;
    for (std::size_t k = 0; k < 8; ++k) {
        if (!At(line, 9 + 5 * k, ';') || !AllDigits(line.substr(9 + 5 * k, 4))) return false;
    }
    return AllDigits(line.substr(50, 3));
}
bool IsGoodGpsLine(const std::string& line) {
    // 54 bytes: the 49-byte layout with digits at 10-15 and 42-46, 'N' or 'S' at 27 and 'E' or 'W'
    // at 40. It adds a flight state at 50 from "_!*+"; 51-54 are not checked.
    return line.size() == 54 && At(line, 2, 'G') && At(line, 9, ';') && At(line, 16, ';') &&
           At(line, 28, ';') && At(line, 41, ';') && At(line, 47, ';') &&
           (At(line, 40, 'E') || At(line, 40, 'W')) && (At(line, 27, 'N') || At(line, 27, 'S')) &&
           AllDigits(line.substr(9, 6)) && AllDigits(line.substr(41, 5)) &&
           std::string("_!*+").find(line[49]) != std::string::npos;
}
bool IsGoodSmsLine(const std::string& line) {
    // Exactly 9 bytes, with 'S' at 2 and three digits at 7-9.
    return line.size() == 9 && At(line, 2, 'S') && AllDigits(line.substr(6, 3));
}
bool IsGoodExtLine(const std::string& line) {
    // 6 to 53 bytes with 'X' at 2, ending in three digits, and holding no '%', the byte that
    // Joined puts at each line's end.
    if (line.size() < 6 || line.size() > 53 || !At(line, 2, 'X')) return false;
    return AllDigits(line.substr(line.size() - 3)) && line.find('%') == std::string::npos;
}
bool IsGoodLine(const std::string& line) {
    return IsGoodMeasureLine(line) || IsGoodGpsLine(line) || IsGoodSmsLine(line) ||
           IsGoodExtLine(line);
}

// "HHMMSS" as seconds of the day.
long SecondsOfDay(const std::string& hhmmss) {
    // "120530" gives 12 * 3600 + 5 * 60 + 30 = 43530. stol throws on non-digits, so callers pass
    // checked text.
    return std::stol(hhmmss.substr(0, 2)) * 3600 + std::stol(hhmmss.substr(2, 2)) * 60 +
           std::stol(hhmmss.substr(4, 2));
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    // Each line gets "%\r\n", so the result can be compared byte for byte with a raw read of the
    // stream.
    for (const std::string& line : lines) all += line + "%\r\n";
    return all;
}

MissionPlan FastPlan(int lines, int badEvery = 0) {
    MissionPlan plan;
    plan.lines = lines;
    // 1000 lines a second keeps the streams in these tests short.
    plan.linesPerSecond = 1000;
    // 0 means no bad lines: FastPlan(400) with the default gives only good lines in the layout
    // test.
    plan.badEvery = badEvery;
    plan.withGps = plan.withSms = plan.withExt = true;
    return plan;
}

TEST(StationEmulatorMissionTest, StartCommandStreamsThePlanEachLineEndedAsTheLinkReadsIt) {
    const MissionPlan plan = FastPlan(60, 7);
    Bench bench;
    bench.emulator.SetMissionPlan(plan);

    // "$X%" starts the stream. WaitMissionSent holds until the emulator has sent every line.
    bench.line.Write("$X%");
    ASSERT_TRUE(bench.emulator.WaitMissionSent(kTimeoutMs));

    const std::vector<std::string> sent = bench.emulator.SentMissionLines();
    // The sent lines equal MissionLines(plan), so a plan fixes its lines, bad ones (every 7th)
    // included.
    EXPECT_EQ(sent, MissionLines(plan));
    EXPECT_EQ(sent.size(), 60u);
    EXPECT_EQ(bench.line.BeforeProbe(), Joined(sent));
}

TEST(StationEmulatorMissionTest, StreamEndsWithoutWaitingForTheLineToBeRead) {
    // Far more than a pseudo-terminal holds: the wait must not depend on the reader, which in
    // the program's tests runs on the waiting thread.
    const MissionPlan plan = FastPlan(3000, 11);
    Bench bench;
    bench.emulator.SetMissionPlan(plan);

    bench.line.Write("$X%");
    ASSERT_TRUE(bench.emulator.WaitMissionSent(kTimeoutMs));

    const std::vector<std::string> sent = bench.emulator.SentMissionLines();
    ASSERT_EQ(sent.size(), 3000u);
    EXPECT_GT(Joined(sent).size(), 100000u);
    EXPECT_EQ(bench.line.BeforeProbe(), Joined(sent));
}

TEST(StationEmulatorMissionTest, ProgramSerialPortReadsEverySentLineInOrder) {
    const MissionPlan plan = FastPlan(120, 9);
    StationEmulator emulator('S', "12345678");
    emulator.SetMissionPlan(plan);
    TSerialPort port;
    port.SetDevice(emulator.SlavePath());
    port.SetEndString(EndString::kNormal);
    std::vector<std::string> lines;
    port.SetOnRxData([&lines](TSerialPort* sender) {
        const std::string line = sender->ReadData();
        if (!line.empty()) lines.push_back(line);
    });
    port.Open();

    port.WriteData(StationCommand::StartStream());
    ASSERT_TRUE(emulator.WaitMissionSent(kTimeoutMs));
    EXPECT_TRUE(WaitUntil([&] { return lines.size() >= 120; }, kTimeoutMs));
    port.Close();

    // The port, reading with the normal end string, yields each line without its "%\r\n", just as
    // SentMissionLines holds them.
    EXPECT_EQ(lines, emulator.SentMissionLines());
}

TEST(StationEmulatorMissionTest, GoodLinesHaveTheLayoutsOfTheirKindsAndEveryAskedKindComes) {
    struct Case {
        const char* label;
        bool gps, sms, ext;
        std::string kinds;  // the kind letters that must all come, and no other
    };
    const std::vector<Case> cases = {
        {"measures only", false, false, false, "M"},
        {"with GPS", true, false, false, "GM"},
        {"with GPS and SMS", true, true, false, "GMS"},
        {"every kind", true, true, true, "GMSX"},
        {"external data without GPS", false, false, true, "MX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MissionPlan plan = FastPlan(400);
        plan.withGps = c.gps;
        plan.withSms = c.sms;
        plan.withExt = c.ext;
        std::string seen;
        for (const std::string& line : MissionLines(plan)) {
            EXPECT_TRUE(IsGoodLine(line)) << line;
            // Each kind letter is added once, on the first line of that kind.
            if (seen.find(line[1]) == std::string::npos) seen += line[1];
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, c.kinds);
    }
}

TEST(StationEmulatorMissionTest, GpsLineCarriesTheTimeOfTheMeasureLineBeforeItPlusOneSecond) {
    std::string lastMeasureTime;
    int pairs = 0;
    for (const std::string& line : MissionLines(FastPlan(300))) {
        if (line[1] == 'M') lastMeasureTime = line.substr(2, 6);
        // GPS lines that come before any measure line are skipped.
        if (line[1] != 'G' || lastMeasureTime.empty()) continue;
        SCOPED_TRACE(line);
        // The GPS time at 10-15 is the preceding measure time plus one second: "120530" pairs with
        // "120531".
        EXPECT_EQ(SecondsOfDay(line.substr(9, 6)), SecondsOfDay(lastMeasureTime) + 1);
        ++pairs;
    }
    // Without this count, a plan with no GPS line after a measure line would pass unchecked.
    EXPECT_GT(pairs, 0);
}

TEST(StationEmulatorMissionTest, EveryKthLineIsBadAndTheBadKindsTakeTurns) {
    const std::vector<std::string> lines = MissionLines(FastPlan(48, 6));
    ASSERT_EQ(lines.size(), 48u);
    const std::vector<std::function<bool(const std::string&)>> badKinds = {
        [](const std::string& l) {  // separator 44 missing, the rest a measure line
            return l.size() == 53 && At(l, 2, 'M') && !At(l, 44, ';') && At(l, 39, ';');
        },
        [](const std::string& l) {  // "N" at position 40 of a GPS line
            return l.size() == 54 && At(l, 2, 'G') && At(l, 40, 'N') && At(l, 47, ';');
        },
        [](const std::string& l) {  // cut short
            return l.size() >= 3 && l.size() <= 20 && At(l, 2, 'M');
        },
        [](const std::string& l) { return At(l, 2, 'Z'); },  // of no known kind
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const std::size_t number = i + 1;
        if (number % 6 == 0) {
            EXPECT_TRUE(badKinds[(number / 6 - 1) % 4](lines[i]));
            EXPECT_FALSE(IsGoodLine(lines[i]));
        } else {
            EXPECT_TRUE(IsGoodLine(lines[i]));
        }
    }
}

TEST(StationEmulatorMissionTest, SameSeedGivesTheSameLinesAndAnotherSeedOthers) {
    MissionPlan plan = FastPlan(100, 8);
    const std::vector<std::string> first = MissionLines(plan);
    EXPECT_EQ(MissionLines(plan), first);
    // Only the seed changes, so the difference comes from it alone.
    plan.seed = 2;
    EXPECT_NE(MissionLines(plan), first);
}

TEST(StationEmulatorMissionTest, StreamEndsWhenToldAndNothingFollowsTheLastLineSent) {
    struct Case {
        const char* label;
        std::function<void(Bench&)> stop;
    };
    const std::vector<Case> cases = {
        {"StopMission", [](Bench& b) { b.emulator.StopMission(); }},
        {"end of link", [](Bench& b) { b.line.Write("$Q%"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        MissionPlan plan = FastPlan(1000);
        // 1000 lines at 50 a second would take 20 s, well past kTimeoutMs, so the wait below
        // succeeds only if stopping ends the stream early.
        plan.linesPerSecond = 50;
        Bench bench;
        bench.emulator.SetMissionPlan(plan);
        bench.line.Write("$X%");
        // At least three lines have come before the stop, which is why three or more must have
        // been sent.
        const std::string first = bench.line.ReadUntil(
            [](const std::string& got) { return std::count(got.begin(), got.end(), '\n') >= 3; });

        c.stop(bench);
        ASSERT_TRUE(bench.emulator.WaitMissionSent(kTimeoutMs));

        EXPECT_FALSE(bench.emulator.MissionStreaming());
        const std::vector<std::string> sent = bench.emulator.SentMissionLines();
        EXPECT_GE(sent.size(), 3u);
        EXPECT_LT(sent.size(), 1000u);
        // What was read before and after the stop is exactly the sent lines: none lost, none after
        // the last.
        EXPECT_EQ(first + bench.line.BeforeProbe(), Joined(sent));
    }
}

TEST(StationEmulatorMissionTest, StartWhileStreamingDoesNotRestartTheStream) {
    MissionPlan plan = FastPlan(1000);
    plan.linesPerSecond = 50;
    Bench bench;
    bench.emulator.SetMissionPlan(plan);
    bench.line.Write("$X%");
    std::string got = bench.line.ReadUntil(
        [](const std::string& text) { return std::count(text.begin(), text.end(), '\n') >= 2; });

    bench.line.Write("$X%");
    // Waiting for the second start proves the emulator has read it before more of the stream is
    // read.
    ASSERT_TRUE(bench.emulator.WaitForCommand("$X%", kTimeoutMs));
    got += bench.line.ReadUntil(
        [](const std::string& text) { return std::count(text.begin(), text.end(), '\n') >= 2; });
    bench.emulator.StopMission();
    got += bench.line.BeforeProbe();

    const std::vector<std::string> sent = bench.emulator.SentMissionLines();
    const std::vector<std::string> whole = MissionLines(plan);
    ASSERT_LE(sent.size(), whole.size());
    // The sent lines are a prefix of the plan, so the stream carried on rather than starting again
    // from its first line.
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), whole.begin()));
    EXPECT_EQ(got, Joined(sent));
}

TEST(StationEmulatorMissionTest, StartAfterTheEndStreamsThePlanAgain) {
    const MissionPlan plan = FastPlan(5, 2);
    const std::vector<std::string> once = MissionLines(plan);
    Bench bench;
    bench.emulator.SetMissionPlan(plan);
    bench.line.Write("$X%");
    ASSERT_TRUE(bench.emulator.WaitMissionSent(kTimeoutMs));
    EXPECT_EQ(bench.line.BeforeProbe(), Joined(once));

    // Clearing makes the wait below match only the second start, not the first.
    bench.emulator.ClearCommands();
    bench.line.Write("$X%");
    ASSERT_TRUE(bench.emulator.WaitForCommand("$X%", kTimeoutMs));
    ASSERT_TRUE(bench.emulator.WaitMissionSent(kTimeoutMs));

    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    // The sent-lines record keeps both runs, since ClearCommands does not empty it.
    EXPECT_EQ(bench.emulator.SentMissionLines(), twice);
    EXPECT_EQ(bench.line.BeforeProbe(), Joined(once));
}

TEST(StationEmulatorMissionTest, SilencedStationEndsItsStream) {
    MissionPlan plan = FastPlan(1000);
    plan.linesPerSecond = 50;
    Bench bench;
    bench.emulator.SetMissionPlan(plan);
    bench.line.Write("$X%");
    bench.line.ReadUntil([](const std::string& got) { return !got.empty(); });

    // Going silent, with no stop command, is what ends the stream here.
    bench.emulator.GoSilent();

    ASSERT_TRUE(bench.emulator.WaitMissionSent(kTimeoutMs));
    EXPECT_FALSE(bench.emulator.MissionStreaming());
    EXPECT_LT(bench.emulator.SentMissionLines().size(), 1000u);
}
