// The DOS file services: error numbers, read-only files, and creates that never lose a file.
#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/platform/fixture.h"
#include "tests/support/run_program.h"

namespace {

class Files : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        dir = MakeTempDir("files");
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        DIR* folder = opendir(dir.c_str());
        while (dirent* entry = readdir(folder))
            if (entry->d_name[0] != '.' || entry->d_name[1] > '.') names.push_back(entry->d_name);
        closedir(folder);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir;
};

} // namespace

TEST_F(Files, OpenAndCreateErrorNumbers) {
    WriteTextFile(Path("plain"), "abc");
    WriteTextFile(Path("readonly"), "abc");
    chmod(Path("readonly").c_str(), 0444);
    mkdir(Path("folder").c_str(), 0755);
    struct Case {
        std::string name;
        uint16_t open, create;
    };
    const Case cases[] = {
        {Path("plain"), 0, 0},         {Path("missing"), 2, 0},
        {Path("nofolder/face"), 3, 3}, {Path("plain/face"), 3, 3}, // a file used as a folder
        {Path("readonly"), 5, 5}, // whoever runs the test, root included
        {Path("folder"), 5, 5},        {"", 2, 2},
    };
    for (const Case& c : cases) {
        DosFile file;
        EXPECT_EQ(FileOpen(&file, c.name.c_str()), c.open) << c.name;
        if (c.open == 0) {
            EXPECT_EQ(FileClose(&file), 0);
        }
        EXPECT_EQ(FileCreate(&file, c.name.c_str()), c.create) << "create " << c.name;
        if (c.create == 0) {
            EXPECT_EQ(FileClose(&file), 0);
        } else {
            EXPECT_EQ(file.handle, -1);
        }
    }
    EXPECT_EQ(ReadFileBytes(Path("readonly")).size(), 3u);
    EXPECT_EQ(ReadFileBytes(Path("plain")).size(), 0u); // created empty
    EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "missing", "plain", "readonly"}));
}

TEST_F(Files, BlockReadsAndWrites) {
    DosFile file;
    ASSERT_EQ(FileCreate(&file, Path("face").c_str()), 0);
    const uint8_t bytes[5] = {3, 1, 7, 8, 9};
    EXPECT_EQ(FileWrite(&file, bytes, 5), 0);
    EXPECT_EQ(FileClose(&file), 0);
    EXPECT_EQ(FileClose(&file), 103);
    EXPECT_EQ(ReadFileBytes(Path("face")), std::vector<uint8_t>(bytes, bytes + 5));

    ASSERT_EQ(FileOpen(&file, Path("face").c_str()), 0);
    uint8_t got[8] = {};
    EXPECT_EQ(FileRead(&file, got, 2), 0);
    EXPECT_EQ(got[0], 3);
    EXPECT_EQ(FileRead(&file, got, 4), 100); // only 3 bytes left
    EXPECT_EQ(FileClose(&file), 0);
    EXPECT_EQ(FileRead(&file, got, 1), 103);
    EXPECT_EQ(FileWrite(&file, got, 1), 103);
}

