/*
 * Reads, checks and writes GSM configuration text: a [PHONES] section of number;name lines and a
 * [CALLS] section of four key=value lines taken by position. ParseGsmFile walks the lines with one
 * cursor, fills TGsmSettings and reports which sections and values it reached. Each Check function
 * stores its value before judging it, so a value that fails stays in the settings. FormatGsmFile
 * writes the same layout from the edited rows and blanks any value its check refuses.
 * BuildGsmProgram turns the rows and settings into station commands, or refuses with the 1-based
 * numbers of the bad rows.
 */
#include "settings/gsm_file.h"

#include <algorithm>
#include <utility>

#include "console/station_protocol.h"
#include "workspace/text_file.h"
#include "workspace/text_helpers.h"

namespace {

// Phone numbers are padded with 'x' to this width, and only this many leading characters of a
// phone line are searched for digits.
constexpr std::size_t kPhoneWidth = 12;
constexpr std::size_t kMaxNameBytes = 30;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only ASCII letters change; the bytes of UTF-8 characters are left as they are.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// At most limit bytes of text, backing off so that no UTF-8 character is cut in two.
std::string CutUtf8(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

bool AllOf(const std::string& text, std::size_t from, std::size_t count, bool (*good)(char)) {
    // The caller must make sure from + count is within text; CheckStartDateTime checks the length
    // first.
    for (std::size_t i = from; i < from + count; ++i)
        if (!good(text[i])) return false;
    return true;
}

}  // namespace

TGsmSettings DefaultGsmSettings(const std::string& today) {
    TGsmSettings gsm;
    gsm.StartDate = today;
    gsm.StartTime = "00:00:00";
    gsm.Period = "00:00:00";
    gsm.PeriodSeconds = 0;
    gsm.SMSCount = "2";
    gsm.AltiSMS = false;
    return gsm;
}

std::string TGsmReadResult::ErrorText() const {
    // One message serves a missing [PHONES] section and a missing [CALLS] section alike.
    if (PhonesFound && CallsFound) return {};
    return "Erreur du fichier de configuration GSM : numéros de téléphone introuvables";
}

bool PhoneDigitCountFits(std::size_t digits) {
    return digits >= kMinPhoneDigits && digits <= kMaxPhoneDigits;
}

bool ParsePhoneLine(const std::string& line, TGsmSettings& gsm) {
    const std::size_t head = std::min(line.size(), kPhoneWidth);
    // Digits are counted anywhere in the first 12 characters: "0612345678xx;Name" gives 10, so the
    // first 10 characters are taken as the number.
    const auto digits =
        static_cast<std::size_t>(std::count_if(line.begin(), line.begin() + head, IsDigit));
    // A full phone list refuses the line, which ends the phone section for ParseGsmFile.
    if (!PhoneDigitCountFits(digits) || gsm.PhoneCount >= kMaxPhones) return false;
    // Entries are stored from index 1; the caller raises PhoneCount only after this returns true.
    const auto entry = static_cast<std::size_t>(gsm.PhoneCount + 1);
    gsm.Phones[entry] = line.substr(0, digits);
    gsm.Names[entry] = CutUtf8(GetField(line, 2, ';'), kMaxNameBytes);
    return true;
}

bool CheckStartDateTime(const std::string& value, TGsmSettings& gsm) {
    // Stored before any check, as dd/mm/yyyy, one separator at position 10 that is not checked,
    // then hh:mm:ss from position 11.
    gsm.StartDate = value.substr(0, 10);
    gsm.StartTime = value.size() > 11 ? value.substr(11, 8) : std::string();
    // A value too short fails, but the parts taken above stay stored.
    if (value.size() < 19) return false;
    const auto dateChar = [](char c) { return IsDigit(c) || c == '/'; };
    const auto timeChar = [](char c) { return IsDigit(c) || c == ':'; };
    return AllOf(value, 0, 10, +dateChar) && value[2] == '/' && value[5] == '/' &&
           AllOf(value, 11, 8, +timeChar) && value[13] == ':' && value[16] == ':';
}

bool CheckPeriod(const std::string& value, TGsmSettings& gsm) {
    gsm.Period = value;
    // Stored and converted before the check, so a failing period still sets PeriodSeconds.
    gsm.PeriodSeconds = ParseDuration(value);
    if (value.size() < 8) return false;
    // Only the digit positions of hh:mm:ss are checked; the separators at 2 and 5 are not.
    for (const std::size_t at : {0, 1, 3, 4, 6, 7})
        if (!IsDigit(value[at])) return false;
    return true;
}

bool CheckSMSCount(const std::string& value, TGsmSettings& gsm) {
    gsm.SMSCount = value;
    // An empty value would pass, but ParseGsmFile skips empty values before calling this.
    return std::all_of(value.begin(), value.end(), IsDigit);
}

void ReadAltiSMS(const std::string& value, TGsmSettings& gsm) {
    // Only a leading '1' turns the option on; anything else turns it off.
    gsm.AltiSMS = !value.empty() && value[0] == '1';
}

TGsmReadResult ParseGsmFile(const std::string& bytes, TGsmSettings& gsm) {
    TGsmReadResult result;
    const std::vector<std::string> lines = SplitTextLines(bytes);
    std::size_t next = 0;
    const auto atEnd = [&] { return next >= lines.size(); };

    while (!atEnd() && !result.PhonesFound) result.PhonesFound = Upper(lines[next++]) == "[PHONES]";
    if (!result.PhonesFound) return result;

    // The count is reset only once the section is found, so a file without it leaves the old
    // phones in place.
    gsm.PhoneCount = 0;
    std::string current;
    bool readingPhones = true;
    while (!atEnd() && readingPhones) {
        const std::string& line = lines[next++];
        if (ParsePhoneLine(line, gsm)) {
            ++gsm.PhoneCount;
        } else {
            // The first line that is not a phone ends the section and is kept, so a [CALLS] line
            // right after the phones is matched without being read again.
            current = Upper(line);
            readingPhones = false;
        }
    }

    while (current != "[CALLS]" && !atEnd()) current = Upper(lines[next++]);
    result.CallsFound = current == "[CALLS]";
    if (!result.CallsFound) return result;

    // Up to four lines after [CALLS] are read by position; the key before '=' is never looked at.
    // ValuesReached counts empty lines too.
    for (int position = 1; position <= 4 && !atEnd(); ++position) {
        const std::string value = GetField(lines[next++], 2, '=');
        result.ValuesReached = position;
        if (value.empty()) continue;
        bool good = true;
        switch (position) {
            case 1:
                good = CheckStartDateTime(value, gsm);
                break;
            case 2:
                good = CheckPeriod(value, gsm);
                break;
            case 3:
                good = CheckSMSCount(value, gsm);
                break;
            default:
                ReadAltiSMS(value, gsm);
                result.AltiSMSRead = true;
                break;
        }
        // The values after a failing one keep their earlier settings.
        if (!good) {
            result.ValueFailed = true;
            break;
        }
    }
    return result;
}

// The number is checked first, then padded to 12 with 'x' whether or not it passed: "0612345678"
// becomes "0612345678xx". Longer numbers are not cut.
bool CheckPhoneNumber(std::string& number) {
    const bool good =
        PhoneDigitCountFits(number.size()) && std::all_of(number.begin(), number.end(), IsDigit);
    if (number.size() < kPhoneWidth) number.append(kPhoneWidth - number.size(), 'x');
    return good;
}

std::vector<int> FailingPhoneRows(const TGsmRows& rows) {
    std::vector<int> failing;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string number = rows[i].Number;
        // Empty rows are neither checked nor reported, but still count in the row numbering.
        if (!number.empty() && !CheckPhoneNumber(number))
            failing.push_back(static_cast<int>(i) + 1);
    }
    return failing;
}

