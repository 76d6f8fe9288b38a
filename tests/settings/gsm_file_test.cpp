// The GSM settings file: phone lines, the four values taken by their position, what a broken
// file leaves, the written form, and the three board commands built from the settings.
#include "settings/gsm_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The four values in the order the reader takes them: start as date@time, period, SMS count and
// alti flag. A period of 01:30:00 is 5400 seconds.
const std::string kCalls =
    "[CALLS]\r\nStart=12/05/2019@10:30:00\r\nPeriod=01:30:00\r\nSMSNb=12\r\nAltiSMS=1\r\n";

// What an earlier project left in the settings.
TGsmSettings EarlierProject() {
    // Every value differs from those the tests write, so a field the reader leaves alone is seen
    // to keep it. 300 seconds matches 00:05:00.
    TGsmSettings gsm;
    gsm.StartDate = "01/01/2000";
    gsm.StartTime = "00:00:00";
    gsm.Period = "00:05:00";
    gsm.PeriodSeconds = 300;
    gsm.SMSCount = "7";
    gsm.AltiSMS = false;
    return gsm;
}

TEST(GsmFile, NumbersOfTenTwelveAndThirteenDigitsComeBackAsTheirFirstTwelveAtMost) {
    // Rows 0, 2 and 3 are filled; row 1 is left empty.
    TGsmRows rows;
    rows[0] = {"0612345678", "Marie Curie"};
    rows[2] = {"336123456789", "Station sol"};
    rows[3] = {"3361234567890", "Treize"};
    TGsmSettings written = EarlierProject();
    // The count and flag passed here are written in place of the settings' own SMSCount and
    // AltiSMS. Start and period come from the settings.
    const std::string file = FormatGsmFile(rows, written, "12", true);
    // Empty rows are not written. A ten-digit number gets "xx" to reach twelve characters;
    // thirteen digits are written whole.
    EXPECT_EQ(file,
              "[GSM]\r\n[PHONES]\r\n0612345678xx;Marie Curie\r\n336123456789;Station sol\r\n"
              "3361234567890;Treize\r\n[CALLS]\r\nStart=01/01/2000@00:00:00\r\n"
              "Period=00:05:00\r\nSMSNb=12\r\nAltiSMS=1\r\n");

    TGsmSettings read;
    const TGsmReadResult result = ParseGsmFile(file, read);
    EXPECT_TRUE(result.ErrorText().empty());
    // Read phones are numbered from 1 and packed, so rows 0, 2 and 3 come back as 1, 2 and 3. The
    // thirteen-digit number keeps only its first twelve.
    ASSERT_EQ(read.PhoneCount, 3);
    EXPECT_EQ(read.Phones[1], "0612345678");
    EXPECT_EQ(read.Names[1], "Marie Curie");
    EXPECT_EQ(read.Phones[2], "336123456789");
    EXPECT_EQ(read.Phones[3], "336123456789");
    EXPECT_EQ(read.Names[3], "Treize");
    EXPECT_EQ(read.StartDate, "01/01/2000");
    EXPECT_EQ(read.StartTime, "00:00:00");
    EXPECT_EQ(read.Period, "00:05:00");
    EXPECT_EQ(read.PeriodSeconds, 300);
    EXPECT_EQ(read.SMSCount, "12");
    EXPECT_TRUE(read.AltiSMS);
    EXPECT_TRUE(result.AltiSMSRead);
}

TEST(GsmFile, SixPhoneLinesKeepFiveAndTheSixthIsSkippedOnTheWayToTheCalls) {
    std::string file = "[GSM]\r\n[PHONES]\r\n";
    for (int i = 1; i <= 6; ++i)
        file += "061234567" + std::to_string(i) + ";Holder " + std::to_string(i) + "\r\n";
    TGsmSettings gsm;
    const TGsmReadResult result = ParseGsmFile(file + kCalls, gsm);
    // Only five are kept. The sixth line is passed over, and the [CALLS] section after it is still
    // read.
    EXPECT_EQ(gsm.PhoneCount, 5);
    EXPECT_EQ(gsm.Phones[5], "0612345675");
    EXPECT_EQ(gsm.Names[5], "Holder 5");
    EXPECT_TRUE(result.CallsFound);
    EXPECT_EQ(gsm.SMSCount, "12");
}

