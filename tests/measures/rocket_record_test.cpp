// The raw packet rules and the record's ";" export, on bytes.
#include "measures/rocket_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Word(unsigned value) {
    return std::string{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

// A received piece: lead byte, counter, values (the terminator already cut off).
std::string Piece(unsigned counter, const std::vector<unsigned>& values) {
    std::string piece = "\x55" + Word(counter);
    for (const unsigned value : values) piece += Word(value);
    return piece;
}

struct TAcceptCase {
    int channels;
    std::size_t length;
    bool accepted;
};

TEST(RawPacketAcceptance, ExactLengthForOneOrTwoChannelsAtLeastBeyond) {
    const TAcceptCase cases[] = {
        {1, 5, true},   {1, 4, false}, {1, 6, false}, {2, 7, true},   {2, 8, false},
        {2, 6, false},  {3, 9, true},  {3, 8, false}, {3, 40, true},  {5, 13, true},
        {5, 12, false}, {8, 19, true}, {8, 25, true}, {8, 18, false}, {7, 0, false},
    };
    for (const TAcceptCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.length));
        bool skip = true;  // only six channels read it
        EXPECT_EQ(AcceptRawPacket(std::string(c.length, '\x01'), *RawReadRule(c.channels), skip),
                  c.accepted);
        EXPECT_TRUE(skip);
    }
    EXPECT_FALSE(RawReadRule(0));
    EXPECT_FALSE(RawReadRule(9));
}

TEST(RawPacketAcceptance, SixChannelsDropTheFirstPieceWhateverItIs) {
    const TRawReadRule rule = *RawReadRule(6);
    EXPECT_EQ(rule.FirstDisplayCounter, 18);
    const std::string whole(15, '\x01');
    bool skip = true;
    EXPECT_FALSE(AcceptRawPacket(whole, rule, skip));
    EXPECT_FALSE(skip);
    EXPECT_TRUE(AcceptRawPacket(whole, rule, skip));
    EXPECT_TRUE(AcceptRawPacket(std::string(20, '\x01'), rule, skip));
    // A short first piece uses up the drop as well.
    skip = true;
    EXPECT_FALSE(AcceptRawPacket(std::string(3, '\x01'), rule, skip));
    EXPECT_TRUE(AcceptRawPacket(whole, rule, skip));
}

TEST(RawPacketDecoding, LiveScaleRoundsOrTruncates) {
    struct Case {
        unsigned raw;
        bool rounded;
        int millivolts;
    };
    const Case cases[] = {{1023, true, 3000}, {1023, false, 2999}, {341, true, 1000},
                          {341, false, 999},  {0, true, 0},        {512, true, 1501},
                          {512, false, 1501}, {1, true, 3},        {1, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.raw) + (c.rounded ? " rounded" : " truncated"));
        EXPECT_EQ(LiveMillivolts(c.raw, c.rounded), c.millivolts);
    }
    const std::string piece = Piece(300, {1023, 0, 513});
    EXPECT_EQ(RawChannelValue(piece, 1), 1023u);
    EXPECT_EQ(RawChannelValue(piece, 2), 0u);
    EXPECT_EQ(RawChannelValue(piece, 3), 513u);
}

TEST(RecordBuffer, StoresCounterValuesAndTerminatorAndNeverPastTheEnd) {
    std::vector<char> buffer(static_cast<std::size_t>(kSampleBufferSize));
    long long index = 0;
    ASSERT_TRUE(StoreRecordBytes(buffer.data(), index, "H\r\n"));
    ASSERT_TRUE(StoreRawPacket(buffer.data(), index, Piece(7, {1, 2}) + "extra", 2));
    EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(index)),
              "H\r\n" + Word(7) + Word(1) + Word(2) + "\xFF\xFE");

    index = kSampleBufferSize - 7;
    EXPECT_FALSE(StoreRawPacket(buffer.data(), index, Piece(7, {1, 2}), 2));
    EXPECT_EQ(index, kSampleBufferSize - 7);
    index = kSampleBufferSize - 8;
    EXPECT_TRUE(StoreRawPacket(buffer.data(), index, Piece(7, {1, 2}), 2));
    EXPECT_EQ(index, kSampleBufferSize);
    EXPECT_FALSE(StoreRecordBytes(buffer.data(), index, "x"));
}

TEST(RecordHeader, NamesEachChannelThenDateAndTime) {
    EXPECT_EQ(RocketRecordHeader({"Press", "Acc", "T"}, "12/06/2025", "10:00:01"),
              "Counter;Press;Acc;T;12/06/2025@10:00:01\r\n");
}

std::string Export(const std::string& record) {
    std::string out;
    ExportRecordCsvText(record, out);
    return out;
}

