// The editor saving one face over and over, ended by SIGKILL, SIGTERM or SIGHUP at a random
// point: the face file is always the old face or the whole new one, SIGTERM and SIGHUP leave no
// other file (they end the program as Ctrl-Break, which removes a named temporary), and SIGKILL
// leaves at most one complete file under a temporary name where unnamed temporaries are used
// (from the moment it is linked in until its rename).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/safe_write/volumes.h"
#include "tests/safe_write/write_targets.h"
#include "tests/support/run_program.h"

namespace {

std::vector<uint8_t> Face(int seed) {
    std::vector<uint8_t> face{80, 80};
    for (int i = 0; i < 6400; ++i) face.push_back(uint8_t(1 + (i * 13 + seed) % 250));
    return face;
}

long long NowUs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000ll + now.tv_nsec / 1000;
}

struct Counts {
    int runs = 0;
    int leftovers = 0;  // files other than the face file
    int incomplete = 0; // of those, files that are not the whole new face
};

// A new folder under base (a tmpfs, where a save's flushes cost nothing).
std::string NewFolder(const std::string& base) {
    std::string pattern = base + "/kill-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    return mkdtemp(name.data()) ? std::string(name.data()) : base;
}

Counts KillLoop(int signal, bool named, int runs, const std::string& inputs,
                const std::string& script, const std::string& base) {
    std::vector<uint8_t> old = Face(1), fresh = Face(2);
    std::string exe = named ? REFUSE_CALLS_PATH : MOBEDIT_PATH;
    std::vector<std::string> args = {"--headless", "--script", script};
    if (named) args.insert(args.begin(), {"tmpfile", MOBEDIT_PATH});
    // One whole run, to spread the signals over its length.
    std::string dir = NewFolder(base);
    WriteFileBytes(dir + "/face.fac", old);
    long long started = NowUs();
    EXPECT_EQ(WaitForExit(StartProgram(exe, args, dir, inputs + "/out.txt")), 1); // script ended
    long long length = NowUs() - started;
    EXPECT_EQ(ReadFileBytes(dir + "/face.fac"), fresh);

    std::mt19937 random(unsigned(signal * 7 + named));
    Counts counts;
    for (int run = 0; run < runs; ++run) {
        dir = NewFolder(base);
        WriteFileBytes(dir + "/face.fac", old);
        pid_t pid = StartProgram(exe, args, dir, inputs + "/out.txt");
        if (pid <= 0) { // never kill(-1, ...): that would reach every process
            ADD_FAILURE() << "cannot start " << exe;
            break;
        }
        usleep(useconds_t(std::uniform_int_distribution<long long>(0, length)(random)));
        kill(pid, signal);
        WaitForExit(pid);
        ++counts.runs;
        Snapshot left = TakeSnapshot(dir);
        std::string face = left["face.fac"];
        EXPECT_TRUE(face == FileEntry(old) || face == FileEntry(fresh)) << dir;
        for (const auto& entry : left) {
            if (entry.first == "face.fac") continue;
            ++counts.leftovers;
            if (entry.second != FileEntry(fresh)) ++counts.incomplete;
        }
    }
    return counts;
}

} // namespace

TEST(KillLoop, SignalsDuringRepeatedSaves) {
    std::string base = MakeTempDir("kill-loop");
    ASSERT_TRUE(MountTmpfs(base, "size=256m"));
    std::string inputs = MakeTempDir("kill-inputs");
    WriteFileBytes(inputs + "/in.fac", Face(2));
    std::string script = "type L\ntype " + inputs + "/in.fac\nkey Enter\n";
    for (int i = 0; i < 50; ++i) script += "type S\ntype face.fac\nkey Enter\n";
    WriteTextFile(inputs + "/keys.txt", script);
    struct Case {
        int signal;
        bool named;
        int runs;
    };
    const Case cases[] = {
        {SIGKILL, false, 300}, {SIGTERM, false, 100}, {SIGHUP, false, 100},
        {SIGKILL, true, 100},  {SIGTERM, true, 100},  {SIGHUP, true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.named ? ", named temporaries" : ""));
        Counts counts = KillLoop(c.signal, c.named, c.runs, inputs, inputs + "/keys.txt", base);
        std::printf("kill loop, %s%s: %d runs, %d files left over, %d of them incomplete\n",
                    strsignal(c.signal), c.named ? ", named temporaries" : "", counts.runs,
                    counts.leftovers, counts.incomplete);
        std::fflush(stdout);
        if (c.signal != SIGKILL) {
            EXPECT_EQ(counts.leftovers, 0);
        }
        if (c.signal == SIGKILL && !c.named) {
            EXPECT_EQ(counts.incomplete, 0);
        }
    }
    umount2(base.c_str(), MNT_DETACH);
}

