// The serial-port component against a pseudo-terminal peer, with its real reader thread.
#include "serial/serial_port.h"

#include <gtest/gtest.h>
#include <termios.h>
#include <time.h>

#include <QString>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/dialogs.h"
#include "support/pty_peer.h"
#include "support/wait_until.h"

namespace {

// The line end the station uses. Tests that set it expect ReadData to return each line without
// these three bytes.
const std::string kEnd = "%\r\n";

// Total CPU time used by all of this process's threads, in milliseconds. The idle tests take the
// difference of two readings.
double ProcessCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// Reads /proc/self/status word by word until the "Threads:" key and returns the number after it.
// It returns -1 if the key never appears.
int ThreadsOfProcess() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "Threads:") {
            int count = 0;
            status >> count;
            return count;
        }
    }
    return -1;
}

// A thread that has finished takes a moment more to leave the process's list.
bool ThreadCountBecomes(int count) {
    // Polls for up to 2000 ms until the process has exactly count threads.
    return WaitUntil([count] { return ThreadsOfProcess() == count; }, 2000);
}

// Reads the line settings from the slave side, which the port opened. These are what the port's
// configuration put on the line.
termios LineSettings(const PtyPeer& peer) {
    termios settings{};
    tcgetattr(peer.SlaveFd(), &settings);
    return settings;
}

// Runs the action and returns the message of any ESerialError it throws, or a fixed marker if
// nothing is thrown. Other exception types pass through to the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ESerialError& error) {
        return error.what();
    }
    return "(nothing raised)";
}

class SerialPortTest : public ::testing::Test {
protected:
    // Every test opens the pty slave unless it sets another device.
    void SetUp() override { port.SetDevice(peer.SlavePath()); }
    // Clears the dialog handler that the error-reporting test installs, so no later test sends its
    // dialogs there.
    void TearDown() override { SetDialogHandler({}); }

    // The way the windows use the port: one ReadData per hand-over.
    void ReadOnEachHandOver() {
        // The handler runs on the event loop. Each call adds one entry to reads, even an empty
        // one, so handovers and reads.size() stay equal.
        port.SetOnRxData([this](TSerialPort* sender) {
            ++handovers;
            reads.push_back(sender->ReadData());
        });
    }
    // Drops empty reads. An empty read is a hand-over that found no complete line, so Lines()
    // holds only delivered lines.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const std::string& read : reads) {
            if (!read.empty()) lines.push_back(read);
        }
        return lines;
    }
    // Polls until at least count complete lines have been collected, for up to timeout_ms.
    bool WaitForLines(std::size_t count, int timeout_ms = 5000) {
        return WaitUntil([&] { return Lines().size() >= count; }, timeout_ms);
    }
    // Bytes sent and at the port, not yet read.
    void Arrive(const std::string& bytes) {
        // Measured before sending, so the wait below looks for exactly this many new bytes on top
        // of any already waiting.
        const std::size_t before = port.SynSer().BytesWaiting();
        peer.Send(bytes);
        ASSERT_TRUE(peer.WaitAllSent(2000));
        // Waits until the port's layer counts the new bytes as waiting, so a direct ReadData right
        // after sees them.
        ASSERT_TRUE(
            WaitUntil([&] { return port.SynSer().BytesWaiting() >= before + bytes.size(); }, 2000));
    }

    PtyPeer peer;
    TSerialPort port;  // after the peer: closed before the peer goes
    int handovers = 0;
    std::vector<std::string> reads;
};

TEST_F(SerialPortTest, ANewPortIsClosedWithTheStationLineSettings) {
    EXPECT_FALSE(port.Active());
    // The defaults are 115200 baud, 8 data bits, no parity, one stop bit and no flow control.
    EXPECT_EQ(port.BaudRate(), br115200);
    EXPECT_EQ(port.DataBits(), db8bits);
    EXPECT_EQ(port.Parity(), pNone);
    EXPECT_EQ(port.StopBits(), sbOne);
    EXPECT_EQ(port.FlowControl(), fcNone);
    // Uses a fresh port, because SetUp has already changed the fixture port's device.
    EXPECT_EQ(TSerialPort().Device(), "COM1");
    EXPECT_EQ(port.EndString(), "");
    EXPECT_FALSE(port.OnRxData());
    EXPECT_FALSE(port.OnStatus());
    EXPECT_EQ(port.Version(), SerialLayer::Version());
    EXPECT_EQ(port.ReadThread(), nullptr);
}

