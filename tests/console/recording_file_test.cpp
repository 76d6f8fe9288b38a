/*
 * Tests for TRecordingFile, which writes journal lines to disk. The checks cover exact bytes with
 * a CR LF after each line, data reaching the file before each write returns, and Create against
 * Append. They also cover the French messages raised as EInOutError, a close that may be repeated,
 * and a sync held to once a second by a clock the test supplies. Each test gets its own temporary
 * folder from the fixture. The last test forks a writer, kills it mid-recording and checks that
 * every batch it had reported is in the file.
 */
#include "console/recording_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "workspace/text_file.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder under the system temporary directory and deletes it with
// everything in it afterwards.
class RecordingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so pattern then holds the real folder
        // name. The trailing slash added below lets PathOf just concatenate.
        std::string pattern = (fs::temp_directory_path() / "zobalu_recfile_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FFolder = pattern + "/";
    }
    void TearDown() override {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(FFolder, error);
    }
    std::string PathOf(const std::string& name) const { return FFolder + name; }

    std::string FFolder;
};

TEST_F(RecordingFileTest, WritesExactlyTheBytesGivenAndCrLfAfterALine) {
    const std::string path = PathOf("V_Data001.csv");
    TRecordingFile file(path, TRecordingFile::TMode::Create);
    // The accented header must come back byte for byte, so nothing re-encodes text.
    file.WriteLine("Heure;Température;RSSI");
    file.Write("brut\x01\xff");
    // An empty WriteLine still yields a bare CR LF, while the empty Write just after adds nothing.
    file.WriteLine("");
    file.Write("");
    // Built with an explicit length of 3 so the embedded NUL reaches WriteLine and must be written
    // like any other byte.
    file.WriteLine(std::string("a\0b", 3));
    file.Close();
    // sizeof counts the literal's closing NUL, hence the minus one. The explicit length keeps the
    // embedded NUL from ending the comparison.
    static constexpr char kExpected[] = "Heure;Température;RSSI\r\nbrut\x01\xff\r\na\0b\r\n";
    EXPECT_EQ(ReadFileBytes(path), std::string(kExpected, sizeof kExpected - 1));
}

// The file stays open while it is read after each line, so any line still held in a buffer would
// fail the comparison.
TEST_F(RecordingFileTest, EveryLineIsInTheFileBeforeWriteReturns) {
    const std::string path = PathOf("V_Maps001.txt");
    TRecordingFile file(path, TRecordingFile::TMode::Create);
    std::string expected;
    for (const char* line : {"Date;Time", "090615;100336", "090615;100337"}) {
        file.WriteLine(line);
        expected += std::string(line) + "\r\n";
        EXPECT_EQ(ReadFileBytes(path), expected);
    }
}

