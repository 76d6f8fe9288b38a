// The rocket recording as a user runs it: record, pause, resume and stop on the main window's
// mission bar, the station emulator streaming raw packets on the line the program reopens, the
// record file and its export read back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/forms.h"
#include "app/pause.h"
#include "console/form_base.h"
#include "measures/form_measures_n.h"
#include "serial/serial_port.h"
#include "station_sim/rocket_stream.h"
#include "support/rocket_session.h"
#include "workspace/text_file.h"

namespace {

// Longest wait for what a stream brings: a loaded machine may take long, a waiter returns as soon
// as what it waits for has come.
constexpr int kStreamGuardMs = 120000;

// What the record stores of a packet as the station sends it: all but its lead byte.
std::string Stored(const std::string& wirePacket) {
    // Drops the first byte and keeps the rest as it came. With one channel the stop tests count 6
    // stored bytes a packet.
    return wirePacket.substr(1);
}

// The export of packets written out directly from their fields.
std::string ReferenceRows(const std::vector<std::string>& wirePackets, int channels) {
    // Builds the rows the export should hold. Each row is the counter, then each channel's word
    // times 2.929688 rounded to the nearest integer, each field followed by ';' and the row ended
    // by CRLF. For example, a channel word of 341 gives 999.02, written as 999.
    std::string rows;
    for (const std::string& packet : wirePackets) {
        // Reads a big-endian 16-bit word: high byte times 256 plus low byte. The casts keep bytes
        // of 0x80 and above positive where char is signed.
        auto word = [&packet](int at) {
            return static_cast<unsigned char>(packet[at]) * 256 +
                   static_cast<unsigned char>(packet[at + 1]);
        };
        // The counter sits just after the lead byte. Channel j sits at 1 + 2j, so channel 1 is at
        // byte 3 and channel 2 at byte 5.
        rows += std::to_string(word(1)) + ";";
        for (int j = 1; j <= channels; ++j)
            rows += std::to_string(std::lround(word(1 + 2 * j) * 2.929688)) + ";";
        rows += "\r\n";
    }
    return rows;
}

// Returns the first line with its '\n'. With no line break, npos + 1 wraps to 0 and the result is
// empty.
std::string HeaderOf(const std::string& record) {
    return record.substr(0, record.find('\n') + 1);
}

// Runs action from inside the acquisition's message pumping once condition holds.
void WhenDuringAcquisition(std::function<bool()> condition, std::function<void()> action) {
    // The timer has no parent and only fires while some event loop runs. That is why it is set up
    // before session.Record(), whose pumping then polls the condition every millisecond.
    auto* poll = new QTimer;
    poll->setInterval(1);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, condition, action] {
        if (!condition()) return;
        // Stopping before the action runs means that, should the action pump events itself, the
        // timer cannot fire again and run it a second time.
        poll->stop();
        poll->deleteLater();
        action();
    });
    poll->start();
}

// One parameter set for the recording test.
struct TStreamCase {
    int channels;
    int rate;     // packets a second at that channel count
    int packets;  // sent
    // Counted from the head of the stream: these packets are sent but expected in neither the
    // record nor the frame count.
    int dropped;  // the first packet after the start, with six channels
};

// gtest calls this to print a parameter in test names and failure messages.
void PrintTo(const TStreamCase& c, std::ostream* out) {
    *out << c.channels << " channels, " << c.packets << " packets at " << c.rate << " a second";
}

class RocketRecording : public testing::TestWithParam<TStreamCase> {};