TEST_F(SerialPortTest, OpenPutsTheLineInRawModeAtItsSettings) {
    port.SetBaudRate(br__9600);  // closed: only stored
    port.Open();
    const termios line = LineSettings(peer);
    EXPECT_EQ(cfgetospeed(&line), speed_t(B9600));
    EXPECT_EQ(line.c_cflag & CSIZE, tcflag_t(CS8));
    // Checks that parity, two stop bits and hardware flow are all off in one mask.
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(line.c_iflag & (IXON | IXOFF), 0u);
    // Raw mode: no echo and no canonical line editing, so bytes reach the port as they arrive.
    EXPECT_EQ(line.c_lflag & (ECHO | ICANON), 0u);
}

TEST(SerialPortSettingsTest, EachEnumerationValueMeansItsSettingOnTheLine) {
    // Indexed by the enumerator's value, so the loop relies on br___110 to br921600 being
    // consecutive from zero in this order.
    const int rates[] = {110,   300,   600,   1200,   2400,   4800,   9600,   14400,  19200,
                         38400, 56000, 57600, 115200, 128000, 230400, 256000, 460800, 921600};
    for (int i = br___110; i <= br921600; ++i) {
        EXPECT_EQ(BaudRateValue(static_cast<TBaudRate>(i)), rates[i]) << i;
    }
    EXPECT_EQ(DataBitsValue(db8bits), 8);
    EXPECT_EQ(DataBitsValue(db7bits), 7);
    EXPECT_EQ(DataBitsValue(db6bits), 6);
    EXPECT_EQ(DataBitsValue(db5bits), 5);
    // Parity maps, in enumerator order, to the letters N, O, E, M and S.
    EXPECT_EQ(std::string({ParityChar(pNone), ParityChar(pOdd), ParityChar(pEven),
                           ParityChar(pMark), ParityChar(pSpace)}),
              "NOEMS");
    // Stop bits map to codes 0, 1 and 2 for one, one and a half, and two.
    EXPECT_EQ(StopBitsCode(sbOne), 0);
    EXPECT_EQ(StopBitsCode(sbOneAndHalf), 1);
    EXPECT_EQ(StopBitsCode(sbTwo), 2);
}

// Data bits and parity are left out: a pseudo-terminal keeps 8 bits without parity.
struct SettingCase {
    const char* name;
    std::function<void(TSerialPort&)> change;
    std::function<bool(const termios&)> applied;
};

class SerialPortSettingTest : public SerialPortTest,
                              public ::testing::WithParamInterface<SettingCase> {};

TEST_P(SerialPortSettingTest, ASettingChangedOnAnOpenPortAppliesAtOnce) {
    port.Open();
    // Checks first that the setting is not already in effect, so the later check proves the change
    // was applied and not just a default.
    ASSERT_FALSE(GetParam().applied(LineSettings(peer)));
    GetParam().change(port);
    EXPECT_TRUE(GetParam().applied(LineSettings(peer)));
}

