// The balloon display file reader on any bytes: never crashes, gives only numbers the window can
// take, and what it reads is written into a file that reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "measures/display_file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const TDisplayFileRead read = ReadDisplayFileText(bytes);
    if (read.PeriodItem) Check(*read.PeriodItem >= 0 && *read.PeriodItem < 9);
    for (const auto& [k, name] : read.Names) Check(k >= 1);
    for (const auto& [k, colour] : read.Colours) Check(k >= 1 && k <= 10);
    for (const auto& curve : read.Curves) Check(curve.Curve >= 1 && curve.Curve <= 4);
    if (!read.GraphCount) Check(read.Curves.empty());

    // Write what was read (ten channels and ten graphs at most, as the window holds), then read.
    TDisplayFileContent content;
    content.PeriodText = std::to_string(kPeriodItems[read.PeriodItem.value_or(2)].Seconds);
    content.UseSD = read.UseSD.value_or(false);
    content.UseExternSerial = read.UseExternSerial.value_or(false);
    content.ExternPortName = read.ExternPortName.value_or("COM---");
    // A file that named no channel is written as a window without channels writes it.
    const std::size_t channels = read.Names.empty() ? 0 : 10;
    content.Names.assign(channels, "");
    content.Colours.assign(channels, 0);
    for (const auto& [k, name] : read.Names)
        if (k <= 10) content.Names[static_cast<std::size_t>(k - 1)] = name;
    if (channels > 0)
        for (const auto& [k, colour] : read.Colours)
            content.Colours[static_cast<std::size_t>(k - 1)] = colour;
    for (const auto& curve : read.Curves) {
        if (curve.Graph > 10) continue;
        content.Graphs.resize(
            std::max<std::size_t>(content.Graphs.size(), static_cast<std::size_t>(curve.Graph)));
        content.Graphs[static_cast<std::size_t>(curve.Graph - 1)][curve.Curve - 1] =
            std::max(curve.Channel, 0);
    }
    const TDisplayFileRead again = ReadDisplayFileText(DisplayFileText(content));
    Check(again.Error.empty());
    Check(again.PeriodItem == read.PeriodItem.value_or(2));
    Check(again.UseSD == content.UseSD && again.UseExternSerial == content.UseExternSerial);
    Check(again.Names.size() == channels && again.Colours.size() == channels);
    for (std::size_t k = 0; k < channels; ++k) {
        Check(again.Names[k].second == content.Names[k]);
        Check(again.Colours[k].second == content.Colours[k]);
    }
    Check(again.GraphCount == static_cast<int>(content.Graphs.size()));
    Check(again.Curves.size() == 4 * content.Graphs.size());
    for (const auto& curve : again.Curves)
        Check(curve.Channel ==
              content.Graphs[static_cast<std::size_t>(curve.Graph - 1)][curve.Curve - 1]);
    return 0;
}