// Both cases use the same path, and WriteFileAtomically restores the old line before each open, so
// Create must truncate and Append must keep it.
TEST_F(RecordingFileTest, CreateEmptiesAnExistingFileAndAppendKeepsIt) {
    struct Case {
        TRecordingFile::TMode mode;
        std::string expected;
    };
    const Case cases[] = {
        {TRecordingFile::TMode::Create, "new\r\n"},
        {TRecordingFile::TMode::Append, "old line\r\nnew\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::string path = PathOf("V_Data002.csv");
        WriteFileAtomically(path, "old line\r\n");
        TRecordingFile file(path, c.mode);
        file.WriteLine("new");
        file.Close();
        EXPECT_EQ(ReadFileBytes(path), c.expected);
    }
}

TEST_F(RecordingFileTest, CreatedFileIsEmptyBeforeAnyWrite) {
    const std::string path = PathOf("V_Ext003.dat");
    WriteFileAtomically(path, "previous recording");
    // Create empties the file at construction, before any line is written.
    TRecordingFile file(path, TRecordingFile::TMode::Create);
    EXPECT_EQ(ReadFileBytes(path), "");
}

TEST_F(RecordingFileTest, FailuresToOpenAreReportedInFrench) {
    // A folder takes this name so that creating a file over it fails with the folder message.
    fs::create_directories(PathOf("V_Data004.csv"));
    struct Case {
        std::string name, path;
        TRecordingFile::TMode mode;
        std::string message;
    };
    const Case cases[] = {
        {"create in a missing folder", PathOf("absent/V_Data001.csv"),
         TRecordingFile::TMode::Create,
         "Impossible de créer le fichier d'enregistrement " + PathOf("absent/V_Data001.csv") +
             " : fichier ou dossier introuvable"},
        {"append to a missing file", PathOf("V_Data009.csv"), TRecordingFile::TMode::Append,
         "Impossible d'ouvrir pour ajout le fichier d'enregistrement " + PathOf("V_Data009.csv") +
             " : fichier ou dossier introuvable"},
        {"create over a folder", PathOf("V_Data004.csv"), TRecordingFile::TMode::Create,
         "Impossible de créer le fichier d'enregistrement " + PathOf("V_Data004.csv") +
             " : c'est un dossier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            TRecordingFile file(c.path, c.mode);
            // Reached only if the constructor did not throw.
            ADD_FAILURE() << "opened";
        } catch (const EInOutError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // A failed Append must not leave a new empty file behind.
    EXPECT_FALSE(fs::exists(PathOf("V_Data009.csv")));
}

TEST_F(RecordingFileTest, WriteToAFullDiskIsReportedInFrench) {
    // Writes to /dev/full fail with ENOSPC, which gives a disk-full error without filling a real
    // disk.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    TRecordingFile file("/dev/full", TRecordingFile::TMode::Append);
    // Both cases run on one open file. The second must still get the disk error and not the
    // closed-file one, so a failed write leaves the file open.
    for (bool asLine : {false, true}) {
        SCOPED_TRACE(asLine);
        try {
            if (asLine)
                file.WriteLine("12:05:30;0001");
            else
                file.Write("12:05:30;0001");
            ADD_FAILURE() << "written";
        } catch (const EInOutError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Impossible d'écrire dans le fichier d'enregistrement /dev/full : plus de "
                      "place sur le disque");
        }
    }
    // A device that cannot be synced has lost nothing by it.
    EXPECT_NO_THROW(file.Close());
}

TEST_F(RecordingFileTest, WriteAfterCloseIsReportedInFrench) {
    const std::string path = PathOf("V_Data005.csv");
    TRecordingFile file(path, TRecordingFile::TMode::Create);
    file.Close();
    try {
        file.WriteLine("late");
        ADD_FAILURE() << "written";
    } catch (const EInOutError& error) {
        // The message names the path, and the late line never reaches the file.
        EXPECT_EQ(std::string(error.what()), "Fichier d'enregistrement fermé : " + path);
    }
    EXPECT_EQ(ReadFileBytes(path), "");
}

TEST_F(RecordingFileTest, ClosingTwiceIsHarmless) {
    const std::string path = PathOf("V_Data006.csv");
    TRecordingFile file(path, TRecordingFile::TMode::Create);
    file.WriteLine("x");
    EXPECT_TRUE(file.IsOpen());
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_NO_THROW(file.Close());
    // SyncIfDue on a closed file is a no-op, and Path still answers after the close.
    EXPECT_NO_THROW(file.SyncIfDue());
    EXPECT_EQ(ReadFileBytes(path), "x\r\n");
    EXPECT_EQ(file.Path(), path);
}

TEST_F(RecordingFileTest, DestroyingAnOpenFileKeepsWhatWasWritten) {
    const std::string path = PathOf("V_Data007.csv");
    {
        TRecordingFile file(path, TRecordingFile::TMode::Create);
        // No Close here: the destructor alone must leave the line in the file.
        file.WriteLine("kept");
    }
    EXPECT_EQ(ReadFileBytes(path), "kept\r\n");
}

// ---- Once-a-second sync, on a clock the test moves ----

std::chrono::steady_clock::time_point gFakeNow;
// Passed to the constructor as the file's clock. It returns whatever the test last stored in
// gFakeNow, so time moves only when the test moves it.
std::chrono::steady_clock::time_point FakeClock() {
    return gFakeNow;
}

// A sync happens when something was written since the last sync and at least a second has passed
// since that sync or the opening. For example, the last sync is at 1000 ms, so the write at 2600
// ms, 1600 ms later, syncs at once. The write at 3000 ms is 400 ms after that and waits, until
// SyncIfDue at 3600 ms completes the second.
TEST_F(RecordingFileTest, SyncsAtMostOnceASecondAndOnlyAfterAWrite) {
    using std::chrono::milliseconds;
    enum class Step { Write, SyncIfDue };
    struct Case {
        int atMs;  // since the file was opened
        Step step;
        int syncs;  // SyncCount after the step
    };
    const Case cases[] = {
        {0, Step::Write, 0},         // just opened
        {999, Step::Write, 0},       // still under a second
        {999, Step::SyncIfDue, 0},   //
        {1000, Step::SyncIfDue, 1},  // a second after opening, with lines unsynced
        {1000, Step::SyncIfDue, 1},  // nothing written since
        {2500, Step::SyncIfDue, 1},  // still nothing written
        {2600, Step::Write, 2},      // a write long after the last sync syncs at once
        {3000, Step::Write, 2},      // 0.4 s after it
        {3599, Step::SyncIfDue, 2},  //
        {3600, Step::SyncIfDue, 3},  //
    };
    gFakeNow = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    const auto opened = gFakeNow;
    // The third argument replaces the real steady clock for this file only.
    TRecordingFile file(PathOf("V_Data008.csv"), TRecordingFile::TMode::Create, &FakeClock);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atMs);
        gFakeNow = opened + milliseconds(c.atMs);
        if (c.step == Step::Write)
            file.WriteLine("line");
        else
            file.SyncIfDue();
        EXPECT_EQ(file.SyncCount(), c.syncs);
    }
}

