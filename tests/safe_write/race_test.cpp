// Save against another user who swaps the name between a file and a link in a sticky shared
// folder, with the kernel's protected-links rule on (fs.protected_symlinks = 1, set for the run
// and restored): the name is resolved by the kernel's rules and renamed in the folder that was
// checked, so root's file elsewhere is never written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/testing.h"
#include "tests/support/run_program.h"

namespace {

constexpr uid_t kNobody = 65534;
const char kSetting[] = "/proc/sys/fs/protected_symlinks";

// Sets the protected-links rule for a test's run and puts the old value back.
struct ProtectedLinks {
    std::string old;
    explicit ProtectedLinks(const char* value) {
        std::ifstream in(kSetting);
        std::getline(in, old);
        std::ofstream(kSetting) << value << "\n";
    }
    ~ProtectedLinks() { std::ofstream(kSetting) << old << "\n"; }
    bool Is(const char* value) const {
        std::ifstream in(kSetting);
        std::string now;
        std::getline(in, now);
        return now == value;
    }
};

uint16_t SaveOnce(const std::string& path, const std::vector<uint8_t>& bytes) {
    DosFile file;
    uint16_t result = FileCreate(&file, path.c_str());
    if (result != 0) return result;
    uint16_t write = FileWrite(&file, bytes.data(), uint32_t(bytes.size()));
    uint16_t close = FileClose(&file);
    return write ? write : close;
}

// A shared sticky folder, world-writable as /tmp is, beside a file of root's.
struct Shared {
    std::string dir, shared, victim;
    Shared() {
        dir = MakeTempDir("race");
        chmod(dir.c_str(), 0755);
        shared = dir + "/shared";
        mkdir(shared.c_str(), 0777);
        chmod(shared.c_str(), 01777);
        victim = dir + "/victim";
        WriteTextFile(victim, "root's own file");
    }
};

pid_t AsNobody(void (*body)(const Shared&), const Shared& where) {
    pid_t child = fork();
    if (child == 0) {
        if (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0)
            _exit(250);
        body(where);
        _exit(0);
    }
    return child;
}

void PlantLink(const Shared& where) {
    if (symlink("../victim", (where.shared + "/face.fac").c_str()) != 0) _exit(1);
}

// Swaps face.fac between a file and a link to root's file as fast as it can, until killed.
void Swap(const Shared& where) {
    std::string name = where.shared + "/face.fac";
    std::string file = where.shared + "/.mine", link = where.shared + "/.link";
    for (;;) {
        std::ofstream(file) << "mine";
        rename(file.c_str(), name.c_str());
        symlink("../victim", link.c_str());
        rename(link.c_str(), name.c_str());
    }
}

} // namespace

TEST(ProtectedLinks, ALinkOfAnotherUserInAStickyFolderIsNotFollowed) {
    ProtectedLinks rule("1");
    ASSERT_TRUE(rule.Is("1")) << "cannot set " << kSetting << " (these tests run as root)";
    PlatformStartHeadlessForTest(1);
    Shared where;
    pid_t planter = AsNobody(PlantLink, where);
    int status = 0;
    waitpid(planter, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(SaveOnce(where.shared + "/face.fac", {1, 1, 5}), 5);
    EXPECT_EQ(ReadFileBytes(where.victim).size(), 15u);
    // Root's own link in the same folder is followed, as the kernel would follow it.
    unlink((where.shared + "/face.fac").c_str());
    WriteTextFile(where.dir + "/mine.fac", "old");
    ASSERT_EQ(symlink("../mine.fac", (where.shared + "/own").c_str()), 0);
    EXPECT_EQ(SaveOnce(where.shared + "/own", {1, 1, 5}), 0);
    EXPECT_EQ(ReadFileBytes(where.dir + "/mine.fac"), (std::vector<uint8_t>{1, 1, 5}));
}

TEST(ProtectedLinks, ARacingSwapNeverReachesRootsFile) {
    ProtectedLinks rule("1");
    ASSERT_TRUE(rule.Is("1")) << "cannot set " << kSetting << " (these tests run as root)";
    PlatformStartHeadlessForTest(1);
    Shared where;
    pid_t swapper = AsNobody(Swap, where);
    ASSERT_GT(swapper, 0);
    std::string name = where.shared + "/face.fac";
    int saved = 0, refused = 0;
    for (int round = 0; round < 1000; ++round) {
        uint16_t result = SaveOnce(name, {2, 1, 7, 7});
        if (result == 0) {
            ++saved;
            // Root's new file now holds the name; it goes, so that the swapping goes on.
            unlink(name.c_str());
        } else {
            ++refused;
            EXPECT_EQ(result, 5);
        }
        ASSERT_EQ(ReadFileBytes(where.victim).size(), 15u) << "round " << round;
    }
    if (swapper > 0) { // never kill(-1, ...)
        kill(swapper, SIGKILL);
        waitpid(swapper, nullptr, 0);
    }
    struct stat info;
    ASSERT_EQ(stat(where.victim.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(saved + refused, 1000);
    std::printf("racing saves: %d saved over the other user's file, %d refused a link\n", saved,
                refused);
}