INSTANTIATE_TEST_SUITE_P(
    EachSetting, SerialPortSettingTest,
    ::testing::Values(SettingCase{"Rate", [](TSerialPort& p) { p.SetBaudRate(br__4800); },
                                  [](const termios& t) { return cfgetospeed(&t) == B4800; }},
                      SettingCase{"TwoStopBits", [](TSerialPort& p) { p.SetStopBits(sbTwo); },
                                  [](const termios& t) { return (t.c_cflag & CSTOPB) != 0; }},
                      SettingCase{"SoftwareFlow",
                                  [](TSerialPort& p) { p.SetFlowControl(fcXonXoff); },
                                  [](const termios& t) {
                                      // Software flow needs both IXON and IXOFF, and hardware flow
                                      // must be off.
                                      return (t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF) &&
                                             !(t.c_cflag & CRTSCTS);
                                  }},
                      SettingCase{"HardwareFlow",
                                  [](TSerialPort& p) { p.SetFlowControl(fcHardware); },
                                  [](const termios& t) {
                                      // The reverse case: RTS/CTS on and both software flags off.
                                      return (t.c_cflag & CRTSCTS) && !(t.c_iflag & (IXON | IXOFF));
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SerialPortTest, TwoLinesArrivingTogetherGiveTwoHandOversAndTwoLines) {
    port.SetEndString(kEnd);
    ReadOnEachHandOver();
    port.Open();
    // Both lines go in one write, so they may reach the port in a single read.
    peer.Send("$V1.2%\r\n$ID42%\r\n");
    ASSERT_TRUE(WaitForLines(2));
    // Extra event time lets any further hand-over happen before the counts are compared, so 2
    // means exactly two.
    RunEventsFor(100);
    EXPECT_EQ(reads, (std::vector<std::string>{"$V1.2", "$ID42"}));
    EXPECT_EQ(handovers, 2);
}

class SerialPortSplitTest : public SerialPortTest,
                            public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(SerialPortSplitTest, APartialLineReadsEmptyThenComesWholeOnceItsEndArrives) {
    port.SetEndString(kEnd);
    ReadOnEachHandOver();
    port.Open();
    const std::vector<std::string>& pieces = GetParam();
    // Every piece except the last must cause a hand-over whose read is empty, because the line is
    // not yet complete.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        const int before = handovers;
        peer.Send(pieces[i]);
        ASSERT_TRUE(WaitUntil([&] { return handovers > before; }, 5000));
        EXPECT_TRUE(Lines().empty());
    }
    peer.Send(pieces.back());
    ASSERT_TRUE(WaitForLines(1));
    RunEventsFor(100);
    // The three cuts include one between the '%' and "\r\n" and one inside "\r\n", so the
    // terminator is matched across reads.
    EXPECT_EQ(Lines(), std::vector<std::string>{"$V1.2"});
}

std::string SplitCaseName(const ::testing::TestParamInfo<std::vector<std::string>>& info) {
    // Names follow the order of the values in the instantiation below.
    static const char* const kNames[] = {"AfterPercent", "BetweenCrAndLf", "EveryFewBytes"};
    return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(WhereTheLineIsCut, SerialPortSplitTest,
                         ::testing::Values(std::vector<std::string>{"$V1.2%", "\r\n"},
                                           std::vector<std::string>{"$V1.2%\r", "\n"},
                                           std::vector<std::string>{"$V", "1.2", "%", "\r", "\n"}),
                         SplitCaseName);

// "A%B%C" waits with "\n" as the end, so the read is empty. With "%" as the end it gives "A", then
// "B", then "" with "C" kept. Back on "\n", the arrival of "D\n" completes "CD", so kept bytes
// carry over to the new end string.
TEST_F(SerialPortTest, ANewEndStringAppliesToBytesAlreadyHeld) {
    port.SetEndString("\n");
    port.Open();
    Arrive("A%B%C");
    EXPECT_EQ(port.ReadData(), "");
    port.SetEndString("%");
    EXPECT_EQ(port.ReadData(), "A");
    EXPECT_EQ(port.ReadData(), "B");
    EXPECT_EQ(port.ReadData(), "");
    port.SetEndString("\n");
    Arrive("D\n");
    EXPECT_EQ(port.ReadData(), "CD");
}

// No bytes arrive after the end string changes, yet two lines come out, so the change itself makes
// the reader hand over again.
TEST_F(SerialPortTest, HeldLinesThatANewEndStringCompletesAreDeliveredWithoutNewInput) {
    port.SetEndString("\n");
    ReadOnEachHandOver();
    port.Open();
    peer.Send("A%B%C");
    ASSERT_TRUE(WaitUntil([&] { return handovers >= 1; }, 5000));
    RunEventsFor(50);
    ASSERT_TRUE(Lines().empty());
    port.SetEndString("%");
    ASSERT_TRUE(WaitForLines(2));
    RunEventsFor(100);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A", "B"}));
}

// After "one" is read, "tw" is held inside the port's layer and "o\nthree\nfo" waits at the port.
// With no end string, one read returns the held "tw" alone, the next returns all that is waiting,
// and a third returns nothing.
TEST_F(SerialPortTest, WithoutEndStringEverythingWaitingComesOutHeldBytesFirstAlone) {
    port.SetEndString("\n");
    port.Open();
    Arrive("one\ntw");
    EXPECT_EQ(port.ReadData(), "one");
    Arrive("o\nthree\nfo");
    port.SetEndString("");
    EXPECT_EQ(port.ReadData(), "tw");
    EXPECT_EQ(port.ReadData(), "o\nthree\nfo");
    EXPECT_EQ(port.ReadData(), "");
}

class SerialPortWriteTest : public SerialPortTest,
                            public ::testing::WithParamInterface<std::string> {};

TEST_P(SerialPortWriteTest, WriteDataSendsTheBytesUnchangedAndCountsThem) {
    port.Open();
    const std::string& text = GetParam();
    // WriteData returns the number of bytes it was given.
    EXPECT_EQ(port.WriteData(text), static_cast<int>(text.size()));
    ASSERT_TRUE(peer.WaitForReceived(text.size(), 5000));
    RunEventsFor(50);
    // Uses EXPECT_TRUE with a size message, so a mismatch prints the received size instead of the
    // whole binary payload.
    EXPECT_TRUE(peer.Received() == text) << peer.Received().size() << " bytes received";
}

// Forty copies of every byte from 0 to 255 in order: 10240 bytes.
std::string EveryByteValue() {
    std::string text;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 256; ++i) text += static_cast<char>(i);
    }
    return text;
}

std::string WriteCaseName(const ::testing::TestParamInfo<std::string>& info) {
    // Names follow the order of the values in the instantiation below.
    static const char* const kNames[] = {"Command",       "CommandWithCrLf", "ZeroBytes",
                                         "BytesAbove127", "Utf8WithLineEnd", "Empty",
                                         "EveryByteValue"};
    return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Texts, SerialPortWriteTest,
                         ::testing::Values(std::string("$Q%"), std::string("$#%\r\n"),
                                           std::string("Z\0\0Z", 4),
                                           std::string("\xe9t\xe9 \xff\x80\x7f"),
                                           std::string("caf\xc3\xa9\n"), std::string(),
                                           EveryByteValue()),
                         WriteCaseName);

TEST_F(SerialPortTest, WriteDataOnAClosedPortSendsNothingAndStillCounts) {
    // Writing on a never-opened port and on a closed port both return the full length, yet the
    // peer receives nothing.
    EXPECT_EQ(port.WriteData("$Q%"), 3);
    port.Open();
    port.Close();
    EXPECT_EQ(port.WriteData("$#%\r\n"), 5);
    RunEventsFor(50);
    EXPECT_EQ(peer.Received(), "");
}

TEST_F(SerialPortTest, OpeningAMissingDeviceRaisesWithItsPathAndALaterOpenTriesAgain) {
    const auto dir = std::filesystem::temp_directory_path() / "zobalu_port_open";
    // Removes anything left in the directory from an earlier run, so the device path does not
    // exist yet.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string device = (dir / "ttyLater").string();
    port.SetDevice(device);
    ReadOnEachHandOver();
    // The message holds the missing path. The failed Open leaves the port inactive and starts no
    // reader.
    EXPECT_EQ(ErrorOf([&] { port.Open(); }), "Error: can not open device " + device);
    EXPECT_FALSE(port.Active());
    EXPECT_EQ(port.ReadThread(), nullptr);
    // SetActive(true) fails the same way as Open.
    EXPECT_EQ(ErrorOf([&] { port.SetActive(true); }), "Error: can not open device " + device);

    std::filesystem::create_symlink(peer.SlavePath(), device);  // the adapter is plugged in
    port.SetEndString(kEnd);
    // The same port object opens once the path exists, so a failed Open leaves nothing behind that
    // blocks a retry.
    port.Open();
    EXPECT_TRUE(port.Active());
    peer.Send("$OK%\r\n");
    EXPECT_TRUE(WaitForLines(1));
    port.Close();
    std::filesystem::remove_all(dir);
}

TEST_F(SerialPortTest, OpeningADeviceAnotherPortHoldsRaises) {
    port.Open();
    TSerialPort second;
    second.SetDevice(peer.SlavePath());
    // A second port cannot open a device that the first already holds, and the first port stays
    // active.
    EXPECT_EQ(ErrorOf([&] { second.Open(); }), "Error: can not open device " + peer.SlavePath());
    EXPECT_FALSE(second.Active());
    EXPECT_TRUE(port.Active());
}

TEST_F(SerialPortTest, ReadDataOnAClosedPortRaises) {
    // The message adds a "Serial Com Port Error: " prefix to the layer's own error.
    const std::string message = "Serial Com Port Error: Error: can not read from a closed port.";
    EXPECT_EQ(ErrorOf([&] { port.ReadData(); }), message);
    port.Open();
    port.Close();
    // A port that was opened and closed fails the same way as one never opened.
    EXPECT_EQ(ErrorOf([&] { port.ReadData(); }), message);
}

TEST_F(SerialPortTest, CloseRunsAPendingHandOverWhoseReadFindsTheInputPurged) {
    port.SetEndString(kEnd);
    ReadOnEachHandOver();
    port.Open();
    peer.Send("$D12%\r\n");
    // Let the hand-over wait for this thread without running it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!port.ReadThread()->HandingOver && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(port.ReadThread()->HandingOver);
    ASSERT_EQ(handovers, 0);
    // Close runs the waiting hand-over before it returns. The input was already purged, so the
    // handler's read returns an empty string.
    port.Close();
    EXPECT_EQ(handovers, 1);
    EXPECT_EQ(reads, std::vector<std::string>{""});
    EXPECT_FALSE(port.Active());
    EXPECT_EQ(port.ReadThread(), nullptr);
}

TEST_F(SerialPortTest, OpeningAnOpenPortKeepsItsThreadAndItsLine) {
    const int threads_closed = ThreadsOfProcess();
    ASSERT_GT(threads_closed, 0);
    port.Open();
    TSerialReadThread* reader = port.ReadThread();
    ASSERT_NE(reader, nullptr);
    // Open starts exactly one reader thread.
    EXPECT_EQ(ThreadsOfProcess(), threads_closed + 1);
    // Someone else changes the line: a second Open must not configure it again.
    termios changed = LineSettings(peer);
    cfsetospeed(&changed, B1200);
    cfsetispeed(&changed, B1200);
    // Changes the speed behind the port's back, directly on the slave.
    tcsetattr(peer.SlaveFd(), TCSANOW, &changed);
    port.Open();
    // Open and SetActive(true) on an open port keep the same reader, start no thread and leave the
    // line at the 1200 baud set outside the port.
    port.SetActive(true);
    EXPECT_EQ(port.ReadThread(), reader);
    EXPECT_EQ(ThreadsOfProcess(), threads_closed + 1);
    const termios after = LineSettings(peer);
    EXPECT_EQ(cfgetospeed(&after), speed_t(B1200));

    port.Close();
    // The reader thread is gone after Close. A second Close and SetActive(false) are then
    // harmless.
    EXPECT_TRUE(ThreadCountBecomes(threads_closed));
    port.Close();
    port.SetActive(false);
    EXPECT_FALSE(port.Active());
}

TEST_F(SerialPortTest, APortOpenedAgainGetsANewReaderAndReceivesAgain) {
    port.SetEndString(kEnd);
    ReadOnEachHandOver();
    const int threads_closed = ThreadsOfProcess();
    // Each round opens, receives one line and closes. Lines() keeps growing, so round n waits for
    // n lines.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        port.Open();
        EXPECT_EQ(ThreadsOfProcess(), threads_closed + 1);
        const std::string line = "$R" + std::to_string(round);
        peer.Send(line + kEnd);
        ASSERT_TRUE(WaitForLines(round));
        EXPECT_EQ(Lines().back(), line);
        port.Close();
        EXPECT_TRUE(ThreadCountBecomes(threads_closed));
    }
}

