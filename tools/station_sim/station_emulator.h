#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "station_sim/pty_peer.h"
#include "station_sim/rocket_stream.h"

// A ground station, key or board on a pseudo-terminal, for tests and for trying the program
// without hardware. It answers the link-level requests the way the devices do and records every
// command the program sends; the program opens SlavePath() as its serial port.
//
// Commands are cut at "%": a command is the bytes since the end of the previous one up to and
// including "%", plus the CR LF that follows it when one does. The radio channel table "$F&" is
// the exception: its entries are binary and may hold the byte "%", so it ends at its 25th byte
// (its CR LF then follows as for any command).
//
// Answers (each sent as soon as the "%" of its request has arrived):
//   "$#%" (with or without CR LF)  ->  "$#OK%\r\n"                 handshake
//   "$V?%\r\n"                     ->  "$V" + firmware text + "\n"  version, read up to LF
//   "$I?%\r\n"                     ->  "$" + kind + identifier + "%" (nothing after it)
//   "$L%\r\n"                      ->  "$L" + signal digits + "%\r\n"
//   "$D?%"                         ->  a balloon test-measure line, "%\r\n" (balloon_board.cpp)
//   "$XSM1%\r\n" / "$XSM0%\r\n"      ->  external-data test lines ended by "%", then none
// Every other command (modes, radio, measure, SD, GSM, end of link ...) is recorded and not
// answered.
//
// Mission stream: with a plan set (SetMissionPlan), the start-of-stream command "$X%" makes the
// station pass on a balloon mission as the radio brings it in: measure, GPS, text-message and
// external-data lines, with bad lines mixed in, each ended by "%\r\n" as the program reads the
// link while recording. See MissionPlan.
//
// Thread use: the answers run on the peer's thread; every public member may be called from any
// thread.
enum class DeviceKind { Station, Key, Board };  // identity letters 'S', 'K', 'B'

// The identity letter of a kind.
char IdentityLetter(DeviceKind kind);

struct ReceivedCommand {
    std::chrono::steady_clock::time_point at;  // when its "%" arrived
    std::string bytes;                         // "$MPAK%\r\n", "$X%", ...
};

// What the station passes on after "$X%". Every line starts with "#" (never read by the program)
// and its kind letter; the station clock starts at 10:00:00 and each measure line is one second
// later than the one before; a GPS line carries the time of the measure line before it plus one
// second, so that the program's merge pairs them.
//   measure  "#M" HHMMSS (";" + 4 digits) x 8 ";R" + 3 signal digits      53 characters
//   GPS      "#G" DDMMYY ";" HHMMSS ";" latitude ";" longitude ";" altitude ";" satellites,
//            then the flight state ("_" on the ground, "!" climbing, "*" past 2000 m, "+" past
//            10000 m) and ";" + 3 signal digits                              54 characters
//   SMS      "#SSMS:" + number of the message sent, 3 digits                 9 characters
//   external "#X" + payload (1 to 48 printable characters, or 48 "-" for no data) + 3 signal
//            digits
// With badEvery = k > 0, every k-th line is a bad one, the kinds of bad line taking turns: a
// measure line whose separator at position 44 is a digit, a GPS line whose longitude hemisphere
// (position 40) is "N", a line cut short (3 to 20 characters of a measure line), a line of an
// unknown kind "#Z...". The other lines are good ones: measure lines, and GPS, text-message and
// external-data lines when asked for, the kind drawn at random from the seed.
struct MissionPlan {
    int lines = 0;            // lines in all, good and bad; 0: "$X%" streams nothing
    int linesPerSecond = 10;  // pace of the stream; 1000 or more: as fast as the line takes them
    int badEvery = 0;         // 0: no bad lines
    bool withGps = true;
    bool withSms = false;
    bool withExt = false;
    unsigned seed = 1;  // same seed, same lines
};

// A command as it may be shown or logged: the digits of a SIM PIN are masked.
std::string MaskSecrets(const std::string& command);

// The lines of a plan, in the order the stream sends them, without their "%\r\n".
std::vector<std::string> MissionLines(const MissionPlan& plan);

