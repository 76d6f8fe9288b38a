// The rocket display file reader on any bytes: never crashes, reads channel lines only under the
// channels section, converts or refuses each colour text, and what it read is written into a file
// that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "measures/colour_text.h"
#include "measures/rocket_display_file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

constexpr int kLastChannel = 99;  // two characters of channel number in the file

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const TRocketDisplayRead read = ParseRocketDisplayFile(bytes);
    if (!read.HasChannels) Check(read.Names.empty() && read.Colours.empty());
    if (!read.HasSD) Check(!read.HasExternSerial && !read.HasChannels);

    // What a window with every channel would keep: the last name and colour of each channel.
    TRocketDisplaySettings settings;
    settings.UseSD = read.UseSD;
    settings.UseExternSerial = read.UseExternSerial;
    settings.UsedChannelCount = read.UsedChannelCount;
    settings.Names.assign(kLastChannel, "");
    settings.Colours.assign(kLastChannel, 0);
    for (const auto& [k, name] : read.Names) {
        Check(name.find_first_of("\r\n") == std::string::npos);
        if (k >= 1 && k <= kLastChannel) settings.Names[static_cast<std::size_t>(k - 1)] = name;
    }
    for (const auto& [k, text] : read.Colours) {
        unsigned colour = 0;
        try {
            colour = TextToColour(text);
        } catch (const EColourConvertError&) {
            continue;
        }
        Check(TextToColour(ColourToText(colour)) == colour);
        if (k >= 1 && k <= kLastChannel) settings.Colours[static_cast<std::size_t>(k - 1)] = colour;
    }
    if (!read.HasChannels) return 0;

    const TRocketDisplayRead again = ParseRocketDisplayFile(FormatRocketDisplayFile(settings));
    Check(again.HasSD && again.HasExternSerial && again.HasChannels);
    Check(again.UseSD == settings.UseSD && again.UseExternSerial == settings.UseExternSerial);
    Check(again.UsedChannelCount == settings.UsedChannelCount);
    Check(again.Names.size() == settings.Names.size());
    Check(again.Colours.size() == settings.Colours.size());
    for (std::size_t i = 0; i < settings.Names.size(); ++i) {
        Check(again.Names[i].first == static_cast<int>(i + 1));
        Check(again.Names[i].second == settings.Names[i]);
        Check(again.Colours[i].first == static_cast<int>(i + 1));
        Check(TextToColour(again.Colours[i].second) == settings.Colours[i]);
    }
    return 0;
}
