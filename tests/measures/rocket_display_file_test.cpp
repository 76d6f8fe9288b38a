// The rocket layout of the display file on its own: what the writer writes reads back the same,
// whatever number of channels the protocol has.
#include "measures/rocket_display_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measures/colour_text.h"

namespace {

// One round-trip input: a label that names the case in a failure trace, and the settings handed to
// the writer.
struct TWriteCase {
    const char* label;
    TRocketDisplaySettings settings;
};

TEST(RocketDisplayFileText, WhatIsWrittenReadsBackTheSame) {
    // The cases cover zero, one, two and eight channels. The count given need not match the lists:
    // "no channel" has a count of 3 with no names, and "a channel without a column" has a count of
    // 2 with three names, the middle one empty.
    const TWriteCase cases[] = {
        {"no channel", {true, false, 3, {}, {}}},
        {"one channel", {false, true, 1, {"Acc"}, {0x0000FF}}},
        {"a channel without a column", {true, true, 2, {"Acc", "", "Gyr"}, {1, 0, 0x65AEF6}}},
        {"eight channels",
         {false,
          false,
          8,
          {"A", "B", "C", "D", "E", "F", "G", "H"},
          {0x0000FF, 0x00FF00, 0xFFFF00, 0xFF00FF, 0x000080, 0xC0DCC0, 0xF0CAA6, 0x800080}}},
    };
    for (const TWriteCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The settings are written to text and that text is parsed straight back, with no file in
        // between.
        const TRocketDisplayRead read = ParseRocketDisplayFile(FormatRocketDisplayFile(c.settings));
        // Each of the three sections must be found, even when the name and colour lists are empty.
        EXPECT_TRUE(read.HasSD && read.HasExternSerial && read.HasChannels);
        EXPECT_EQ(read.UseSD, c.settings.UseSD);
        EXPECT_EQ(read.UseExternSerial, c.settings.UseExternSerial);
        EXPECT_EQ(read.UsedChannelCount, c.settings.UsedChannelCount);
        ASSERT_EQ(read.Names.size(), c.settings.Names.size());
        ASSERT_EQ(read.Colours.size(), c.settings.Colours.size());
        for (std::size_t k = 0; k < c.settings.Names.size(); ++k) {
            // Names come back as numbered pairs starting at 1, so settings name k is read as
            // channel k+1. An empty middle name keeps its place.
            EXPECT_EQ(read.Names[k],
                      (std::pair<int, std::string>{static_cast<int>(k + 1), c.settings.Names[k]}));
            EXPECT_EQ(read.Colours[k].first, static_cast<int>(k + 1));
            // Colours are read back as text, so TextToColour must turn each one into the number
            // that was written, 0 and 0x65AEF6 included.
            EXPECT_EQ(TextToColour(read.Colours[k].second), c.settings.Colours[k]);
        }
    }
}

}  // namespace
