// mobedit in a window ended abnormally after painting: closing the window, the window destroyed
// by another client, the program's connection killed (as xkill does it), the X server gone,
// SIGTERM and SIGHUP end it as Ctrl-Break, and the painted slot is written as a rescued face
// file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/window/window_fixture.h"

namespace {

// The face the editor paints below: cell (0, 0) in colour 1 on an empty 80 x 80 face.
std::vector<uint8_t> PaintedFace() {
    std::vector<uint8_t> face(6402, 0);
    face[0] = face[1] = 80;
    face[2] = 1;
    return face;
}

class EditorRescueWindowTest : public WindowTest {
  protected:
    // mobedit in a window of its own, once it has painted; dir is its folder, dumps +
    // "/painted.dump" its screen then.
    void StartPainted() {
        dir = MakeTempDir("mobedit-rescue");
        dumps = MakeTempDir("mobedit-rescue-dumps");
        // Pen colour 1, paint cell (0, 0); the dump says the script is done and the editor waits
        // for the window's keys.
        WriteTextFile(dumps + "/keys.txt",
                      "caps on\nkey Down\ncaps off\nkey Space\ndump " + dumps + "/painted.dump\n");
        Start(MOBEDIT_PATH, {"--scale", "1", "--script", dumps + "/keys.txt"}, dir, "mobedit");
        ASSERT_TRUE(WaitUntil(
            [&] { return ReadFileBytes(dumps + "/painted.dump").size() == 64000 + 768; }, 10000));
    }
    // Whether the X screen shows the question's heading in the help's yellow (the editor's
    // screen holds that colour only in its swatch of colour 14).
    static bool QuestionShown() {
        XScreenshot shot;
        std::string why;
        if (!GrabXScreen(&shot, &why)) return false;
        int yellow = 0;
        for (uint32_t pixel : shot.pixels) yellow += pixel == 0xFFFF55u;
        return yellow > 150;
    }
    bool Running() { return waitpid(program.pid, nullptr, WNOHANG) == 0; }
    std::string dir, dumps;
};

TEST_F(EditorRescueWindowTest, EditorEndedAbnormallyRescuesThePaintedSlot) {
    for (const char* how : {"close", "destroyed", "killed", "SIGTERM", "SIGHUP"}) {
        SCOPED_TRACE(how);
        StartPainted();
        if (std::string(how) == "close")
            ASSERT_EQ(RunProgram(CLOSE_WINDOW_PATH, {window.id}, "").exitCode, 0);
        else if (std::string(how) == "destroyed")
            // XDestroyWindow from outside: the program's next requests find no window.
            Xdotool({"windowclose", window.id});
        else if (std::string(how) == "killed")
            // XKillClient: the server closes the program's connection, as xkill does.
            Xdotool({"windowkill", window.id});
        else
            kill(program.pid, std::string(how) == "SIGTERM" ? SIGTERM : SIGHUP);
        ProgramRun run = WaitForProgram(&program, 10000);
        EXPECT_EQ(run.exitCode, 255) << run.err;
        EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot0.rescued.fac"), PaintedFace());
        EXPECT_NE(run.err.find("mobedit: unsaved work written to mobedit-slot0.rescued.fac\n"),
                  std::string::npos)
            << run.err;
        if (std::string(how) == "killed") {
            EXPECT_NE(run.err.find("mobedit: the connection to the display is gone\n"),
                      std::string::npos)
                << run.err;
        }
    }
}

// Every other signal that ends a process and can be caught (Ctrl+\\'s SIGQUIT, the faults as
// another process sends them, the user and limit signals) rescues the painted slot as SIGTERM
// does, then ends the editor as the signal itself does.
TEST_F(EditorRescueWindowTest, EveryDeadlySignalRescuesThePaintedSlotThenEndsAsItself) {
    rlimit none = {0, 0}; // no core files from the signals that make one
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &none), 0);
    for (int signal : {SIGQUIT, SIGABRT, SIGBUS, SIGSEGV, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGXCPU,
                       SIGUSR1, SIGUSR2, SIGPWR, SIGVTALRM, SIGPROF}) {
        SCOPED_TRACE(strsignal(signal));
        StartPainted();
        kill(program.pid, signal);
        ProgramRun run = WaitForProgram(&program, 10000);
        EXPECT_EQ(run.exitCode, 128 + signal) << run.err;
        EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot0.rescued.fac"), PaintedFace());
        EXPECT_EQ(run.err, "mobedit: unsaved work written to mobedit-slot0.rescued.fac\n");
    }
}

