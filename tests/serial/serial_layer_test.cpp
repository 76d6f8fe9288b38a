// The termios layer against a pseudo-terminal peer.
#include "serial/serial_layer.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "support/pty_peer.h"

namespace {

#ifndef BOTHER
// Serves as the expected speed bits where the headers declare no BOTHER, so the check for rates
// without a B constant still compiles.
constexpr tcflag_t kOtherSpeed = 0010000;
#else
constexpr tcflag_t kOtherSpeed = BOTHER;
#endif

// Reads back what the layer applied, from the slave side; the value-initialised struct comes back
// unchanged if tcgetattr fails.
termios LineSettings(const PtyPeer& peer) {
    termios settings{};
    tcgetattr(peer.SlaveFd(), &settings);
    return settings;
}

// Polls without an event loop: the layer has no thread of its own.
bool WaitFor(const std::function<bool()>& done, int timeout_ms) {
    // done is tested before the deadline, so it runs once even with a zero time-out; otherwise it
    // is polled about every millisecond.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class SerialLayerTest : public ::testing::Test {
protected:
    // Every test starts with the slave open as a raw 115200 8N1 line without flow control; the
    // ASSERT ends the test before Configure if the open failed.
    void SetUp() override {
        layer.Open(peer.SlavePath());
        ASSERT_TRUE(layer.HandleValid());
        layer.Configure(115200, 8, 'N', 0, false, false);
    }
    // Sends and waits until every byte is at the port, so a zero-time-out read sees them all.
    void Arrive(const std::string& bytes) {
        // Bytes already waiting are counted first, so the wait targets before plus the new count
        // and cannot end early on leftovers.
        const std::size_t before = layer.BytesWaiting();
        peer.Send(bytes);
        ASSERT_TRUE(peer.WaitAllSent(2000));
        ASSERT_TRUE(WaitFor([&] { return layer.BytesWaiting() >= before + bytes.size(); }, 2000));
    }

    PtyPeer peer;
    SerialLayer layer;
};

struct RateCase {
    int baud;
    speed_t constant;  // B0 where termios has no constant
};

class SerialLayerRateTest : public SerialLayerTest,
                            public ::testing::WithParamInterface<RateCase> {};

TEST_P(SerialLayerRateTest, ConfigureGivesTheLineThatBitRate) {
    const RateCase rate = GetParam();
    ASSERT_TRUE(layer.Configure(rate.baud, 8, 'N', 0, false, false));
    EXPECT_EQ(layer.ActualBaudRate(), rate.baud);
    const termios settings = LineSettings(peer);
    // B0 marks rates such as 14400 or 56000 with no termios constant; there the CBAUD bits must
    // hold the other-speed marker, while ActualBaudRate still reports the rate asked.
    if (rate.constant != B0) {
        EXPECT_EQ(cfgetospeed(&settings), rate.constant);
    } else {
        EXPECT_EQ(settings.c_cflag & CBAUD, kOtherSpeed);
    }
}

std::string RateCaseName(const ::testing::TestParamInfo<RateCase>& info) {
    return "Rate" + std::to_string(info.param.baud);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRateOfThePort, SerialLayerRateTest,
    ::testing::Values(RateCase{110, B110}, RateCase{300, B300}, RateCase{600, B600},
                      RateCase{1200, B1200}, RateCase{2400, B2400}, RateCase{4800, B4800},
                      RateCase{9600, B9600}, RateCase{14400, B0}, RateCase{19200, B19200},
                      RateCase{38400, B38400}, RateCase{56000, B0}, RateCase{57600, B57600},
                      RateCase{115200, B115200}, RateCase{128000, B0}, RateCase{230400, B230400},
                      RateCase{256000, B0}, RateCase{460800, B460800}, RateCase{921600, B921600}),
    RateCaseName);

struct FramingCase {
    int bits;
    char parity;
    int stop;
    bool softflow;
    bool hardflow;
    tcflag_t size;
    tcflag_t parity_flags;  // of PARENB | PARODD | CMSPAR
    bool two_stop;
};

// Stop 0 gives one stop bit while 1 and 2 both set CSTOPB; parity E sets PARENB, O adds PARODD, S
// adds CMSPAR and M sets all three.
const FramingCase kFramings[] = {
    {8, 'N', 0, false, false, CS8, 0, false},
    {7, 'E', 0, false, false, CS7, PARENB, false},
    {6, 'O', 2, false, false, CS6, PARENB | PARODD, true},
    {5, 'M', 1, false, false, CS5, PARENB | PARODD | CMSPAR, true},
    {8, 'S', 0, true, false, CS8, PARENB | CMSPAR, false},
    {8, 'N', 2, false, true, CS8, 0, true},
};

// A raw line receives with modem lines ignored and passes bytes untouched: no echo, canonical
// editing, signal keys, output processing or input translation.
void ExpectRaw(const termios& s) {
    EXPECT_EQ(s.c_cflag & (CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
    EXPECT_EQ(s.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
    EXPECT_EQ(s.c_oflag & OPOST, 0u);
    EXPECT_EQ(s.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXANY), 0u);
}

TEST(LineSettingsTest, FramingAskedBecomesTheTermiosFlagsOfARawLine) {
    for (const FramingCase& c : kFramings) {
        SCOPED_TRACE(testing::Message() << c.bits << c.parity << c.stop << " soft " << c.softflow
                                        << " hard " << c.hardflow);
        // Start from a cooked line with every framing flag the case must clear.
        termios s{};
        s.c_iflag = ICRNL | IXON | IXOFF | IXANY | ISTRIP;
        s.c_oflag = OPOST | ONLCR;
        s.c_cflag = CS8 | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;
        s.c_lflag = ECHO | ICANON | ISIG | IEXTEN;
        // Each row must undo the cooked start: with softflow false both IXON and IXOFF come off,
        // and CRTSCTS goes unless hardflow is asked, so flags are cleared as well as set.
        ApplyLineSettings(s, c.bits, c.parity, c.stop, c.softflow, c.hardflow);
        EXPECT_EQ(s.c_cflag & CSIZE, c.size);
        EXPECT_EQ(s.c_cflag & (PARENB | PARODD | CMSPAR), c.parity_flags);
        EXPECT_EQ((s.c_cflag & CSTOPB) != 0, c.two_stop);
        EXPECT_EQ((s.c_iflag & IXON) != 0, c.softflow);
        EXPECT_EQ((s.c_iflag & IXOFF) != 0, c.softflow);
        EXPECT_EQ((s.c_cflag & CRTSCTS) != 0, c.hardflow);
        ExpectRaw(s);
    }
}

// A pseudo-terminal keeps 8 bits without parity whatever is asked; the rest reaches the line.
TEST_F(SerialLayerTest, ConfigureGivesTheLineItsStopBitsFlowAndRawMode) {
    for (const FramingCase& c : kFramings) {
        SCOPED_TRACE(testing::Message() << c.bits << c.parity << c.stop << " soft " << c.softflow
                                        << " hard " << c.hardflow);
        // The result is not checked because a pseudo-terminal may refuse the framing; the speed
        // must stay 57600 for every row.
        layer.Configure(57600, c.bits, c.parity, c.stop, c.softflow, c.hardflow);
        const termios s = LineSettings(peer);
        EXPECT_EQ(cfgetospeed(&s), speed_t(B57600));
        EXPECT_EQ((s.c_cflag & CSTOPB) != 0, c.two_stop);
        EXPECT_EQ((s.c_iflag & (IXON | IXOFF)) != 0, c.softflow);
        EXPECT_EQ((s.c_cflag & CRTSCTS) != 0, c.hardflow);
        ExpectRaw(s);
    }
}

TEST_F(SerialLayerTest, AnUncommonRateIsSetEvenWhenTheDriverRefusesTheFraming) {
    // 14400 has no B constant and 7E is a framing the pseudo-terminal does not keep, yet the
    // reported rate must still be the one asked.
    layer.Configure(14400, 7, 'E', 0, false, false);
    EXPECT_EQ(layer.ActualBaudRate(), 14400);
}

TEST_F(SerialLayerTest, OpenRefusesWhatIsNotAFreeTerminalAndKeepsThePathItTried) {
    const auto dir = std::filesystem::temp_directory_path() / "zobalu_layer_open";
    std::filesystem::create_directories(dir);
    const std::string plain_file = (dir / "not_a_port").string();
    std::ofstream(plain_file) << "x";
    const std::string paths[] = {(dir / "missing").string(), plain_file, dir.string(),
                                 peer.SlavePath()};  // the last one is busy: SetUp holds it
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        SerialLayer other;
        other.Open(path);
        EXPECT_FALSE(other.HandleValid());
        // The path is kept even when opening fails; reads then return empty and Send writes
        // nothing, which the final check on the peer confirms.
        EXPECT_EQ(other.DevicePath(), path);
        EXPECT_EQ(other.RecvPacket(0), "");
        other.Send("ignored");  // nothing to write to, nothing raised
    }
    std::filesystem::remove_all(dir);
    EXPECT_EQ(peer.Received(), "");
}

TEST_F(SerialLayerTest, CloseReleasesTheDeviceForTheNextOpen) {
    // The fixture's layer holds the slave; once closed, a second layer must be able to open the
    // same path.
    layer.Close();
    SerialLayer other;
    other.Open(peer.SlavePath());
    EXPECT_TRUE(other.HandleValid());
}

TEST_F(SerialLayerTest, TerminatedReadsHoldBackWhatFollowsTheLine) {
    Arrive("first%\r\nsecond%\r\nthi");
    // Text before the terminator is returned without it and "thi" is held; with no complete line,
    // a zero time-out read returns empty and keeps the held bytes, so "rd%\r\n" completes "third".
    EXPECT_EQ(layer.RecvTerminated(0, "%\r\n"), "first");
    EXPECT_EQ(layer.RecvTerminated(0, "%\r\n"), "second");
    EXPECT_EQ(layer.RecvTerminated(0, "%\r\n"), "");
    EXPECT_EQ(layer.RecvTerminated(0, "%\r\n"), "");
    Arrive("rd%\r\n");
    EXPECT_EQ(layer.RecvTerminated(0, "%\r\n"), "third");
    EXPECT_EQ(layer.RecvTerminated(0, "%\r\n"), "");
}

TEST_F(SerialLayerTest, ATerminatorSplitAcrossPiecesIsStillFound) {
    const std::vector<std::vector<std::string>> splits = {
        {"abc%", "\r\n"}, {"abc%\r", "\n"}, {"abc", "%", "\r", "\n"}, {"a", "bc%\r\n"}};
    for (const auto& pieces : splits) {
        SCOPED_TRACE(pieces.size());
        // Every piece but the last leaves the line incomplete, so those reads return empty while
        // bytes build up in the hold.
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
            Arrive(pieces[i]);
            EXPECT_EQ(layer.RecvTerminated(0, "%\r\n"), "");
        }
        Arrive(pieces.back());
        EXPECT_EQ(layer.RecvTerminated(0, "%\r\n"), "abc");
        EXPECT_EQ(layer.RecvTerminated(0, "%\r\n"), "");
    }
}

TEST_F(SerialLayerTest, ATerminatedReadWithATimeOutWaitsForTheEndOfTheLine) {
    peer.Send("late");
    peer.SendAfter(50, " line%\r");
    peer.SendAfter(50, "\n");
    // Bounded by 5000 ms, the read returns once the terminator completes, joining text from three
    // separate sends.
    EXPECT_EQ(layer.RecvTerminated(5000, "%\r\n"), "late line");
}

TEST_F(SerialLayerTest, EmptyLinesCountAsConsumedBytes) {
    Arrive("\r\n\r\nx");
    const auto before = layer.ConsumedBytes();
    // An empty line still consumes its terminator: each "\r\n" adds 2, while the third read finds
    // only "x" and consumes nothing, leaving before plus 4.
    EXPECT_EQ(layer.RecvTerminated(0, "\r\n"), "");
    EXPECT_EQ(layer.ConsumedBytes(), before + 2);
    EXPECT_EQ(layer.RecvTerminated(0, "\r\n"), "");
    EXPECT_EQ(layer.ConsumedBytes(), before + 4);
    EXPECT_EQ(layer.RecvTerminated(0, "\r\n"), "");
    EXPECT_EQ(layer.ConsumedBytes(), before + 4);
}

TEST_F(SerialLayerTest, PacketReadsGiveHeldBytesAloneBeforeWhatWaits) {
    Arrive("one\ntw");
    EXPECT_EQ(layer.RecvTerminated(0, "\n"), "one");
    Arrive("o\nthree");
    // Held bytes "tw" come back alone although "o\nthree" already waits; the next packet returns
    // those waiting bytes untouched, newline included.
    EXPECT_EQ(layer.RecvPacket(0), "tw");
    EXPECT_EQ(layer.RecvPacket(0), "o\nthree");
    EXPECT_EQ(layer.RecvPacket(0), "");
}

TEST_F(SerialLayerTest, CompleteLineAndCanReadFollowHeldAndWaitingBytes) {
    EXPECT_FALSE(layer.CanRead(0));
    Arrive("ab%c");
    EXPECT_TRUE(layer.CanRead(0));
    // HasCompleteLine looks only at held bytes; the "\n" read below finds no line but moves all
    // four bytes into the hold, emptying the port count and making "%" complete.
    EXPECT_FALSE(layer.HasCompleteLine("%"));  // still at the port, not held
    EXPECT_EQ(layer.RecvTerminated(0, "\n"), "");
    EXPECT_EQ(layer.BytesWaiting(), 0u);
    EXPECT_TRUE(layer.CanRead(0));
    EXPECT_TRUE(layer.HasCompleteLine("%"));
    EXPECT_TRUE(layer.HasCompleteLine(""));
    EXPECT_FALSE(layer.HasCompleteLine("\n"));
    EXPECT_EQ(layer.RecvTerminated(0, "%"), "ab");
    EXPECT_FALSE(layer.HasCompleteLine("%"));
    EXPECT_EQ(layer.RecvPacket(0), "c");
    EXPECT_FALSE(layer.CanRead(0));
}

TEST_F(SerialLayerTest, BytesAreKeptExactly) {
    std::string every_value;
    for (int i = 0; i < 256; ++i) every_value += static_cast<char>(i);
    // In rising order the bytes '%', '\r', '\n' never appear as that sequence, so only the
    // appended terminator ends the line.
    Arrive(every_value + "%\r\n");
    EXPECT_EQ(layer.RecvTerminated(0, "%\r\n"), every_value);
    layer.Send(every_value);
    ASSERT_TRUE(peer.WaitForReceived(every_value.size(), 2000));
    EXPECT_EQ(peer.Received(), every_value);
}

TEST_F(SerialLayerTest, SendWritesEveryByteOfALongText) {
    std::string text(1 << 20, '\0');
    // The pattern repeats every 251 bytes, which no power-of-two chunk length divides, so a
    // dropped, repeated or reordered chunk changes the text.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 % 251);
    layer.Send(text);
    ASSERT_TRUE(peer.WaitForReceived(text.size(), 10000));
    EXPECT_TRUE(peer.Received() == text);
}

TEST_F(SerialLayerTest, SendGivesUpOnALineThatStopsTakingBytes) {
    // With the peer not reading, the line's buffer fills; the stall limit lets Send give up, and
    // after resuming the peer holds some but not all of the text.
    peer.StopReading();
    layer.SetSendStallLimit(100);
    const std::string text(1 << 20, 'x');
    layer.Send(text);  // returns instead of waiting for ever
    peer.ResumeReading();
    ASSERT_TRUE(peer.WaitForReceived(1, 2000));
    EXPECT_LT(peer.Received().size(), text.size());
}

TEST_F(SerialLayerTest, PurgeDropsHeldAndWaitingBytes) {
    Arrive("held part");
    EXPECT_EQ(layer.RecvTerminated(0, "\n"), "");
    Arrive("waiting part");
    // Both the held "held part" and the unread "waiting part" must go, so the next line holds only
    // what arrives afterwards.
    layer.Purge();
    EXPECT_FALSE(layer.CanRead(0));
    EXPECT_EQ(layer.RecvPacket(0), "");
    Arrive("new\n");
    EXPECT_EQ(layer.RecvTerminated(0, "\n"), "new");
}

TEST_F(SerialLayerTest, WaitForNewInputIgnoresBytesThatOnlyWait) {
    Arrive("partial");
    // New input means an arrival since the last wait; bytes still waiting at the port or moved
    // into the hold do not count again.
    EXPECT_TRUE(layer.WaitForNewInput(2000));  // their arrival
    EXPECT_FALSE(layer.WaitForNewInput(100));  // unread at the port: not new
    EXPECT_EQ(layer.RecvTerminated(0, "\n"), "");
    EXPECT_FALSE(layer.WaitForNewInput(100));  // held: not new either
    peer.Send(" line\n");
    EXPECT_TRUE(layer.WaitForNewInput(2000));
    EXPECT_EQ(layer.RecvTerminated(0, "\n"), "partial line");
}

TEST_F(SerialLayerTest, AnArrivalWhileNobodyWaitsIsNotLost) {
    Arrive("x");
    // Arrive returned before any wait began; the arrival is remembered, reported once, and then
    // used up.
    EXPECT_TRUE(layer.WaitForNewInput(0));
    EXPECT_FALSE(layer.WaitForNewInput(0));
}

TEST_F(SerialLayerTest, WakeReaderEndsTheWaitFromAnotherThread) {
    std::thread waker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        layer.WakeReader();
    });
    // The 60-second bound matters only if the wake were lost; the wake ends this one wait and is
    // then used up.
    EXPECT_TRUE(layer.WaitForNewInput(60000));
    waker.join();
    EXPECT_FALSE(layer.WaitForNewInput(0));  // one wake, one return
}