// ---- A killed program loses nothing it had written ----

std::string KillTestLine(int number) {
    // Each line is 50 bytes: "L", the number plus 100000, a semicolon, then padding with a letter
    // chosen by the number. Number 27 gives "L100027;" and 42 'b' characters, so neighbouring
    // lines differ and a cut line shows.
    std::string line = "L" + std::to_string(100000 + number) + ";";
    line.resize(50, static_cast<char>('a' + number % 26));
    return line;
}

TEST_F(RecordingFileTest, KilledWriterLosesNoLineItHadWritten) {
    // 4000 batches of 5 lines. The parent kills the child once it has read a report for batch
    // 1000.
    constexpr int kBatches = 4000;
    constexpr int kLinesPerBatch = 5;
    constexpr std::uint32_t kKillAfterBatch = 1000;
    const std::string path = PathOf("V_Data010.csv");

    // Built before the fork, so the child only writes.
    std::vector<std::string> lines;
    std::string expected;
    // bytesAfterBatch[n] is the file size once n batches are whole. With 52 bytes per line
    // including CR LF, that is 260 bytes a batch, so entry 1000 is 260000.
    std::vector<std::size_t> bytesAfterBatch(kBatches + 1, 0);
    for (int batch = 0; batch < kBatches; ++batch) {
        for (int i = 0; i < kLinesPerBatch; ++i) {
            lines.push_back(KillTestLine(batch * kLinesPerBatch + i));
            expected += lines.back() + "\r\n";
        }
        bytesAfterBatch[batch + 1] = expected.size();
    }

    int reports[2];
    ASSERT_EQ(::pipe(reports), 0);
    // A small pipe bounds how far the child can run ahead of what the parent has read, so the
    // kill lands before the child is done whatever the scheduling.
    ::fcntl(reports[1], F_SETPIPE_SZ, 4096);
    const int capacity = ::fcntl(reports[1], F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    // Each report is 4 bytes, so at most capacity/4 sit unread while one more write is blocked.
    // 4096 gives 1025, and 1000 + 1025 stays under 4000.
    const long aheadAtMost = capacity / static_cast<long>(sizeof(std::uint32_t)) + 1;
    ASSERT_LT(kKillAfterBatch + aheadAtMost, kBatches) << "pipe too large to stop the child";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Child: after each batch's lines are written it reports the batch count. _exit skips the
    // destructors and atexit handlers copied from the parent's test run, and its codes tell a
    // failed report (3) from a thrown error (2).
    if (child == 0) {
        ::close(reports[0]);
        try {
            TRecordingFile file(path, TRecordingFile::TMode::Create);
            for (std::uint32_t batch = 0; batch < kBatches; ++batch) {
                for (int i = 0; i < kLinesPerBatch; ++i)
                    file.WriteLine(lines[batch * kLinesPerBatch + i]);
                const std::uint32_t done = batch + 1;
                if (::write(reports[1], &done, sizeof done) != sizeof done) ::_exit(3);
            }
            file.Close();
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }
    ::close(reports[1]);
    // Whatever fails below, no child is left behind.
    struct Reaper {
        pid_t pid;
        int fd;
        ~Reaper() {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
            if (fd >= 0) ::close(fd);
        }
    } reaper{child, reports[0]};

    std::uint32_t reported = 0;
    std::uint32_t report = 0;
    // The loop stops at batch 1000, or when read returns short because the child ended early and
    // the pipe reached end of file.
    while (reported < kKillAfterBatch &&
           ::read(reports[0], &report, sizeof report) == sizeof report)
        reported = report;
    ASSERT_EQ(reported, kKillAfterBatch) << "the child stopped before being killed";
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    reaper.pid = 0;
    // Reports already in the pipe were sent after their lines were written: they count too.
    while (::read(reports[0], &report, sizeof report) == sizeof report) reported = report;

    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed mid-way";
    ASSERT_LT(reported, static_cast<std::uint32_t>(kBatches));
    const std::string content = ReadFileBytes(path);
    // Every reported batch must be wholly in the file even though nothing closed it. Bytes of
    // batches written but not yet reported may follow.
    ASSERT_GE(content.size(), bytesAfterBatch[reported]);
    // Nothing but the expected bytes, in order; a line being written at the kill may be cut.
    EXPECT_TRUE(content == expected.substr(0, content.size()))
        << "file differs from the written lines within its first " << content.size() << " bytes";
}

}  // namespace
