// tumblemob run whole, headless: the sign-off, the failures and their reports, the choices for
// odd inputs, the end-to-end run on the examples, and long runs on faces past the screen's edges.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "facelib/faces.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "show/show.h"
#include "tests/show/show_fixture.h"
#include "tests/support/run_program.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char kSignOff[] = "TUMBLEMOB - a mob of compiled faces tumbling over the dots\r\n"
                        "Faces painted in MOBEDIT, each turned into a straight run of byte "
                        "stores\r\n"
                        "VGA mode 13h, 320 x 200 in 256 colours, carried over from MS-DOS\r\n"
                        "Thanks for watching!\r\n";

// A working folder holding a copy of the examples.
std::string ExampleFolder(const std::string& tag) {
    std::string dir = MakeTempDir(tag);
    for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR))
        if (entry.path().extension() != ".py") fs::copy(entry.path(), dir);
    return dir;
}

ProgramRun RunShow(const std::string& dir, const std::string& script, uint32_t seed = 1,
                   std::vector<std::string> extra = {}) {
    WriteTextFile(dir + "/keys.txt", script);
    std::vector<std::string> args = {"--headless", "--seed", std::to_string(seed), "--script",
                                     dir + "/keys.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(TUMBLEMOB_PATH, args, dir);
}

std::vector<uint8_t> DefaultDac() {
    BiosSetMode(kModeGraphics);
    std::vector<uint8_t> dac(768);
    BiosReadDac(dac.data());
    return dac;
}

using Program = ShowTest;

TEST_F(Program, RunsTheExamplesAndSignsOff) {
    std::string dir = ExampleFolder("show-e2e");
    ProgramRun run = RunShow(dir, "wait 200\ndump " + dir + "/screen.dump\ntype q\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, kSignOff);

    ScreenDump dump;
    ASSERT_TRUE(ReadScreenDump(dir + "/screen.dump", &dump));
    std::vector<uint8_t> palette = ReadFileBytes(dir + "/x.col");
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), dump.dac));

    // The same show in this process, frame by frame, gives the same screen.
    StartPc(1);
    InFolder(dir, [] { ShowStartup(); });
    for (int frame = 0; frame < 201; ++frame) ShowFrame();
    EXPECT_EQ(std::memcmp(dump.pixels, VideoMemory, 64000), 0);
}

TEST_F(Program, MouseLinesChangeNothingInTheShow) {
    // The show never asks for the mouse: its frames, colours and sign-off are those of the same
    // script without the mouse lines.
    std::string dir = ExampleFolder("show-mouse");
    ProgramRun plain = RunShow(dir, "wait 30\ndump " + dir + "/plain.dump\ntype q\n");
    ProgramRun mouse = RunShow(dir, "click 10 10\nwait 10\ndrag 0 0 319 199\nwheel 3\nwait 20\n"
                                    "mouse 5 5\npress right\ndump " +
                                        dir + "/mouse.dump\nrelease right\ntype q\n");
    EXPECT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(mouse.exitCode, 0) << mouse.err;
    EXPECT_EQ(mouse.out, plain.out);
    EXPECT_EQ(ReadFileBytes(dir + "/mouse.dump"), ReadFileBytes(dir + "/plain.dump"));
}

// Runs the show with its standard output on a terminal, where text colours become ANSI colours.
std::string RunOnTerminal(const std::string& dir) {
    WriteTextFile(dir + "/keys.txt", "wait 2\ntype q\n");
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no terminal";
    std::string slave = ptsname(master);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, slave.c_str(), O_WRONLY | O_NOCTTY, 0);
    posix_spawn_file_actions_addclose(&actions, master);
    std::vector<std::string> command =
        ProgramCommand(TUMBLEMOB_PATH, {"--headless", "--seed", "1", "--script", "keys.txt"});
    std::vector<char*> argv = CommandArgv(command);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    std::string out;
    if (rc != 0) return "cannot start";
    char chunk[4096];
    pollfd wait = {master, POLLIN, 0};
    while (poll(&wait, 1, 10000) > 0) {
        ssize_t n = read(master, chunk, sizeof chunk);
        if (n <= 0) break; // the terminal closes with the program's end
        out.append(chunk, size_t(n));
    }
    close(master);
    waitpid(pid, nullptr, 0);
    return out;
}

