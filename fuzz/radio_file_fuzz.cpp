// The radio settings reader on any bytes: never crashes, never reads past its list, keeps at
// most ten channels, and a file it read whole is written into one that reads back the same
// settings, which a second save writes again byte for byte. The channel choice built from what
// was read is always one whole command.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/radio_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TRadio radio;
    radio.Count = 3;
    radio.List = {"869.450 MHz", "869.525 MHz", "869.600 MHz"};
    const int error = ParseRadioFile(bytes, radio);
    if (error < 0 || error > 4) std::abort();
    if (radio.Count < 0 || radio.Count > kMaxRadioChannels) std::abort();
    if (error != 0) {
        // The channels of the earlier file are untouched.
        if (radio.Count != 3 || radio.List.size() != 3) std::abort();
        return 0;
    }
    if (static_cast<int>(radio.List.size()) != radio.Count) std::abort();

    const std::string choice = RadioChannelChoiceCommand(radio.Frequency);
    if (choice.compare(0, 3, "$F=") != 0 || choice.find_first_of("$%\r\n", 1) != choice.size() - 3)
        std::abort();

    const std::string written = FormatRadioFile(radio);
    TRadio again;
    if (ParseRadioFile(written, again) != 0) std::abort();
    if (again.Frequency != radio.Frequency || again.Power != radio.Power ||
        again.Count != radio.Count || again.List != radio.List)
        std::abort();
    if (FormatRadioFile(again) != written) std::abort();
    return 0;
}
