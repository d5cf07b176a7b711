// Every writer on every kind of target: the editor's Save, facetool's output, and the key
// script's screenshot and screen dump. Each row checks the result (the exit code; for Save,
// which carries on, the error number it shows), the bytes of the target and of every other
// name in its folder, and that nothing else was left there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/safe_write/write_targets.h"
#include "tests/support/run_program.h"

namespace {

// Whether the writers run as on a file system without unnamed temporaries (named ones then).
bool Named;

ProgramRun Run(const std::string& exe, std::vector<std::string> args, const std::string& dir) {
    if (!Named) return RunProgram(exe, args, dir);
    args.insert(args.begin(), {"tmpfile", exe});
    return RunProgram(REFUSE_CALLS_PATH, args, dir);
}

// A writer: runs the program in the target's folder to write leaf there; its exit code.
struct Writer {
    const char* name;
    int (*run)(const std::string& dir, const std::string& leaf);
    // The exit code of a failure on each failing kind.
    int deviceFull, folder, diskFull, noInodes, readOnly;
};

std::string Inputs() {
    static std::string dir;
    if (dir.empty()) {
        dir = MakeTempDir("writer-inputs");
        std::vector<uint8_t> face{6, 4};
        for (int i = 0; i < 24; ++i) face.push_back(uint8_t(10 + i * 9));
        WriteFileBytes(dir + "/in.fac", face);
        std::vector<uint8_t> palette(768);
        for (int i = 0; i < 768; ++i) palette[i] = uint8_t(i * 7 % 64);
        WriteFileBytes(dir + "/x.col", palette);
    }
    return dir;
}

// The editor carries on after a failed Save, with "Save failed: error NNN, ..." on its prompt
// area: NNN is the writer's result, 0 when the area is clear.
int SaveFace(const std::string& dir, const std::string& leaf) {
    std::string scripts = MakeTempDir("writer-script");
    WriteTextFile(scripts + "/keys.txt",
                  "type L\ntype " + Inputs() + "/in.fac\nkey Enter\ntype S\ntype " + leaf +
                      "\nkey Enter\ndump " + scripts + "/after.dump\nkey Esc\n");
    ProgramRun run = Run(MOBEDIT_PATH, {"--headless", "--script", scripts + "/keys.txt"}, dir);
    ScreenDump after;
    if (run.exitCode != 0 || !ReadScreenDump(scripts + "/after.dump", &after)) return -1;
    std::string prompt = PromptText(after, 24);
    if (prompt == std::string(40, ' ')) return 0;
    if (prompt.rfind("Save failed: error ", 0) != 0) return -2;
    return std::atoi(prompt.c_str() + 19);
}

int ExportFace(const std::string& dir, const std::string& leaf) {
    return Run(FACETOOL_PATH,
               {"export", Inputs() + "/in.fac", "--palette", Inputs() + "/x.col", "-o", leaf,
                "--force", "--scale", "3"},
               dir)
        .exitCode;
}

int ScriptLine(const std::string& dir, const std::string& line) {
    std::string script = MakeTempDir("writer-script") + "/keys.txt";
    WriteTextFile(script, "type z\n" + line + "\nkey Esc\n");
    return Run(PLATFORM_DEMO_PATH, {"--headless", "--script", script}, dir).exitCode;
}

int Screenshot(const std::string& dir, const std::string& leaf) {
    return ScriptLine(dir, "screenshot " + leaf);
}

int Dump(const std::string& dir, const std::string& leaf) {
    return ScriptLine(dir, "dump " + leaf);
}

const Writer kWriters[] = {
    {"Save", SaveFace, 101, 5, 101, 101, 5},
    {"facetool export", ExportFace, 1, 1, 1, 1, 1},
    {"script screenshot", Screenshot, 1, 1, 1, 1, 1},
    {"script dump", Dump, 1, 1, 1, 1, 1},
};

int FailureCode(const Writer& writer, Target kind) {
    switch (kind) {
    case Target::FullDevice:
        return writer.deviceFull;
    case Target::Folder:
        return writer.folder;
    case Target::FullDisk:
        return writer.diskFull;
    case Target::NoInodes:
        return writer.noInodes;
    case Target::ReadOnlyFolder:
        return writer.readOnly;
    default:
        return 0;
    }
}

} // namespace