// Under a window manager, taking the window down can wait for the manager's answer without
// end: after a close (the close button, or the window destroyed by another client) the editor
// rescues its slot and ends at once, every time.
TEST_F(EditorRescueWindowTest, ClosesUnderAWindowManagerNeverHang) {
    ASSERT_TRUE(WindowManagerInstalled()) << "openbox is not installed";
    std::string why;
    ASSERT_TRUE(StartWindowManager(&why)) << why;
    for (int round = 0; round < 20; ++round) {
        bool destroyed = round % 2 == 1;
        SCOPED_TRACE(std::to_string(round) + (destroyed ? " destroyed" : " closed"));
        StartPainted();
        if (destroyed)
            Xdotool({"windowclose", window.id});
        else
            ASSERT_EQ(RunProgram(CLOSE_WINDOW_PATH, {window.id}, "").exitCode, 0);
        ProgramRun run = WaitForProgram(&program, 5000);
        ASSERT_EQ(run.exitCode, 255) << "hung, or ended otherwise: " << run.err;
        EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot0.rescued.fac"), PaintedFace());
        EXPECT_EQ(run.err, "mobedit: unsaved work written to mobedit-slot0.rescued.fac\n");
    }
}

// Standard input, output or error closed at the start: the display's connection would take its
// number, and the show's sign-off or the rescue's lines would go into it, the program never
// ending. Each is held on /dev/null instead: the show ends on its key, the editor on a close,
// its slot rescued.
TEST_F(EditorRescueWindowTest, AClosedStandardDescriptorNeverHangsTheEnd) {
    std::string show = MakeTempDir("closed-show");
    for (const char* name :
         {"x.col", "faces.dat", "smiley.fac", "robot.fac", "alien.fac", "beard.fac", "grumpy.fac"})
        WriteFileBytes(show + "/" + name, ReadFileBytes(std::string(EXAMPLES_DIR) + "/" + name));
    WriteTextFile(show + "/keys.txt", "wait 20\ntype q\n");
    for (const char* closed : {"<&-", ">&-", "2>&-"}) {
        SCOPED_TRACE(std::string("tumblemob ") + closed);
        program = StartProgram("/bin/sh",
                               {"-c", std::string("exec \"$0\" \"$@\" ") + closed, TUMBLEMOB_PATH,
                                "--speed", "max", "--scale", "1", "--script", "keys.txt"},
                               show);
        EXPECT_EQ(WaitForProgram(&program, 20000).exitCode, 0);
    }
    for (const char* closed : {"<&-", ">&-", "2>&-"}) {
        SCOPED_TRACE(std::string("mobedit ") + closed);
        dir = MakeTempDir("closed-editor");
        dumps = MakeTempDir("closed-editor-dumps");
        WriteTextFile(dumps + "/keys.txt",
                      "caps on\nkey Down\ncaps off\nkey Space\ndump " + dumps + "/painted.dump\n");
        Start("/bin/sh",
              {"-c", std::string("exec \"$0\" \"$@\" ") + closed, MOBEDIT_PATH, "--scale", "1",
               "--script", dumps + "/keys.txt"},
              dir, "mobedit");
        ASSERT_TRUE(WaitUntil(
            [&] { return ReadFileBytes(dumps + "/painted.dump").size() == 64000 + 768; }, 10000));
        ASSERT_EQ(RunProgram(CLOSE_WINDOW_PATH, {window.id}, "").exitCode, 0);
        EXPECT_EQ(WaitForProgram(&program, 10000).exitCode, 255);
        EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot0.rescued.fac"), PaintedFace());
    }
}

