// The editor saving one face over and over, ended by SIGKILL, SIGTERM or SIGHUP at a random
// point: the face file is always the old face or the whole new one, SIGTERM and SIGHUP leave no
// other file (they end the program as Ctrl-Break, which removes a named temporary), and SIGKILL
// leaves at most one complete file under a temporary name where unnamed temporaries are used
// (from the moment it is linked in until its rename).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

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