TEST_F(Program, SignOffLinesHaveTheirColours) {
    std::string dir = ExampleFolder("show-colours");
    std::string out = RunOnTerminal(dir);
    // The colour in force at each line is the last one set before it: light cyan (11), light
    // blue (9) twice and white (15), each on the start-up background.
    struct Line {
        const char* start;
        const char* colour;
    };
    size_t previous = 0;
    for (const Line& line :
         {Line{"TUMBLEMOB", "\x1b[0;96;40m"}, Line{"Faces painted", "\x1b[0;94;40m"},
          Line{"VGA mode 13h", "\x1b[0;94;40m"}, Line{"Thanks for watching!", "\x1b[0;97;40m"}}) {
        SCOPED_TRACE(line.start);
        size_t at = out.find(line.start, previous);
        ASSERT_NE(at, std::string::npos) << out;
        size_t escape = out.rfind("\x1b[0;", at);
        ASSERT_NE(escape, std::string::npos);
        EXPECT_EQ(out.substr(escape, std::strlen(line.colour)), line.colour);
        previous = at;
    }
}

TEST_F(Program, CtrlBreakEndsTheSignOffAfterItsTitle) {
    std::string dir = ExampleFolder("show-break");
    ProgramRun run = RunShow(dir, "wait 3\nbreak\n");
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.out, "TUMBLEMOB - a mob of compiled faces tumbling over the dots\r\n^C\r\n");
}

TEST_F(Program, FailuresEndWithTheirReport) {
    struct Case {
        const char* what;
        void (*spoil)(const std::string& dir);
        std::vector<std::string> options;
        const char* report;
    };
    // Heap: both buffers, then a FaceImage and the pixels for each example face.
    uint32_t beforeRoutines = 2 * 64000;
    for (const char* name : {"smiley.fac", "beard.fac", "alien.fac", "robot.fac", "grumpy.fac"})
        beforeRoutines += sizeof(FaceImage) + fs::file_size(fs::path(EXAMPLES_DIR) / name) - 2;
    const std::vector<Case> cases = {
        {"x.col one byte short",
         [](const std::string& d) { fs::resize_file(d + "/x.col", 767); },
         {},
         "Runtime error 100 at 0020:0002.\r\n"},
        {"x.col read-only",
         [](const std::string& d) { chmod((d + "/x.col").c_str(), 0444); },
         {},
         "Runtime error 005 at 0020:0001.\r\n"},
        {"no faces.dat",
         [](const std::string& d) { fs::remove(d + "/faces.dat"); },
         {},
         "Runtime error 002 at 0011:0008.\r\n"},
        {"a face file missing",
         [](const std::string& d) { fs::remove(d + "/alien.fac"); },
         {},
         "Runtime error 002 at 0011:0001.\r\n"},
        {"a face file short",
         [](const std::string& d) { fs::resize_file(d + "/robot.fac", 100); },
         {},
         "Runtime error 100 at 0011:0006.\r\n"},
        {"a face file with only its width",
         [](const std::string& d) { fs::resize_file(d + "/robot.fac", 1); },
         {},
         "Runtime error 100 at 0011:0004.\r\n"},
        {"no heap for the back buffer",
         [](const std::string&) {},
         {"--heap-limit", "127999"},
         "Runtime error 203 at 0010:0002.\r\n"},
        {"no heap for the first routine",
         [](const std::string&) {},
         {"--heap-limit", std::to_string(beforeRoutines)},
         "Runtime error 203 at 0013:0001.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = ExampleFolder("show-fail");
        c.spoil(dir);
        ProgramRun run = RunShow(dir, "type q\n", 1, c.options);
        EXPECT_EQ(run.out, c.report);
        EXPECT_EQ(run.exitCode, std::stoi(std::string(c.report).substr(14, 3)));
    }
}

TEST_F(Program, WithoutPaletteFileTheDefaultColoursStay) {
    std::string dir = ExampleFolder("show-nopalette");
    fs::remove(dir + "/x.col");
    ProgramRun run = RunShow(dir, "wait 5\ndump " + dir + "/screen.dump\ntype q\n");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, kSignOff);
    ScreenDump dump;
    ASSERT_TRUE(ReadScreenDump(dir + "/screen.dump", &dump));
    std::vector<uint8_t> dac = DefaultDac();
    EXPECT_TRUE(std::equal(dac.begin(), dac.end(), dump.dac));
}

