// facetool's outputs finished as safely as the editor's Saves: in place under a lock and with
// signals held off, a file-size limit as a failed write, devices, FIFOs and standard output
// written without --force, a closed pipe ending it as it ends other tools, and every failure
// told in one line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/safe_write/volumes.h"
#include "tests/safe_write/write_targets.h"
#include "tests/support/run_program.h"

extern char** environ;

namespace {

// A face of noise (so that its PNG is large), a small one, a palette and a face list, readable
// by any user.
void WriteInputs(const std::string& folder) {
    std::mt19937 random(7);
    std::vector<uint8_t> big{255, 255};
    for (int i = 0; i < 255 * 255; ++i) big.push_back(uint8_t(1 + random() % 255));
    WriteFileBytes(folder + "/big.fac", big);
    std::vector<uint8_t> small{6, 4};
    for (int i = 0; i < 24; ++i) small.push_back(uint8_t(10 + i * 9));
    WriteFileBytes(folder + "/small.fac", small);
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 768; ++i) palette[i] = uint8_t(i * 7 % 64);
    WriteFileBytes(folder + "/x.col", palette);
    WriteTextFile(folder + "/faces.dat", "big.fac\r\nsmall.fac\r\n");
    for (const char* name : {"big.fac", "small.fac", "x.col", "faces.dat"})
        chmod((folder + "/" + name).c_str(), 0644);
}

std::vector<std::string> Export(const std::string& inputs, const std::string& face,
                                const std::string& out, int scale, bool force = true) {
    std::vector<std::string> args = {
        "export", inputs + "/" + face, "--palette",          inputs + "/x.col", "-o",
        out,      "--scale",           std::to_string(scale)};
    if (force) args.push_back("--force");
    return args;
}

struct Said {
    int code;
    std::string text;
};

Said Facetool(uid_t uid, const std::vector<std::string>& args, const std::string& dir,
              rlim_t limit = 0, const std::string& refuse = "") {
    std::string out = MakeTempDir("facetool-said") + "/said";
    std::string exe = FACETOOL_PATH;
    std::vector<std::string> all = args;
    if (!refuse.empty()) {
        all.insert(all.begin(), {refuse, exe});
        exe = REFUSE_CALLS_PATH;
    }
    int code = WaitForExit(StartProgramAs(uid, exe, all, dir, out, limit));
    std::vector<uint8_t> text = ReadFileBytes(out);
    return {code, std::string(text.begin(), text.end())};
}

std::vector<uint8_t> Written(const std::vector<std::string>& args) {
    std::string clean = MakeTempDir("facetool-clean");
    Said said = Facetool(0, args, clean);
    EXPECT_EQ(said.code, 0) << said.text;
    return ReadFileBytes(clean + "/out.png");
}

int Lines(const std::string& text) {
    return int(std::count(text.begin(), text.end(), '\n'));
}

// An old file of nobody's, in a folder where nobody may make no file: facetool run as nobody
// writes it in place.
std::string InPlaceTarget(const Volume& volume, const std::vector<uint8_t>& old) {
    std::string closed = volume.dir + "/closed";
    mkdir(closed.c_str(), 0755);
    std::string path = closed + "/out.png";
    WriteFileBytes(path, old);
    EXPECT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    return path;
}