// The recording runs until the emulator has sent every packet and the link goes quiet. At that
// point the program stops, saves and exports the record on its own.
TEST_P(RocketRecording, HoldsEveryPacketSentUntilTheStationFallsSilent) {
    const TStreamCase& c = GetParam();
    RocketSession session;
    session.Connect();
    session.EnterMission();
    session.UseChannels(c.channels);
    RocketPlan plan;
    plan.channels = c.channels;
    plan.packets = c.packets;
    plan.packetsPerSecond = c.rate;
    session.Station().SetRocketPlan(plan);

    // Returns only once the acquisition has ended.
    session.Record();

    // The emulator must have finished its whole plan before the file is read back.
    ASSERT_TRUE(session.Station().Rocket().WaitSent(kStreamGuardMs));
    EXPECT_EQ(session.Station().Rocket().PacketsSent(), static_cast<std::size_t>(c.packets));
    const std::vector<std::string> packets = RocketPackets(plan);
    // Drops the leading packets the program is expected to skip. Only the six-channel case skips
    // one.
    const std::vector<std::string> kept(packets.begin() + c.dropped, packets.end());
    const std::string record = FileBytes(session.RecordPath(1));
    const std::string header = HeaderOf(record);
    std::string names = "Counter;";
    for (int k = 1; k <= c.channels; ++k) names += "V" + std::to_string(k) + ";";
    // The header starts with the column names, for example "Counter;V1;V2;" for two channels. An
    // '@' follows somewhere after them, and the line ends in CRLF.
    EXPECT_EQ(header.substr(0, names.size()), names);
    EXPECT_NE(header.find('@', names.size()), std::string::npos);
    EXPECT_EQ(header.substr(header.size() - 2), "\r\n");
    std::string expected = header;
    for (const std::string& packet : kept) expected += Stored(packet);
    // Compared with == so that a mismatch reports only the two sizes, not both binary records.
    EXPECT_TRUE(record == expected)
        << "record of " << record.size() << " bytes, expected " << expected.size();
    // The export sits beside the record, with the last four characters of the path replaced by
    // ".csv". It holds the same header line followed by one text row per kept packet.
    EXPECT_EQ(FileBytes(session.RecordPath(1).substr(0, session.RecordPath(1).size() - 4) + ".csv"),
              header + ReferenceRows(kept, c.channels));
    EXPECT_EQ(Form_Base->FFramesReceived, static_cast<long long>(kept.size()));

    // The silence stopped and saved the record, then the station link came back.
    EXPECT_EQ(session.DialogTexts(),
              std::vector<QString>{QString::fromUtf8("Données non reçues !")});
    // The silence ends the acquisition in the closed state 7, with the first record numbered 1.
    EXPECT_FALSE(Form_Base->FAcquiring);
    EXPECT_EQ(Form_Base->FRocketRecState, 7);
    EXPECT_EQ(Form_Base->FRecordNumber, 1);
    // The serial port is active again, and the emulator sees the "$#%" command on it once the
    // station link is back.
    EXPECT_TRUE(Form_Base->SerialPort->Active());
    EXPECT_TRUE(session.Station().WaitForCommand("$#%", kStreamGuardMs));
    EXPECT_EQ(Form_Base->FLinkState, lsIgnore);
    EXPECT_TRUE(Form_Base->Button_RSSIRequest->isEnabled());
    // Drained as it came: never more waiting at the port than a serial driver holds.
    EXPECT_LT(Form_Measures_n->FRawLargestBacklog, 4096);
}

// The case name is the channel count alone, for example "6Channels". That works because each count
// appears once. The first case sends 2600 packets at 1300 a second.
INSTANTIATE_TEST_SUITE_P(Rocket, RocketRecording,
                         testing::Values(
                             // The link's highest packet rate, for two seconds, window shown.
                             TStreamCase{1, 1300, 2600, 0}, TStreamCase{3, 800, 400, 0},
                             TStreamCase{6, 410, 300, 1}, TStreamCase{8, 262, 200, 0}),
                         [](const testing::TestParamInfo<TStreamCase>& info) {
                             return std::to_string(info.param.channels) + "Channels";
                         });

// Pausing leaves the record open: the next Record appends to the same file instead of starting
// record 2.
TEST(RocketRecordingControls, PauseAndResumeAppendToOneRecord) {
    RocketSession session;
    session.Connect();
    session.UseChannels(2);
    RocketPlan first;
    first.channels = 2;
    first.packets = 120;
    first.seed = 7;
    session.Station().SetRocketPlan(first);
    // Pauses from inside the acquisition at the moment all 120 packets of the first plan have been
    // counted.
    WhenDuringAcquisition([] { return Form_Base->FFramesReceived == 120; },
                          [&session] { session.Pause(); });
    session.Record();

    // State 6 is the paused state. The record button now offers to resume.
    EXPECT_EQ(Form_Base->FRocketRecState, 6);
    EXPECT_EQ(Form_Base->Image_RecordActivate->toolTip(), "Reprise enregistrement");
    EXPECT_TRUE(Form_Base->SerialPort->Active());
    // The buffer index after the pause equals the header plus the 120 stored packets, as checked
    // below.
    const long long afterPause = Form_Measures_n->FBufferIndex;

    RocketPlan second = first;
    second.packets = 80;
    second.seed = 8;
    // The second plan carries the counter on from 120, so the two halves form one unbroken
    // sequence.
    second.firstCounter = 120;
    session.Station().SetRocketPlan(second);
    // Lets the link settle on the new plan before recording resumes.
    session.SettleLink();
    session.Record();

    EXPECT_EQ(Form_Base->FRecordNumber, 1);
    EXPECT_EQ(Form_Base->FFramesReceived, 200);
    const std::string record = FileBytes(session.RecordPath(1));
    // The header is copied from the record itself, so only the packet bytes are checked against
    // the two plans.
    std::string expected = record.substr(0, HeaderOf(record).size());
    for (const std::string& packet : RocketPackets(first)) expected += Stored(packet);
    EXPECT_EQ(static_cast<long long>(expected.size()), afterPause);
    for (const std::string& packet : RocketPackets(second)) expected += Stored(packet);
    EXPECT_TRUE(record == expected);
    EXPECT_EQ(HeaderOf(record), HeaderOf(expected));
}