class StationEmulator {
public:
    // identityKind is the second byte of the identity answer: 'S', 'K', 'B', or any other byte
    // to try a kind the program does not know. identifier is usually 8 characters. Throws
    // std::runtime_error when no pseudo-terminal can be had.
    StationEmulator(char identityKind, std::string identifier);
    StationEmulator(DeviceKind kind, std::string identifier);
    ~StationEmulator();
    StationEmulator(const StationEmulator&) = delete;
    StationEmulator& operator=(const StationEmulator&) = delete;

    // The device path the program opens.
    const std::string& SlavePath() const;
    // The peer underneath, for raw sends and the faults it offers (StopReading, UnplugAfter ...).
    PtyPeer& Peer();

    // Every command received so far, in order.
    std::vector<ReceivedCommand> Commands() const;
    // Forgets the commands received so far (ReceivedBytes keeps everything).
    void ClearCommands();
    // Everything received, raw.
    std::string ReceivedBytes() const;
    // Waits until a command of exactly these bytes (e.g. "$MPAK%\r\n") has been received; true
    // when one has, false after timeout_ms.
    bool WaitForCommand(const std::string& bytes, int timeout_ms);

    // The text after "$V" in the version answer; by default "Zobalu station v1.23" (or key,
    // board, by the kind).
    void SetVersionText(std::string firmware);
    // The digits of the signal-strength answer; "088" by default.
    void SetRssi(std::string digits);
    // Sends raw, as it is, instead of "$" + kind + identifier + "%" (for a 6-character line:
    // "$S1234%"; without a "%" the program never gets the line).
    void SetIdentityLine(std::string raw);
    // Answers the command "$" + code + "%" (with or without CR LF) with these bytes from now on,
    // in place of the built-in answer if it has one. For example SetAnswer("D?", line).
    void SetAnswer(const std::string& code, std::string answer);

    // Balloon board (balloon_board.cpp). Each test measure "$D?%" is answered with
    // "#D" HHMMSS (";" + 4 digits) x 8 ";R" + signal digits + "%\r\n": the time of day, and
    // values that change from one answer to the next (answer n, channel k: (300 n + 100 k) mod
    // 3000). The answers sent so far, without their "%\r\n":
    std::vector<std::string> SentTestMeasureLines() const;
    // The lines the board sends during the external-data test, without their "%": "$XSM1%"
    // queues them interval_ms apart, "$XSM0%" drops those not yet sent. By default three lines
    // "#Ext data 1" to "#Ext data 3", 50 ms apart.
    void SetExtTestLines(std::vector<std::string> lines, int interval_ms);

    // Faults on demand.
    // Stops answering (and drops answers not yet sent); commands are still recorded.
    void GoSilent();
    void Resume();
    // Sends count random bytes (all 256 values possible) now, between answers.
    void SendGarbage(std::size_t count);
    // The next answer is sent only in part, its first half (rounded down); the rest never.
    void CutNextAnswer();
    // Sends a line that does not end: "#M" and then count - 2 printable bytes, none of them "%"
    // (a radio that locked up mid-frame, a wrong baud rate that never yields a line end).
    void SendUnterminatedLine(std::size_t count);
    // Ends the mission stream, sends the first half of a measure line (no line end) after what
    // is queued, then unplugs, and returns once unplugged: the adapter pulled out while a line
    // was coming in.
    void UnplugMidLine();
    // Closes the master side, as when the USB adapter is pulled out: the program's reads and
    // writes fail from then on, and nothing more is received or answered.
    void Unplug();

    // Mission stream. The plan takes effect at the next "$X%" and forgets the lines sent for the
    // plan before; set it while no stream runs. A "$X%" while the stream runs changes nothing;
    // after it has ended, a new
    // "$X%" streams the whole plan again, its lines added to the record. The stream ends when
    // the plan is done, on StopMission, on "$Q%" (end of link), on GoSilent and on Unplug; the
    // last two drop what is still queued for the line, so a test that compares recordings with
    // SentMissionLines does not silence or unplug the station meanwhile.
    void SetMissionPlan(MissionPlan plan);
    // Every line handed to the line so far, in order, without its "%\r\n".
    std::vector<std::string> SentMissionLines() const;
    // Waits until a stream has ended since the plan was set: every line of it is queued for the
    // line, in order, ahead of anything sent later. It does not wait for the program to read
    // them, so it may be called on the thread whose event loop does the reading; false after
    // timeout_ms.
    bool WaitMissionSent(int timeout_ms);
    // Ends the stream after the line being sent; returns once it has ended.
    void StopMission();
    bool MissionStreaming() const;

