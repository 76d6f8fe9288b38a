// Zip archives of project folders, checked against Python's zipfile as an independent reader
// and writer, and the guarded deletion of a project folder.
#include "workspace/project_archive.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <set>

#include "zip_test_tools.h"

namespace fs = std::filesystem;

namespace {

// A data root in a temporary folder with the projects folders of two types.
class ArchiveTest : public ::testing::Test {
protected:
    // Fails the test at once if the temporary folder could not be made, since every path below is
    // built inside it.
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        // Creates both type folders and the output folder up front, so tests can write archives
        // into out and compare type folders even while they are empty.
        fs::create_directories(Ballon());
        fs::create_directories(Fusee());
        fs::create_directories(Out());
    }
    // Ends with a slash, so callers append names such as "Projects/Ballon" or
    // "missing/folder/P.zip" directly.
    std::string Root() const { return FDir.path().toStdString() + "/"; }
    std::string Ballon() const { return Root() + "Projects/Ballon"; }
    std::string Fusee() const { return Root() + "Projects/Fusee"; }
    std::string Out() const { return Root() + "out"; }

    // A balloon project P with its settings, a recording and an empty maps folder.
    void MakeProjectP() {
        // The settings use CRLF line ends, and the comparisons below expect these exact bytes back
        // after export and import.
        WriteTestFile(Ballon() + "/P/P.proj", "[PROJECT]\r\nBOARD = xxxx-xxxx\r\n");
        // Bytes outside plain text check that files are copied byte for byte, not as text.
        WriteTestFile(Ballon() + "/P/P.prot", "protocol bytes \x01\x02\xff");
        WriteTestFile(Ballon() + "/P/P_Data/P_Data001.csv", "10:00:00;1;2;3\r\n");
        // A 5000-byte file two folders down checks that nested folders are walked and that a
        // larger body comes back whole.
        WriteTestFile(Ballon() + "/P/P_Data/old/deep.txt", std::string(5000, 'x'));
        // An empty folder, which export is expected to leave out: no entry is made for it.
        fs::create_directories(Ballon() + "/P/P_Maps");
    }

    // QTemporaryDir removes its folder when the fixture is destroyed, so each test starts from a
    // fresh data root.
    QTemporaryDir FDir;
};

// Sets the uncompressed size that every entry declares, in its local header and in the central
// directory, leaving the data as it is: an archive that lies about what it unpacks to.
std::string WithDeclaredSize(std::string zip, std::uint32_t size) {
    // Writes size into the four bytes at the given offset, lowest byte first; for size 10 they
    // become 0x0A, 0x00, 0x00, 0x00.
    const auto put = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    // Visits each local file header signature; in the zip format the uncompressed size sits 22
    // bytes past its start. The search resumes four bytes on, past the signature just found.
    for (std::size_t at = zip.find("PK\x03\x04"); at != std::string::npos;
         at = zip.find("PK\x03\x04", at + 4))
        put(at + 22);
    // Visits each central directory entry, where the uncompressed size sits 24 bytes past the
    // start, so both copies of the size say the same false value.
    for (std::size_t at = zip.find("PK\x01\x02"); at != std::string::npos;
         at = zip.find("PK\x01\x02", at + 4))
        put(at + 24);
    return zip;
}

// The import must write nothing anywhere: the data root looks exactly as before.
void ExpectNothingWritten(const std::map<std::string, std::string>& before,
                          const std::string& root) {
    // ReadTree lists folders as "name/" with empty content and files with their bytes, so this
    // equality also catches a new empty folder, such as a leftover from an import.
    EXPECT_EQ(ReadTree(root), before);
}

}  // namespace