// Stop ends the record at once: its size is the header plus exactly the packets counted at the
// stop.
TEST(RocketRecordingControls, StopSavesWhatCameBeforeItAndNothingAfter) {
    RocketSession session;
    session.Connect();
    RocketPlan plan;
    plan.channels = 1;
    plan.packets = 1000;
    session.Station().SetRocketPlan(plan);
    long long atStop = -1;
    // Stops from inside the acquisition once at least 50 frames have come. The count is read right
    // after, so packets counted while stopping are included.
    WhenDuringAcquisition([] { return Form_Base->FFramesReceived >= 50; },
                          [&] {
                              session.Stop();
                              atStop = Form_Base->FFramesReceived;
                          });
    session.Record();

    ASSERT_GE(atStop, 50);
    const std::string record = FileBytes(session.RecordPath(1));
    const std::string header = HeaderOf(record);
    EXPECT_EQ(static_cast<long long>(record.size()),
              static_cast<long long>(header.size()) + atStop * 6);
    EXPECT_EQ(Form_Base->FFramesReceived, atStop);
    // A stop by the user shows no dialog, unlike the silence in the first test.
    EXPECT_TRUE(session.DialogTexts().empty());
    EXPECT_EQ(Form_Base->FRocketRecState, 7);
    EXPECT_FALSE(Form_Base->Timer_StatisticsModCONT->isActive());
    EXPECT_TRUE(session.Station().WaitForCommand("$#%", kStreamGuardMs));

    // The next recording is a new record with the next number.
    session.Station().Rocket().Stop();
    plan.packets = 10;
    session.Station().SetRocketPlan(plan);
    session.SettleLink();
    session.Record();
    EXPECT_EQ(Form_Base->FRecordNumber, 2);
    // Same channel count, same header length: the new record is that header plus 10 six-byte
    // packets.
    EXPECT_EQ(FileBytes(session.RecordPath(2)).size(), HeaderOf(record).size() + 10 * 6);
}

// Same path rule as the export check above: replace the last four characters with ".csv".
std::string CsvOf(const std::string& recordPath) {
    return FileBytes(recordPath.substr(0, recordPath.size() - 4) + ".csv");
}

// Counts CRLF pairs, moving two bytes past each one found. For example, "h\r\n1;\r\n2;\r\n" has
// three, so two rows.
std::size_t RowsOf(const std::string& csv) {
    std::size_t rows = 0;
    for (std::size_t at = csv.find("\r\n"); at != std::string::npos; at = csv.find("\r\n", at + 2))
        ++rows;
    return rows == 0 ? 0 : rows - 1;  // the header line is not a row
}