TEST_F(SerialLayerTest, AHungUpLineWakesTheWaitAtMostOnce) {
    Arrive("half a li");
    EXPECT_TRUE(layer.WaitForNewInput(0));
    peer.Unplug();
    int wakes = 0;
    // After the peer unplugs, a hang-up may wake the wait once but must not report new input on
    // every call.
    for (int i = 0; i < 5; ++i) wakes += layer.WaitForNewInput(100) ? 1 : 0;
    EXPECT_LE(wakes, 1);
    // The held partial line never completes, so the read returns empty; Send, Flush and Close must
    // still return with the device gone.
    EXPECT_EQ(layer.RecvTerminated(0, "\n"), "");
    layer.Send("after unplug");  // returns: the device is gone
    layer.Flush();
    layer.Close();
    EXPECT_FALSE(layer.HandleValid());
}

TEST_F(SerialLayerTest, StatusHookHearsOpenAndClose) {
    std::vector<std::pair<THookSerialReason, std::string>> heard;
    SerialLayer other;
    other.SetOnStatus([&](THookSerialReason reason, const std::string& value) {
        heard.emplace_back(reason, value);
    });
    // The fixture's layer is closed first to free the slave; only other has a hook, and its second
    // Close reports nothing, leaving one connect and one close with the slave path.
    layer.Close();
    other.Open(peer.SlavePath());
    other.Close();
    other.Close();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(HR_Connect, peer.SlavePath()));
    EXPECT_EQ(heard[1], std::make_pair(HR_SerialClose, peer.SlavePath()));
}

}  // namespace