const std::string kHeader = "Counter;A;B;01/02/2025@10:00:00\r\n";

TEST(RecordExport, WritesTheCounterAsIsAndTheValuesAtTheExportScale) {
    const std::string stored = Word(300) + Word(512) + Word(1023) + "\xFF\xFE" + Word(301) +
                               Word(0) + Word(1) + "\xFF\xFE" + Word(302) + Word(341) + Word(2) +
                               "\xFF\xFE";
    EXPECT_EQ(Export(kHeader + stored), kHeader + "300;1500;2997;\r\n301;0;3;\r\n302;999;6;\r\n");
}

TEST(RecordExport, HeaderOnlyRecordExportsItsHeader) {
    EXPECT_EQ(Export(kHeader), kHeader);
    EXPECT_EQ(Export(""), "");
}

TEST(RecordExport, CounterOf65534EndsItsRowAtOnceAndItsValuesStartTheNext) {
    const std::string stored = Word(65533) + Word(10) + Word(20) + "\xFF\xFE" + Word(65534) +
                               Word(512) + Word(30) + "\xFF\xFE" + Word(65535) + Word(1) + Word(2) +
                               "\xFF\xFE";
    // The 65534 row is empty; its values form the next row, the first one unconverted.
    EXPECT_EQ(Export(kHeader + stored), kHeader + "65533;29;59;\r\n\r\n512;88;\r\n65535;3;6;\r\n");
}

TEST(RecordExport, TerminatorAcrossTwoPairsEndsTheRowAndARowWithoutOneIsNotWritten) {
    const std::string stored = Word(5) + Word(100) + "\xFF\xFE";
    EXPECT_EQ(Export(kHeader + stored), kHeader + "5;293;\r\n");
    // A stray byte puts the pairs off by one: FF closes one pair, FE opens the next and still
    // ends the row, the missing byte after it read as 0.
    EXPECT_EQ(Export(kHeader + "\x07" + stored), kHeader + "1792;3750;75747;\r\n");
    // A last packet cut before its FF FE gives no row.
    EXPECT_EQ(Export(kHeader + stored + Word(6) + Word(100)), kHeader + "5;293;\r\n");
}

// A damaged or crafted record: a header, some ordinary rows, an empty row (FF FE at once), then
// a row whose text alone is far longer than the pieces the export hands out, without FF FE in
// it. Each case puts the long row where handing out the rows before it frees the least room.
struct TLongRowCase {
    const char* header;
    int ordinaryRows;  // "1000;2997;" rows
    unsigned longRowCounter;
};

TEST(RecordExport, RowsLongerThanItsPiecesAreWrittenWholeWhateverCameBefore) {
    const TLongRowCase cases[] = {
        {"H\n", 0, 10},
        {"H\n", 0, 100},
        {"Hd\n", 0, 10},
        {"H\n", 0, 1000},
        {"Counter;\n", 5460, 1000},
        {"Counter;\n", 5460, 10000},
    };
    constexpr int kLongRowValues = 30000;  // 210,000 bytes of text
    for (const TLongRowCase& c : cases) {
        SCOPED_TRACE(std::string("header ") + std::to_string(std::string(c.header).size()) +
                     " bytes, " + std::to_string(c.ordinaryRows) + " rows, counter " +
                     std::to_string(c.longRowCounter));
        std::string record = c.header;
        std::string expected = c.header;
        for (int r = 0; r < c.ordinaryRows; ++r) {
            record += Word(1000) + Word(1023) + "\xFF\xFE";
            expected += "1000;2997;\r\n";
        }
        record += "\xFF\xFE";
        expected += "\r\n";
        record += Word(c.longRowCounter);
        expected += std::to_string(c.longRowCounter) + ";";
        for (int v = 0; v < kLongRowValues; ++v) {
            record += Word(65535);
            expected += "191997;";
        }
        record += "\xFF\xFE";
        expected += "\r\n";
        const std::string out = Export(record);
        EXPECT_EQ(out.size(), expected.size());
        EXPECT_TRUE(out == expected);
    }
}

TEST(RecordExport, HeaderIsCutAfterAThousandBytesWithoutLineEnd) {
    const std::string longHeader(1500, 'h');
    const std::string out = Export(longHeader);
    EXPECT_EQ(out.substr(0, 1000), longHeader.substr(0, 1000));
}

TEST(RecordExport, LandsBesideTheRecordWhateverDotsItsFoldersHave) {
    EXPECT_EQ(RecordCsvPath("/home/u/v1.2/Vol_Data/Vol_Data001.bin"),
              "/home/u/v1.2/Vol_Data/Vol_Data001.csv");
    EXPECT_EQ(RecordCsvPath("/a.b/record"), "/a.b/record.csv");
}

}  // namespace
