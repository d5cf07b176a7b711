// No work lost however the editor ends, and no end that never comes: every signal that ends a
// process, another program's lock on the file a Save writes in place, tight limits on
// descriptors and file sizes, closed standard descriptors, and FIFOs whose writer goes away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/safe_write/write_targets.h"
#include "tests/support/run_program.h"

namespace {

// Pen colour 1, then paint cell (0, 0).
const char kPaint[] = "caps on\nkey Down\ncaps off\nkey Space\n";

// The face kPaint leaves in a fresh slot.
std::vector<uint8_t> Painted() {
    std::vector<uint8_t> face(6402, 0);
    face[0] = face[1] = 80;
    face[2] = 1;
    return face;
}

std::string Command(const char* key, const std::string& name) {
    return "type " + std::string(key) + "\ntype " + name + "\nkey Enter\n";
}

long long NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000ll + now.tv_nsec / 1000000;
}

void Pause(int ms) {
    timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

// A screen dump there, once it is written whole (the editor has done what came before it).
bool WaitForDump(const std::string& path, int ms) {
    for (long long end = NowMs() + ms; NowMs() < end; Pause(10))
        if (ReadFileBytes(path).size() == 64000 + 768) return true;
    return false;
}

std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The program's exit code (128 + a signal's number) once it ends within ms; -1 when it did not
// (it is killed then).
int ExitWithin(pid_t pid, int ms) {
    for (long long end = NowMs() + ms; NowMs() < end; Pause(10)) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// The script in a folder of its own; its path.
std::string ScriptFile(const std::string& script) {
    std::string path = MakeTempDir("ends-script") + "/keys.txt";
    WriteTextFile(path, script);
    return path;
}

// mobedit headless on script in dir, in the background, its output (both streams) into out.
pid_t StartEditor(const std::string& dir, const std::string& script, const std::string& out) {
    return StartProgram(MOBEDIT_PATH, {"--headless", "--script", ScriptFile(script)}, dir, out);
}

// The prompt area's rows as the user reads them, blanks at the end cut.
std::string PromptRow(const std::string& dumpPath, int row) {
    ScreenDump dump;
    if (!ReadScreenDump(dumpPath, &dump)) return "(no dump)";
    std::string text = PromptText(dump, row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

const std::string kRescued = "mobedit: unsaved work written to mobedit-slot0.rescued.fac\n";

// Every other signal that ends a process and can be caught, sent while the editor waits (in the
// open of a FIFO): the painted slot is written as SIGTERM would write it, then the signal ends
// the editor as it ends any process. SIGXFSZ, which the editor ignores (a file-size limit fails
// the write instead), ends nothing.
TEST(Ends, EveryDeadlySignalRescuesThenEndsAsItself) {
    rlimit none = {0, 0}; // no core files from the signals that make one
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &none), 0);
    auto start = [](const std::string& dir, const std::string& dumps) {
        EXPECT_EQ(mkfifo((dir + "/wait.fac").c_str(), 0644), 0);
        std::string script = std::string(kPaint) + "dump " + dumps + "/painted.dump\n" +
                             Command("L", "wait.fac") + "key Esc\n";
        pid_t pid = StartEditor(dir, script, dumps + "/out.txt");
        EXPECT_TRUE(WaitForDump(dumps + "/painted.dump", 10000));
        Pause(100); // into the Load's wait
        return pid;
    };
    for (int signal : {SIGQUIT, SIGABRT, SIGBUS, SIGSEGV, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGXCPU,
                       SIGUSR1, SIGUSR2, SIGPWR, SIGVTALRM, SIGPROF}) {
        SCOPED_TRACE(strsignal(signal));
        std::string dir = MakeTempDir("ends-signal"), dumps = MakeTempDir("ends-signal-dumps");
        pid_t pid = start(dir, dumps);
        kill(pid, signal);
        EXPECT_EQ(ExitWithin(pid, 10000), 128 + signal);
        EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot0.rescued.fac"), Painted());
        EXPECT_EQ(ReadText(dumps + "/out.txt"), kRescued);
    }
    std::string dir = MakeTempDir("ends-xfsz"), dumps = MakeTempDir("ends-xfsz-dumps");
    pid_t pid = start(dir, dumps);
    kill(pid, SIGXFSZ);
    Pause(200);
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "SIGXFSZ ended the editor";
    kill(pid, SIGTERM);
    EXPECT_EQ(ExitWithin(pid, 10000), 255);
    EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot0.rescued.fac"), Painted());
}

// A Save that must write in place (the file is mounted over its name) while another program
// holds the file's lock, as `flock face.fac sleep 30` does: the Save waits a few seconds, then
// fails saying why, the file and the slot as they were; SIGTERM during the wait ends the editor
// at once, its slot rescued.
TEST(Ends, AnotherProgramsLockFailsTheSaveInTimeAndSigtermEndsTheWait) {
    std::string dir = MakeTempDir("ends-lock"), sources = MakeTempDir("ends-lock-sources");
    std::string dumps = MakeTempDir("ends-lock-dumps");
    std::vector<uint8_t> old{2, 1, 7, 8};
    WriteFileBytes(dir + "/face.fac", old);
    WriteFileBytes(sources + "/face.fac", old);
    BindMount mount(sources + "/face.fac", dir + "/face.fac");
    ASSERT_TRUE(mount.mounted);
    int held = open((dir + "/face.fac").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    long long started = NowMs();
    pid_t pid = StartEditor(dir,
                            std::string(kPaint) + Command("S", "face.fac") + "dump " + dumps +
                                "/failed.dump\nbreak\n",
                            dumps + "/timeout.txt");
    EXPECT_EQ(ExitWithin(pid, 20000), 255);
    long long waited = NowMs() - started;
    EXPECT_GE(waited, 4500);
    EXPECT_LT(waited, 12000);
    EXPECT_EQ(PromptRow(dumps + "/failed.dump", 24), "Save failed: error 033,");
    EXPECT_EQ(PromptRow(dumps + "/failed.dump", 25), "another program is writing it");
    EXPECT_EQ(ReadFileBytes(sources + "/face.fac"), old);
    EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot0.rescued.fac"), Painted());
    ASSERT_EQ(unlink((dir + "/mobedit-slot0.rescued.fac").c_str()), 0);

    pid = StartEditor(dir,
                      std::string(kPaint) + "dump " + dumps + "/painted.dump\n" +
                          Command("S", "face.fac") + "key Esc\n",
                      dumps + "/sigterm.txt");
    ASSERT_TRUE(WaitForDump(dumps + "/painted.dump", 10000));
    Pause(500); // into the lock's wait
    started = NowMs();
    kill(pid, SIGTERM);
    EXPECT_EQ(ExitWithin(pid, 10000), 255);
    EXPECT_LT(NowMs() - started, 1000) << "the wait did not answer SIGTERM at once";
    EXPECT_EQ(ReadFileBytes(sources + "/face.fac"), old);
    EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot0.rescued.fac"), Painted());
    EXPECT_EQ(ReadText(dumps + "/sigterm.txt"), kRescued);
    close(held);
}

// Started close to its limits, the editor still rescues: the descriptors the rescue needs are
// set aside at start-up, and a soft file-size limit below a face is raised to the hard one for
// it. Where even that cannot be had, the start says so, and the end's code tells the work lost.
TEST(Ends, TightLimitsStillRescueOrSaySoAtTheStart) {
    struct Case {
        const char* limit; // prlimit's option
        int exitCode;
        const char* warning; // what the start says, "" for nothing
        const char* lost;    // why each slot could be written nowhere, "" when all were
    };
    const Case cases[] = {
        {"--nofile=6", 255, "", ""},
        {"--nofile=5", 255, "", ""},
        {"--fsize=4096:unlimited", 255, "", ""},
        {"--nofile=4", 254, "warning: too few file descriptors are left (ulimit -n)",
         "(Too many open files)"},
        {"--fsize=4096", 254, "warning: the file-size limit (ulimit -f) is too small",
         "(File too large)"},
    };
    // Slot 0 painted; slot 1 painted and saved (a Save the limit may fail).
    std::string script = ScriptFile(std::string(kPaint) + "type +\n" + kPaint +
                                    Command("S", "saved.fac") + "break\n");
    // Descriptors the test runner left open would count against the limit.
    for (int handle = 3; handle < 1024; ++handle) fcntl(handle, F_SETFD, FD_CLOEXEC);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.limit);
        std::string dir = MakeTempDir("ends-limits");
        ProgramRun run =
            RunProgram("/usr/bin/prlimit",
                       {test.limit, "--", MOBEDIT_PATH, "--headless", "--script", script}, dir);
        EXPECT_EQ(run.exitCode, test.exitCode) << run.err;
        bool warned = run.err.find("warning:") != std::string::npos;
        EXPECT_EQ(warned, *test.warning != 0) << run.err;
        if (*test.warning) {
            EXPECT_NE(run.err.find(test.warning), std::string::npos) << run.err;
        }
        if (*test.lost) {
            EXPECT_NE(run.err.find(test.lost), std::string::npos) << run.err;
            continue;
        }
        EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot0.rescued.fac"), Painted());
        // Slot 1 on disk: saved, or rescued where the Save failed.
        if (FileExists(dir + "/saved.fac"))
            EXPECT_EQ(ReadFileBytes(dir + "/saved.fac"), Painted());
        else
            EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot1.rescued.fac"), Painted());
    }
}