TEST_F(ArchiveTest, ExportStoresEveryFileUnderItsPathFromTheTypeFolder) {
    MakeProjectP();
    const std::string zip = Out() + "/P.zip";
    ExportProject(Ballon(), "P", zip);

    // Python's reader shares no code with the exporter, so it checks the archive independently.
    const TZipContents contents = ReadZipWithPython(zip);
    EXPECT_TRUE(contents.readable);
    const std::map<std::string, std::string> expected = {
        {"P/P.proj", "[PROJECT]\r\nBOARD = xxxx-xxxx\r\n"},
        {"P/P.prot", "protocol bytes \x01\x02\xff"},
        {"P/P_Data/P_Data001.csv", "10:00:00;1;2;3\r\n"},
        {"P/P_Data/old/deep.txt", std::string(5000, 'x')},
    };
    EXPECT_EQ(contents.files, expected);  // no entry for the empty P_Maps folder
    // Matching the count of names to the four files shows the archive holds no other entries, such
    // as one for the empty folder.
    EXPECT_EQ(contents.names.size(), expected.size());
    // ProjectArchiveEntries gives the same four paths, in this order, with none for the empty
    // P_Maps folder.
    EXPECT_EQ(ProjectArchiveEntries(Ballon(), "P"),
              (std::vector<std::string>{"P/P.proj", "P/P.prot", "P/P_Data/P_Data001.csv",
                                        "P/P_Data/old/deep.txt"}));
}

TEST_F(ArchiveTest, ExportKeepsNonAsciiNamesAsUtf8) {
    WriteTestFile(Ballon() + "/Été/Été.proj", "x");
    ExportProject(Ballon(), "Été", Out() + "/Été.zip");
    const TZipContents contents = ReadZipWithPython(Out() + "/Été.zip");
    EXPECT_EQ(contents.names, (std::vector<std::string>{"Été/Été.proj"}));
}

TEST_F(ArchiveTest, ExportReplacesAnArchiveAlreadyThere) {
    MakeProjectP();
    const std::string zip = Out() + "/P.zip";
    // A valid archive holding a different project; after export none of its entries may remain, so
    // the file is replaced, not added to.
    WriteZipWithPython(zip, {{"Other/Other.proj", "old"}});
    ExportProject(Ballon(), "P", zip);
    const TZipContents contents = ReadZipWithPython(zip);
    EXPECT_TRUE(contents.readable);
    EXPECT_EQ(contents.files.count("Other/Other.proj"), 0u);
    EXPECT_EQ(contents.files.count("P/P.proj"), 1u);
}

TEST_F(ArchiveTest, ExportDoesNotUseTheWorkingDirectory) {
    MakeProjectP();
    const fs::path before = fs::current_path();
    ExportProject(Ballon(), "P", Out() + "/P.zip");
    EXPECT_EQ(fs::current_path(), before);
    // The parent folders of this path do not exist, so export throws; the working directory must
    // be unchanged after the failure as well.
    EXPECT_THROW(ExportProject(Ballon(), "P", Root() + "missing/folder/P.zip"),
                 EProjectArchiveError);
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(ArchiveTest, AFailedExportSaysSoInFrenchAndLeavesWhatWasThere) {
    MakeProjectP();
    // A folder at the archive's path makes writing there fail; the snapshot taken next includes
    // it, so the check below shows the failed export left even that folder alone.
    fs::create_directories(Out() + "/P.zip");  // a folder where the archive should go
    const auto before = ReadTree(Out());
    struct Case {
        const char* what;
        std::string zipPath;
    };
    const Case cases[] = {
        {"missing folder", Root() + "missing/folder/P.zip"},
        {"a folder in the way", Out() + "/P.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ExportProject(Ballon(), "P", c.zipPath);
            ADD_FAILURE() << "no error";
        } catch (const EProjectArchiveError& error) {
            // rfind with start 0 looks only at position 0, so the result is 0 exactly when the
            // message begins with the given French words.
            EXPECT_EQ(std::string(error.what()).rfind("L'exportation du projet", 0), 0u)
                << error.what();
        }
        // Export must not create the missing parent folders on its way to failing.
        EXPECT_FALSE(fs::exists(Root() + "missing"));
        EXPECT_EQ(ReadTree(Out()), before);
    }
}

TEST_F(ArchiveTest, ExportRefusesWhatIsNotAProjectFolder) {
    // Vide exists but holds only an empty subfolder; a project in the other type folder makes
    // "../Fusee/F" name a real project outside Ballon.
    fs::create_directories(Ballon() + "/Vide/Sous-dossier");
    WriteTestFile(Fusee() + "/F/F.proj", "rocket");
    // Each name fails in its own way: empty, a dot form, a path leaving the type folder, a nested
    // folder, a backslash, an absent folder, and a folder with no files.
    const char* names[] = {"",     ".",      "..",  "../Fusee/F", "Vide/Sous-dossier",
                           "a\\b", "Absent", "Vide"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ExportProject(Ballon(), name, Out() + "/x.zip"), EProjectArchiveError);
        EXPECT_FALSE(fs::exists(Out() + "/x.zip"));
    }
}