TEST_F(Program, LongPaletteFileGivesItsFirst768Bytes) {
    std::string dir = ExampleFolder("show-longpalette");
    std::vector<uint8_t> palette = ReadFileBytes(dir + "/x.col");
    std::vector<uint8_t> longer = palette;
    longer.insert(longer.end(), 100, 63);
    WriteFileBytes(dir + "/x.col", longer);
    ProgramRun run = RunShow(dir, "dump " + dir + "/screen.dump\ntype q\n");
    EXPECT_EQ(run.exitCode, 0);
    ScreenDump dump;
    ASSERT_TRUE(ReadScreenDump(dir + "/screen.dump", &dump));
    EXPECT_TRUE(std::equal(palette.begin(), palette.end(), dump.dac));
}

TEST_F(Program, ListWithoutFacesRunsTheDotsAlone) {
    std::string dir = ExampleFolder("show-nofaces");
    WriteTextFile(dir + "/faces.dat", "\r\n\r\n");
    ProgramRun run = RunShow(dir, "wait 20\ndump " + dir + "/screen.dump\ntype q\n", 3);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, kSignOff);

    // The screen holds exactly the start-up dots: nothing was drawn or copied over them.
    Lcg lcg{3};
    for (int i = 0; i < 64; ++i) lcg.Next(2);
    std::vector<uint8_t> screen(64000, 0);
    for (int dot = 0; dot <= 128000; ++dot) {
        uint8_t colour = uint8_t(lcg.Next(256));
        int column = lcg.Next(320);
        int row = lcg.Next(200);
        screen[row * 320 + column] = colour;
    }
    ScreenDump dump;
    ASSERT_TRUE(ReadScreenDump(dir + "/screen.dump", &dump));
    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), dump.pixels));
}

// Faces reaching past the right edge and the bottom, every pixel opaque, and more names than the
// table holds, for 10,000 frames (run under the sanitizers in CI).
struct LongRun {
    const char* name;
    int width, height;
    int names;
};

void PrintTo(const LongRun& run, std::ostream* out) {
    *out << run.name;
}

class ProgramLongRun : public ShowTest, public ::testing::WithParamInterface<LongRun> {};

TEST_P(ProgramLongRun, RunsTenThousandFrames) {
    const LongRun& c = GetParam();
    std::string dir = ExampleFolder("show-long");
    std::vector<uint8_t> face = {uint8_t(c.width), uint8_t(c.height)};
    for (int p = 0; p < c.width * c.height; ++p) face.push_back(uint8_t(1 + p % 250));
    WriteFileBytes(dir + "/big.fac", face);
    std::string list;
    for (int i = 0; i < c.names; ++i) list += (i % 2 ? "smiley.fac\r\n" : "big.fac\r\n");
    WriteTextFile(dir + "/faces.dat", list);
    ProgramRun run = RunShow(dir, "wait 10000\ndump " + dir + "/screen.dump\ntype q\n", 5);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, kSignOff);

    // The actor drawn last lies whole on the screen down to the bottom edge: some row of the face,
    // all of its pixels, stands in the frame (a row past the right edge goes on at the left edge
    // one row lower, so it is still one run of bytes).
    ScreenDump dump;
    ASSERT_TRUE(ReadScreenDump(dir + "/screen.dump", &dump));
    const uint8_t* begin = dump.pixels;
    const uint8_t* end = begin + sizeof dump.pixels;
    bool rowShown = false;
    for (int row = 0; row < c.height && !rowShown; ++row) {
        const uint8_t* pixels = face.data() + 2 + row * c.width;
        rowShown = std::search(begin, end, pixels, pixels + c.width) != end;
    }
    EXPECT_TRUE(rowShown);
}

INSTANTIATE_TEST_SUITE_P(Faces, ProgramLongRun,
                         ::testing::Values(LongRun{"Face255x255", 255, 255, 1},
                                           LongRun{"Face80x80", 80, 80, 1},
                                           LongRun{"List300Names", 40, 40, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