// The status handler gets the port and the device path. Only Open and Close reach it, not
// SetActive.
TEST_F(SerialPortTest, StatusIsHandedToTheLayerByOpenOnly) {
    std::vector<THookSerialReason> heard;
    port.SetOnStatus([&](TSerialPort* sender, THookSerialReason reason, const std::string& value) {
        EXPECT_EQ(sender, &port);
        EXPECT_EQ(value, peer.SlavePath());
        heard.push_back(reason);
    });
    port.SetActive(true);
    port.SetActive(false);
    EXPECT_TRUE(heard.empty());
    port.Open();
    port.Close();
    // Open reports HR_Connect and Close reports HR_SerialClose, in that order.
    EXPECT_EQ(heard, (std::vector<THookSerialReason>{HR_Connect, HR_SerialClose}));
}

TEST_F(SerialPortTest, AnErrorEscapingTheHandlerIsReportedOnceAndEndsDeliveries) {
    std::vector<TDialogRequest> boxes;
    // Stands in for the dialog boxes: it records each request and answers mrOk.
    SetDialogHandler([&](const TDialogRequest& request) {
        boxes.push_back(request);
        return mrOk;
    });
    port.SetEndString(kEnd);
    bool failing = true;
    port.SetOnRxData([&](TSerialPort* sender) {
        ++handovers;
        reads.push_back(sender->ReadData());
        // Only the first hand-over throws while failing is true.
        if (failing) throw std::runtime_error("Trame illisible");
    });
    port.Open();
    peer.Send("$A%\r\n$B%\r\n");
    // The exception ends the reader: its Terminated flag is set after the single hand-over.
    ASSERT_TRUE(WaitUntil([&] { return handovers >= 1 && port.ReadThread()->Terminated; }, 5000));
    peer.Send("$C%\r\n");
    RunEventsFor(300);
    // "$B" and the later "$C" are never delivered. There is one error box carrying the exception's
    // text, and the port still counts as active.
    EXPECT_EQ(handovers, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, TDialogKind::Error);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Trame illisible"));
    EXPECT_TRUE(port.Active());

    // Closing and opening again restarts deliveries (what was pending is purged by the close).
    failing = false;
    port.Close();
    port.Open();
    peer.Send("$D%\r\n");
    ASSERT_TRUE(WaitForLines(2));
    // "$B" and "$C" were still pending when the port closed, so only "$A" and the new "$D" appear.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"$A", "$D"}));
    EXPECT_EQ(boxes.size(), 1u);
}