TEST_F(ArchiveTest, ExportedProjectImportsUnderAnotherTypeByteForByte) {
    MakeProjectP();
    const std::string zip = Out() + "/P.zip";
    ExportProject(Ballon(), "P", zip);
    bool asked = false;
    // Fusee has no project P yet, so the overwrite question must not be called; the lambda records
    // whether it was.
    const std::string name = ImportProject(Fusee(), zip, [&](const std::string&) {
        asked = true;
        return true;
    });
    EXPECT_EQ(name, "P");
    EXPECT_FALSE(asked);
    auto expected = ReadTree(Ballon() + "/P");
    // The source tree is read relative to the project folder, so its keys match the imported
    // project's keys once the empty folder is dropped.
    expected.erase("P_Maps/");  // empty folders do not travel
    EXPECT_EQ(ReadTree(Fusee() + "/P"), expected);
    // The one extra entry is "P/" itself, so any other folder or file left under Fusee by the
    // import fails this.
    EXPECT_EQ(ReadTree(Fusee()).size(), ReadTree(Fusee() + "/P").size() + 1);  // no leftovers
}

TEST_F(ArchiveTest, ImportOfAnArchiveWithFolderEntriesCreatesThem) {
    const std::string zip = Out() + "/Q.zip";
    // Folder entries have names ending in a slash and no data; import must turn them into folders,
    // the empty Q_Maps included.
    WriteZipWithPython(zip, {{"Q/", ""}, {"Q/Q_Maps/", ""}, {"Q/Q.proj", "q"}});
    // A null question is accepted when no project of that name exists, since nothing needs to be
    // asked.
    EXPECT_EQ(ImportProject(Ballon(), zip, nullptr), "Q");
    EXPECT_EQ(ReadTree(Ballon()), (std::map<std::string, std::string>{
                                      {"Q/", ""}, {"Q/Q.proj", "q"}, {"Q/Q_Maps/", ""}}));
}

TEST(ArchiveEntryName, EachUnsafeFormIsNamed) {
    struct Case {
        const char* name;
        TEntryProblem problem;
    };
    // "a..b.csv" passes because only a whole ".." component is refused. Where several problems
    // apply, the listed one is expected: "P\\..\\..\\evil.txt" is reported as Backslash, not
    // ParentFolder, and "P//x" with its empty component as OddComponent.
    const Case cases[] = {
        {"P/P.proj", TEntryProblem::None},
        {"P/", TEntryProblem::None},
        {"P/P_Data/a..b.csv", TEntryProblem::None},
        {"", TEntryProblem::Empty},
        {"/etc/passwd", TEntryProblem::Absolute},
        {"/", TEntryProblem::Absolute},
        {"C:/Windows/evil.txt", TEntryProblem::DriveLetter},
        {"c:evil.txt", TEntryProblem::DriveLetter},
        {"P\\..\\..\\evil.txt", TEntryProblem::Backslash},
        {"P\\P.proj", TEntryProblem::Backslash},
        {"../evil.txt", TEntryProblem::ParentFolder},
        {"P/../../evil.txt", TEntryProblem::ParentFolder},
        {"P/..", TEntryProblem::ParentFolder},
        {"./P/x", TEntryProblem::OddComponent},
        {"P//x", TEntryProblem::OddComponent},
        {"P/./x", TEntryProblem::OddComponent},
        {"evil.txt", TEntryProblem::NotInAFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckEntryName(c.name), c.problem);
    }
}

