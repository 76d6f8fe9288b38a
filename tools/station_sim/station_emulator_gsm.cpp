// The emulator's board programming: a log of every programming command with what it carries,
// and the modem trace of the text-message test.

#include <cstdio>
#include <utility>

#include "station_sim/station_emulator.h"

namespace {

const std::string kPinCode = "GSMPIN";

std::string Hex(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(c));
        text += pair;
    }
    return text;
}

// "$F&" entries: 4 digits and a 3-byte word each.
std::string RadioTableMeaning(const std::string& fields) {
    std::string meaning = "radio table";
    for (std::size_t at = 0; at + 7 <= fields.size(); at += 7)
        meaning += " " + fields.substr(at, 4) + "=" + Hex(fields.substr(at + 4, 3));
    if (fields.size() % 7 != 0) meaning += " (cut: " + std::to_string(fields.size()) + " bytes)";
    return meaning;
}

// "$GSMF" records: a number of 12 and a holder of 22 characters each.
std::string PhoneBookMeaning(const std::string& fields) {
    constexpr std::size_t kRecord = 34;
    std::string meaning = "phone book, " + std::to_string(fields.size() / kRecord) + " records";
    for (std::size_t at = 0; at + kRecord <= fields.size(); at += kRecord)
        meaning += " [" + fields.substr(at, 12) + "|" + fields.substr(at + 12, 22) + "]";
    if (fields.size() % kRecord != 0)
        meaning += " (" + std::to_string(fields.size() % kRecord) + " bytes left over)";
    return meaning;
}

}  // namespace

std::string MaskSecrets(const std::string& command) {
    const std::size_t code = command.find("$" + kPinCode);
    if (code == std::string::npos) return command;
    std::string masked = command;
    for (std::size_t i = code + 1 + kPinCode.size(); i < masked.size() && masked[i] != '%'; ++i)
        masked[i] = '*';
    return masked;
}

void StationEmulator::AddProgrammingAnswers() {
    sms_trace_ = {"GSM ON", "AT+CPIN?", "+CPIN: READY", "AT+CSQ", "+CSQ: 18,0", "SMS test OK"};
    OnCommandWithFields(
        "F&", [this](const std::string& fields) { LogProgramming(RadioTableMeaning(fields)); });
    OnCommandWithFields(
        "F=", [this](const std::string& fields) { LogProgramming("radio channel " + fields); });
    OnCommandWithFields(
        "GSMPD=", [this](const std::string& fields) { LogProgramming("GSM schedule " + fields); });
    OnCommandWithFields(
        "GSMS", [this](const std::string& fields) { LogProgramming("phone count " + fields); });
    OnCommandWithFields(
        "GSMF", [this](const std::string& fields) { LogProgramming(PhoneBookMeaning(fields)); });
    OnCommandWithFields(kPinCode, [this](const std::string& fields) {
        LogProgramming("SIM PIN of " + std::to_string(fields.size()) + " digits");
    });
    AddMeasureProgrammingLog();
    // The modem powers up and traces its start and the test message, line by line.
    OnCommand("GSMT", [this](const std::string&) {
        std::string trace;
        for (const std::string& line : sms_trace_) trace += line + "\n";
        AnswerLocked(trace);
    });
}

void StationEmulator::AddMeasureProgrammingLog() {
    // What the measure windows send a board: its mode, the SD card, the external data, and for
    // the rocket its channel count, for the Pludo2 the period and channel names.
    const std::pair<const char*, const char*> fixed[] = {{"MPAK", "mode Ballon"},
                                                         {"MCON", "mode Fusee"},
                                                         {"MMOB", "mode Pludo2"},
                                                         {"SD1", "SD recording on"},
                                                         {"SD0", "SD recording off"},
                                                         {"XS1", "external data forwarding on"},
                                                         {"XS0", "external data forwarding off"}};
    for (const auto& [code, meaning] : fixed)
        OnCommand(code, [this, meaning = std::string(meaning)](const std::string&) {
            LogProgramming(meaning);
        });
    const std::pair<const char*, const char*> withFields[] = {{"SDN=", "SD file name "},
                                                              {"P", "measure period "},
                                                              {"DCN", "channel names "},
                                                              {"C", "channel count "}};
    for (const auto& [code, meaning] : withFields)
        OnCommandWithFields(code,
                            [this, meaning = std::string(meaning)](const std::string& fields) {
                                LogProgramming(meaning + fields);
                            });
}

void StationEmulator::LogProgramming(std::string meaning) {
    // Called while the command is dispatched: it is the last one received.
    const ReceivedCommand& command = commands_.back();
    programming_.push_back({command.at, MaskSecrets(command.bytes), std::move(meaning)});
}

std::vector<StationEmulator::ProgrammingEntry> StationEmulator::ProgrammingLog() const {
    std::lock_guard lock(mutex_);
    return programming_;
}

void StationEmulator::SetSmsTestTrace(std::vector<std::string> lines) {
    std::lock_guard lock(mutex_);
    sms_trace_ = std::move(lines);
}