// The click falls after the acquisition has begun but before the raw port is open. No packet is
// ever read, and the station link still comes back.
TEST(RocketRecordingControls, StopOrPauseClickedDuringTheHandOverEndsTheAcquisitionAtOnce) {
    for (const bool pause : {false, true}) {
        SCOPED_TRACE(pause ? "pause" : "stop");
        RocketSession session;
        session.Connect();
        RocketPlan plan;
        plan.channels = 1;
        plan.packets = 50;
        session.Station().SetRocketPlan(plan);
        // Clicked during the hand-over's wait, before the raw port is opened (the close of the
        // station link that follows the wait handles what the user clicked meanwhile).
        bool clicked = false;
        // Fires on the 200 ms pause, but only while the raw port is still null and the stop image
        // is shown. The clicked flag makes it act once.
        SetPauseObserver([&](int milliseconds) {
            if (clicked || milliseconds != 200 || Form_Measures_n->FRawPort ||
                Form_Base->Image_StopActivate->isHidden())
                return;
            clicked = true;
            pause ? session.Pause() : session.Stop();
        });
        session.Record();
        // Cleared at once, because the observer captures this round's session and flag, which end
        // with the loop body.
        SetPauseObserver(nullptr);
        ASSERT_TRUE(clicked);

        EXPECT_TRUE(session.DialogTexts().empty());
        EXPECT_FALSE(Form_Base->FAcquiring);
        EXPECT_EQ(Form_Base->FFramesReceived, 0);
        EXPECT_FALSE(Form_Base->Timer_StatisticsModCONT->isActive());
        EXPECT_TRUE(session.Station().WaitForCommand("$#%", kStreamGuardMs));
        EXPECT_TRUE(Form_Base->SerialPort->Active());
        const std::string header = "Counter;V1;";
        if (!pause) {
            // Stopped: the record holds its header only, saved and exported.
            EXPECT_EQ(Form_Base->FRocketRecState, 7);
            EXPECT_TRUE(Form_Base->Image_StopActivate->isHidden());
            const std::string record = FileBytes(session.RecordPath(1));
            EXPECT_EQ(record.substr(0, header.size()), header);
            // The whole record is one line, and the export equals it because it has no rows.
            EXPECT_EQ(record, HeaderOf(record));
            EXPECT_EQ(CsvOf(session.RecordPath(1)), record);
            continue;
        }
        // Paused: nothing written yet, and record resumes the same record.
        EXPECT_EQ(Form_Base->FRocketRecState, 6);
        EXPECT_EQ(Form_Base->Image_RecordActivate->toolTip(), "Reprise enregistrement");
        // Paused before any packet, the record is not yet on disk.
        EXPECT_FALSE(std::filesystem::exists(session.RecordPath(1)));
        // What is buffered so far is the header alone; the resumed record must start with exactly
        // these bytes.
        const long long headerSize = Form_Measures_n->FBufferIndex;
        // Lets the first plan's unread stream run out before the second plan is set.
        ASSERT_TRUE(session.Station().Rocket().WaitSent(kStreamGuardMs));
        RocketPlan second = plan;
        second.packets = 30;
        second.seed = 9;
        session.Station().SetRocketPlan(second);
        session.SettleLink();
        session.Record();
        const std::string record = FileBytes(session.RecordPath(1));
        std::string expected = record.substr(0, static_cast<std::size_t>(headerSize));
        for (const std::string& packet : RocketPackets(second)) expected += Stored(packet);
        EXPECT_TRUE(record == expected) << record.size() << " bytes, expected " << expected.size();
        EXPECT_EQ(Form_Base->FRecordNumber, 1);
    }
}