TEST_F(ArchiveTest, HostileArchivesAreRefusedAsAWholeAndWriteNothing) {
    fs::create_directories(Root() + "outside");
    WriteTestFile(Fusee() + "/Existing/Existing.proj", "keep");
    const std::string absoluteTarget = Root() + "outside/absolute.txt";
    struct Case {
        const char* what;
        std::vector<TZipEntrySpec> entries;
        std::string offendingEntry;
    };
    // The parent-folder cases place the bad entry first and last, so the whole archive must be
    // checked before any entry is written. In the link case the third field marks "P/link" as a
    // link to outside, and a later entry would be written through it.
    const Case cases[] = {
        {"parent folder first", {{"../evil.txt", "x"}, {"P/P.proj", "p"}}, "../evil.txt"},
        {"parent folder after good entries",
         {{"P/P.proj", "p"}, {"P/P_Data/a.csv", "a"}, {"P/../../outside/evil.txt", "x"}},
         "P/../../outside/evil.txt"},
        {"absolute", {{"P/P.proj", "p"}, {absoluteTarget, "x"}}, absoluteTarget},
        {"backslash", {{"P/P.proj", "p"}, {"P\\..\\..\\evil.txt", "x"}}, "P\\..\\..\\evil.txt"},
        {"drive letter", {{"C:/evil.txt", "x"}, {"P/P.proj", "p"}}, "C:/evil.txt"},
        {"drive letter without slash", {{"P/P.proj", "p"}, {"C:evil.txt", "x"}}, "C:evil.txt"},
        {"symbolic link",
         {{"P/P.proj", "p"}, {"P/link", "../../../outside", true}, {"P/link/evil.txt", "x"}},
         "P/link"},
        {"file outside any project folder", {{"P/P.proj", "p"}, {"evil.txt", "x"}}, "evil.txt"},
        {"two project folders", {{"P/P.proj", "p"}, {"Existing/Existing.proj", "x"}}, "Existing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string zip = Out() + "/hostile.zip";
        fs::remove(zip);
        WriteZipWithPython(zip, c.entries);
        // The snapshot covers the whole data root, outside folder included, and is taken after the
        // archive exists, so only the import's own writes show.
        const auto before = ReadTree(Root());
        bool asked = false;
        try {
            // The assignment sets the flag and returns true; any call fails the check below,
            // because refusal has to come before the overwrite question.
            ImportProject(Fusee(), zip, [&](const std::string&) { return asked = true; });
            ADD_FAILURE() << "accepted";
        } catch (const EProjectArchiveError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("Importation refus\u00E9e", 0), 0u) << message;
            // The message must name the entry that caused the refusal, or for two project folders
            // the second folder's name.
            EXPECT_NE(message.find(c.offendingEntry), std::string::npos) << message;
            EXPECT_NE(message.find("Rien n'a \u00E9t\u00E9 import\u00E9"), std::string::npos);
        }
        EXPECT_FALSE(asked);
        ExpectNothingWritten(before, Root());
        EXPECT_FALSE(fs::exists(Root() + "evil.txt"));
        EXPECT_FALSE(fs::exists(absoluteTarget));
    }
}

