// facetool's command line: help, usage errors, and outputs never overwritten without --force.
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "platform/version.h"
#include "tests/facetool/tool_fixture.h"

namespace {

using CommandLineTest = ToolTest;

// Help must go to standard output with exit code 0 and nothing on standard error, so it can be
// piped and does not count as a failure.
TEST_F(CommandLineTest, HelpShowsAnExampleForEveryCommand) {
    for (const char* help : {"--help", "-h"}) {
        ProgramRun run = Tool({help});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        // The space that ends each string makes the command's name match as a whole word, so a
        // longer name that merely starts the same would not pass.
        for (const char* example :
             {"Example: facetool palette ", "Example: facetool export ",
              "Example: facetool import ", "Example: facetool sheet ", "Example: facetool check ",
              "Example: facetool list ", "Example: facetool icon "})
            EXPECT_NE(run.out.find(example), std::string::npos) << example;
    }
    // The check command has no input file here, which on its own is a usage error (see the next
    // test but one); asking for help has to win over that complaint.
    ProgramRun run = Tool({"check", "--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("Usage: facetool"), std::string::npos);
}

// The exit codes --help gives are the manual page's (but 141, a shell's for a closed pipe).
TEST_F(CommandLineTest, HelpGivesTheManualPagesExitCodes) {
    auto numbers = [](const std::string& text) {
        std::set<int> found;
        static const std::regex number("\\b\\d+\\b");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
             it != std::sregex_iterator(); ++it)
            found.insert(std::stoi(it->str()));
        return found;
    };
    std::string help = Tool({"--help"}).out;
    size_t at = help.find("Exit codes:");
    ASSERT_NE(at, std::string::npos);
    std::set<int> helpCodes = numbers(help.substr(at));

    std::vector<uint8_t> bytes = ReadFileBytes(std::string(SOURCE_DIR) + "/dist/man/facetool.1");
    std::string page(bytes.begin(), bytes.end());
    size_t start = page.find(".SH EXIT STATUS\n");
    std::istringstream lines(page.substr(start, page.find("\n.SH ", start + 1) - start));
    std::set<int> manualCodes;
    bool tag = false;
    for (std::string line; std::getline(lines, line); tag = line == ".TP")
        if (tag)
            for (int code : numbers(line)) manualCodes.insert(code);
    manualCodes.erase(141);
    EXPECT_EQ(helpCodes, manualCodes);
}

// The release number comes from the build (project VERSION), as the programs' does.
TEST_F(CommandLineTest, VersionIsTheProjectsRelease) {
    ProgramRun run = Tool({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // The whole output is compared, so a second line or a missing line end fails as well as a
    // wrong number.
    EXPECT_EQ(run.out, std::string("facetool ") + kVersion + "\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(CommandLineTest, WrongCommandLinesAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{}, "no command given"},
        {{"paint", "x"}, "unknown command paint"},
        {{"check"}, "no input file given"},
        {{"check", "a", "b"}, "one input file only; also given: b"},
        {{"palette", "x.col"}, "no output file given (-o FILE)"},
        {{"palette", "x.col", "-o"}, "-o needs a value"},
        {{"export", "f.fac", "-o", "f.png"}, "this command needs --palette FILE"},
        {{"export", "f.fac", "--palette", "x.col", "-o", "f.png", "--scale", "0"},
         "--scale takes a number from 1 to 16, not 0"},
        {{"export", "f.fac", "--palette", "x.col", "-o", "f.png", "--scale", "2x"},
         "--scale takes a number from 1 to 16, not 2x"},
        {{"sheet", "l", "--palette", "x.col", "-o", "s.png", "--scale", "5"},
         "--scale takes a number from 1 to 4 in a sheet, not 5"},
        {{"icon", "f.fac", "--palette", "x.col", "-o", "i.png"}, "icon needs --size N"},
        {{"icon", "f.fac", "--palette", "x.col", "-o", "i.png", "--size", "8"},
         "--size takes a number from 16 to 512, not 8"},
        {{"list", "-o", "faces.dat"}, "no face file name given"},
        {{"list", "a.fac"}, "no output file given (-o FILE)"},
        {{"palette", "x.col", "-o", "y", "--to", "bmp"},
         "unknown palette format (col, gpl, pal, act, png or raw): bmp"},
        {{"check", "l", "--verbose"}, "unknown option --verbose"},
        {{"check", "l", "--pallete", "x.col"},
         "unknown option --pallete (did you mean --palette?)"},
        {{"import", "a.png", "--opaque-zer"},
         "unknown option --opaque-zer (did you mean --opaque-zero?)"},
        {{"export", "--sacle=2"}, "unknown option --sacle (did you mean --scale?)"},
        {{"exprot", "f.fac"}, "unknown command exprot (did you mean export?)"},
        {{"lists", "f.fac"}, "unknown command lists (did you mean list?)"},
        {{"palette", "x.col", "-o", "y", "--to", "gp"},
         "unknown palette format (col, gpl, pal, act, png or raw): gp (did you mean gpl?)"},
        {{"palette", "x.col", "--force=yes"}, "--force takes no value"},
        {{"export", "f.fac", "--scale=0"}, "--scale takes a number from 1 to 16, not 0"},
        {{"export", "f.fac", "--palette="}, "--palette needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ProgramRun run = Tool(c.args);
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_EQ(run.err, "facetool: " + c.message + "\nTry 'facetool --help'.\n");
    }
}

// Every command that writes leaves an existing file alone unless --force is given.
TEST_F(CommandLineTest, OutputsAreReplacedOnlyWithForce) {
    WriteFileBytes(Path("x.col"), SamplePalette());
    WriteFileBytes(Path("f.fac"), FaceBytes(2, 1, {1, 2}));
    WriteTextFile(Path("faces.dat"), "f.fac\r\n");
    // This export needs no --force because f.png does not exist yet. It has to succeed, since the
    // import command below reads the picture.
    ASSERT_EQ(Tool({"export", "f.fac", "--palette", "x.col", "-o", "f.png"}).exitCode, 0);
    // These bytes are kept to show at the end that no command changed its input picture.
    std::vector<uint8_t> png = ReadFileBytes(Path("f.png"));
    const std::vector<std::vector<std::string>> commands = {
        {"palette", "x.col", "-o", "out"},
        {"export", "f.fac", "--palette", "x.col", "-o", "out"},
        {"import", "f.png", "--palette", "x.col", "-o", "out"},
        {"sheet", "faces.dat", "--palette", "x.col", "-o", "out"},
    };
    // Each command is copied, not referenced, because the loop adds options to it and the table is
    // const.
    for (std::vector<std::string> args : commands) {
        SCOPED_TRACE(args[0]);
        // The name "out" has no extension that could tell the palette format, as x.gpl would, so
        // the format is given by option.
        if (args[0] == "palette") args.insert(args.end(), {"--to", "gpl"});
        // The file is written anew in each round, because the round before replaced it with its
        // own output.
        WriteTextFile(Path("out"), "keep me");
        ProgramRun run = Tool(args);
        // The code is 1, not 64: the command line is well formed, and it is the existing file that
        // stops the command.
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "facetool: out: already exists (use --force to replace it)\n");
        std::vector<uint8_t> kept = ReadFileBytes(Path("out"));
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep me");

        // The second run differs from the first in this option alone, so the change in outcome is
        // due to it.
        args.push_back("--force");
        run = Tool(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // "keep me" is 7 bytes long, so any other size shows that the old content is gone.
        EXPECT_NE(ReadFileBytes(Path("out")).size(), 7u);
        // Nothing is left behind next to the output.
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            (void)entry;
            ++files;
        }
        // The five are x.col, f.fac, faces.dat, f.png and out. A temporary file left by either run
        // would make six, and a file added to the set-up above must be counted here too.
        EXPECT_EQ(files, 5);
    }
    // The face written with --force is the face, read back.
    ASSERT_EQ(Tool({"import", "f.png", "--palette", "x.col", "-o", "f.fac", "--force"}).exitCode,
              0);
    // The face is its width, its height and then its pixels, four bytes here: 2, 1, 1, 2. Going
    // through the PNG and back must give exactly these.
    EXPECT_EQ(ReadFileBytes(Path("f.fac")), FaceBytes(2, 1, {1, 2}));
    EXPECT_EQ(ReadFileBytes(Path("f.png")), png);
}

// An option's value may follow an "=", as the programs' options take theirs.
TEST_F(CommandLineTest, OptionsTakeTheirValueAfterAnEqualsSign) {
    WriteFileBytes(Path("x.col"), SamplePalette());
    WriteFileBytes(Path("f.fac"), FaceBytes(2, 1, {1, 2}));
    ProgramRun run = Tool({"export", "f.fac", "--palette=x.col", "--output=f.png", "--scale=3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TestPng png;
    ASSERT_TRUE(ReadTestPng(Path("f.png"), &png));
    // The face is 2 pixels wide, and 2 x 3 = 6 shows that the value after "--scale=" was used.
    EXPECT_EQ(png.width, 6);
}

// A command that refuses says so first: its refusal is the first line, whatever it read
// before; what it would have warned about follows.
TEST_F(CommandLineTest, RefusalsComeBeforeWarnings) {
    // A palette of 2 colours (a note), a picture in colours that are not the palette's.
    WriteTextFile(Path("two.gpl"), "GIMP Palette\n0 0 0\n255 0 0\n");
    TestPng png;
    png.width = 2;
    png.height = 1;
    // The pixels are four bytes each, red, green, blue and alpha: two opaque colours, neither of
    // them the palette's black or red.
    png.pixels = {10, 200, 30, 255, 40, 50, 60, 255};
    WriteTestPng(Path("in.png"), png);
    WriteTextFile(Path("out.fac"), "keep me");
    ProgramRun run = Tool({"import", "in.png", "--palette", "two.gpl", "-o", "out.fac"});
    EXPECT_EQ(run.exitCode, 1);
    // An exact match: neither the note on the short palette nor a warning about inexact colours
    // may come with this refusal.
    EXPECT_EQ(run.err, "facetool: out.fac: already exists (use --force to replace it)\n");

    std::vector<uint8_t> cut = ReadFileBytes(Path("in.png"));
    // The last 12 bytes of a PNG are its end chunk, so cutting 20 also takes 8 bytes of what
    // stands before it.
    cut.resize(cut.size() - 20);
    WriteFileBytes(Path("cut.png"), cut);
    // The output is a new name, so the damaged picture is the reason for the refusal and not an
    // existing file.
    run = Tool({"import", "cut.png", "--palette", "two.gpl", "-o", "new.fac"});
    EXPECT_EQ(run.exitCode, 1);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // error opens the output.
    EXPECT_EQ(run.err.rfind("facetool: cut.png: is a damaged PNG", 0), 0u) << run.err;
    // The line break at the front of the searched text requires the note to begin a later line,
    // after the refusal.
    EXPECT_NE(run.err.find("\nfacetool: note: two.gpl: holds 2 colours"), std::string::npos)
        << run.err;
    EXPECT_FALSE(FileExists(Path("new.fac")));
}

TEST_F(CommandLineTest, AnOutputThatCannotBeWrittenIsAnError) {
    WriteFileBytes(Path("x.col"), SamplePalette());
    // The folder nodir is never made, so opening the output fails and the system's own reason ends
    // the message.
    ProgramRun run = Tool({"palette", "x.col", "-o", "nodir/y.gpl"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "facetool: nodir/y.gpl: cannot be written: No such file or directory\n");
    std::filesystem::create_directory(Path("folder.gpl"));
    // With --force the "already exists" refusal is out of the way, and a folder must still not be
    // replaced.
    run = Tool({"palette", "x.col", "-o", "folder.gpl", "--force"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "facetool: folder.gpl: is a folder, not a file\n");
}

// A name with a line feed or another control character is named on one line, in C escapes.
TEST_F(CommandLineTest, NamesWithControlCharactersStayOnTheirLine) {
    WriteFileBytes(Path("x.col"), SamplePalette());
    const std::pair<std::string, std::string> names[] = {
        {"two\nlines.gpl", "two\\nlines.gpl"},
        {"tab\tand\x1b.gpl", "tab\\tand\\x1b.gpl"},
        {"back\\slash.gpl", "back\\\\slash.gpl"},
    };
    for (const auto& [name, shown] : names) {
        SCOPED_TRACE(shown);
        WriteTextFile(Path(name), "keep me");
        ProgramRun run = Tool({"palette", "x.col", "-o", name});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "facetool: " + shown + ": already exists (use --force to replace it)\n");
    }
}

// Standard input, output or error closed: each is held on /dev/null from the start, so no file
// facetool opens takes its number (a list read as standard output, a report written into an
// output), and the results are those of a run with all three open.
// facetool with args through a shell that runs redirect first ("exec \"$0\" \"$@\" 1>&-"),
// behind the emulator in a cross build.
ProgramRun ToolBehind(const std::string& redirect, const std::vector<std::string>& args,
                      const std::string& dir) {
    std::vector<std::string> shell = {"-c", redirect};
    for (const std::string& word : ProgramCommand(FACETOOL_PATH, args)) shell.push_back(word);
    return RunProgram("/bin/sh", shell, dir);
}

TEST_F(CommandLineTest, AClosedStandardDescriptorChangesNothing) {
    WriteFileBytes(Path("x.col"), SamplePalette());
    WriteTextFile(Path("two.gpl"), "GIMP Palette\n0 0 0\n255 0 0\n");
    WriteFileBytes(Path("f.fac"), FaceBytes(2, 1, {1, 2}));
    WriteTextFile(Path("faces.dat"), "f.fac\r\n");
    ASSERT_EQ(Tool({"palette", "two.gpl", "-o", "open.col"}).exitCode, 0);
    for (int closed = 0; closed <= 2; ++closed) {
        SCOPED_TRACE(closed);
        std::string redirect = "exec \"$0\" \"$@\" " + std::to_string(closed) + ">&-";
        std::string out = "closed" + std::to_string(closed) + ".col";
        ProgramRun run = ToolBehind(redirect, {"palette", "two.gpl", "-o", out}, dir);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadFileBytes(Path(out)), ReadFileBytes(Path("open.col")));
        run = ToolBehind(redirect, {"check", "faces.dat"}, dir);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReadFileBytes(Path("faces.dat")),
                  (std::vector<uint8_t>{'f', '.', 'f', 'a', 'c', '\r', '\n'}));
    }
    // -o /dev/stdout with standard output closed writes where it is held, and says nothing.
    ProgramRun run = ToolBehind("exec \"$0\" \"$@\" >&-",
                                {"palette", "x.col", "--to", "gpl", "-o", "/dev/stdout"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

} // namespace
