// The command line of both programs, through the real programs: the hint on standard error
// after a run-time error report (which stays exact on standard output), --help per program,
// --headless without --script, warnings for arguments written like options, and the sign-off
// on a terminal, which no longer clears it.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "editor/help.h"
#include "platform/options.h"
#include "show/help.h"
#include "tests/support/run_program.h"

namespace {

std::string ExamplesCopy() {
    std::string dir = MakeTempDir("command-line");
    for (const auto& entry : std::filesystem::directory_iterator(EXAMPLES_DIR))
        std::filesystem::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
    return dir;
}

std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The lines an option's row gives a --help.
std::string OptionHelp(const PlatformOption& option) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    WriteOptionHelp(option, out);
    std::fclose(out);
    std::string lines(text, size);
    std::free(text);
    return lines;
}

// The options a manual page's OPTIONS section lists, with the value each takes ("" for none),
// as ".TP" items whose tag is ".B \-\-name" or ".BI \-\-name " value"".
std::map<std::string, std::string> ManualPageOptions(const std::string& page) {
    std::map<std::string, std::string> options;
    std::istringstream lines(page);
    std::string line;
    bool inOptions = false, tag = false;
    while (std::getline(lines, line)) {
        if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
        if (!inOptions) continue;
        if (line == ".TP") {
            tag = true;
            continue;
        }
        if (tag && line.rfind(".B", 0) == 0) {
            std::string rest = line.substr(line.find(' ') + 1);
            std::string name = rest.substr(0, rest.find(' '));
            std::string value = name.size() < rest.size() ? rest.substr(name.size() + 1) : "";
            for (size_t at; (at = name.find("\\-")) != std::string::npos;) name.erase(at, 1);
            if (value.size() >= 2 && value.front() == '"')
                value = value.substr(1, value.size() - 2);
            if (!value.empty() && value[0] == ' ') value.erase(0, 1);
            options[name] = value;
        }
        tag = false;
    }
    return options;
}