// The X server itself ends (a crash, a logout): the editor cannot show anything any more, and
// ends as at Ctrl-Break with the painted slot written, not with Xlib's exit code 1.
TEST_F(EditorRescueWindowTest, TheXServerGoneRescuesThePaintedSlot) {
    StartPainted();
    kill(server.pid, SIGKILL);
    waitpid(server.pid, nullptr, 0);
    server.pid = -1;
    ProgramRun run = WaitForProgram(&program, 10000);
    EXPECT_EQ(run.exitCode, 255) << run.err;
    EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot0.rescued.fac"), PaintedFace());
    EXPECT_EQ(run.err, "mobedit: the connection to the display is gone\n"
                       "mobedit: unsaved work written to mobedit-slot0.rescued.fac\n");
}

// The user's Esc with a slot unsaved: the window asks first, over the picture, and the editor
// goes on; any other key hides the question and does nothing else; Esc again quits (exit code
// 0, nothing written, as Esc always ended the editor).
TEST_F(EditorRescueWindowTest, EscAsksFirstWhileASlotIsUnsaved) {
    StartPainted();
    ScreenDump painted;
    ASSERT_TRUE(ReadScreenDump(dumps + "/painted.dump", &painted));
    ASSERT_FALSE(QuestionShown());
    Xdotool({"key", "Escape"});
    EXPECT_TRUE(WaitUntil(QuestionShown, 5000)) << "Esc shows no question";
    EXPECT_TRUE(Running()) << "the first Esc ended the editor";
    // Right would move the cursor: it only takes the question away.
    Xdotool({"key", "Right"});
    EXPECT_TRUE(WaitUntil([] { return !QuestionShown(); }, 5000));
    std::string report;
    EXPECT_EQ(WaitForFourByThreeMatch(window.x, window.y, 1, painted, &report), 0) << report;
    EXPECT_TRUE(Running());
    Xdotool({"key", "Escape"});
    EXPECT_TRUE(WaitUntil(QuestionShown, 5000));
    Xdotool({"key", "Escape"});
    ProgramRun run = WaitForProgram(&program, 10000);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(FileExists(dir + "/mobedit-slot0.rescued.fac"));
}

// The keys the question takes (Esc, and the key that answers it) never reach the editor: the
// message of a failed Load stays, and the cursor where it was, until a key that does.
TEST_F(EditorRescueWindowTest, AMessageOutlivesTheKeysOfTheQuestion) {
    dir = MakeTempDir("mobedit-message");
    dumps = MakeTempDir("mobedit-message-dumps");
    WriteTextFile(dumps + "/keys.txt",
                  "caps on\nkey Down\ncaps off\nkey Space\ntype L\ntype missing.fac\nkey "
                  "Enter\ndump " +
                      dumps + "/message.dump\n");
    Start(MOBEDIT_PATH, {"--scale", "1", "--script", dumps + "/keys.txt"}, dir, "mobedit");
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadFileBytes(dumps + "/message.dump").size() == 64000 + 768; }, 10000));
    ScreenDump message;
    ASSERT_TRUE(ReadScreenDump(dumps + "/message.dump", &message));
    int lit = 0;
    for (int at = 182 * 320; at < 64000; at++) lit += message.pixels[at] != 0;
    ASSERT_GT(lit, 100) << "no message on the prompt area";
    Xdotool({"key", "Escape"});
    EXPECT_TRUE(WaitUntil(QuestionShown, 5000)) << "Esc shows no question";
    Xdotool({"key", "Down"});
    EXPECT_TRUE(WaitUntil([] { return !QuestionShown(); }, 5000));
    std::string report;
    EXPECT_EQ(WaitForFourByThreeMatch(window.x, window.y, 1, message, &report), 0) << report;
    // A key that reaches the editor clears the prompt area.
    Xdotool({"key", "a"});
    ScreenDump cleared = message;
    for (int y = 182; y < 200; y++)
        for (int x = 0; x < 320; x++) cleared.pixels[y * 320 + x] = 0;
    EXPECT_EQ(WaitForFourByThreeMatch(window.x, window.y, 1, cleared, &report), 0) << report;
    Xdotool({"key", "Escape"});
    EXPECT_TRUE(WaitUntil(QuestionShown, 5000));
    Xdotool({"key", "Escape"});
    EXPECT_EQ(WaitForProgram(&program, 10000).exitCode, 0);
}