TEST_F(Files, CreateReplacesOnlyAtCloseAndKeepsTheMode) {
    WriteTextFile(Path("face"), "old");
    chmod(Path("face").c_str(), 0640);
    DosFile file;
    ASSERT_EQ(FileCreate(&file, Path("face").c_str()), 0);
    EXPECT_EQ(FileWrite(&file, "new!", 4), 0);
    EXPECT_EQ(ReadFileBytes(Path("face")).size(), 3u);      // the old file until the close
    EXPECT_EQ(Entries(), std::vector<std::string>{"face"}); // the new one has no name yet
    EXPECT_EQ(FileClose(&file), 0);
    EXPECT_EQ(ReadFileBytes(Path("face")).size(), 4u);
    EXPECT_EQ(Entries(), std::vector<std::string>{"face"});
    struct stat info;
    stat(Path("face").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(Files, CreateThroughALinkOrOntoADevice) {
    WriteTextFile(Path("real"), "old");
    ASSERT_EQ(symlink("real", Path("link").c_str()), 0);
    DosFile file;
    ASSERT_EQ(FileCreate(&file, Path("link").c_str()), 0);
    EXPECT_EQ(FileWrite(&file, "newer", 5), 0);
    EXPECT_EQ(FileClose(&file), 0);
    struct stat info;
    ASSERT_EQ(lstat(Path("link").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)); // the link stays a link
    EXPECT_EQ(ReadFileBytes(Path("real")).size(), 5u);

    // A device node like /dev/null, made in the test's own folder.
    ASSERT_EQ(mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(FileCreate(&file, Path("null").c_str()), 0);
    EXPECT_EQ(FileWrite(&file, "x", 1), 0);
    EXPECT_EQ(FileClose(&file), 0);
    ASSERT_EQ(stat(Path("null").c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// FileCreateNew never replaces: whatever holds the name, at the create or by the close, stays as
// it was and nothing else is left in the folder.
TEST_F(Files, CreateNewNeverReplaces) {
    struct Case {
        const char* what;
        uint16_t create, close;
        bool takenMeanwhile; // another writer makes the name between the create and the close
    };
    const Case cases[] = {
        {"missing", 0, 0, false},   {"regular", 80, 0, false}, {"link", 80, 0, false},
        {"dangling", 80, 0, false}, {"folder", 80, 0, false},  {"fifo", 80, 0, false},
        {"missing", 0, 80, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.takenMeanwhile ? " taken meanwhile" : ""));
        dir = MakeTempDir("createnew");
        WriteTextFile(Path("real"), "real");
        std::string name = Path("face");
        std::string what = c.what;
        if (what == "regular") WriteTextFile(name, "old");
        if (what == "link") {
            ASSERT_EQ(symlink("real", name.c_str()), 0);
        }
        if (what == "dangling") {
            ASSERT_EQ(symlink("nowhere", name.c_str()), 0);
        }
        if (what == "folder") {
            ASSERT_EQ(mkdir(name.c_str(), 0755), 0);
        }
        if (what == "fifo") {
            ASSERT_EQ(mkfifo(name.c_str(), 0644), 0);
        }
        std::vector<std::string> before = Entries();
        DosFile file;
        ASSERT_EQ(FileCreateNew(&file, name.c_str()), c.create);
        if (c.create != 0) {
            EXPECT_EQ(file.handle, -1);
        } else {
            EXPECT_EQ(FileWrite(&file, "new", 3), 0);
            if (c.takenMeanwhile) WriteTextFile(name, "other");
            EXPECT_EQ(FileClose(&file), c.close);
        }
        EXPECT_EQ(ReadFileBytes(Path("real")), (std::vector<uint8_t>{'r', 'e', 'a', 'l'}));
        if (what == "regular") {
            EXPECT_EQ(ReadFileBytes(name).size(), 3u);
        }
        if (c.takenMeanwhile) {
            EXPECT_EQ(ReadFileBytes(name).size(), 5u);
        }
        if (what == "missing" && !c.takenMeanwhile) {
            EXPECT_EQ(ReadFileBytes(name), (std::vector<uint8_t>{'n', 'e', 'w'}));
        }
        if (what == "missing") {
            EXPECT_EQ(Entries(), (std::vector<std::string>{"face", "real"}));
        } else {
            EXPECT_EQ(Entries(), before);
        }
        struct stat info;
        if (what == "dangling" || what == "link") {
            EXPECT_TRUE(lstat(name.c_str(), &info) == 0 && S_ISLNK(info.st_mode));
        }
    }
    DosFile file;
    EXPECT_EQ(FileCreateNew(&file, Path("nofolder/face").c_str()), 3);
    EXPECT_EQ(FileCreateNew(&file, ""), 2);
}

TEST_F(Files, ProgramEndWithoutCloseKeepsTheOldFile) {
    WriteTextFile(Path("face"), "old");
    DosFile file;
    ASSERT_EQ(FileCreate(&file, Path("face").c_str()), 0);
    EXPECT_EQ(FileWrite(&file, "partial", 7), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ExitCodeOf([] { RunError(101, 0); }), 101);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Entries(), std::vector<std::string>{"face"});
    EXPECT_EQ(ReadFileBytes(Path("face")).size(), 3u);
}

// A name over 79 characters is refused as a bad path by every call, never cut into another
// name; 79 characters are taken whole.
TEST_F(Files, NamesOver79CharactersAreRefusedNotCut) {
    std::string name = Path("");
    name += std::string(79 - name.size(), 'n');
    WriteTextFile(name, "kept");
    DosFile file;
    TextFile text;
    EXPECT_EQ(FileCreate(&file, (name + "tail").c_str()), DosPathNotFound);
    EXPECT_EQ(FileCreateNew(&file, (name + "tail").c_str()), DosPathNotFound);
    EXPECT_EQ(FileOpen(&file, (name + "other").c_str()), DosPathNotFound);
    EXPECT_EQ(TextOpen(&text, (name + "other").c_str()), DosPathNotFound);
    EXPECT_EQ(Entries(), std::vector<std::string>{std::string(name.substr(name.rfind('/') + 1))});
    EXPECT_EQ(ReadFileBytes(name), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
    ASSERT_EQ(FileOpen(&file, name.c_str()), 0);
    EXPECT_EQ(FileClose(&file), 0);
    ASSERT_EQ(FileCreate(&file, name.c_str()), 0);
    EXPECT_EQ(FileClose(&file), 0);
    EXPECT_TRUE(ReadFileBytes(name).empty());
}

// In a child process: a create and a write of 4,000 bytes under a 1,000-byte file-size limit;
// ends with 42 when the write and the close both give 101.
[[noreturn]] void WriteBeyondTheFileSizeLimit(const std::string& target) {
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = 1000;
    setrlimit(RLIMIT_FSIZE, &limit);
    PlatformStartHeadlessForTest(1);
    DosFile file;
    if (FileCreate(&file, target.c_str()) != 0) std::_Exit(1);
    static uint8_t block[4000];
    uint16_t write = FileWrite(&file, block, sizeof block);
    uint16_t close = FileClose(&file);
    std::_Exit(write == 101 && close == 101 ? 42 : 2);
}

// A disk that does not take the whole block: a file-size limit in a child process.
TEST_F(Files, FullDiskGivesError101AndKeepsTheOldFile) {
    std::vector<uint8_t> old(600, 0x55);
    WriteFileBytes(Path("face"), old);
    std::string target = Path("face");
    EXPECT_EXIT(WriteBeyondTheFileSizeLimit(target), testing::ExitedWithCode(42), "");
    EXPECT_EQ(ReadFileBytes(target), old);
    EXPECT_EQ(Entries(), std::vector<std::string>{"face"});
}

// In a child process, as a user who may write the file but not add files to its folder (root
// drops to nobody for this): a save over the file; ends with 42 when it worked.
[[noreturn]] void SaveInAFolderThatTakesNoNewFiles(const std::string& target) {
    if (getuid() == 0 && setuid(65534) != 0) std::_Exit(3);
    PlatformStartHeadlessForTest(1);
    DosFile file;
    if (FileCreate(&file, target.c_str()) != 0) std::_Exit(1);
    bool good = FileWrite(&file, "saved", 5) == 0 && FileClose(&file) == 0;
    std::_Exit(good ? 42 : 2);
}

TEST_F(Files, SaveOverAWritableFileInAFolderThatTakesNoNewFiles) {
    std::string folder = Path("locked");
    mkdir(folder.c_str(), 0755);
    std::string target = folder + "/face";
    WriteTextFile(target, "old contents");
    if (getuid() == 0) {
        chmod(dir.c_str(), 0755);
        chown(target.c_str(), 65534, 65534);
    } else {
        chmod(folder.c_str(), 0555);
    }
    EXPECT_EXIT(SaveInAFolderThatTakesNoNewFiles(target), testing::ExitedWithCode(42), "");
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{'s', 'a', 'v', 'e', 'd'}));
}

TEST_F(Files, TextFilesReadByteByByte) {
    WriteTextFile(Path("faces.dat"), "a\r\nb");
    TextFile text;
    EXPECT_EQ(TextOpen(&text, Path("none.dat").c_str()), 2);
    EXPECT_EQ(TextOpen(&text, ""), 2);
    EXPECT_EQ(TextOpen(&text, dir.c_str()), 5);
    EXPECT_EQ(TextOpen(&text, Path("no/faces.dat").c_str()), 3);
    chmod(Path("faces.dat").c_str(), 0444); // read-only is fine for a text file
    ASSERT_EQ(TextOpen(&text, Path("faces.dat").c_str()), 0);
    std::string got;
    int byte = 0;
    EXPECT_EQ(TextPeekByte(&text, &byte), 0);
    EXPECT_EQ(byte, 'a');
    for (;;) {
        ASSERT_EQ(TextGetByte(&text, &byte), 0);
        if (byte < 0) break;
        got += char(byte);
    }
    EXPECT_EQ(got, "a\r\nb");
    EXPECT_EQ(TextGetByte(&text, &byte), 0);
    EXPECT_EQ(byte, -1);
    EXPECT_EQ(TextClose(&text), 0);
    EXPECT_EQ(TextClose(&text), 103);
}

// A Ctrl-Break ends the reading of a text file at the next buffer it fills, however long the
// file (a face list of megabytes without a CR): "^C" and exit code 255, not the end of the read.
TEST_F(Files, ACtrlBreakEndsATextFileReadAtTheNextBuffer) {
    WriteTextFile(Path("faces.dat"), std::string(100000, 'x'));
    TextFile text;
    ASSERT_EQ(TextOpen(&text, Path("faces.dat").c_str()), 0);
    int byte = 0, read = 0;
    for (; read < 600; ++read) ASSERT_EQ(TextGetByte(&text, &byte), 0);
    RaiseCtrlBreak();
    testing::internal::CaptureStdout();
    EXPECT_EQ(ExitCodeOf([&] {
                  while (TextGetByte(&text, &byte) == 0 && byte >= 0) ++read;
              }),
              255);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "^C\r\n");
    EXPECT_EQ(read, 1024); // the second buffer was read to its end, the third never
}

TEST(FilesThroughAProgram, MissingFileEndsWithTheReport) {
    std::string dir = MakeTempDir("report");
    WriteTextFile(dir + "/keys.txt", "type O\ntype nothing.col\nkey Enter\n");
    ProgramRun run = RunProgram(PLATFORM_DEMO_PATH, {"--headless", "--script", "keys.txt"}, dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "Runtime error 002 at 0001:0003.\r\n");
    EXPECT_EQ(run.err, "");
}
