// Save's promises through the file layer, where they depend on who saves and on what the name
// holds: owners and set-id bits, hard links, a folder that takes no new files on a full disk,
// links that dangle, lead elsewhere or loop.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/testing.h"
#include "tests/safe_write/write_targets.h"
#include "tests/support/run_program.h"

namespace {

const std::vector<uint8_t> kNew = {3, 1, 7, 8, 9};
const std::vector<uint8_t> kOld = {'o', 'l', 'd'};

struct stat StatOf(const std::string& path) {
    struct stat info = {};
    lstat(path.c_str(), &info);
    return info;
}

} // namespace

// The owner is kept where the saver may keep it; where it changes, so do the set-id bits.
TEST(Save, OwnerAndSetIdBits) {
    struct Case {
        const char* what;
        uid_t saver;
        uid_t oldOwner;
        mode_t oldMode;
        uid_t newOwner;
        mode_t newMode;
    };
    const Case cases[] = {
        {"root over another user's set-uid file", 0, kNobody, 04755, kNobody, 04755},
        {"root over its own file", 0, 0, 0640, 0, 0640},
        {"a user over root's writable set-id file", kNobody, 0, 06777, kNobody, 0777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = MakeTempDir("owner");
        chmod(dir.c_str(), 0777);
        std::string path = dir + "/face.fac";
        WriteFileBytes(path, kOld);
        ASSERT_EQ(chown(path.c_str(), c.oldOwner, c.oldOwner == 0 ? 0 : kNobody), 0);
        ASSERT_EQ(chmod(path.c_str(), c.oldMode), 0);
        EXPECT_EQ(SaveAs(c.saver, path, kNew), 0);
        struct stat info = StatOf(path);
        EXPECT_EQ(info.st_uid, c.newOwner);
        EXPECT_EQ(info.st_mode & 07777, c.newMode);
        EXPECT_EQ(ReadFileBytes(path), kNew);
    }
}

// A rename gives the name a new file, so a second hard link keeps the old bytes (as with any
// editor that saves safely); the README says so.
TEST(Save, HardLinksAreSplit) {
    std::string dir = MakeTempDir("hardlink");
    WriteFileBytes(dir + "/face.fac", kOld);
    ASSERT_EQ(link((dir + "/face.fac").c_str(), (dir + "/other.fac").c_str()), 0);
    EXPECT_EQ(SaveAs(0, dir + "/face.fac", kNew), 0);
    EXPECT_EQ(ReadFileBytes(dir + "/face.fac"), kNew);
    EXPECT_EQ(ReadFileBytes(dir + "/other.fac"), kOld);
    EXPECT_EQ(StatOf(dir + "/face.fac").st_nlink, 1u);
}

// A writable file in a folder that takes no new files is written where it stands, but only
// once the space for its new bytes is reserved: on a full disk it keeps its old bytes.
TEST(Save, InPlaceReservesTheSpaceFirst) {
    struct Case {
        const char* what;
        size_t oldSize, newSize;
        int result;
    };
    const Case cases[] = {
        {"shorter, on a full disk", 6000, 52, 0},
        {"longer, on a full disk", 52, 6402 * 4, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = MakeTempDir("inplace");
        ASSERT_TRUE(MountTmpfs(dir, "size=64k,mode=0755"));
        std::string path = dir + "/face.fac";
        std::vector<uint8_t> old(c.oldSize, 0x55), fresh(c.newSize, 0xAA);
        WriteFileBytes(path, old);
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
        std::vector<char> block(4096, 'f');
        std::string filler = dir + "/filler";
        WriteTextFile(filler, "");
        if (FILE* f = fopen(filler.c_str(), "ab")) {
            while (fwrite(block.data(), 1, block.size(), f) == block.size() && fflush(f) == 0) {
            }
            fclose(f);
        }
        EXPECT_EQ(SaveAs(kNobody, path, fresh), c.result);
        EXPECT_EQ(ReadFileBytes(path), c.result == 0 ? fresh : old);
        Snapshot after = TakeSnapshot(dir);
        EXPECT_EQ(after.size(), 2u); // the file and the filler, nothing else
        umount2(dir.c_str(), MNT_DETACH);
    }
}

// A link stays a link: the file it names is written, in whatever folder it lies, and made when
// it is missing. A loop of links is a bad path.
TEST(Save, LinksLeadToTheFileTheyName) {
    std::string dir = MakeTempDir("links");
    mkdir((dir + "/faces").c_str(), 0755);
    mkdir((dir + "/work").c_str(), 0755);
    ASSERT_EQ(symlink("../faces/new.fac", (dir + "/work/dangling").c_str()), 0);
    ASSERT_EQ(symlink("hop2", (dir + "/work/hop1").c_str()), 0);
    ASSERT_EQ(symlink(dir.c_str(), (dir + "/work/top").c_str()), 0);
    ASSERT_EQ(symlink("top/faces/old.fac", (dir + "/work/hop2").c_str()), 0);
    WriteFileBytes(dir + "/faces/old.fac", kOld);
    ASSERT_EQ(symlink("loop2", (dir + "/work/loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", (dir + "/work/loop2").c_str()), 0);

    EXPECT_EQ(SaveAs(0, dir + "/work/dangling", kNew), 0);
    EXPECT_EQ(ReadFileBytes(dir + "/faces/new.fac"), kNew);
    EXPECT_EQ(SaveAs(0, dir + "/work/hop1", kNew), 0);
    EXPECT_EQ(ReadFileBytes(dir + "/faces/old.fac"), kNew);
    EXPECT_EQ(SaveAs(0, dir + "/work/loop1", kNew), 3);
    Snapshot work = TakeSnapshot(dir + "/work");
    EXPECT_EQ(work.size(), 6u);
    for (const auto& entry : work) EXPECT_EQ(entry.second.rfind("link:", 0), 0u) << entry.first;
    EXPECT_EQ(TakeSnapshot(dir + "/faces").size(), 2u);
}