TEST(GsmFile, SectionLinesAreFoundInAnyCaseAndALineWithoutSemicolonIsItsOwnIdentity) {
    TGsmSettings gsm;
    const TGsmReadResult result =
        ParseGsmFile("[gsm]\n[phones]\n0612345678\n[calls]\nStart=12/05/2019@10:30:00\n", gsm);
    EXPECT_TRUE(result.PhonesFound);
    EXPECT_TRUE(result.CallsFound);
    ASSERT_EQ(gsm.PhoneCount, 1);
    // Without a semicolon, the number also becomes the name.
    EXPECT_EQ(gsm.Names[1], "0612345678");
    EXPECT_EQ(gsm.StartTime, "10:30:00");
}

TEST(GsmFile, IdentityIsCutToThirtyBytesWithoutSplittingACharacter) {
    TGsmSettings gsm;
    // 29 ASCII bytes, then "é" (two bytes) would end at byte 31.
    const std::string name = std::string(29, 'a') + "\xC3\xA9" + "tail";
    // The limit is 30 bytes. 29 'a' followed by a two-byte é would end at byte 31, so é and
    // everything after it are dropped, leaving 29 bytes. An ASCII name is simply cut at 30.
    ASSERT_TRUE(ParsePhoneLine("0612345678xx;" + name, gsm));
    EXPECT_EQ(gsm.Names[1], std::string(29, 'a'));
    ASSERT_TRUE(ParsePhoneLine("0612345678xx;" + std::string(40, 'b'), gsm));
    EXPECT_EQ(gsm.Names[1], std::string(30, 'b'));
}

// reached is how many positions were read and failed whether one was refused. period, count and
// alti are the settings as the read leaves them.
struct TValuesCase {
    const char* label;
    std::string calls;
    int reached;
    bool failed;
    std::string period;
    std::string count;
    bool alti;
};

TEST(GsmFile, ValuesAreTakenByPositionAndTheFirstBadOneEndsTheReading) {
    const TValuesCase cases[] = {
        // The count is taken as the period, fails, and nothing after is read.
        {"PeriodAndCountSwapped",
         "[CALLS]\r\nStart=12/05/2019@10:30:00\r\nSMSNb=12\r\nPeriod=01:30:00\r\nAltiSMS=1\r\n", 2,
         true, "12", "7", false},
        {"StartWithoutSeconds",
         "[CALLS]\r\nStart=12/05/2019@10:30\r\nPeriod=01:30:00\r\nSMSNb=12\r\nAltiSMS=1\r\n", 1,
         true, "00:05:00", "7", false},
        {"CountWithALetter",
         "[CALLS]\r\nStart=12/05/2019@10:30:00\r\nPeriod=01:30:00\r\nSMSNb=12a\r\nAltiSMS=1\r\n", 3,
         true, "01:30:00", "12a", false},
        {"SeparatorsOfThePeriodNotLookedAt",
         "[CALLS]\r\nStart=12/05/2019@10:30:00\r\nPeriod=01h30m00\r\nSMSNb=12\r\nAltiSMS=1\r\n", 4,
         false, "01h30m00", "12", true},
        // An empty value uses up its place: the count line is then read as the alti flag.
        {"EmptyPeriod", "[CALLS]\r\nStart=12/05/2019@10:30:00\r\nPeriod=\r\nSMSNb=12\r\nx=1\r\n", 4,
         false, "00:05:00", "12", true},
        // A rocket file has no fourth line: the flag stays as it was.
        {"RocketFile", "[CALLS]\r\nStart=01/06/2025@00:02:00\r\nPeriod=00:01:00\r\nSMSNb=5\r\n", 3,
         false, "00:01:00", "5", false},
        // A line without "=" is its own value.
        {"LineWithoutEqualSign",
         "[CALLS]\r\n12/05/2019@10:30:00\r\n01:30:00\r\nSMSNb=12\r\nAltiSMS=1\r\n", 4, false,
         "01:30:00", "12", true},
    };
    for (const TValuesCase& c : cases) {
        SCOPED_TRACE(c.label);
        TGsmSettings gsm = EarlierProject();
        const TGsmReadResult result = ParseGsmFile("[GSM]\r\n[PHONES]\r\n" + c.calls, gsm);
        // A refused value sets ValueFailed and ValuesReached but gives no error text.
        EXPECT_TRUE(result.ErrorText().empty());
        EXPECT_EQ(result.ValuesReached, c.reached);
        EXPECT_EQ(result.ValueFailed, c.failed);
        EXPECT_EQ(gsm.Period, c.period);
        EXPECT_EQ(gsm.SMSCount, c.count);
        EXPECT_EQ(gsm.AltiSMS, c.alti);
    }
    TGsmSettings gsm;
    // On fresh settings the start is refused, so the period is never reached and PeriodSeconds
    // stays 0.
    ParseGsmFile("[PHONES]\r\n[CALLS]\r\nStart=x\r\nPeriod=01h30m00\r\n", gsm);
    EXPECT_EQ(gsm.PeriodSeconds, 0);
    // The same object read again: 01h30m00 gives 1*3600 + 30*60 + 0 = 5400.
    ParseGsmFile("[PHONES]\r\n[CALLS]\r\nStart=12/05/2019@10:30:00\r\nPeriod=01h30m00\r\n", gsm);
    EXPECT_EQ(gsm.PeriodSeconds, 5400);
}

