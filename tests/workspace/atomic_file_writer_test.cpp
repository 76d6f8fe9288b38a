// A file written piece by piece and replaced at once: the old file stays whole until Commit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "workspace/text_file.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes; a path that cannot be read gives "".
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The names are sorted so the comparison does not depend on the order in which the directory lists
// them.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(AtomicFileWriter, CommitReplacesTheFileWithEveryPieceAndKeepsItsPermissions) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.path().toStdString() + "/Journal.csv";
    // The old content is longer than the new, so a file overwritten in place without truncation
    // would leave old bytes after the new ones.
    std::ofstream(path, std::ios::binary) << "old content that is longer than the new one\r\n";
    // The mode is set to 0640 so the check below shows it carried over to the replacing file.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    TAtomicFileWriter writer(path);
    writer.Write("first;", 6);
    writer.Write("", 0);
    writer.Write("second\r\n", 8);
    EXPECT_EQ(FileBytes(path), "old content that is longer than the new one\r\n");
    writer.Commit();

    EXPECT_EQ(FileBytes(path), "first;second\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // Only Journal.csv remains, so no temporary file is left after Commit.
    EXPECT_EQ(FolderEntries(folder.path().toStdString()), std::vector<std::string>{"Journal.csv"});
}

TEST(AtomicFileWriter, WriterDroppedWithoutCommitLeavesTheOldFileAndNoTemporaryFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.path().toStdString() + "/Journal.csv";
    std::ofstream(path, std::ios::binary) << "old\r\n";
    {
        TAtomicFileWriter writer(path);
        writer.Write("half a new jour", 15);
    }
    EXPECT_EQ(FileBytes(path), "old\r\n");
    EXPECT_EQ(FolderEntries(folder.path().toStdString()), std::vector<std::string>{"Journal.csv"});
}

TEST(AtomicFileWriter, FileThatCannotBeWrittenRaisesAFrenchErrorAndLeavesNothingBehind) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string dir = folder.path().toStdString();
    // A folder holding a file takes the name, so it can be neither replaced by a file nor removed
    // as an empty folder.
    fs::create_directory(dir + "/Taken.csv");
    std::ofstream(dir + "/Taken.csv/inside", std::ios::binary) << "x";
    struct Case {
        const char* behaviour;
        std::string path;
        const char* message;
    };
    const Case cases[] = {
        {"missing folder", dir + "/Absent/Journal.csv",
         "Impossible d'écrire le fichier %s : fichier ou dossier introuvable"},
        {"name taken by a folder", dir + "/Taken.csv", "Impossible d'écrire le fichier %s : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        std::string expected = c.message;
        // %s is replaced by the path, and rfind at 0 tests that the message starts with the
        // result. So the first case fixes the reason as well, while the second fixes only the
        // start.
        expected.replace(expected.find("%s"), 2, c.path);
        try {
            TAtomicFileWriter writer(c.path);
            writer.Write("abc", 3);
            writer.Commit();
            ADD_FAILURE() << "no error raised";
        } catch (const EInOutError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(expected, 0), 0u) << error.what();
        }
        // Each case must leave the folder as it was: no temporary file beside the target, and the
        // taken folder still holding its one file.
        EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"Taken.csv"});
        EXPECT_EQ(FolderEntries(dir + "/Taken.csv"), std::vector<std::string>{"inside"});
    }
}