TEST_F(ArchiveTest, DamagedArchivesGiveAFrenchMessageAndWriteNothing) {
    // A good archive of one entry; a byte changed inside its compressed data leaves the zip
    // structure intact and only the data (and its checksum) wrong.
    const std::string good = Out() + "/good.zip";
    const std::string name = "D/D.proj";
    WriteZipWithPython(good, {{name, "CONTENT-TO-DAMAGE-0123456789-CONTENT-TO-DAMAGE"}});
    const std::string deflated = ReadTestFile(good);
    ASSERT_TRUE(ReadZipWithPython(good).readable);
    std::string badData = deflated;
    // The local header's fixed part is 30 bytes, followed by the name; for "D/D.proj" the data
    // starts at byte 38, so byte 40 is changed.
    const std::size_t dataStart = 30 + name.size();  // local header, name, no extra field
    // XOR with a nonzero mask always changes the byte, whatever its value.
    badData[dataStart + 2] = static_cast<char>(badData[dataStart + 2] ^ 0x55);
    WriteTestFile(Out() + "/bad.zip", badData);
    // Python must also refuse the altered archive, which shows the change really damaged it.
    ASSERT_FALSE(ReadZipWithPython(Out() + "/bad.zip").readable);
    // The bytes are held in memory, so both files can go; each case writes its own damaged.zip.
    fs::remove(Out() + "/bad.zip");
    fs::remove(good);
    struct Case {
        const char* what;
        std::string bytes;
        const char* messageStart;
    };
    // The first four break the zip structure and must start with "Le fichier"; only the last keeps
    // a sound structure with bad data and starts with "L'archive". Cutting ten bytes breaks the
    // end of central directory record, which is at least 22 bytes long.
    const Case cases[] = {
        {"not a zip", "this is not a zip file at all", "Le fichier"},
        {"empty file", "", "Le fichier"},
        {"cut in the middle", deflated.substr(0, deflated.size() / 2), "Le fichier"},
        {"central directory cut off", deflated.substr(0, deflated.size() - 10), "Le fichier"},
        {"damaged data", badData, "L'archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string zip = Out() + "/damaged.zip";
        WriteTestFile(zip, c.bytes);
        const auto before = ReadTree(Root() + "Projects");
        try {
            ImportProject(Fusee(), zip, [](const std::string&) { return true; });
            ADD_FAILURE() << "accepted";
        } catch (const EProjectArchiveError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind(c.messageStart, 0), 0u) << message;
            // "endommag" is a prefix of both endommagé and endommagée, so one check covers either
            // message.
            EXPECT_NE(message.find("endommag"), std::string::npos) << message;
        }
        // Only the Projects tree is compared, since damaged.zip is rewritten in the out folder for
        // each case.
        ExpectNothingWritten(before, Root() + "Projects");
    }
}

TEST_F(ArchiveTest, AnArchiveThatWouldUnpackToMoreThanThePermittedSizeIsRefusedBeforeUnpacking) {
    struct Case {
        const char* what;
        std::vector<TZipEntrySpec> entries;
        std::uint64_t limit;
    };
    const std::string big(300 * 1024, 'z');  // compresses to almost nothing
    // In the first case 307200 bytes exceed the 204800-byte limit; in the second each entry,
    // 122880 bytes, fits alone, but their sum, 245760, does not, so declared sizes must be added
    // up.
    const Case cases[] = {
        {"one entry larger than the free space",
         {{"P/P.proj", "p"}, {"P/big.bin", big}},
         200 * 1024},
        {"entries that add up to more than the free space",
         {{"P/a.bin", std::string(120 * 1024, 'a')}, {"P/b.bin", std::string(120 * 1024, 'b')}},
         200 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string zip = Out() + "/large.zip";
        fs::remove(zip);
        WriteZipWithPython(zip, c.entries);
        const auto before = ReadTree(Root() + "Projects");
        try {
            ImportProject(
                Fusee(), zip, [](const std::string&) { return true; }, c.limit);
            ADD_FAILURE() << "accepted";
        } catch (const EProjectArchiveError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("Importation refus\u00E9e", 0), 0u) << message;
            EXPECT_NE(message.find("place libre"), std::string::npos) << message;
            EXPECT_NE(message.find("Rien n'a \u00E9t\u00E9 import\u00E9"), std::string::npos);
        }
        ExpectNothingWritten(before, Root() + "Projects");
    }
    // Under the same limit, an archive that fits is imported.
    WriteZipWithPython(Out() + "/fits.zip", {{"F/F.proj", "p"}, {"F/f.bin", big}});
    // 1 plus 307200 bytes, 307201 in all, fits under 409600, so this archive is accepted.
    EXPECT_EQ(ImportProject(Fusee(), Out() + "/fits.zip", nullptr, 400 * 1024), "F");
    EXPECT_EQ(ReadTestFile(Fusee() + "/F/f.bin"), big);
}

