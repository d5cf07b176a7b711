// The window's writers: F12's screenshots (their folder, and names that exist left alone), the
// --record GIF on every kind of target, and Ctrl+Pause while the editor waits on a FIFO.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/safe_write/write_targets.h"
#include "tests/support/run_program.h"
#include "tests/window/window_fixture.h"

namespace {

// Sets an environment variable for a scope (nullptr: unset), then puts the old value back.
struct EnvFor {
    std::string name;
    // Tells a variable that was unset from one that was set but empty, so that the destructor
    // restores the right one of the two.
    bool had;
    std::string old;
    EnvFor(const char* variable, const char* value) : name(variable) {
        const char* now = getenv(variable);
        had = now != nullptr;
        // The value is copied before the change below, since setenv and unsetenv may invalidate
        // the pointer getenv returned.
        if (had) old = now;
        if (value)
            setenv(variable, value, 1);
        else
            unsetenv(variable);
    }
    ~EnvFor() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// A folder's names without the window programs' stdout.txt and stderr.txt.
Snapshot Contents(const std::string& dir) {
    // Dropping the two output files lets a test ask whether a folder the program was started in is
    // otherwise empty.
    Snapshot contents = TakeSnapshot(dir);
    contents.erase("stdout.txt");
    contents.erase("stderr.txt");
    return contents;
}

// A GIF starts with a 6-byte signature and a 7-byte screen descriptor, 13 bytes, and ends with the
// trailer 0x3B, which a recording cut short would lack. The size test comes first because the
// other two read bytes that must exist.
bool IsWholeGif(const std::vector<uint8_t>& bytes) {
    return bytes.size() > 13 && std::string(bytes.begin(), bytes.begin() + 6) == "GIF89a" &&
           bytes.back() == 0x3B;
}

} // namespace

TEST_F(WindowTest, ScreenshotsGoToThePicturesFolder) {
    struct Case {
        const char* what;
        bool option;          // --screenshots DIR
        bool xdgVariable;     // $XDG_PICTURES_DIR
        bool userDirs;        // XDG_PICTURES_DIR="$HOME/Shots" in $HOME/.config/user-dirs.dirs
        bool pictures;        // $HOME/Pictures exists
        const char* expected; // under the case's folder: "option", "xdg", "home/Shots", ...
    };
    // Each row switches off the source that won in the row before and leaves the later ones on, so
    // the table checks the order of precedence and not just each source alone.
    const Case cases[] = {
        {"--screenshots", true, true, true, true, "option"},
        {"XDG_PICTURES_DIR", false, true, true, true, "xdg"},
        {"user-dirs.dirs", false, false, true, true, "home/Shots"},
        {"~/Pictures", false, false, false, true, "home/Pictures"},
        {"current folder", false, false, false, false, "work"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string base = MakeTempDir("shots");
        // home/Pictures is not made here, because whether it exists is itself one of the
        // conditions. home/Shots exists in each case, so only the user-dirs.dirs entry can make it
        // the choice.
        for (const char* sub : {"option", "xdg", "home", "home/.config", "home/Shots", "work"})
            mkdir((base + "/" + sub).c_str(), 0755);
        if (c.pictures) mkdir((base + "/home/Pictures").c_str(), 0755);
        if (c.userDirs)
            WriteTextFile(base + "/home/.config/user-dirs.dirs",
                          "# written by the test\nXDG_PICTURES_DIR=\"$HOME/Shots\"\n");
        // The three variables keep the tester's own settings out of the run. They must be in place
        // before Start, since the program gets its environment when it is started.
        EnvFor home("HOME", (base + "/home").c_str());
        EnvFor config("XDG_CONFIG_HOME", nullptr);
        EnvFor xdg("XDG_PICTURES_DIR", c.xdgVariable ? (base + "/xdg").c_str() : nullptr);
        std::vector<std::string> args = {"--scale", "1"};
        if (c.option) args.insert(args.end(), {"--screenshots", base + "/option"});
        Start(PLATFORM_DEMO_PATH, args, base + "/work", "platform_demo");
        std::string expected = base + "/" + c.expected + "/platform_demo-0001.png";
        Xdotool({"key", "F12"});
        EXPECT_TRUE(WaitUntil([&] { return FileExists(expected); }, 10000)) << expected;
        Xdotool({"key", "Escape"});
        ProgramRun run = WaitForProgram(&program, 10000);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("screenshot saved: " + expected + "\n"), std::string::npos)
            << run.err;
        // The picture must be in the expected folder and nowhere else; a copy in a second folder
        // would fail here. Making sub a std::string compares the text, not the two pointers.
        for (const char* sub : {"option", "xdg", "home/Shots", "home/Pictures", "work"})
            if (c.expected != std::string(sub)) {
                EXPECT_TRUE(Contents(base + "/" + sub).empty()) << sub;
            }
    }
}

// Four numbers are taken by a dangling link, a plain file, a link to a file and a FIFO, so the
// picture must become number 5. Writing through the first link would create "absent", and through
// the second would overwrite "victim"; both would show in the snapshot.
TEST_F(WindowTest, AScreenshotNeverReplacesANameThatExists) {
    std::string dir = MakeTempDir("shots-taken");
    WriteTextFile(dir + "/victim", "victim");
    ASSERT_EQ(symlink("absent", (dir + "/platform_demo-0001.png").c_str()), 0);
    WriteTextFile(dir + "/platform_demo-0002.png", "keep");
    ASSERT_EQ(symlink("victim", (dir + "/platform_demo-0003.png").c_str()), 0);
    ASSERT_EQ(mkfifo((dir + "/platform_demo-0004.png").c_str(), 0644), 0);
    Snapshot before = TakeSnapshot(dir);
    // The program works in a folder of its own, so that its other output cannot disturb the before
    // and after comparison.
    Start(PLATFORM_DEMO_PATH, {"--scale", "1", "--screenshots", dir}, MakeTempDir("shots-work"),
          "platform_demo");
    Xdotool({"key", "F12"});
    std::string made = dir + "/platform_demo-0005.png";
    EXPECT_TRUE(WaitUntil([&] { return FileExists(made); }, 10000));
    Xdotool({"key", "Escape"});
    EXPECT_EQ(WaitForProgram(&program, 10000).exitCode, 0);
    Snapshot after = TakeSnapshot(dir);
    std::vector<uint8_t> png = ReadFileBytes(made);
    // Stops the test on a short file, before the lines below read bytes 1 to 3, where the 8-byte
    // PNG signature holds its letters.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    after.erase("platform_demo-0005.png");
    EXPECT_EQ(after, before);
}

TEST_F(WindowTest, TheRecordingOnEveryKindOfTarget) {
    for (const TargetRow& row : kTargetRows) {
        SCOPED_TRACE(row.what);
        TargetFolder folder = MakeTarget(row.kind, "run.gif");
        Snapshot before = TakeSnapshot(folder.dir);
        // For these three kinds the program is expected to end without opening a window, so the
        // test neither looks for one nor sends keys.
        bool failsAtStart = row.kind == Target::Folder || row.kind == Target::NoInodes ||
                            row.kind == Target::ReadOnlyFolder;
        // Its output goes beside the folder, which may take no file.
        std::string out = folder.dir + ".out";
        // The leading :: picks the global StartProgram, which takes a file for the output and
        // gives back a bare pid.
        pid_t pid = ::StartProgram(PLATFORM_DEMO_PATH, {"--scale", "1", "--record", "run.gif"},
                                   folder.dir, out);
        if (!failsAtStart) {
            EXPECT_TRUE(FindAndFocusWindow("platform_demo", &window));
            Xdotool({"type", "z"});
            Xdotool({"key", "Escape"});
        }
        int code = WaitForExit(pid);
        std::vector<uint8_t> printed = ReadFileBytes(out);
        std::string said(printed.begin(), printed.end());
        std::string read = FinishReader(&folder);
        EXPECT_EQ(code, row.written ? 0 : 1) << said;
        if (!row.written) {
            EXPECT_NE(said.find("run.gif"), std::string::npos) << said;
        }
        // A recording made through a link must end up in the file the link points to, so that is
        // where its bytes are read.
        std::string written =
            row.kind == Target::Link || row.kind == Target::Dangling ? "real" : "run.gif";
        std::vector<uint8_t> fresh;
        // What went into a FIFO can only be had from its reader, and the null device keeps
        // nothing, so there fresh stays empty and the GIF check is skipped.
        if (row.kind == Target::Fifo)
            fresh.assign(read.begin(), read.end());
        else if (row.written && row.kind != Target::NullDevice)
            fresh = ReadFileBytes(folder.dir + "/" + written);
        if (row.written && row.kind != Target::NullDevice) {
            EXPECT_TRUE(IsWholeGif(fresh)) << fresh.size();
        }
        // A failed recording must leave the folder exactly as it was, with no partial or temporary
        // file. The snapshot has to be taken before Unmount.
        EXPECT_EQ(TakeSnapshot(folder.dir),
                  row.written ? Expected(row.kind, folder, before, fresh) : before);
        Unmount(&folder);
    }
}

// The editor's Load waits on a FIFO that no one writes: Ctrl+Pause in the window ends it as
// Ctrl-Break, never with a run-time error.
TEST_F(WindowTest, CtrlPauseEndsAWaitOnAFifo) {
    std::string dir = MakeTempDir("window-fifo");
    ASSERT_EQ(mkfifo((dir + "/pipe.fac").c_str(), 0644), 0);
    WriteTextFile(dir + "/keys.txt", "type L\ntype pipe.fac\nkey Enter\n");
    Start(MOBEDIT_PATH, {"--scale", "1", "--script", "keys.txt"}, dir, "mobedit");
    // Either name will do, as the editor may be waiting in the FIFO's open or in a read. Sending
    // the key before it is blocked would not test breaking off the wait.
    ASSERT_TRUE(WaitUntilBlockedIn(program.pid, {"pipe_read", "wait_for_partner"}));
    Xdotool({"key", "ctrl+Pause"});
    ProgramRun run = WaitForProgram(&program, 20000);
    EXPECT_EQ(run.exitCode, 255) << run.out << run.err;
    EXPECT_EQ(run.out.find("Runtime error"), std::string::npos) << run.out;
}

// --record onto a FIFO that no one reads yet: the open waits for a reader, and SIGTERM or
// Ctrl+C then ends the program as a Ctrl-Break (255), not as a failed recording (1).
TEST_F(WindowTest, ABreakEndsTheRecordingsWaitForAReader) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        std::string dir = MakeTempDir("window-record-fifo");
        ASSERT_EQ(mkfifo((dir + "/run.gif").c_str(), 0644), 0);
        // Kept beside the folder, so that the last check can demand that the folder holds the FIFO
        // and nothing else.
        std::string out = dir + ".out";
        pid_t pid =
            ::StartProgram(PLATFORM_DEMO_PATH, {"--scale", "1", "--record", "run.gif"}, dir, out);
        // The signal must arrive while the open is waiting; sent earlier, it would end the program
        // by some other path.
        ASSERT_TRUE(WaitUntilBlockedIn(pid, {"fifo_open", "wait_for_partner"}));
        kill(pid, signal);
        int code = WaitForExit(pid);
        std::vector<uint8_t> printed = ReadFileBytes(out);
        std::string said(printed.begin(), printed.end());
        EXPECT_EQ(code, 255) << said;
        EXPECT_EQ(said.find("recording"), std::string::npos) << said;
        // The FIFO must still be a FIFO, neither removed nor replaced by a regular file.
        EXPECT_EQ(Contents(dir), (Snapshot{{"run.gif", "fifo"}}));
    }
}