// Over one idle second: how many hand-overs happen and how much CPU the process spends.
struct IdleCost {
    int handovers;
    double cpu_ms;
};

// Takes the counter by reference so it sees the handler's increments during the one second of
// events, and returns the counts and CPU added in that second.
IdleCost MeasureIdleSecond(const int& handovers) {
    const int before = handovers;
    const double cpu_before = ProcessCpuMilliseconds();
    RunEventsFor(1000);
    return {handovers - before, ProcessCpuMilliseconds() - cpu_before};
}

TEST_F(SerialPortTest, APartialLineHeldOnAnIdleLineDoesNotKeepTheReaderBusy) {
    port.SetEndString(kEnd);
    ReadOnEachHandOver();
    port.Open();
    peer.Send("$M;12.5;48.1%");
    ASSERT_TRUE(WaitUntil([&] { return handovers >= 1; }, 5000));
    const IdleCost idle = MeasureIdleSecond(handovers);
    // At most one hand-over in the idle second, and under 100 ms of CPU, while a partial line sits
    // unfinished.
    EXPECT_LE(idle.handovers, 1);
    EXPECT_LT(idle.cpu_ms, 100.0);
    peer.Send("\r\n");
    ASSERT_TRUE(WaitForLines(1));
    RunEventsFor(100);
    EXPECT_EQ(Lines(), std::vector<std::string>{"$M;12.5;48.1"});
}