// With nothing to lose the user's Esc ends the editor at once, and a key script's Esc keeps
// DOS's meaning whatever is unsaved.
TEST_F(EditorRescueWindowTest, EscEndsAtOnceWithNothingUnsavedOrFromAScript) {
    std::string dir = MakeTempDir("mobedit-esc");
    Start(MOBEDIT_PATH, {"--scale", "1"}, dir, "mobedit");
    Xdotool({"key", "Escape"});
    EXPECT_EQ(WaitForProgram(&program, 10000).exitCode, 0);

    WriteTextFile(dir + "/keys.txt", "caps on\nkey Down\ncaps off\nkey Space\nkey Esc\n");
    program = StartProgram(MOBEDIT_PATH, {"--scale", "1", "--script", "keys.txt"}, dir);
    ProgramRun run = WaitForProgram(&program, 10000);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(FileExists(dir + "/mobedit-slot0.rescued.fac"));
}

// The window's title says what a prompt asks and how to cancel it, and what a Save wrote until
// the next key; the screen stays as the editor draws it.
TEST_F(EditorRescueWindowTest, TheTitleSaysWhatAPromptAsksAndWhatASaveWrote) {
    StartPainted();
    const std::string mode = "mobedit - cursor mode";
    EXPECT_EQ(WaitForWindowName(window.id, mode, 5000), mode);
    Xdotool({"type", "x"});
    const std::string width = "mobedit - Width: type 1 to 80 and Enter (Enter alone cancels)";
    EXPECT_EQ(WaitForWindowName(window.id, width, 5000), width);
    Xdotool({"key", "Return"});
    EXPECT_EQ(WaitForWindowName(window.id, mode, 5000), mode);
    Xdotool({"type", "s"});
    const std::string save = "mobedit - Save: type a file name and Enter (Enter alone cancels)";
    EXPECT_EQ(WaitForWindowName(window.id, save, 5000), save);
    Xdotool({"type", "a.fac"});
    Xdotool({"key", "Return"});
    const std::string saved = "mobedit - Saved a.fac, 80 \u00d7 80";
    EXPECT_EQ(WaitForWindowName(window.id, saved, 5000), saved);
    EXPECT_EQ(ReadFileBytes(dir + "/a.fac"), PaintedFace());
    Xdotool({"key", "Right"});
    EXPECT_EQ(WaitForWindowName(window.id, mode, 5000), mode);
    // Saved: nothing to ask about.
    Xdotool({"key", "Escape"});
    EXPECT_EQ(WaitForProgram(&program, 10000).exitCode, 0);
}

// The width and height commands keep DOS's rule for a number outside 1 to 80 (its low byte,
// then 81 to 255 give 80 and 0 gives 1), and the title says what the rule made of it until the
// next key; a number within 1 to 80 gives the navigation mode at once.
TEST_F(EditorRescueWindowTest, TheTitleSaysWhatTheSizeRuleMadeOfANumber) {
    struct Case {
        const char* key;
        const char* typed;
        const char* title; // nullptr: the navigation mode
    };
    const Case cases[] = {
        {"x", "300", "Width 300 is taken as 44"},  {"y", "200", "Height 200 is taken as 80"},
        {"x", "0", "Width 0 is taken as 1"},       {"y", "-1", "Height -1 is taken as 80"},
        {"x", "$12C", "Width 300 is taken as 44"}, {"x", "40", nullptr},
        {"y", "256", "Height 256 is taken as 1"},  {"y", "80", nullptr},
    };
    StartPainted();
    const std::string mode = "mobedit - cursor mode";
    EXPECT_EQ(WaitForWindowName(window.id, mode, 5000), mode);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.typed);
        Xdotool({"type", c.key});
        Xdotool({"type", "--", c.typed});
        Xdotool({"key", "Return"});
        std::string title = c.title
                                ? "mobedit - " + std::string(c.title) +
                                      ": sizes wrap at 256, then 81 to 255 give 80 and 0 gives 1"
                                : mode;
        EXPECT_EQ(WaitForWindowName(window.id, title, 5000), title);
        Xdotool({"key", "Right"});
        EXPECT_EQ(WaitForWindowName(window.id, mode, 5000), mode);
    }
    Xdotool({"key", "Escape"});
    Xdotool({"key", "Escape"});
    EXPECT_EQ(WaitForProgram(&program, 10000).exitCode, 0);
}

} // namespace
