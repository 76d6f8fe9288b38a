// The GSM settings reader on any bytes: never crashes, stores five phones at most, and settings
// read whole from a file are written into one that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/gsm_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TGsmSettings gsm;
    const TGsmReadResult result = ParseGsmFile(bytes, gsm);
    if (gsm.PhoneCount < 0 || gsm.PhoneCount > kMaxPhones) std::abort();
    if (result.ValuesReached < 0 || result.ValuesReached > 4) std::abort();
    for (int i = 1; i <= gsm.PhoneCount; ++i)
        if (gsm.Phones[i].size() > 12 || gsm.Names[i].size() > 30) std::abort();

    // A file read whole, every number made of digits and every value present: round trip.
    if (!result.ErrorText().empty() || result.ValueFailed || !result.AltiSMSRead) return 0;
    TGsmRows rows;
    for (int i = 1; i <= gsm.PhoneCount; ++i) {
        std::string number = gsm.Phones[i];
        if (!CheckPhoneNumber(number)) return 0;
        rows[static_cast<std::size_t>(i - 1)] = {gsm.Phones[i], gsm.Names[i]};
    }
    for (const std::string* value : {&gsm.StartDate, &gsm.Period, &gsm.SMSCount})
        if (value->empty()) return 0;
    TGsmSettings again;
    const TGsmReadResult second =
        ParseGsmFile(FormatGsmFile(rows, gsm, gsm.SMSCount, gsm.AltiSMS), again);
    if (!second.ErrorText().empty() || second.ValueFailed || again.PhoneCount != gsm.PhoneCount)
        std::abort();
    for (int i = 1; i <= gsm.PhoneCount; ++i)
        if (again.Phones[i] != gsm.Phones[i] || again.Names[i] != gsm.Names[i]) std::abort();
    if (again.Period != gsm.Period || again.SMSCount != gsm.SMSCount ||
        again.AltiSMS != gsm.AltiSMS)
        std::abort();
    return 0;
}