TEST_F(ArchiveTest, AnArchiveDeclaringMoreThanFourGigabytesIsRefusedWithoutUnpackingAnything) {
    // Two entries that each say almost 4 GiB: no disk is asked, the sum alone is too much.
    WriteZipWithPython(Out() + "/small.zip", {{"P/a.bin", "aaaa"}, {"P/b.bin", "bbbb"}});
    // Each entry now declares 0xF0000000 bytes, 4026531840; the two add to 8053063680, past 4 GiB
    // (4294967296), while the real data is eight bytes.
    WriteTestFile(Out() + "/huge.zip",
                  WithDeclaredSize(ReadTestFile(Out() + "/small.zip"), 0xF0000000u));
    // ImportSpaceLimit for Fusee must be positive and at most kMaxImportBytes; the import below
    // passes no limit of its own.
    EXPECT_LE(ImportSpaceLimit(Fusee()), kMaxImportBytes);
    EXPECT_GT(ImportSpaceLimit(Fusee()), 0u);
    try {
        ImportProject(Fusee(), Out() + "/huge.zip", nullptr);
        ADD_FAILURE() << "accepted";
    } catch (const EProjectArchiveError& error) {
        EXPECT_NE(std::string(error.what()).find("4\u00A0Go au plus"), std::string::npos)
            << error.what();
    }
    // Fusee started empty and must stay empty: neither a temporary folder nor a project folder may
    // appear.
    EXPECT_TRUE(ReadTree(Fusee()).empty());
}

TEST_F(ArchiveTest, AnArchiveThatUnpacksToMoreThanItDeclaresIsStoppedAndWritesNothing) {
    // The sizes declared pass the limit; the data inflates to far more than they say.
    WriteZipWithPython(Out() + "/honest.zip",
                       {{"P/P.proj", "p"}, {"P/bomb.bin", std::string(1 << 20, '\0')}});
    // Both entries now declare 10 bytes, 20 in all, far under the 64 KiB limit, yet the second
    // inflates to 1048576; import has to stop on what it actually unpacks.
    WriteTestFile(Out() + "/liar.zip", WithDeclaredSize(ReadTestFile(Out() + "/honest.zip"), 10));
    const auto before = ReadTree(Root() + "Projects");
    try {
        ImportProject(Fusee(), Out() + "/liar.zip", nullptr, 64 * 1024);
        ADD_FAILURE() << "accepted";
    } catch (const EProjectArchiveError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Rien n'a \u00E9t\u00E9 import\u00E9"), std::string::npos)
            << message;
    }
    ExpectNothingWritten(before, Root() + "Projects");
}

