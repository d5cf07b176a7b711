// The rescue of unsaved work through the real mobedit: Ctrl-Break writes every slot changed
// since it was last saved or loaded as a face file in the current folder, under a name that
// replaces nothing, and says so on standard error; Esc writes nothing.
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "tests/editor/editor_run.h"

namespace {

std::string Command(const char* key, const std::string& name) {
    return "type " + std::string(key) + "\ntype " + name + "\nkey Enter\n";
}

// An empty 80 x 80 face with the pixels given as (column, row, colour).
std::vector<uint8_t> Face(std::initializer_list<std::array<int, 3>> pixels) {
    std::vector<uint8_t> face(6402, 0);
    face[0] = face[1] = 80;
    for (const auto& [c, r, colour] : pixels) face[2 + r * 80 + c] = uint8_t(colour);
    return face;
}

// Pen colour 2 (two steps down the swatches), then paint cell (0, 0) and cell (1, 0).
const char* kPaintTwoCells = "caps on\nkey Down\nkey Down\ncaps off\nkey Space\nkey Right\nkey "
                             "Space\nkey Left\n";

TEST(Rescue, CtrlBreakWritesTheChangedSlotsUnderNewNames) {
    std::string dir = MakeTempDir("rescue");
    // A file of slot 0's rescue name is there already: it is not replaced.
    WriteFileBytes(dir + "/mobedit-slot0.rescued.fac", {1, 1, 9});
    std::string script = kPaintTwoCells;
    // Slot 1: painted and saved. Slot 2: painted, then undone. Slot 3: painted after a save.
    // Slot 4: loaded, not changed. Slot 5: its width changed.
    script +=
        "type +\ncaps on\nkey Down\nkey Down\ncaps off\nkey Space\n" + Command("S", "one.fac");
    script += "type +\ncaps on\nkey Down\ncaps off\nkey Space\nkey Ctrl+Z\n";
    script += "type +\n" + Command("S", "three.fac") +
              "caps on\nkey Down\nkey Down\nkey Down\ncaps off\nkey Space\n";
    script += "type +\n" + Command("L", "one.fac");
    script += "type +\ntype X\ntype 3\nkey Enter\nbreak\n";
    ProgramRun run = RunEditor(dir, script);
    EXPECT_EQ(run.exitCode, 255) << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot0.rescued.fac"), (std::vector<uint8_t>{1, 1, 9}));
    EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot0.rescued-2.fac"), Face({{0, 0, 2}, {1, 0, 2}}));
    EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot3.rescued.fac"), Face({{0, 0, 3}}));
    std::vector<uint8_t> narrow{3, 80};
    narrow.resize(2 + 3 * 80, 0);
    EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot5.rescued.fac"), narrow);
    EXPECT_EQ(Listing(dir),
              (std::vector<std::string>{"mobedit-slot0.rescued-2.fac", "mobedit-slot0.rescued.fac",
                                        "mobedit-slot3.rescued.fac", "mobedit-slot5.rescued.fac",
                                        "one.fac", "three.fac"}));
    EXPECT_EQ(run.err, "mobedit: unsaved work written to mobedit-slot0.rescued-2.fac\n"
                       "mobedit: unsaved work written to mobedit-slot3.rescued.fac\n"
                       "mobedit: unsaved work written to mobedit-slot5.rescued.fac\n");
}

TEST(Rescue, NothingIsWrittenOnEscOrForUnchangedSlots) {
    struct Case {
        const char* what;
        std::string script;
        int exitCode;
    };
    const Case cases[] = {
        {"Esc after painting", std::string(kPaintTwoCells) + "key Esc\n", 0},
        {"break with nothing changed", "key Right\ntype +\nkey Space\nbreak\n", 255},
        {"break after a mistyped number", "type X\ntype 12abc\nkey Enter\nbreak\n", 255},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::string dir = MakeTempDir("rescue-none");
        ProgramRun run = RunEditor(dir, test.script);
        EXPECT_EQ(run.exitCode, test.exitCode) << run.out << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(Listing(dir).empty());
    }
}

// The rescue cannot write into a folder that takes no files (a read-only file system): standard
// error says so, and the program still ends as after Ctrl-Break.
TEST(Rescue, AFolderThatTakesNoFilesIsReported) {
    std::string dir = MakeTempDir("rescue-readonly");
    ASSERT_EQ(mount("tmpfs", dir.c_str(), "tmpfs", MS_RDONLY, "size=8k"), 0)
        << "cannot mount a read-only tmpfs: " << strerror(errno);
    ProgramRun run = RunEditor(dir, std::string(kPaintTwoCells) + "break\n");
    umount2(dir.c_str(), MNT_DETACH);
    EXPECT_EQ(run.exitCode, 255) << run.out << run.err;
    EXPECT_EQ(run.err, "mobedit: unsaved work could not be written to "
                       "mobedit-slot0.rescued.fac (error 005)\n");
}

} // namespace
