// The program killed outright (SIGKILL, a crash) while it saves a settings file: each kind of
// save leaves the old file or the new one, byte for byte, never half of one.
//
// A child process saves two versions of a file in turn, again and again, until it is killed at
// a random moment; the file is then read back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "console/settings_ini.h"
#include "workspace/project_file.h"
#include "workspace/text_file.h"

namespace {

// Large enough that a kill often lands while the bytes are being written.
std::string Filler(char letter, std::size_t size) {
    std::string text;
    while (text.size() < size) text += std::string(70, letter) + "\r\n";
    return text;
}

struct TSaveKind {
    const char* what;
    // Saves version 0 or 1 of the file at path.
    std::function<void(const std::string& path, int version)> save;
};

const TSaveKind kKinds[] = {
    {"whole text at once",
     [](const std::string& path, int version) {
         WriteFileAtomically(path, Filler(version ? 'B' : 'A', 300000));
     }},
    {"text written as it comes",
     [](const std::string& path, int version) {
         TAtomicFileWriter writer(path);
         const std::string chunk = Filler(version ? 'D' : 'C', 4096);
         for (int i = 0; i < 64; ++i) writer.Write(chunk.data(), chunk.size());
         writer.Commit();
     }},
    {"zobalu.ini",
     [](const std::string& path, int version) {
         TIniFile ini(path);
         for (int i = 0; i < 2000; ++i)
             ini.WriteInteger("Measures", "Key" + std::to_string(i), version ? -i : i);
         ini.UpdateFile();
     }},
    {"project file",
     [](const std::string& path, int version) {
         TProjectRecord record;
         record.Name = version ? "Second" : "First";
         record.Notes.assign(3000, version ? "notes of the second save" : "first notes");
         WriteProjectRecord(path, record);
     }},
};

std::string Saved(const TSaveKind& kind, const std::string& path, int version) {
    kind.save(path, version);
    return ReadFileBytes(path);
}

}  // namespace

TEST(KilledSave, EachKindOfSettingsSaveLeavesTheOldOrTheNewFileWhereverItIsKilled) {
    std::mt19937 random(20240611);
    for (const TSaveKind& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string path = dir.path().toStdString() + "/settings.txt";
        // The two versions as a finished save leaves them (the ini keeps what it read, so the
        // first is made over the second to be the same bytes as in the loop).
        Saved(kind, path, 0);
        const auto started = std::chrono::steady_clock::now();
        const std::string second = Saved(kind, path, 1);
        // Kills spread over a few saves, however long one lasts on this machine and build.
        const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - started);
        const std::string first = Saved(kind, path, 0);
        ASSERT_NE(first, second);

        int firstSeen = 0;
        int secondSeen = 0;
        for (int round = 0; round < 40; ++round) {
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // Saves in turn until killed; says once when the loop has begun.
                ::close(ready[0]);
                for (long i = 1;; ++i) {
                    kind.save(path, static_cast<int>(i % 2));
                    if (i == 1) {
                        [[maybe_unused]] const ssize_t said = ::write(ready[1], "s", 1);
                    }
                }
            }
            ::close(ready[1]);
            char said = 0;
            ASSERT_EQ(::read(ready[0], &said, 1), 1);
            ::close(ready[0]);
            std::uniform_int_distribution<long long> delay(
                0, std::max<long long>(3 * oneSave.count(), 2000));
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status));

            const std::string now = ReadFileBytes(path);
            ASSERT_TRUE(now == first || now == second)
                << "round " << round << ": " << now.size() << " bytes, neither version";
            (now == first ? firstSeen : secondSeen)++;
        }
        // The kills landed at different points of the loop: both versions were found.
        EXPECT_GT(firstSeen, 0);
        EXPECT_GT(secondSeen, 0);
    }
}