// A program that only reads a file opens a FIFO for reading alone: when its writer closes it,
// the read ends (a short file gives its error), where a FIFO opened for writing too waited for
// an end that never came.
TEST(Ends, FifosThatAreOnlyReadEndWithTheirWriter) {
    std::vector<uint8_t> palette(768, 21), face{3, 2, 1, 2, 3, 4, 5, 6};
    struct Case {
        const char* what;
        const char* program;
        const char* fifo;
        std::vector<uint8_t> bytes; // what the writer writes, then closes
        const char* script;
        int exitCode;
        const char* out; // a file the run must leave with the bytes, or ""
    };
    const Case cases[] = {
        {"editor, x.col", MOBEDIT_PATH, "x.col", palette, "key Esc\n", 0, ""},
        {"editor, Load", MOBEDIT_PATH, "pipe.fac", face,
         "type L\ntype pipe.fac\nkey Enter\ntype S\ntype out.fac\nkey Enter\nkey Esc\n", 0,
         "out.fac"},
        {"editor, Load of a short face",
         MOBEDIT_PATH,
         "pipe.fac",
         {3, 2, 1},
         "type L\ntype pipe.fac\nkey Enter\nkey Esc\n",
         0,
         ""},
        {"editor, Palette Load of a short palette",
         MOBEDIT_PATH,
         "pipe.col",
         {1, 2, 3},
         "type `\ntype pipe.col\nkey Enter\nkey Esc\n",
         0,
         ""},
        {"show, a short x.col", TUMBLEMOB_PATH, "x.col", {1, 2, 3}, "", 100, ""},
        {"show, a short face", TUMBLEMOB_PATH, "smiley.fac", {3, 2, 1}, "", 100, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::string dir = MakeTempDir("ends-fifo");
        WriteTextFile(dir + "/faces.dat", "smiley.fac\r\n");
        if (std::string(test.fifo) != "smiley.fac") WriteFileBytes(dir + "/smiley.fac", face);
        ASSERT_EQ(mkfifo((dir + "/" + test.fifo).c_str(), 0644), 0);
        pid_t writer = fork();
        if (writer == 0) {
            int handle = open((dir + "/" + test.fifo).c_str(), O_WRONLY);
            if (handle < 0) _exit(1);
            bool whole =
                write(handle, test.bytes.data(), test.bytes.size()) == ssize_t(test.bytes.size());
            _exit(whole && close(handle) == 0 ? 0 : 1);
        }
        ASSERT_GT(writer, 0);
        pid_t pid = StartProgram(test.program, {"--headless", "--script", ScriptFile(test.script)},
                                 dir, dir + ".out");
        EXPECT_EQ(ExitWithin(pid, 10000), test.exitCode) << ReadText(dir + ".out");
        EXPECT_EQ(ExitWithin(writer, 1000), 0);
        if (*test.out) {
            EXPECT_EQ(ReadFileBytes(dir + "/" + test.out), test.bytes);
        }
    }
}

// Standard input, output or error closed when the editor starts: each is held on /dev/null, so
// no file the editor opens takes its number, and a Save and the rescue write what they write.
TEST(Ends, AClosedStandardDescriptorChangesNothing) {
    std::string script =
        ScriptFile(std::string(kPaint) + Command("S", "a.fac") + "type +\n" + kPaint + "break\n");
    for (int closed = 0; closed <= 2; ++closed) {
        SCOPED_TRACE(closed);
        std::string dir = MakeTempDir("ends-closed");
        ProgramRun run = RunProgram("/bin/sh",
                                    {"-c", "exec \"$0\" \"$@\" " + std::to_string(closed) + ">&-",
                                     MOBEDIT_PATH, "--headless", "--script", script},
                                    dir);
        EXPECT_EQ(run.exitCode, 255) << run.err;
        EXPECT_EQ(ReadFileBytes(dir + "/a.fac"), Painted());
        EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot1.rescued.fac"), Painted());
        if (closed != 2) {

            EXPECT_EQ(run.err, "mobedit: unsaved work written to mobedit-slot1.rescued.fac\n");
        }
    }
}

} // namespace