TEST_F(ArchiveTest, ImportLeftoversAreTellableAndRemovedWithoutTouchingProjects) {
    // Two folders with the ".import-" prefix, one holding files, one empty, next to a project, a
    // folder without the dash and a file with the prefix.
    WriteTestFile(Fusee() + "/.import-Ab12Cd/P/P.proj", "left by a crash");
    fs::create_directories(Fusee() + "/.import-Zz9999");
    WriteTestFile(Fusee() + "/Mission/Mission.proj", "a project");
    WriteTestFile(Fusee() + "/.imported/x.proj", "not ours: no dash");
    WriteTestFile(Fusee() + "/.import-file", "a file, not a folder");
    EXPECT_TRUE(IsImportLeftover(".import-Ab12Cd"));
    EXPECT_FALSE(IsImportLeftover("Mission"));
    EXPECT_FALSE(IsImportLeftover(".imported"));

    // Only the two prefixed folders are removed and counted; the prefixed file stays.
    EXPECT_EQ(RemoveImportLeftovers(Fusee()), 2);
    EXPECT_EQ(ReadTree(Fusee()),
              (std::map<std::string, std::string>{{".import-file", "a file, not a folder"},
                                                  {".imported/", ""},
                                                  {".imported/x.proj", "not ours: no dash"},
                                                  {"Mission/", ""},
                                                  {"Mission/Mission.proj", "a project"}}));
    // A type folder that does not exist gives a count of zero rather than an error.
    EXPECT_EQ(RemoveImportLeftovers(Root() + "missing"), 0);
}

TEST_F(ArchiveTest, AMissingArchiveIsReported) {
    EXPECT_THROW(ImportProject(Fusee(), Out() + "/absent.zip", nullptr), EProjectArchiveError);
    EXPECT_TRUE(ReadTree(Fusee()).empty());
}

TEST_F(ArchiveTest, ImportOverAnExistingProjectAsksFirst) {
    WriteTestFile(Fusee() + "/P/P.proj", "old description");
    WriteTestFile(Fusee() + "/P/P_Data/P_Data001.csv", "flight one");
    const std::string zip = Out() + "/P.zip";
    WriteZipWithPython(zip, {{"P/P.proj", "new description"}, {"P/P_Data/P_Data002.csv", "two"}});
    const auto before = ReadTree(Fusee());

    struct Case {
        const char* what;
        bool answer;
        bool withQuestion;
    };
    // Without a question, the default-constructed TOverwriteQuestion is empty, and the import ends
    // as if answered no.
    const Case declined[] = {{"answered no", false, true}, {"nobody to ask", false, false}};
    for (const Case& c : declined) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> asked;
        TOverwriteQuestion question;
        if (c.withQuestion)
            question = [&](const std::string& project) {
                asked.push_back(project);
                return c.answer;
            };
        // A declined import returns an empty name rather than throwing.
        EXPECT_EQ(ImportProject(Fusee(), zip, question), "");
        EXPECT_EQ(asked,
                  c.withQuestion ? std::vector<std::string>{"P"} : std::vector<std::string>{});
        EXPECT_EQ(ReadTree(Fusee()), before);  // nothing replaced, nothing left behind
    }

    // Answered yes, the archive is merged into the existing folder: files it carries replace
    // theirs, the first recording stays.
    EXPECT_EQ(ImportProject(Fusee(), zip, [](const std::string&) { return true; }), "P");
    // Files of the same names are replaced; the project's other files (its recordings) stay.
    EXPECT_EQ(ReadTree(Fusee()), (std::map<std::string, std::string>{
                                     {"P/", ""},
                                     {"P/P.proj", "new description"},
                                     {"P/P_Data/", ""},
                                     {"P/P_Data/P_Data001.csv", "flight one"},
                                     {"P/P_Data/P_Data002.csv", "two"},
                                 }));
}