TEST(Writers, EveryWriterOnEveryKindOfTarget) {
    for (bool named : {false, true})
        for (const Writer& writer : kWriters) {
            Named = named;
            // What the writer writes, from a run onto a name that nothing holds.
            std::string clean = MakeTempDir("writer-clean");
            ASSERT_EQ(writer.run(clean, "out"), 0) << writer.name;
            std::vector<uint8_t> fresh = ReadFileBytes(clean + "/out");
            ASSERT_FALSE(fresh.empty());
            for (const TargetRow& row : kTargetRows) {
                SCOPED_TRACE(std::string(writer.name) + " on " + row.what +
                             (named ? ", named temporaries" : ""));
                TargetFolder folder = MakeTarget(row.kind, "out");
                Snapshot before = TakeSnapshot(folder.dir);
                int code = writer.run(folder.dir, "out");
                std::string read = FinishReader(&folder);
                EXPECT_EQ(code, row.written ? 0 : FailureCode(writer, row.kind));
                Snapshot expected =
                    row.written ? Expected(row.kind, folder, before, fresh) : before;
                EXPECT_EQ(TakeSnapshot(folder.dir), expected);
                if (row.kind == Target::Fifo) {
                    EXPECT_EQ(read, std::string(fresh.begin(), fresh.end()));
                }
                Unmount(&folder);
            }
        }
}

// Sixteen facetool runs writing one output at once, each at its own scale: the file is always
// exactly one run's output, every run succeeds, and nothing else is left in the folder.
TEST(Writers, ConcurrentFacetoolRunsGiveOneWholeOutput) {
    std::vector<std::vector<uint8_t>> outputs;
    for (int scale = 1; scale <= 16; ++scale) {
        std::string clean = MakeTempDir("concurrent-clean");
        ASSERT_EQ(RunProgram(FACETOOL_PATH,
                             {"export", Inputs() + "/in.fac", "--palette", Inputs() + "/x.col",
                              "-o", "same.png", "--scale", std::to_string(scale)},
                             clean)
                      .exitCode,
                  0);
        outputs.push_back(ReadFileBytes(clean + "/same.png"));
    }
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string dir = MakeTempDir("concurrent");
        std::vector<pid_t> runs;
        for (int scale = 1; scale <= 16; ++scale)
            runs.push_back(
                StartProgram(FACETOOL_PATH,
                             {"export", Inputs() + "/in.fac", "--palette", Inputs() + "/x.col",
                              "-o", "same.png", "--force", "--scale", std::to_string(scale)},
                             dir, dir + ".out" + std::to_string(scale)));
        for (pid_t run : runs) EXPECT_EQ(WaitForExit(run), 0);
        std::vector<uint8_t> result = ReadFileBytes(dir + "/same.png");
        bool one = false;
        for (const std::vector<uint8_t>& output : outputs) one = one || result == output;
        EXPECT_TRUE(one) << result.size() << " bytes";
        EXPECT_EQ(TakeSnapshot(dir).size(), 1u);
    }
}

// Standard output is an output too: text that a full device does not take is a failure.
TEST(Writers, FacetoolFailsWhenStandardOutputIsFull) {
    std::string dir = MakeTempDir("stdout-full");
    std::string full = dir + "/full";
    ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    WriteTextFile(dir + "/faces.dat", "in.fac\r\n");
    std::filesystem::copy(Inputs() + "/in.fac", dir + "/in.fac");
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {{"--help"}, 1},
        {{"--version"}, 1},
        {{"check", "faces.dat"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        EXPECT_EQ(WaitForExit(StartProgram(FACETOOL_PATH, c.args, dir, full)), c.code);
    }
    // Its message goes to standard error, which here is the full device too; with a pipe for
    // standard error the message is seen.
    ProgramRun run = RunProgram("/bin/sh", {"-c", "exec \"$0\" --help > full", FACETOOL_PATH}, dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("standard output could not be written whole"), std::string::npos)
        << run.err;
}
