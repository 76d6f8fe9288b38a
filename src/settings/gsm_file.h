#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

// The text-message settings of a project, their file "<name>.gsm" and the three board commands
// built from them.
//
//   [GSM]
//   [PHONES]
//   0612345678xx;Marie        number filled with "x" to 12, ";", identity; five at most
//   [CALLS]
//   Start=01/06/2025@09:00:00 first day and UTC time (balloon) or delay after start (rocket)
//   Period=00:15:00           between two messages
//   SMSNb=10                  messages in all
//   AltiSMS=0                 balloon only: messages below 2000 m on the way down
//
// The reader takes the four values after "[CALLS]" by their position, not by their keys, and
// compares section lines in any case.

constexpr int kMaxPhones = 5;

struct TGsmSettings {
    // Entries 1 to PhoneCount hold what the last read found; entry 0 is never used.
    std::array<std::string, kMaxPhones + 1> Phones;  // at most 12 characters, without filler
    std::array<std::string, kMaxPhones + 1> Names;   // at most 30 bytes
    int PhoneCount = 0;
    std::string StartDate;  // dd/mm/yyyy
    std::string StartTime;  // hh:mm:ss
    std::string Period;     // hh:mm:ss
    long long PeriodSeconds = 0;
    std::string SMSCount;  // decimal digits, as read
    bool AltiSMS = false;

    bool operator==(const TGsmSettings&) const = default;
};

// The settings a project starts from before its file is read: no phone, the first message today
// at 00:00:00, no period, two messages, no alti-SMS. A project never inherits the numbers or the
// schedule of the project opened before it.
TGsmSettings DefaultGsmSettings(const std::string& today);

struct TGsmReadResult {
    bool PhonesFound = false;  // a "[PHONES]" line
    bool CallsFound = false;   // a "[CALLS]" line after it
    // Positions after "[CALLS]" reached (0 to 4), the failing one included; an empty value
    // uses up its position without being stored.
    int ValuesReached = 0;
    bool ValueFailed = false;  // the last value reached failed its check
    bool AltiSMSRead = false;  // the fourth value was read into AltiSMS

    // The reader's complaint, in French; empty when both sections were found.
    std::string ErrorText() const;
};

// Reads the file's text into gsm. What the read does not reach keeps its value, also from
// another project; a value that fails its check has already been stored and ends the reading.
TGsmReadResult ParseGsmFile(const std::string& bytes, TGsmSettings& gsm);

// A phone number holds 10 to 12 digits: the board's phone book gives each number a field of 12
// characters, and the reader takes a phone line back only when that many of its first 12
// characters are digits. The one rule of the reader, the save and the board programming.
constexpr std::size_t kMinPhoneDigits = 10;
constexpr std::size_t kMaxPhoneDigits = 12;
bool PhoneDigitCountFits(std::size_t digits);

// Stores a phone line in entry PhoneCount + 1 when its first 12 characters hold a digit count
// that PhoneDigitCountFits and fewer than five phones are stored; the caller counts it. The number
// is the first (digit count) characters, the identity field 2 of the line cut at ";", cut to 30
// bytes (never inside a UTF-8 character).
bool ParsePhoneLine(const std::string& line, TGsmSettings& gsm);
// The value checks of the lines after "[CALLS]": each stores the value, then says whether it is
// good.
bool CheckStartDateTime(const std::string& value, TGsmSettings& gsm);
bool CheckPeriod(const std::string& value, TGsmSettings& gsm);
bool CheckSMSCount(const std::string& value, TGsmSettings& gsm);
void ReadAltiSMS(const std::string& value, TGsmSettings& gsm);

// True when number is decimal digits only, as many as PhoneDigitCountFits: what the reader takes
// back whole from the file and what fits the board's field. Either way "x" is appended up to 12
// characters; a longer number is never cut.
bool CheckPhoneNumber(std::string& number);

// One row of the phone grid, as typed.
struct TGsmRow {
    std::string Number;
    std::string Identity;
};
using TGsmRows = std::array<TGsmRow, kMaxPhones>;

// The rows (1 to 5) whose number is not empty and fails CheckPhoneNumber, in order: a save or a
// programming with any of them is refused whole.
std::vector<int> FailingPhoneRows(const TGsmRows& rows);

// The file's text, lines ended by CR LF: a phone line for every row whose number is not empty
// (the caller has refused rows that fail), the schedule of gsm, the message count as typed, and
// the AltiSMS line when altiSMS is given (balloon projects). A start, period or count that would
// fail the reader's check is written empty, which the reader passes over: what is written always
// reads back whole.
std::string FormatGsmFile(const TGsmRows& rows, const TGsmSettings& gsm,
                          const std::string& smsCountText, std::optional<bool> altiSMS);

// The board's text-message settings as three commands, or the rows whose bad number keeps them
// from being built. With no number at all the count is "$GSMS00%" and the phone book "$GSMF%":
// the board's phone book is emptied, as a user clears a board that another team used.
struct TGsmProgram {
    std::vector<int> FailingRows;
    std::string Schedule;  // "$GSMPD=..."
    std::string Count;     // "$GSMS.."
    std::string Phones;    // "$GSMF..."

    bool Built() const { return FailingRows.empty(); }
    // Why nothing was built, in French; empty when the commands are built.
    std::string Refusal() const;
};
// The period in seconds is taken afresh from gsm.Period. Identities and schedule texts are sent
// without the bytes that would end or split a command ("%", "$", CR, LF, and ";" that separates
// an identity in the file).
TGsmProgram BuildGsmProgram(const TGsmRows& rows, const TGsmSettings& gsm,
                            const std::string& smsCountText, bool altiSMS);
// "Erreur ligne 3 " for one failing row, "Erreurs lignes 2 4 " for several.
std::string FailingRowsComment(const std::vector<int>& rows);