std::string FormatGsmFile(const TGsmRows& rows, const TGsmSettings& gsm,
                          const std::string& smsCountText, std::optional<bool> altiSMS) {
    std::vector<std::string> lines = {"[GSM]", "[PHONES]"};
    for (const TGsmRow& row : rows) {
        std::string number = row.Number;
        if (number.empty()) continue;
        // The result is ignored: a bad number is still written, padded.
        CheckPhoneNumber(number);
        lines.push_back(number + ";" + row.Identity);
    }
    // The reader takes these values by position and stops at the first one that fails its check;
    // an empty value keeps its position and is passed over.
    TGsmSettings probe;
    // '@' fills the separator position that CheckStartDateTime leaves unchecked.
    const std::string start = gsm.StartDate + "@" + gsm.StartTime;
    lines.push_back("[CALLS]");
    lines.push_back("Start=" + (CheckStartDateTime(start, probe) ? start : std::string()));
    lines.push_back("Period=" + (CheckPeriod(gsm.Period, probe) ? gsm.Period : std::string()));
    lines.push_back("SMSNb=" + (CheckSMSCount(smsCountText, probe) ? smsCountText : std::string()));
    // With no value the AltiSMS line is left out, and the reader then leaves AltiSMSRead false.
    if (altiSMS) lines.push_back(*altiSMS ? "AltiSMS=1" : "AltiSMS=0");
    return JoinCrLfLines(lines);
}

TGsmProgram BuildGsmProgram(const TGsmRows& rows, const TGsmSettings& gsm,
                            const std::string& smsCountText, bool altiSMS) {
    TGsmProgram program;
    std::vector<std::pair<std::string, std::string>> book;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string number = rows[i].Number;
        if (number.empty()) continue;
        if (CheckPhoneNumber(number))
            book.emplace_back(std::move(number), RemoveCommandBreakers(rows[i].Identity, ";"));
        else
            program.FailingRows.push_back(static_cast<int>(i) + 1);
    }
    // Any bad row refuses the whole program: Count, Phones and Schedule are left unset.
    if (!program.FailingRows.empty()) return program;
    program.Count = StationCommand::PhoneCount(static_cast<int>(book.size()));
    program.Phones = StationCommand::PhoneBook(book);
    // The schedule as read may hold anything that failed its check.
    program.Schedule = StationCommand::GsmSchedule(
        RemoveCommandBreakers(gsm.StartDate), RemoveCommandBreakers(gsm.StartTime),
        static_cast<long>(ParseDuration(gsm.Period)), RemoveCommandBreakers(smsCountText), altiSMS);
    return program;
}

std::string TGsmProgram::Refusal() const {
    if (!FailingRows.empty()) return FailingRowsComment(FailingRows);
    return {};
}

std::string FailingRowsComment(const std::vector<int>& rows) {
    std::string list;
    for (const int row : rows) list += std::to_string(row) + " ";
    // The singular is chosen only when the list text is at most two characters, as "5 "; "1 2 "
    // gives the plural.
    return (list.size() <= 2 ? "Erreur ligne " : "Erreurs lignes ") + list;
}