    // Rocket mode: from now on "$X%" starts the raw packet stream of this plan (see
    // RocketStream) instead of a balloon mission. GoSilent, Unplug and "$Q%" end it too.
    void SetRocketPlan(RocketPlan plan);
    RocketStream& Rocket();
    // Answers the rocket test measure "$D?%\r\n" with these values (RocketTestLine + "%\r\n").
    void SetRocketTestValues(const std::vector<unsigned>& millivolts);

    // Board programming and the text-message test (station_emulator_gsm.cpp).
    //
    // A programming command received: the radio channel table "$F&" and channel choice "$F=",
    // the GSM schedule "$GSMPD=", phone count "$GSMS", phone book "$GSMF" and SIM PIN "$GSMPIN";
    // the measure settings: mode "$MPAK"/"$MCON"/"$MMOB", "$SD1"/"$SD0", SD file name "$SDN=",
    // "$XS1"/"$XS0", period "$P", channel names "$DCN" and channel count "$C".
    // command is its bytes up to its "%" with the PIN digits masked; meaning tells what it
    // carries, for a reader.
    struct ProgrammingEntry {
        std::chrono::steady_clock::time_point at;
        std::string command;
        std::string meaning;
    };
    std::vector<ProgrammingEntry> ProgrammingLog() const;
    // The lines that the board's modem traces after "$GSMT%", each sent ended by LF as the
    // program reads them during the test. A few lines of a modem coming up by default.
    void SetSmsTestTrace(std::vector<std::string> lines);

private:
    using Handler = std::function<void(const std::string& fields)>;
    // Registers the answers and the log of the programming commands.
    void AddProgrammingAnswers();
    void AddMeasureProgrammingLog();
    void LogProgramming(std::string meaning);
    std::vector<ProgrammingEntry> programming_;
    std::vector<std::string> sms_trace_;
    enum class Tail { None, AfterPercent, AfterCr };

    // Registers the answer to a command: exact code ("#", "V?") or, for a command with fields,
    // its leading code ("F=", "GSMF"), the longest matching one winning.
    void OnCommand(const std::string& code, Handler handler);
    void OnCommandWithFields(const std::string& code, Handler handler);

    // The balloon board's answers (balloon_board.cpp), registered by the constructor.
    void AddBalloonBoardAnswers();

    void Take(const std::string& piece);
    void Dispatch(const std::string& command);
    // Sends an answer now, unless silent; cuts it when asked. Called with mutex_ held.
    void AnswerLocked(const std::string& bytes);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    char kind_;
    std::string identifier_;
    std::string firmware_;
    std::string rssi_ = "088";
    std::string identity_line_;
    bool identity_line_set_ = false;
    bool silent_ = false;
    bool cut_next_ = false;
    std::uint32_t garbage_seed_ = 1;

    bool deaf_ = false;    // being destroyed: what arrives is no longer taken
    std::string pending_;  // bytes of the command not yet ended by "%"
    Tail tail_ = Tail::None;
    std::vector<ReceivedCommand> commands_;
    std::map<std::string, Handler> exact_;
    std::map<std::string, Handler> with_fields_;
    std::vector<std::string> test_measures_sent_;
    std::vector<std::string> ext_test_lines_ = {"#Ext data 1", "#Ext data 2", "#Ext data 3"};
    int ext_test_interval_ms_ = 50;

    // The mission stream runs on a thread of its own, so that its pace does not depend on what
    // the program sends. It takes only mission_mutex_ (and the peer's queue), never mutex_.
    void StartMission();
    void StreamLoop();
    // Called with mission_mutex_ held.
    void StopMissionLocked();
    mutable std::mutex mission_mutex_;
    std::condition_variable mission_changed_;
    MissionPlan plan_;
    std::vector<std::string> mission_sent_;
    bool mission_start_ = false;  // a "$X%" asks for a stream
    bool mission_stop_ = false;   // the running stream is to end
    bool mission_running_ = false;
    int missions_ended_ = 0;  // streams ended since the plan was set
    bool closing_ = false;
    std::thread stream_thread_;

    bool rocket_mode_ = false;
    // Made on the peer below and freed first thing in the destructor, before the peer goes.
    std::unique_ptr<RocketStream> rocket_;

    // Last, so that its thread (which calls back into this object) stops before the rest goes.
    PtyPeer peer_;
};