// While a record is open, the channel slider is disabled and a reload of the display file keeps
// the record's channel count.
TEST(RocketRecordingControls, TheChannelCountStaysWhileARecordIsOpen) {
    RocketSession session;
    session.Connect();
    session.UseChannels(2);
    QSlider* bar = Form_Measures_n->TrackBar_Channels;
    RocketPlan first;
    first.channels = 2;
    first.packets = 40;
    first.seed = 11;
    session.Station().SetRocketPlan(first);
    // Starts true, so the check fails if the action never ran.
    bool offeredDuring = true;
    WhenDuringAcquisition([] { return Form_Base->FFramesReceived == 40; },
                          [&] {
                              offeredDuring = bar->isEnabled();
                              session.Pause();
                          });
    session.Record();
    EXPECT_FALSE(offeredDuring);
    ASSERT_EQ(Form_Base->FRocketRecState, 6);
    EXPECT_FALSE(bar->isEnabled());

    // Paused, a cancel reads back a display file saved with four channels: the record keeps
    // its two.
    const std::string fourChannels =
        "[DATA STORAGE]\r\nSDCard=FALSE\r\n[EXTERN DATA]\r\nSerial=FALSE\r\n[CHANNELS]\r\n"
        "NUMBER = 4\r\n";
    // A display file asking for four channels, which the cancel below reads back.
    WriteFileAtomically(Form_Measures_n->DisplayFilePath(), fourChannels);
    Form_Measures_n->show();
    QTest::mouseClick(Form_Measures_n->BitBtn_Annuler, Qt::LeftButton);
    EXPECT_FALSE(Form_Measures_n->isVisible());
    // Two channels are kept, together with the frequency choice, the "1.000 ms" recurrence and the
    // graph tabs that go with two channels.
    EXPECT_EQ(Form_Measures_n->FUsedChannelCount, 2);
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(Form_Measures_n->ComboBox_Frequence->currentIndex(), 1);
    EXPECT_EQ(Form_Measures_n->Label_Recurrence->text(), "1.000 ms");
    EXPECT_TRUE(Form_Measures_n->PageControl_Graphs->isTabVisible(1));
    EXPECT_FALSE(Form_Measures_n->PageControl_Graphs->isTabVisible(2));

    // Resumed, the record goes on with packets of two channels, every one of them kept.
    RocketPlan second = first;
    second.packets = 30;
    second.seed = 12;
    second.firstCounter = 40;
    session.Station().SetRocketPlan(second);
    session.SettleLink();
    session.Record();
    // The station falling silent after the second plan closed the record, which frees the slider.
    EXPECT_EQ(Form_Base->FRocketRecState, 7);
    EXPECT_EQ(Form_Base->FFramesReceived, 70);
    const std::string record = FileBytes(session.RecordPath(1));
    // The first 14 bytes are the two-channel column names.
    EXPECT_EQ(record.substr(0, 14), "Counter;V1;V2;");
    std::string expected = HeaderOf(record);
    for (const std::string& packet : RocketPackets(first)) expected += Stored(packet);
    for (const std::string& packet : RocketPackets(second)) expected += Stored(packet);
    EXPECT_TRUE(record == expected) << record.size() << " bytes, expected " << expected.size();

    // Stopped, the record is closed: the same cancel now takes the file's count.
    EXPECT_TRUE(bar->isEnabled());
    Form_Measures_n->show();
    QTest::mouseClick(Form_Measures_n->BitBtn_Annuler, Qt::LeftButton);
    // With no record open, the cancel takes the file's four channels, and the frequency choice
    // moves to index 3.
    EXPECT_EQ(Form_Measures_n->FUsedChannelCount, 4);
    EXPECT_EQ(bar->value(), 4);
    EXPECT_EQ(Form_Measures_n->ComboBox_Frequence->currentIndex(), 3);
}

// Closing the main window during an acquisition must end the acquisition, save the record with
// what came before the close, and end the program.
TEST(RocketRecordingControls, ClosingTheMainWindowDuringAnAcquisitionSavesTheRecordAndEnds) {
    RocketSession session;
    session.Connect();
    session.EnterMission();
    RocketPlan plan;
    plan.channels = 1;
    // At 1300 a second this is thirty seconds of packets.
    plan.packets = 1300 * 30;  // far longer than the test
    session.Station().SetRocketPlan(plan);
    long long atClose = -1;
    WhenDuringAcquisition([] { return Form_Base->FFramesReceived >= 50; },
                          [&atClose] {
                              atClose = Form_Base->FFramesReceived;
                              Form_Base->close();
                          });
    // Should the acquisition outlive the close, it is ended here for the test to go on.
    bool outlived = false;
    // After kStreamGuardMs the guard ends the acquisition and leaves the event loop. The test then
    // fails through outlived instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&outlived] {
        outlived = true;
        Form_Base->FAcquiring = false;
        QCoreApplication::quit();
    });
    guard.start(kStreamGuardMs);
    // Queued so that Record runs inside exec below, where closing the program ends the loop.
    QTimer::singleShot(0, [&session] { session.Record(); });
    // The program's own event loop: it returns once the program ends.
    QCoreApplication::exec();
    guard.stop();

    EXPECT_FALSE(outlived);
    ASSERT_GE(atClose, 50);
    EXPECT_FALSE(Form_Base->FAcquiring);
    EXPECT_EQ(Form_Base->FRocketRecState, 7);
    const std::string record = FileBytes(session.RecordPath(1));
    // Packets held are the bytes after the header, divided by 6 bytes per one-channel packet.
    const std::size_t packets = (record.size() - HeaderOf(record).size()) / 6;
    EXPECT_EQ(static_cast<long long>(packets), atClose);
    EXPECT_EQ(RowsOf(CsvOf(session.RecordPath(1))), packets);
    EXPECT_TRUE(session.DialogTexts().empty());
    // The serial port is closed, unlike after a stop or a silence.
    EXPECT_FALSE(Form_Base->SerialPort->Active());
}

