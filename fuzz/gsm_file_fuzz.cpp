// The GSM settings reader on any bytes: never crashes and stores five phones at most. Whatever
// it read, settings whose numbers the window would save are written into a file that the reader
// takes back whole (both sections, every value passing its check), with every phone and every
// value that passed its check unchanged; a second save writes that file again byte for byte.
// The board commands built from them are whole commands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/gsm_file.h"

namespace {

bool WholeCommand(const std::string& command) {
    return command.size() >= 4 && command[0] == '$' &&
           command.find_first_of("$%\r\n", 1) == command.size() - 3 &&
           command.compare(command.size() - 3, 3, "%\r\n") == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TGsmSettings gsm = DefaultGsmSettings("01/06/2025");
    const TGsmReadResult result = ParseGsmFile(bytes, gsm);
    if (gsm.PhoneCount < 0 || gsm.PhoneCount > kMaxPhones) std::abort();
    if (result.ValuesReached < 0 || result.ValuesReached > 4) std::abort();
    for (int i = 1; i <= gsm.PhoneCount; ++i)
        if (gsm.Phones[i].size() > 12 || gsm.Names[i].size() > 30) std::abort();

    // The window refuses to save a number that CheckPhoneNumber refuses; a number the reader
    // stored that is digits only always passes it (reader and writer share one rule).
    TGsmRows rows;
    for (int i = 1; i <= gsm.PhoneCount; ++i) {
        std::string number = gsm.Phones[i];
        if (!CheckPhoneNumber(number)) {
            if (gsm.Phones[i].find_first_not_of("0123456789") == std::string::npos) std::abort();
            return 0;
        }
        rows[static_cast<std::size_t>(i - 1)] = {gsm.Phones[i], gsm.Names[i]};
    }

    const TGsmProgram program = BuildGsmProgram(rows, gsm, gsm.SMSCount, gsm.AltiSMS);
    // With no phone the board's phone book is emptied: the commands are built all the same.
    if (!program.Built()) std::abort();
    if (!WholeCommand(program.Schedule) || !WholeCommand(program.Count) ||
        !WholeCommand(program.Phones))
        std::abort();

    const std::string written = FormatGsmFile(rows, gsm, gsm.SMSCount, gsm.AltiSMS);
    TGsmSettings again = DefaultGsmSettings("02/02/2026");
    const TGsmReadResult second = ParseGsmFile(written, again);
    if (!second.ErrorText().empty() || second.ValueFailed || second.ValuesReached != 4 ||
        !second.AltiSMSRead || again.PhoneCount != gsm.PhoneCount)
        std::abort();
    for (int i = 1; i <= gsm.PhoneCount; ++i)
        if (again.Phones[i] != gsm.Phones[i] || again.Names[i] != gsm.Names[i]) std::abort();
    TGsmSettings probe;
    if (CheckStartDateTime(gsm.StartDate + "@" + gsm.StartTime, probe) &&
        (again.StartDate != gsm.StartDate || again.StartTime != gsm.StartTime))
        std::abort();
    if (CheckPeriod(gsm.Period, probe) && again.Period != gsm.Period) std::abort();
    if (CheckSMSCount(gsm.SMSCount, probe) && again.SMSCount != gsm.SMSCount) std::abort();
    if (again.AltiSMS != gsm.AltiSMS) std::abort();

    TGsmSettings third = DefaultGsmSettings("03/03/2027");
    const std::string rewritten = FormatGsmFile(rows, again, again.SMSCount, again.AltiSMS);
    ParseGsmFile(rewritten, third);
    if (FormatGsmFile(rows, third, third.SMSCount, third.AltiSMS) != rewritten) std::abort();
    return 0;
}
