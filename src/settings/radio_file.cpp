#include "settings/radio_file.h"

#include "workspace/text_file.h"
#include "workspace/text_helpers.h"

namespace {

const std::string kUnitSuffix = " MHz";

// The characters of text from position `from` (counted from 0), at most count; none past the end.
std::string Part(const std::string& text, std::size_t from, std::size_t count) {
    return from >= text.size() ? std::string() : text.substr(from, count);
}

// The channels of each table in kilohertz; their codes and words follow from the frequency.
constexpr long long kBallonKHz[3] = {869450, 869525, 869600};
constexpr long long kFuseeKHz[3] = {868800, 868950, 869100};

// A channel as its file line holds it: the entry without the unit the reader added.
std::string FileValue(const std::string& entry) {
    if (entry.size() >= kUnitSuffix.size() &&
        entry.compare(entry.size() - kUnitSuffix.size(), kUnitSuffix.size(), kUnitSuffix) == 0)
        return entry.substr(0, entry.size() - kUnitSuffix.size());
    return entry;
}

std::string FrequencyText(long long kHz) {
    // "869.450": whole megahertz, a point, three decimals.
    std::string decimals = std::to_string(kHz % 1000);
    return std::to_string(kHz / 1000) + "." + std::string(3 - decimals.size(), '0') + decimals;
}

std::array<StationCommand::TRadioChannelEntry, 3> Table(const long long (&kHz)[3]) {
    std::array<StationCommand::TRadioChannelEntry, 3> table;
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {RadioChannelCode(FrequencyText(kHz[i])), SynthesiserWord(kHz[i] * 1000)};
    return table;
}

}  // namespace

int ParseRadioFile(const std::string& bytes, TRadio& radio) {
    const std::vector<std::string> lines = SplitTextLines(bytes);
    const auto line = [&lines](std::size_t index) {
        return index < lines.size() ? lines[index] : std::string();
    };

    if (line(0) != "[RADIO]") return 1;
    if (line(1).compare(0, 5, "VALUE") != 0) return 2;
    radio.Frequency = TrimLeftSpaces(GetField(line(1), 2, '=')) + kUnitSuffix;
    if (line(2).compare(0, 5, "POWER") != 0) return 3;
    radio.Power = TrimLeftSpaces(GetField(line(2), 2, '='));
    if (line(3) != "[LIST]") return 4;

    radio.List.clear();
    for (std::size_t index = 4;
         index < lines.size() && static_cast<int>(radio.List.size()) < kMaxRadioChannels; ++index)
        radio.List.push_back(lines[index] + kUnitSuffix);
    radio.Count = static_cast<int>(radio.List.size());
    return 0;
}

std::string FormatRadioFile(const TRadio& radio) {
    // The whole value, not a fixed width: "869.45" cut to seven characters would take a blank of
    // its unit with it and read back as another channel.
    std::vector<std::string> lines = {"[RADIO]", "VALUE = " + FileValue(radio.Frequency),
                                      "POWER = " + radio.Power, "[LIST]"};
    for (int i = 0; i < radio.Count && i < static_cast<int>(radio.List.size()); ++i)
        lines.push_back(FileValue(radio.List[static_cast<std::size_t>(i)]));
    return JoinCrLfLines(lines);
}

std::string RadioChannelCode(const std::string& frequency) {
    return Part(frequency, 2, 1) + Part(frequency, 4, 3);
}

std::string RadioChannelChoiceCommand(const std::string& frequency) {
    // Cleaned before the code is taken, so that a stray byte does not shift the digits.
    return StationCommand::RadioChannelChoice(RadioChannelCode(RemoveCommandBreakers(frequency)));
}

unsigned long SynthesiserWord(long long hertz) {
    constexpr long long kSteps = 1LL << 19;
    constexpr long long kReference = 32000000;
    return static_cast<unsigned long>((hertz * kSteps + kReference / 2) / kReference);
}

std::optional<std::array<StationCommand::TRadioChannelEntry, 3>> RadioChannelTableOf(
    const std::string& projectType) {
    if (projectType == "Ballon") return Table(kBallonKHz);
    if (projectType == "Fusee") return Table(kFuseeKHz);
    return std::nullopt;
}