namespace {

// A face of width x height, every pixel from seed.
std::vector<uint8_t> SizedFace(int width, int height, int seed) {
    std::vector<uint8_t> face{uint8_t(width), uint8_t(height)};
    for (int i = 0; i < width * height; ++i) face.push_back(uint8_t(1 + (i * 7 + seed) % 250));
    return face;
}

enum class Left { Old, New, Mix, Other };

// What a face file's reader finds after a write in place of fresh over old was killed, as the
// README says it can be: the new face whole; or a face of the old sizes whose pixels are the new
// file's bytes up to some point and the old ones after it (the old face whole when that point
// is the start). Bytes beyond the pixels the sizes give are never read.
Left Classify(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& old,
              const std::vector<uint8_t>& fresh) {
    if (bytes.size() < 2) return Left::Other;
    size_t length = 2 + size_t(bytes[0]) * bytes[1];
    if (bytes.size() < length) return Left::Other;
    if (bytes[0] == fresh[0] && bytes[1] == fresh[1] &&
        std::equal(fresh.begin(), fresh.end(), bytes.begin()))
        return Left::New;
    if (bytes[0] != old[0] || bytes[1] != old[1]) return Left::Other;
    size_t point = 2;
    while (point < length && point < fresh.size() && bytes[point] == fresh[point]) ++point;
    if (!std::equal(bytes.begin() + long(point), bytes.begin() + long(length),
                    old.begin() + long(point)))
        return Left::Other;
    return point == 2 ? Left::Old : Left::Mix;
}

} // namespace

// 100 kill -9 during Saves in place (the folder takes no new name from the user, the file is
// theirs to write), on ext4, each Save a face of other sizes over the last: each time the face
// file holds one of the things the README says a killed write in place can leave. The counts
// are the measure.
TEST(KillLoop, KillsDuringSavesInPlaceLeaveWhatTheReadmeSays) {
    Volume volume(VolumeKind::Ext4, 16384);
    ASSERT_TRUE(volume.mounted);
    std::string inputs = MakeTempDir("kill-in-place");
    ASSERT_EQ(chmod(inputs.c_str(), 0755), 0);
    const std::vector<uint8_t> large = SizedFace(80, 80, 3), small = SizedFace(60, 60, 9);
    WriteFileBytes(inputs + "/large.fac", large);
    WriteFileBytes(inputs + "/small.fac", small);
    std::string script;
    for (int i = 0; i < 10; ++i)
        for (const char* name : {"large.fac", "small.fac"})
            script += "type L\ntype " + inputs + "/" + name +
                      "\nkey Enter\ntype S\ntype face.fac\nkey Enter\n";
    WriteTextFile(inputs + "/keys.txt", script + "key Esc\n");
    // Load opens its file for writing too, as DOS did: the faces are for anyone to write.
    for (const char* name : {"large.fac", "small.fac", "keys.txt"})
        chmod((inputs + "/" + name).c_str(), 0666);
    std::string folder = ClosedFolder(volume, "faces");
    std::string target = folder + "/face.fac";
    auto start = [&] {
        WriteFileBytes(target, small);
        EXPECT_EQ(chown(target.c_str(), kNobody, kNobody), 0);
        return StartProgramAs(kNobody, MOBEDIT_PATH,
                              {"--headless", "--script", inputs + "/keys.txt"}, folder,
                              inputs + "/out.txt");
    };
    // One whole run, to spread the kills over its length.
    long long started = NowUs();
    ASSERT_EQ(WaitForExit(start()), 0) << ReadFileBytes(inputs + "/out.txt").size();
    long long length = NowUs() - started;
    ASSERT_EQ(ReadFileBytes(target), small);
    std::mt19937 random(5);
    int counts[4] = {};
    for (int run = 0; run < 100; ++run) {
        pid_t pid = start();
        ASSERT_GT(pid, 0);
        usleep(useconds_t(std::uniform_int_distribution<long long>(0, length)(random)));
        kill(pid, SIGKILL);
        WaitForExit(pid);
        std::vector<uint8_t> left = ReadFileBytes(target);
        // The Save that was killed wrote one of the two over the other.
        Left found = Classify(left, small, large);
        if (found == Left::Other || found == Left::Old) {
            Left other = Classify(left, large, small);
            if (other != Left::Other) found = other;
        }
        EXPECT_NE(found, Left::Other) << "run " << run << ": " << left.size() << " bytes";
        counts[int(found)]++;
        EXPECT_EQ(TakeSnapshot(folder).size(), 1u) << "a file beside the face";
    }
    // A face that is whole is either the one before or the one being saved.
    std::printf("kills during saves in place: %d runs, %d left a whole face, %d a mix of the old "
                "sizes\n",
                100, counts[int(Left::Old)] + counts[int(Left::New)], counts[int(Left::Mix)]);
    std::fflush(stdout);
}