// Runs exe with args in dir, its standard output and error on a terminal of its own (raw, so
// the bytes arrive as written); everything it wrote, and its exit code in *exitCode.
std::string RunOnTerminal(const std::string& exe, const std::vector<std::string>& args,
                          const std::string& dir, int* exitCode) {
    termios raw{};
    cfmakeraw(&raw);
    winsize size{25, 80, 0, 0};
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, &raw, &size);
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::vector<std::string> command = ProgramCommand(exe, args);
        std::vector<char*> argv = CommandArgv(command);
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::string out;
    if (pid < 0) return out;
    char buffer[4096];
    for (;;) {
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got > 0) {
            out.append(buffer, size_t(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break; // EIO: the program closed its side
        }
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return out;
}

// Each failure: the folder as the case leaves it, the program's keys, the exact DOS report on
// standard output and the one hint line on standard error.
// The hint for a show started outside a folder of faces, run from this build of the source
// tree: the tree's examples, given by their whole path from a folder elsewhere.
std::string NoFolderOfFacesHint() {
    return "tumblemob: neither x.col nor faces.dat is in this folder (error 002, reading the face "
           "list); run the show in a folder of faces, such as: cd " +
           std::filesystem::canonical(SOURCE_DIR).string() + "/examples\n";
}

TEST(ErrorHints, NameTheFileTheCauseAndTheOperation) {
    struct Case {
        const char* name;
        const char* program;
        void (*prepare)(const std::string& dir);
        const char* keys;
        std::vector<std::string> options;
        int exitCode;
        const char* report;
        const char* hint;
    };
    const Case cases[] = {
        {"a folder without the show's files",
         TUMBLEMOB_PATH,
         [](const std::string& dir) {
             std::filesystem::remove(dir + "/x.col");
             std::filesystem::remove(dir + "/faces.dat");
         },
         "type q\n",
         {},
         2,
         "Runtime error 002 at 0011:0008.\r\n",
         nullptr}, // NoFolderOfFacesHint() below
        {"no face list",
         TUMBLEMOB_PATH,
         [](const std::string& dir) { std::filesystem::remove(dir + "/faces.dat"); },
         "type q\n",
         {},
         2,
         "Runtime error 002 at 0011:0008.\r\n",
         "tumblemob: faces.dat: file not found (error 002, reading the face list)\n"},
        {"a face list with Unix line ends",
         TUMBLEMOB_PATH,
         [](const std::string& dir) {
             WriteTextFile(dir + "/faces.dat", "smiley.fac\nbeard.fac\n");
         },
         "type q\n",
         {},
         2,
         "Runtime error 002 at 0011:0001.\r\n",
         "tumblemob: faces.dat names \"smiley.fac\" but the list has Unix line ends; each name "
         "must end with CR LF (error 002, opening a face file)\n"},
        {"a face that is not there",
         TUMBLEMOB_PATH,
         [](const std::string& dir) {
             WriteTextFile(dir + "/faces.dat", "smiley.fac\r\ngone.fac\r\n");
         },
         "type q\n",
         {},
         2,
         "Runtime error 002 at 0011:0001.\r\n",
         "tumblemob: gone.fac: file not found (error 002, opening a face file)\n"},
        {"a read-only face",
         TUMBLEMOB_PATH,
         [](const std::string& dir) { chmod((dir + "/smiley.fac").c_str(), 0444); },
         "type q\n",
         {},
         5,
         "Runtime error 005 at 0011:0001.\r\n",
         "tumblemob: smiley.fac: access denied: the file is read-only or a folder (error 005, "
         "opening a face file)\n"},
        {"a face shorter than its sizes",
         TUMBLEMOB_PATH,
         [](const std::string& dir) { std::filesystem::resize_file(dir + "/smiley.fac", 100); },
         "type q\n",
         {},
         100,
         "Runtime error 100 at 0011:0006.\r\n",
         "tumblemob: smiley.fac: disk read error: the file is too short (error 100, reading a "
         "face's pixels)\n"},
        {"a short palette",
         TUMBLEMOB_PATH,
         [](const std::string& dir) { std::filesystem::resize_file(dir + "/x.col", 700); },
         "type q\n",
         {},
         100,
         "Runtime error 100 at 0020:0002.\r\n",
         "tumblemob: x.col: disk read error: the file is too short (error 100, reading the "
         "palette)\n"},
        {"a heap too small for the show",
         TUMBLEMOB_PATH,
         [](const std::string&) {},
         "type q\n",
         {"--heap-limit", "1000"},
         203,
         "Runtime error 203 at 0010:0001.\r\n",
         "tumblemob: heap overflow: out of memory (error 203, taking a picture buffer from the "
         "heap)\n"},
        // The editor's commands carry on after a failure; what still ends it is the heap.
        {"a heap too small for the editor's slots",
         MOBEDIT_PATH,
         [](const std::string&) {},
         "key Esc\n",
         {"--heap-limit", "130000"},
         203,
         "Runtime error 203 at 0032:0001.\r\n",
         "mobedit: heap overflow: out of memory (error 203, taking a slot's plane from the "
         "heap)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = ExamplesCopy();
        c.prepare(dir);
        WriteTextFile(dir + "/keys.txt", c.keys);
        std::vector<std::string> args = {"--headless", "--script", "keys.txt"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ProgramRun run = RunProgram(c.program, args, dir);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(run.out, c.report);
        EXPECT_EQ(run.err, c.hint ? c.hint : NoFolderOfFacesHint());
    }
}

// Started by faces-start (which says so in FACES_START_FOLDER), the hint for a folder without
// faces says what to change, never the faces-start command that has just failed.
TEST(ErrorHints, AShowStartedByFacesStartSaysWhatToChange) {
    struct Case {
        const char* folder;
        const char* advice;
    };
    const Case cases[] = {
        {"own", "faces-start could not copy the examples into this folder, your copy of them: "
                "make it writable and start again, or name a folder of faces: faces-start "
                "tumblemob FOLDER\n"},
        {"given", "name a folder of faces (a palette x.col, a face list faces.dat and the faces "
                  "it names) to faces-start, or none for your copy of the examples\n"},
    };
    std::string dir = MakeTempDir("faces-start-hint");
    WriteTextFile(dir + "/keys.txt", "type q\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        setenv("FACES_START_FOLDER", c.folder, 1);
        ProgramRun run = RunProgram(TUMBLEMOB_PATH, {"--headless", "--script", "keys.txt"}, dir);
        unsetenv("FACES_START_FOLDER");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, std::string("tumblemob: neither x.col nor faces.dat is in this folder "
                                       "(error 002, reading the face list); ") +
                               c.advice);
    }
}

TEST(Help, EachProgramDescribesItselfAndOnlyItsOwnOptions) {
    std::string dir = MakeTempDir("help");
    ProgramRun editor = RunProgram(MOBEDIT_PATH, {"--help"}, dir);
    EXPECT_EQ(editor.exitCode, 0);
    EXPECT_EQ(editor.err, "");
    for (const char* text :
         {"Usage: mobedit", "Caps Lock", "Scroll Lock", "Commands:", "Palette Load",
          "Enter alone cancels", "--headless", "--script FILE", "--scale N", "--record FILE.gif"})
        EXPECT_NE(editor.out.find(text), std::string::npos) << text;
    for (const char* text : {"--seed", "--speed", "x.col\n", "faces.dat"})
        EXPECT_EQ(editor.out.find(text), std::string::npos) << text;

    ProgramRun show = RunProgram(TUMBLEMOB_PATH, {"--help"}, dir);
    EXPECT_EQ(show.exitCode, 0);
    EXPECT_EQ(show.err, "");
    for (const char* text : {"Usage: tumblemob", "current folder", "x.col", "faces.dat",
                             "first face of the list", "--seed N", "--speed pc|max"})
        EXPECT_NE(show.out.find(text), std::string::npos) << text;
    EXPECT_EQ(show.out.find("Scroll Lock"), std::string::npos);
}

// The options table against what a user reads: each program's --help shows exactly the rows
// that concern it, each as the table has it; its manual page lists the same options with the
// same values; the README's table names every row.
TEST(Options, EveryRowIsInTheHelpAndTheManualPageOfEachProgramItConcerns) {
    struct Program {
        const PlatformProgram& program;
        const char* path;
        const char* page;
    } programs[] = {
        {kMobeditProgram, MOBEDIT_PATH, "dist/man/mobedit.6"},
        {kTumblemobProgram, TUMBLEMOB_PATH, "dist/man/tumblemob.6"},
    };
    std::string dir = MakeTempDir("options-table");
    std::string readme = ReadText(std::string(SOURCE_DIR) + "/README.md");
    for (const Program& p : programs) {
        SCOPED_TRACE(p.program.name);
        ProgramRun help = RunProgram(p.path, {"--help"}, dir);
        ASSERT_EQ(help.exitCode, 0);
        std::map<std::string, std::string> manual =
            ManualPageOptions(ReadText(std::string(SOURCE_DIR) + "/" + p.page));
        int concerned = 0;
        for (const PlatformOption& option : kPlatformOptions) {
            SCOPED_TRACE(option.name);
            bool concerns = OptionConcerns(option, p.program.does);
            bool inHelp =
                help.out.find("\n  " + std::string(option.name) + " ") != std::string::npos ||
                help.out.find("\n  " + std::string(option.name) + "\n") != std::string::npos;
            EXPECT_EQ(inHelp, concerns) << help.out;
            if (concerns) {
                EXPECT_NE(help.out.find(OptionHelp(option)), std::string::npos);
            }
            auto listed = manual.find(option.name);
            EXPECT_EQ(listed != manual.end(), concerns) << p.page;
            if (concerns && listed != manual.end()) {
                std::string value = option.value ? option.value : "";
                for (char& c : value) c = char(std::tolower(static_cast<unsigned char>(c)));
                EXPECT_EQ(listed->second, value) << p.page;
            }
            EXPECT_NE(readme.find("| `" + std::string(option.name)), std::string::npos)
                << "README.md's table of options";
            concerned += concerns;
        }
        EXPECT_EQ(int(manual.size()), concerned) << p.page << " lists an option of no row";
    }
}

TEST(Options, HeadlessNeedsAScriptAndAMissingScriptNamesNoLine) {
    std::string dir = MakeTempDir("options");
    for (const char* program : {MOBEDIT_PATH, TUMBLEMOB_PATH}) {
        std::string name = std::filesystem::path(program).filename().string();
        ProgramRun alone = RunProgram(program, {"--headless", "--seed", "3"}, dir);
        EXPECT_EQ(alone.exitCode, 1);
        EXPECT_EQ(alone.out, "");
        EXPECT_EQ(alone.err, name + ": --headless needs --script FILE\n");
        ProgramRun missing = RunProgram(program, {"--headless", "--script", "none.keys"}, dir);
        EXPECT_EQ(missing.exitCode, 1);
        EXPECT_EQ(missing.err,
                  "none.keys: cannot read the key script: No such file or directory\n");
    }
}

// A host refuses an option it cannot honour rather than ignore it: a headless run records
// nothing, so --record ends it at once with exit code 1, before any key, and writes no file.
TEST(Options, AHeadlessRunRefusesToRecord) {
    std::string dir = MakeTempDir("options-record");
    WriteTextFile(dir + "/keys.txt", "key Esc\n");
    for (const char* program : {MOBEDIT_PATH, TUMBLEMOB_PATH}) {
        std::string name = std::filesystem::path(program).filename().string();
        ProgramRun run =
            RunProgram(program, {"--headless", "--script", "keys.txt", "--record", "run.gif"}, dir);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, name + ": --record is not available in a headless run\n");
        EXPECT_FALSE(std::filesystem::exists(dir + "/run.gif"));
    }
}

// The programs still ignore every argument that is no option, as on DOS; one written like an
// option gets a warning, with the option it is nearest to when there is one.
TEST(Options, ArgumentsWrittenLikeOptionsAreWarnedAboutAndIgnored) {
    struct Case {
        std::vector<std::string> args;
        const char* err;
    };
    const Case cases[] = {
        {{"--sacle", "3"},
         "tumblemob: warning: --sacle is not an option (did you mean --scale?); ignored\n"},
        {{"--headles"},
         "tumblemob: warning: --headles is not an option (did you mean --headless?); ignored\n"},
        {{"--seeds=4"},
         "tumblemob: warning: --seeds is not an option (did you mean --seed?); ignored\n"},
        {{"--frobnicate"}, "tumblemob: warning: --frobnicate is not an option; ignored\n"},
        {{"faces", "-x", "/?", "--"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        std::string dir = ExamplesCopy();
        WriteTextFile(dir + "/keys.txt", "wait 3\ntype q\n");
        std::vector<std::string> args = {"--headless", "--script", "keys.txt", "--seed", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProgramRun run = RunProgram(TUMBLEMOB_PATH, args, dir);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, c.err);
        EXPECT_NE(run.out.find("TUMBLEMOB"), std::string::npos);
    }
}

// -h and -help, as other programs are asked for help, give the --help text; a mistyped option
// is suggested only an option that the program's --help lists (the editor takes no --seed).
TEST(Options, ShortHelpAndSuggestionsFollowTheProgramsHelp) {
    std::string dir = MakeTempDir("short-help");
    for (const char* program : {MOBEDIT_PATH, TUMBLEMOB_PATH}) {
        SCOPED_TRACE(program);
        ProgramRun help = RunProgram(program, {"--help"}, dir);
        ASSERT_EQ(help.exitCode, 0);
        for (const char* asked : {"-h", "-help"}) {
            SCOPED_TRACE(asked);
            ProgramRun run = RunProgram(program, {"--headless", asked}, dir);
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.out, help.out);
            EXPECT_EQ(run.err, "");
        }
    }
    struct Case {
        const char* program;
        const char* typed;
        const char* err;
    };
    const Case cases[] = {
        {MOBEDIT_PATH, "--sede", "mobedit: warning: --sede is not an option; ignored\n"},
        {TUMBLEMOB_PATH, "--sede",
         "tumblemob: warning: --sede is not an option (did you mean --seed?); ignored\n"},
        {MOBEDIT_PATH, "--sped", "mobedit: warning: --sped is not an option; ignored\n"},
        {MOBEDIT_PATH, "--sacle",
         "mobedit: warning: --sacle is not an option (did you mean --scale?); ignored\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ProgramRun run = RunProgram(c.program, {c.typed, "3", "--headless"}, dir);
        EXPECT_EQ(run.exitCode, 1);
        std::string name = std::filesystem::path(c.program).filename().string();
        EXPECT_EQ(run.err, c.err + name + ": --headless needs --script FILE\n");
    }
}

// The editor's manual page shows a key script that paints: run as it stands, it saves a face
// with a pixel that is not the transparent colour 0.
TEST(ManualPage, TheEditorsExamplePaintsAVisiblePixel) {
    std::string page = ReadText(std::string(SOURCE_DIR) + "/dist/man/mobedit.6");
    size_t start = page.find("printf \\(aq");
    ASSERT_NE(start, std::string::npos);
    start += std::string("printf \\(aq").size();
    size_t end = page.find("\\(aq", start);
    ASSERT_NE(end, std::string::npos);
    std::string keys;
    for (size_t at = start; at < end; ++at) {
        if (page.compare(at, 3, "\\en") == 0) {
            keys += '\n';
            at += 2;
        } else {
            keys += page[at];
        }
    }
    std::string dir = MakeTempDir("manual-example");
    WriteTextFile(dir + "/dot.keys", keys);
    ProgramRun run = RunProgram(MOBEDIT_PATH, {"--headless", "--script", "dot.keys"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<uint8_t> face = ReadFileBytes(dir + "/dot.fac");
    ASSERT_EQ(face.size(), 2u + 80 * 80);
    EXPECT_NE(face[2], 0) << "the example paints in the transparent colour";
}

// On a terminal the switch back to text mode gives a line break where DOS cleared the screen;
// the sign-off's four lines keep their colours: light cyan, light blue twice, white.
TEST(SignOff, OnATerminalItFollowsWhatWasThereInItsColours) {
    std::string dir = ExamplesCopy();
    WriteTextFile(dir + "/keys.txt", "wait 3\ntype q\n");
    int exitCode = -1;
    std::string out = RunOnTerminal(
        TUMBLEMOB_PATH, {"--headless", "--script", "keys.txt", "--seed", "1"}, dir, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(out, "\x1b[0m\r\n"
                   "\x1b[0;96;40mTUMBLEMOB - a mob of compiled faces tumbling over the dots\r\n"
                   "\x1b[0;94;40mFaces painted in MOBEDIT, each turned into a straight run of "
                   "byte stores\r\n"
                   "VGA mode 13h, 320 x 200 in 256 colours, carried over from MS-DOS\r\n"
                   "\x1b[0;97;40mThanks for watching!\r\n"
                   "\x1b[0m");

    // The editor's Esc goes back to text mode the same way.
    WriteTextFile(dir + "/keys.txt", "key Esc\n");
    out = RunOnTerminal(MOBEDIT_PATH, {"--headless", "--script", "keys.txt"}, dir, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(out, "\x1b[0m\r\n");
}

} // namespace