// Closing the window while a record is paused closes that record, saving every packet counted
// before the pause.
TEST(RocketRecordingControls, ClosingTheMainWindowWithAPausedRecordSavesIt) {
    RocketSession session;
    session.Connect();
    RocketPlan plan;
    plan.channels = 1;
    plan.packets = 1000;
    session.Station().SetRocketPlan(plan);
    WhenDuringAcquisition([] { return Form_Base->FFramesReceived >= 40; },
                          [&session] { session.Pause(); });
    session.Record();
    ASSERT_EQ(Form_Base->FRocketRecState, 6);
    const long long frames = Form_Base->FFramesReceived;

    Form_Base->close();

    EXPECT_EQ(Form_Base->FRocketRecState, 7);
    const std::string record = FileBytes(session.RecordPath(1));
    EXPECT_EQ(static_cast<long long>((record.size() - HeaderOf(record).size()) / 6), frames);
    EXPECT_EQ(RowsOf(CsvOf(session.RecordPath(1))), static_cast<std::size_t>(frames));
}

// One display check: the channel count, the raw word sent on every channel, and the text expected
// under channel 1 and under the last channel.
struct TDisplayCase {
    int channels;
    unsigned raw;
    const char* shown;
};

// With one or two channels the value is rounded, with three or more it is truncated. Raw 1023
// shows as 3000 or 2999, and raw 341 as 1000 or 999.
TEST(RocketDisplay, FirstPacketShowsMillivoltsRoundedForOneOrTwoChannelsTruncatedBeyond) {
    const TDisplayCase cases[] = {{1, 1023, "3000"}, {2, 1023, "3000"}, {3, 1023, "2999"},
                                  {8, 1023, "2999"}, {1, 341, "1000"},  {3, 341, "999"}};
    for (const TDisplayCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, raw " + std::to_string(c.raw));
        RocketSession session;
        session.Connect();
        session.UseChannels(c.channels);
        RocketPlan plan;
        plan.channels = c.channels;
        plan.packets = 1;
        // A single packet whose channels all carry the same raw word.
        plan.values = {std::vector<unsigned>(static_cast<std::size_t>(c.channels), c.raw)};
        session.Station().SetRocketPlan(plan);
        session.Record();
        EXPECT_EQ(Form_Measures_n->FValueLabels[1]->text(), c.shown);
        EXPECT_EQ(Form_Measures_n->FValueLabels[c.channels]->text(), c.shown);
        // The first packet is plotted at x = 0, so the next point's x is 20.
        EXPECT_EQ(Form_Measures_n->FPlotX, 20);
    }
}

TEST(RocketDisplay, ChartSweepsEveryTwentiethPacketFromZeroToAThousand) {
    RocketSession session;
    session.Connect();
    RocketPlan plan;
    plan.channels = 1;
    // 1080 packets, one point every 20th: 51 points at x = 0, 20, … 1000, then three more.
    plan.packets = 20 * 51 + 20 * 3;  // 51 points up to x = 1000, then three more
    session.Station().SetRocketPlan(plan);
    session.Record();
    // The point at x = 1000 emptied the series; the next three are at 0, 20, 40.
    ASSERT_NE(Form_Measures_n->FSeries[1], nullptr);
    // Reaching x = 1000 emptied the series, so only the three points after it (0, 20, 40) remain,
    // and the next x is 60.
    EXPECT_EQ(Form_Measures_n->FSeries[1]->count(), 3);
    EXPECT_EQ(Form_Measures_n->FPlotX, 60);
}

TEST(RocketRecordingMemory, APacketThatWouldNotFitEndsTheRecordAndANewOneStartsAfter) {
    RocketSession session;
    session.Connect();
    RocketPlan plan;
    plan.channels = 1;
    plan.packets = 40;
    session.Station().SetRocketPlan(plan);
    bool filled = false;
    // Once five frames have come, the buffer index is moved to 5 bytes short of 10000000.
    WhenDuringAcquisition([] { return Form_Base->FFramesReceived >= 5; },
                          [&] {
                              // The buffer is all but full: the next packet (6 bytes) does not fit.
                              Form_Measures_n->FBufferIndex = 10000000 - 5;
                              filled = true;
                          });
    session.Record();

    ASSERT_TRUE(filled);
    const std::vector<QString> dialogs = session.DialogTexts();
    ASSERT_FALSE(dialogs.empty());
    EXPECT_TRUE(dialogs.front().startsWith(QString::fromUtf8("Fin mémoire des données atteinte.")));
    // The full record was saved, whole, then a second record began.
    EXPECT_EQ(FileBytes(session.RecordPath(1)).size(), 10000000u - 5);
    // The acquisition goes on into a new record, numbered 2.
    EXPECT_EQ(Form_Base->FRecordNumber, 2);
}

}  // namespace