TEST(GsmFile, MissingSectionsAreToldInFrenchAndLeaveTheEarlierValues) {
    // The first file lacks [PHONES] and the second lacks [CALLS]; both give the same message.
    for (const std::string& file : {"[GSM]\r\n0612345678;A\r\n"s + kCalls,
                                    "[GSM]\r\n[PHONES]\r\n0612345678;A\r\nStart=x\r\n"s}) {
        TGsmSettings gsm = EarlierProject();
        const TGsmReadResult result = ParseGsmFile(file, gsm);
        EXPECT_EQ(result.ErrorText(),
                  "Erreur du fichier de configuration GSM : numéros de téléphone introuvables");
        // Nothing from either file is applied.
        EXPECT_EQ(gsm.SMSCount, "7");
        EXPECT_EQ(gsm.StartDate, "01/01/2000");
    }
}

TEST(GsmPhones, NumberCheckPassesTenToTwelveDigitsOnlyAndFillsWithoutCutting) {
    const struct {
        std::string number;
        bool good;
        std::string filled;
    } cases[] = {{"0612345678", true, "0612345678xx"},      {"06123456789", true, "06123456789x"},
                 {"336123456789", true, "336123456789"},    {"061234567", false, "061234567xxx"},
                 {"3361234567890", false, "3361234567890"}, {"+33612345678", false, "+33612345678"},
                 {"06 12", false, "06 12xxxxxxx"},          {"", false, "xxxxxxxxxxxx"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        std::string number = c.number;
        EXPECT_EQ(CheckPhoneNumber(number), c.good);
        EXPECT_EQ(number, c.filled);
    }
}

TEST(GsmPhones, TheSaveAndTheReaderShareOneRule) {
    // Every number the save accepts comes back whole from the file; every other number of
    // digits would be refused by the reader, or cut, so the save refuses it.
    for (std::size_t digits = 1; digits <= 15; ++digits) {
        // Prefixes of 1 to 15 digits.
        const std::string number = std::string("0612345678901234").substr(0, digits);
        SCOPED_TRACE(number);
        std::string filled = number;
        const bool saved = CheckPhoneNumber(filled);
        TGsmSettings read;
        const bool taken = ParsePhoneLine(filled + ";Marie", read);
        // A number is accepted only when its filled line reads back as the number itself.
        EXPECT_EQ(saved, taken && read.Phones[1] == number);
        EXPECT_EQ(saved, digits >= 10 && digits <= 12);
        TGsmRows rows;
        rows[1] = {number, "Marie"};
        // FailingPhoneRows counts rows from 1, so rows[1] is reported as 2.
        EXPECT_EQ(FailingPhoneRows(rows), saved ? std::vector<int>{} : std::vector<int>{2});
        EXPECT_EQ(BuildGsmProgram(rows, read, "2", false).FailingRows, FailingPhoneRows(rows));
    }
}

TEST(GsmProgram, BuildsScheduleCountAndPhoneBookFromTheSettings) {
    TGsmSettings gsm;
    gsm.StartDate = "12/05/2019";
    gsm.StartTime = "10:05:00";
    gsm.Period = "01:30:00";
    TGsmRows rows;
    rows[0] = {"0612345678", "Marie"};
    rows[1] = {"336123456789", "Paul"};
    rows[4] = {"0698765432", "Station"};
    const TGsmProgram program = BuildGsmProgram(rows, gsm, "2", false);
    EXPECT_TRUE(program.FailingRows.empty());
    // The time is cut to HH:MM. 01:30:00 becomes 05400 seconds in five digits, the count "2"
    // becomes 002 in three, and A=0 stands for the flag being false.
    EXPECT_EQ(program.Schedule, "$GSMPD=12/05/2019@10:05R=05400N=002A=0%\r\n");
    // The number of phones, in two digits.
    EXPECT_EQ(program.Count, "$GSMS03%\r\n");
    // 5 bytes for "$GSMF", then 34 per phone (the twelve-character number plus the name padded to
    // 22), then 3 for "%\r\n".
    ASSERT_EQ(program.Phones.size(), 5 + 3 * 34 + 3u);
    EXPECT_EQ(program.Phones,
              "$GSMF0612345678xxMarie                 336123456789Paul                  "
              "0698765432xxStation               %\r\n");
    EXPECT_EQ(BuildGsmProgram(rows, gsm, "2", true).Schedule,
              "$GSMPD=12/05/2019@10:05R=05400N=002A=1%\r\n");
}

TEST(GsmProgram, NoPhoneEmptiesTheBoardsPhoneBookAndALongIdentityIsSentWhole) {
    // The defaults start at midnight on the given date, with a zero period.
    TGsmSettings gsm = DefaultGsmSettings("01/06/2025");
    TGsmRows rows;
    TGsmProgram program = BuildGsmProgram(rows, gsm, "2", false);
    EXPECT_TRUE(program.Built());
    EXPECT_TRUE(program.Refusal().empty());
    EXPECT_EQ(program.Schedule, "$GSMPD=01/06/2025@00:00R=00000N=002A=0%\r\n");
    EXPECT_EQ(program.Count, "$GSMS00%\r\n");
    // With no phone, the command carries an empty list.
    EXPECT_EQ(program.Phones, "$GSMF%\r\n");

    // A name of 25 bytes is longer than the 22-byte field and is sent without being cut.
    rows[0] = {"0612345678", std::string(25, 'i')};
    program = BuildGsmProgram(rows, gsm, "2", false);
    EXPECT_TRUE(program.Built());
    EXPECT_TRUE(program.Refusal().empty());
    EXPECT_EQ(program.Phones, "$GSMF0612345678xx" + std::string(25, 'i') + "%\r\n");
}

TEST(GsmProgram, BytesThatWouldEndOrSplitACommandAreLeftOutOfEveryField) {
    TGsmSettings gsm;
    // "$", "%", ";", CR and LF are removed from every field. "2%" becomes 002, "Ma%ri;e$\r\n"
    // becomes "Marie" padded with 17 spaces to 22, and "%;$" leaves 22 spaces.
    gsm.StartDate = "12/05/$2019";
    gsm.StartTime = "10:%05:00";
    gsm.Period = "01:30:00";
    TGsmRows rows;
    rows[0] = {"0612345678", "Ma%ri;e$\r\n"};
    rows[2] = {"0698765432", "%;$"};
    const TGsmProgram program = BuildGsmProgram(rows, gsm, "2%", true);
    ASSERT_TRUE(program.Built());
    EXPECT_EQ(program.Schedule, "$GSMPD=12/05/2019@10:05R=05400N=002A=1%\r\n");
    EXPECT_EQ(program.Phones, "$GSMF0612345678xxMarie" + std::string(17, ' ') + "0698765432xx" +
                                  std::string(22, ' ') + "%\r\n");
    // Each command keeps those bytes only at its start and in its trailer.
    for (const std::string* command : {&program.Schedule, &program.Count, &program.Phones}) {
        SCOPED_TRACE(*command);
        EXPECT_EQ(command->find_first_of("$%\r\n", 1), command->size() - 3);
    }
}

TEST(GsmFile, WriterWritesOnlyWhatTheReaderTakesBack) {
    const struct {
        const char* label;
        std::string date, time, period, count;
        std::string calls;  // the lines after "[CALLS]" as written
    } cases[] = {
        {"NoStartValue", "", "", "00:15:00", "10", "Start=\r\nPeriod=00:15:00\r\nSMSNb=10\r\n"},
        {"DateWithoutTime", "01/06/2025", "", "00:15:00", "10",
         "Start=\r\nPeriod=00:15:00\r\nSMSNb=10\r\n"},
        {"ShortPeriodAndCountWithALetter", "01/06/2025", "09:00:00", "1:30", "12a",
         "Start=01/06/2025@09:00:00\r\nPeriod=\r\nSMSNb=\r\n"},
        {"AllGood", "01/06/2025", "09:00:00", "01:30:00", "12",
         "Start=01/06/2025@09:00:00\r\nPeriod=01:30:00\r\nSMSNb=12\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TGsmSettings gsm;
        gsm.StartDate = c.date;
        gsm.StartTime = c.time;
        gsm.Period = c.period;
        TGsmRows rows;
        rows[0] = {"0612345678", "Marie"};
        const std::string file = FormatGsmFile(rows, gsm, c.count, true);
        EXPECT_EQ(file, "[GSM]\r\n[PHONES]\r\n0612345678xx;Marie\r\n[CALLS]\r\n" + c.calls +
                            "AltiSMS=1\r\n");

        // Read back over a new project's settings: nothing refused, every position reached, and
        // what was not written keeps the default.
        TGsmSettings read = DefaultGsmSettings("02/02/2026");
        const TGsmReadResult result = ParseGsmFile(file, read);
        EXPECT_TRUE(result.ErrorText().empty());
        EXPECT_FALSE(result.ValueFailed);
        // Empty values still count as positions reached.
        EXPECT_EQ(result.ValuesReached, 4);
        EXPECT_TRUE(read.AltiSMS);
        EXPECT_EQ(read.PhoneCount, 1);
        // A second save of what was read writes it again unchanged.
        const std::string again = FormatGsmFile(rows, read, read.SMSCount, read.AltiSMS);
        TGsmSettings reread = DefaultGsmSettings("03/03/2027");
        ParseGsmFile(again, reread);
        // The second file holds the values that were read, so reading it over other defaults gives
        // the same settings and writes the same bytes.
        EXPECT_EQ(reread, read);
        EXPECT_EQ(FormatGsmFile(rows, reread, reread.SMSCount, reread.AltiSMS), again);
    }
}

TEST(GsmProgram, BadNumbersBuildNothingAndAreNamedByRow) {
    TGsmSettings gsm;
    TGsmRows rows;
    rows[0] = {"0612345678", "ok"};
    rows[1] = {"06-12", "bad"};
    rows[3] = {"06a", "bad"};
    TGsmProgram program = BuildGsmProgram(rows, gsm, "2", false);
    // Rows are numbered from 1: rows[1] and rows[3] are reported as 2 and 4.
    EXPECT_EQ(program.FailingRows, (std::vector<int>{2, 4}));
    // Nothing is built when any row fails.
    EXPECT_TRUE(program.Schedule.empty() && program.Count.empty() && program.Phones.empty());
    // The plural and singular forms differ, and each row number is followed by a space.
    EXPECT_EQ(FailingRowsComment(program.FailingRows), "Erreurs lignes 2 4 ");
    EXPECT_EQ(FailingRowsComment({3}), "Erreur ligne 3 ");
    EXPECT_EQ(FailingPhoneRows(rows), (std::vector<int>{2, 4}));
}

}  // namespace