TEST_F(SerialPortTest, APortWithoutHandlerReceivingBytesDoesNotKeepTheReaderBusy) {
    port.SetEndString(kEnd);
    port.Open();
    // Arrive waits until the bytes are at the port. There is no handler, so nothing reads them.
    Arrive("Redirection trame externe\r\n$X1%\r\n");
    const IdleCost idle = MeasureIdleSecond(handovers);
    EXPECT_LT(idle.cpu_ms, 100.0);
    // The bytes are still there for whoever reads.
    EXPECT_EQ(port.ReadData(), "Redirection trame externe\r\n$X1");
}

TEST_F(SerialPortTest, AHandlerThatNeverReadsIsNotCalledInALoop) {
    // The handler never calls ReadData, so the two lines stay waiting.
    port.SetOnRxData([&](TSerialPort*) { ++handovers; });
    port.Open();
    peer.Send("$A%\r\n$B%\r\n");
    ASSERT_TRUE(WaitUntil([&] { return handovers >= 1; }, 5000));
    const IdleCost idle = MeasureIdleSecond(handovers);
    EXPECT_LE(idle.handovers, 1);
    EXPECT_LT(idle.cpu_ms, 100.0);
}

TEST_F(SerialPortTest, AnUnpluggedLineDoesNotKeepTheReaderBusyAndStillCloses) {
    port.SetEndString(kEnd);
    ReadOnEachHandOver();
    port.Open();
    peer.Send("$M;1");
    ASSERT_TRUE(WaitUntil([&] { return handovers >= 1; }, 5000));
    // After the peer unplugs, the reader must not spin on the dead line. Up to two hand-overs are
    // allowed in the idle second.
    peer.Unplug();
    const IdleCost idle = MeasureIdleSecond(handovers);
    EXPECT_LE(idle.handovers, 2);
    EXPECT_LT(idle.cpu_ms, 100.0);
    // Writing to the unplugged line still returns the full length, and Close still finishes.
    EXPECT_EQ(port.WriteData("$Q%"), 3);
    port.Close();
    EXPECT_FALSE(port.Active());
    // "$M;1" never received its end, so no line was delivered.
    EXPECT_TRUE(Lines().empty());
}