TEST_F(ArchiveTest, ImportRefusesWhatWouldLandOnSomethingElse) {
    fs::create_directories(Root() + "outside");
    WriteTestFile(Root() + "outside/keep.csv", "outside");
    struct Case {
        const char* what;
        void (*prepare)(const std::string& fusee, const std::string& root);
    };
    const Case cases[] = {
        {"a plain file named like the project",
         [](const std::string& fusee, const std::string&) { WriteTestFile(fusee + "/P", "file"); }},
        {"a link named like the project",
         [](const std::string& fusee, const std::string& root) {
             fs::create_directory_symlink(root + "outside", fusee + "/P");
         }},
        {"a link inside the project",
         [](const std::string& fusee, const std::string& root) {
             WriteTestFile(fusee + "/P/P.proj", "old");
             // P_Data is a link to outside, so writing "P/P_Data/keep.csv" through it would
             // overwrite outside/keep.csv; the last check shows it did not.
             fs::create_directory_symlink(root + "outside", fusee + "/P/P_Data");
         }},
        {"a folder where the archive has a file",
         [](const std::string& fusee, const std::string&) {
             // A folder with content sits where the archive has the file P.proj.
             fs::create_directories(fusee + "/P/P.proj/inside");
         }},
    };
    const std::string zip = Out() + "/P.zip";
    WriteZipWithPython(zip, {{"P/P.proj", "new"}, {"P/P_Data/keep.csv", "from the archive"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fusee is rebuilt for each case so one case's link or file does not carry into the next.
        fs::remove_all(Fusee());
        fs::create_directories(Fusee());
        c.prepare(Fusee(), Root());
        // The snapshot covers the whole data root, since a link could lead a write outside Fusee.
        const auto before = ReadTree(Root());
        EXPECT_THROW(ImportProject(Fusee(), zip, [](const std::string&) { return true; }),
                     EProjectArchiveError);
        EXPECT_EQ(ReadTree(Root()), before);
        EXPECT_EQ(ReadTestFile(Root() + "outside/keep.csv"), "outside");
    }
}

TEST_F(ArchiveTest, DeleteRemovesTheProjectFolderWithEverythingInIt) {
    MakeProjectP();
    WriteTestFile(Ballon() + "/Q/Q.proj", "q");
    // The sibling project Q must remain untouched.
    EXPECT_TRUE(DeleteProjectFolder(Ballon(), "P"));
    EXPECT_EQ(ReadTree(Ballon()),
              (std::map<std::string, std::string>{{"Q/", ""}, {"Q/Q.proj", "q"}}));
}

TEST_F(ArchiveTest, DeleteRefusesANameThatPointsElsewhere) {
    MakeProjectP();
    WriteTestFile(Fusee() + "/F/F.proj", "f");
    const auto before = ReadTree(Root());
    // Each name is empty, a dot form, leaves the type folder, reaches a folder inside a project,
    // or uses a backslash; all give false rather than an exception, and nothing changes.
    const char* names[] = {"",           ".",        "..",      "../Fusee",
                           "../Fusee/F", "P/P_Data", "P/../..", "..\\Fusee"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DeleteProjectFolder(Ballon(), name));
        EXPECT_EQ(ReadTree(Root()), before);
    }
}

TEST_F(ArchiveTest, DeletingALinkedProjectRemovesTheLinkOnly) {
    WriteTestFile(Root() + "elsewhere/L/L.proj", "kept");
    fs::create_directory_symlink(Root() + "elsewhere/L", Ballon() + "/L");
    EXPECT_TRUE(DeleteProjectFolder(Ballon(), "L"));
    // symlink_status looks at the link itself rather than its target, so this shows the link is
    // gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Ballon() + "/L")));
    // The folder the link pointed to keeps its file, so deletion does not follow the link.
    EXPECT_EQ(ReadTestFile(Root() + "elsewhere/L/L.proj"), "kept");
}

TEST(ProjectFolderName, OnlyASingleFolderNameIsAccepted) {
    struct Case {
        const char* name;
        bool accepted;
    };
    // Spaces, non-ASCII letters and ".." inside a name are accepted; empty names, dot forms and
    // either kind of slash are not.
    const Case cases[] = {{"Mission1", true}, {"Été 2019", true}, {"a..b", true}, {"", false},
                          {".", false},       {"..", false},      {"a/b", false}, {"a\\b", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsProjectFolderName(c.name), c.accepted);
    }
}
