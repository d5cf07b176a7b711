// Every writer on every kind of target: the editor's Save, facetool's output, and the key
// script's screenshot and screen dump. Each row checks the exit code, the bytes of the target
// and of every other name in its folder, and that nothing else was left there.
#include <gtest/gtest.h>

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
    args.insert(args.begin(), exe);
    return RunProgram(NO_TMPFILE_PATH, args, dir);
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

int SaveFace(const std::string& dir, const std::string& leaf) {
    std::string script = MakeTempDir("writer-script") + "/keys.txt";
    WriteTextFile(script, "type L\ntype " + Inputs() + "/in.fac\nkey Enter\ntype S\ntype " + leaf +
                              "\nkey Enter\nkey Esc\n");
    return Run(MOBEDIT_PATH, {"--headless", "--script", script}, dir).exitCode;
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