TEST_F(SerialPortTest, GarbageBetweenLinesDoesNotHideTheLinesAround) {
    port.SetEndString(kEnd);
    ReadOnEachHandOver();
    port.Open();
    peer.Send("$A%\r\n");
    peer.SendGarbage(3000, 7);
    peer.Send("%\r\n$B%\r\n");
    ASSERT_TRUE(peer.WaitAllSent(5000));
    // Waits until the last line is "$B", so every byte sent has been split into lines.
    ASSERT_TRUE(WaitUntil([&] { return !Lines().empty() && Lines().back() == "$B"; }, 5000));
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "$A");
    // The "%\r\n" that follows the garbage ends it, making three lines: "$A", the 3000 bytes, and
    // "$B".
    EXPECT_EQ(lines[1].size(), 3000u);  // the garbage, byte for byte, as a line of its own
}

TEST_F(SerialPortTest,
       ALineThatNeverEndsIsDroppedPastTheCapWithItsBytesCountedAndLaterLinesArrive) {
    port.SetEndString(kEnd);
    std::size_t most_held = 0;
    port.SetOnRxData([&](TSerialPort* sender) {
        ++handovers;
        reads.push_back(sender->ReadData());
        // Records the most bytes the layer ever held between lines, to check the cap below.
        most_held = std::max(most_held, sender->SynSer().HeldBytes());
    });
    port.Open();
    // 10 MiB of 'x' with no end string in it.
    const std::size_t endless = 10 * 1024 * 1024;
    peer.Send("$A%\r\n");
    peer.Send(std::string(endless, 'x'));
    // Whatever ends the endless line goes with it: here the line "$lost".
    peer.Send("$lost%\r\n$B%\r\n$C%\r\n");
    ASSERT_TRUE(WaitUntil([&] { return !Lines().empty() && Lines().back() == "$C"; }, 30000));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"$A", "$B", "$C"}));
    // 10485760 bytes of 'x' plus the 8 bytes of "$lost%\r\n" are dropped, that is 10485768.
    // Delivery then goes on with "$B" and "$C".
    EXPECT_EQ(port.DroppedBytes(), endless + std::string("$lost%\r\n").size());
    // While dropping, the layer never holds more than one full line plus one pull of bytes.
    EXPECT_LE(most_held, SerialLayer::kMaxLineBytes + SerialLayer::kMaxPullBytes);

    // A line of the longest length taken still arrives whole.
    const std::string longest(SerialLayer::kMaxLineBytes, 'y');
    peer.Send(longest + kEnd + "$D%\r\n");
    ASSERT_TRUE(WaitUntil([&] { return Lines().back() == "$D"; }, 10000));
    EXPECT_EQ(Lines()[Lines().size() - 2], longest);
}