// Waits until the file at path changes (its time or size moves from before's): true, or false
// when the process ended first.
bool WaitForAWrite(pid_t pid, const std::string& path, const struct stat& before) {
    for (;;) {
        struct stat now;
        if (stat(path.c_str(), &now) == 0 &&
            (now.st_mtim.tv_nsec != before.st_mtim.tv_nsec ||
             now.st_mtim.tv_sec != before.st_mtim.tv_sec || now.st_size != before.st_size))
            return true;
        siginfo_t ended = {};
        if (waitid(P_PID, id_t(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == pid)
            return false;
    }
}

} // namespace

// Two facetool --force runs writing one file in place at once. The first is stopped (SIGSTOP)
// the moment its first byte lands, and the second runs meanwhile: it waits for the first's lock
// instead of writing into the half-written file, both succeed, and the file is the second run's
// whole output. A round where the first run was stopped only once its file was whole (the
// machine too busy to stop it in time) shows nothing and is run again.
TEST(FacetoolFinish, ConcurrentInPlaceRunsFollowOneAnother) {
    Volume volume(VolumeKind::Tmpfs, 65536);
    ASSERT_TRUE(volume.mounted);
    WriteInputs(volume.dir);
    std::vector<uint8_t> first = Written(Export(volume.dir, "big.fac", "out.png", 16));
    std::vector<uint8_t> second = Written(Export(volume.dir, "big.fac", "out.png", 1));
    std::string closed = volume.dir + "/closed";
    int met = 0;
    for (int round = 0; round < 40 && met < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string path = InPlaceTarget(volume, std::vector<uint8_t>(300000, 'o'));
        struct stat before;
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        std::string said = MakeTempDir("concurrent-said");
        pid_t one =
            StartProgramAs(kNobody, FACETOOL_PATH, Export(volume.dir, "big.fac", "out.png", 16),
                           closed, said + "/first");
        ASSERT_GT(one, 0); // never kill(-1, ...)
        bool midway = WaitForAWrite(one, path, before) && kill(one, SIGSTOP) == 0;
        siginfo_t stopped = {};
        if (midway) midway = waitid(P_PID, id_t(one), &stopped, WSTOPPED | WEXITED | WNOWAIT) == 0;
        midway = midway && stopped.si_code == CLD_STOPPED && ReadFileBytes(path) != first;
        if (midway) {
            ++met;
            pid_t other =
                StartProgramAs(kNobody, FACETOOL_PATH, Export(volume.dir, "big.fac", "out.png", 1),
                               closed, said + "/second");
            ASSERT_GT(other, 0);
            EXPECT_TRUE(WaitUntilBlockedIn(other, {"locks_lock_inode_wait", "flock"}));
            kill(one, SIGCONT);
            EXPECT_EQ(WaitForExit(one), 0);
            EXPECT_EQ(WaitForExit(other), 0);
            EXPECT_EQ(ReadFileBytes(path), second);
        } else {
            kill(one, SIGCONT);
            EXPECT_EQ(WaitForExit(one), 0);
            EXPECT_EQ(ReadFileBytes(path), first);
        }
        EXPECT_EQ(TakeSnapshot(closed).size(), 1u);
    }
    EXPECT_GE(met, 1) << "no run was ever stopped in the middle of its write";
}

// SIGTERM sent the moment an in-place finish writes its first byte (the file's time moves):
// the signal waits until the file is whole, so it holds the old bytes or the new ones, never a
// mix; for a new file shorter than the old one and for a longer one.
TEST(FacetoolFinish, SigtermDuringAnInPlaceFinishLeavesOldOrNewWhole) {
    Volume volume(VolumeKind::Tmpfs, 65536);
    ASSERT_TRUE(volume.mounted);
    WriteInputs(volume.dir);
    std::vector<uint8_t> fresh = Written(Export(volume.dir, "big.fac", "out.png", 16));
    struct Row {
        const char* what;
        std::vector<uint8_t> old;
    };
    const Row rows[] = {
        {"shorter than the old file", std::vector<uint8_t>(fresh.size() * 4, 'o')},
        {"longer than the old file", std::vector<uint8_t>(21, 'o')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int caught = 0;
        for (int round = 0; round < 10; ++round) {
            std::string path = InPlaceTarget(volume, row.old);
            struct stat before;
            ASSERT_EQ(stat(path.c_str(), &before), 0);
            pid_t pid =
                StartProgramAs(kNobody, FACETOOL_PATH, Export(volume.dir, "big.fac", "out.png", 16),
                               volume.dir + "/closed", MakeTempDir("sigterm") + "/said");
            ASSERT_GT(pid, 0); // never kill(-1, ...)
            if (WaitForAWrite(pid, path, before)) {
                kill(pid, SIGTERM);
                ++caught;
            }
            int code = WaitForExit(pid);
            EXPECT_TRUE(code == 0 || code == 128 + SIGTERM) << code;
            std::vector<uint8_t> after = ReadFileBytes(path);
            EXPECT_TRUE(after == row.old || after == fresh) << after.size() << " bytes";
        }
        std::printf("SIGTERM during an in-place finish, %s: %d of 10 runs signalled in it\n",
                    row.what, caught);
        std::fflush(stdout);
    }
}

// A file-size limit (ulimit -f): the write fails with its message in one line (exit code 1),
// with unnamed and with named temporaries, and nothing is left: no temporary, the old file as
// it was. The editor's Save gives 101 the same way, replacing and in place.
TEST(FacetoolFinish, AFileSizeLimitIsAFailedWrite) {
    Volume volume(VolumeKind::Tmpfs, 16384);
    ASSERT_TRUE(volume.mounted);
    WriteInputs(volume.dir);
    std::string dir = volume.dir + "/out";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    const std::vector<std::string> commands[] = {
        Export(volume.dir, "big.fac", "out.png", 4),
        {"sheet", volume.dir + "/faces.dat", "--palette", volume.dir + "/x.col", "-o",
         dir + "/out.png", "--force"},
    };
    for (const std::vector<std::string>& args : commands)
        for (const char* refuse : {"", "tmpfile"})
            for (bool exists : {false, true}) {
                SCOPED_TRACE(args[0] + (*refuse ? " (named temporaries)" : "") +
                             (exists ? " over a file" : ""));
                if (exists) WriteTextFile(dir + "/out.png", "old");
                Snapshot before = TakeSnapshot(dir);
                Said said = Facetool(0, args, dir, 4096, refuse);
                EXPECT_EQ(said.code, 1);
                EXPECT_EQ(Lines(said.text), 1) << said.text;
                EXPECT_NE(said.text.find("out.png: could not be written whole: File too large"),
                          std::string::npos)
                    << said.text;
                EXPECT_EQ(TakeSnapshot(dir), before);
                unlink((dir + "/out.png").c_str());
            }

    std::vector<uint8_t> face(6402, 7);
    face[0] = face[1] = 80;
    std::string path = dir + "/face.fac";
    EXPECT_EQ(SaveAs(0, path, face, 4096), 101);
    EXPECT_TRUE(TakeSnapshot(dir).empty());
    WriteTextFile(path, "old");
    EXPECT_EQ(SaveAs(0, path, face, 4096), 101);
    EXPECT_EQ(TakeSnapshot(dir).size(), 1u);
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    std::string inPlace = InPlaceTarget(volume, {'o', 'l', 'd'});
    EXPECT_EQ(SaveAs(kNobody, inPlace, face, 4096), 101);
    EXPECT_EQ(ReadFileBytes(inPlace), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

// Nothing is replaced on a device, a FIFO or standard output, so facetool writes them without
// --force: /dev/stdout through the descriptor the shell gave (a pipe, a file it emptied, one it
// appends to). A file that exists, a link to one and a dangling link still need --force.
TEST(FacetoolFinish, DevicesFifosAndStandardOutputNeedNoForce) {
    std::string inputs = MakeTempDir("stdout-inputs");
    chmod(inputs.c_str(), 0755);
    WriteInputs(inputs);
    std::vector<uint8_t> png = Written(Export(inputs, "small.fac", "out.png", 1));
    std::string text(png.begin(), png.end());
    std::vector<std::string> args = Export(inputs, "small.fac", "/dev/stdout", 1, false);

    ProgramRun piped = RunProgram(FACETOOL_PATH, args, inputs);
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    EXPECT_EQ(piped.out, text);
    std::string dir = MakeTempDir("stdout-file");
    WriteTextFile(dir + "/kept.png", "before:");
    std::vector<std::string> shell = {"-c", "\"$0\" \"$@\" > new.png && \"$0\" \"$@\" >> kept.png",
                                      FACETOOL_PATH};
    shell.insert(shell.end(), args.begin(), args.end());
    ProgramRun redirected = RunProgram("/bin/sh", shell, dir);
    EXPECT_EQ(redirected.exitCode, 0) << redirected.err;
    EXPECT_EQ(ReadFileBytes(dir + "/new.png"), png);
    std::vector<uint8_t> appended = {'b', 'e', 'f', 'o', 'r', 'e', ':'};
    appended.insert(appended.end(), png.begin(), png.end());
    EXPECT_EQ(ReadFileBytes(dir + "/kept.png"), appended);
    EXPECT_EQ(TakeSnapshot(dir).size(), 2u);

    for (Target kind : {Target::NullDevice, Target::Fifo}) {
        TargetFolder folder = MakeTarget(kind, "out.png");
        Snapshot before = TakeSnapshot(folder.dir);
        ProgramRun run =
            RunProgram(FACETOOL_PATH, Export(inputs, "small.fac", "out.png", 1, false), folder.dir);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        if (kind == Target::Fifo) {
            EXPECT_EQ(FinishReader(&folder), text);
        }
        EXPECT_EQ(TakeSnapshot(folder.dir), before);
    }
    for (Target kind : {Target::Regular, Target::Link, Target::Dangling}) {
        TargetFolder folder = MakeTarget(kind, "out.png");
        Snapshot before = TakeSnapshot(folder.dir);
        ProgramRun run =
            RunProgram(FACETOOL_PATH, Export(inputs, "small.fac", "out.png", 1, false), folder.dir);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "facetool: out.png: already exists (use --force to replace it)\n");
        EXPECT_EQ(TakeSnapshot(folder.dir), before);
    }
}

// A closed pipe ends facetool as it ends cat or grep: at its first write, by SIGPIPE (exit
// status 141 in a shell), saying nothing, and leaving nothing behind.
TEST(FacetoolFinish, AClosedPipeEndsFacetoolAsItEndsOtherTools) {
    std::string dir = MakeTempDir("closed-pipe");
    WriteInputs(dir);
    const std::vector<std::string> commands[] = {
        {"--help"},
        {"check", "faces.dat"},
        Export(dir, "small.fac", "/dev/stdout", 1, false),
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args[0]);
        Snapshot before = TakeSnapshot(dir);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        close(ends[0]); // no reader, ever
        std::string err = MakeTempDir("closed-pipe-err") + "/err";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT, 0644);
        std::vector<char*> argv = {const_cast<char*>(FACETOOL_PATH)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, FACETOOL_PATH, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        EXPECT_EQ(WaitForExit(pid), 128 + SIGPIPE);
        EXPECT_TRUE(ReadFileBytes(err).empty());
        EXPECT_EQ(TakeSnapshot(dir), before);
    }
}

// Every failure of an output says so in exactly one line that names it (exit code 1), and a face
// list name of any length (here 1,214 characters) is written.
TEST(FacetoolFinish, EveryOutputFailureIsOneLine) {
    std::string inputs = MakeTempDir("one-line-inputs");
    chmod(inputs.c_str(), 0755);
    WriteInputs(inputs);
    std::string dir = MakeTempDir("one-line");
    ASSERT_EQ(mknod((dir + "/full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    WriteTextFile(dir + "/taken.png", "old");
    Volume volume(VolumeKind::Tmpfs, 64);
    ASSERT_TRUE(volume.mounted);
    FillVolume(volume.dir);
    struct Row {
        const char* what;
        std::string output;
    };
    const Row rows[] = {
        {"a full device", dir + "/full"},
        {"a full disk", volume.dir + "/out.png"},
        {"a missing folder", dir + "/missing/out.png"},
        {"a file that exists", dir + "/taken.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ProgramRun run =
            RunProgram(FACETOOL_PATH, Export(inputs, "big.fac", row.output, 4, false), dir);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(Lines(run.err), 1) << run.err;
        EXPECT_NE(run.err.find(row.output + ": "), std::string::npos) << run.err;
    }
    // A name of over a thousand characters: a face six folders deep.
    std::string name;
    for (int depth = 0; depth < 6; ++depth) {
        name += std::string(200, char('a' + depth)) + "/";
        ASSERT_EQ(mkdir((dir + "/" + name).c_str(), 0755), 0);
    }
    name += "face.fac";
    WriteFileBytes(dir + "/" + name, {1, 1, 5});
    ProgramRun list = RunProgram(FACETOOL_PATH, {"list", name, "-o", "faces.dat"}, dir);
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(Lines(list.err), 1) << list.err; // the warning: the show reads 12 characters
    std::vector<uint8_t> written = ReadFileBytes(dir + "/faces.dat");
    EXPECT_EQ(std::string(written.begin(), written.end()), name + "\r\n");
}