// Lines of random bytes (zero and above 127 included) without the end string inside.
std::vector<std::string> RandomLines(std::size_t count, std::mt19937& random) {
    // Lines are 1 to 60 bytes long, and each byte is drawn from all 256 values.
    std::uniform_int_distribution<int> length(1, 60);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::string> lines;
    while (lines.size() < count) {
        std::string line(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : line) c = static_cast<char>(byte(random));
        // A line containing the end string would split into two lines on arrival, so such lines
        // are drawn again.
        if (line.find(kEnd) == std::string::npos) lines.push_back(line);
    }
    return lines;
}

// Sends `text` in random pieces, some of them after a short pause so that they arrive apart.
void SendInRandomPieces(PtyPeer& peer, const std::string& text, std::mt19937& random) {
    // Pieces are 1 to 150 bytes. About one piece in ten is sent with a pause of 1 before it.
    std::uniform_int_distribution<std::size_t> piece(1, 150);
    std::uniform_int_distribution<int> pause(0, 9);
    for (std::size_t at = 0; at < text.size();) {
        // The last piece is cut to what is left of the text.
        const std::size_t size = std::min(piece(random), text.size() - at);
        peer.SendAfter(pause(random) == 0 ? 1 : 0, text.substr(at, size));
        at += size;
    }
}

TEST_F(SerialPortTest, ManyLinesInRandomPiecesAreEachDeliveredOnceInOrder) {
    // A fixed seed, so the same lines and cuts repeat on every run.
    std::mt19937 random(2024);
    const std::vector<std::string> sent = RandomLines(3000, random);
    std::string text;
    for (const std::string& line : sent) text += line + kEnd;
    port.SetEndString(kEnd);
    int slow = 0;
    port.SetOnRxData([&](TSerialPort* sender) {
        ++handovers;
        reads.push_back(sender->ReadData());
        // Every 97th hand-over sleeps 2 ms, so more bytes pile up while the handler runs.
        if (++slow % 97 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    port.Open();
    SendInRandomPieces(peer, text, random);
    ASSERT_TRUE(WaitForLines(sent.size(), 60000)) << Lines().size() << " lines";
    RunEventsFor(200);
    // Exact equality means no line was lost, doubled, reordered or cut.
    EXPECT_TRUE(Lines() == sent) << Lines().size() << " lines delivered of " << sent.size();
}

TEST_F(SerialPortTest, WithoutEndStringEveryByteIsDeliveredOnce) {
    std::mt19937 random(77);
    std::string text;
    // The kEnd bytes stay in the text but no end string is set, so the port treats them as
    // ordinary bytes.
    for (const std::string& line : RandomLines(2000, random)) text += line + kEnd;
    ReadOnEachHandOver();
    port.Open();
    SendInRandomPieces(peer, text, random);
    std::string got;
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The wait's check itself moves each read into got and clears reads, so every byte is
            // counted once.
            for (const std::string& read : reads) got += read;
            reads.clear();
            return got.size() >= text.size();
        },
        60000));
    RunEventsFor(100);
    // Adds any reads from the last hand-overs before the final comparison.
    for (const std::string& read : reads) got += read;
    EXPECT_TRUE(got == text) << got.size() << " bytes of " << text.size();
}

}  // namespace
