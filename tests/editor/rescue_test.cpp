// The rescue of unsaved work through the real mobedit: Ctrl-Break writes every slot changed
// since it was last saved or loaded as a face file in the current folder, under a name that
// replaces nothing, and says so on standard error; Esc writes nothing.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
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

// A key script that runs out before its Esc, or whose screenshot cannot be written, ends the
// editor without the user's choice: the changed slots are rescued before the exit code 1.
TEST(Rescue, AScriptThatRunsOutOrFailsWritesTheChangedSlots) {
    struct Case {
        const char* what;
        std::string end;
        std::string err;
    };
    const Case cases[] = {
        {"used up", "", "script ended\n"},
        {"a screenshot that cannot be written", "screenshot nowhere/shot.png\n",
         "cannot write nowhere/shot.png\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::string dir = MakeTempDir("rescue-script-end");
        ProgramRun run = RunEditor(dir, std::string(kPaintTwoCells) + test.end);
        EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
        EXPECT_EQ(ReadFileBytes(dir + "/mobedit-slot0.rescued.fac"), Face({{0, 0, 2}, {1, 0, 2}}));
        // The script's own line first (for a failed line, with the script's name and line).
        std::string written = "mobedit: unsaved work written to mobedit-slot0.rescued.fac\n";
        ASSERT_GE(run.err.size(), written.size()) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - written.size()), written) << run.err;
        EXPECT_NE(run.err.find(test.err), std::string::npos) << run.err;
    }
}

// A folder of a file system of its own that takes no files: a tmpfs with the folders given,
// mounted read-only. Unmounted (lazily) by the destructor.
struct ReadOnlyFolders {
    std::string root;
    bool mounted = false;
    explicit ReadOnlyFolders(const std::vector<std::string>& folders) {
        root = MakeTempDir("rescue-readonly");
        if (mount("tmpfs", root.c_str(), "tmpfs", 0, "size=64k") != 0) return;
        for (const std::string& folder : folders) mkdir((root + "/" + folder).c_str(), 0755);
        mounted = mount("tmpfs", root.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0;
    }
    ~ReadOnlyFolders() { umount2(root.c_str(), MNT_DETACH); }
};

// The environment variable set for the programs this test starts, and put back after it.
struct SetEnvironment {
    std::string name;
    std::string old;
    bool had;
    SetEnvironment(const char* variable, const std::string& value) : name(variable) {
        const char* was = getenv(variable);
        had = was != nullptr;
        if (had) old = was;
        setenv(variable, value.c_str(), 1);
    }
    ~SetEnvironment() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

// A key script in a folder any user may read, for runs whose environment or user the test
// changes; returns its path.
std::string ReadableScript(const std::string& script) {
    std::string dir = MakeTempDir("rescue-script");
    chmod(dir.c_str(), 0755);
    WriteTextFile(dir + "/keys.txt", script);
    chmod((dir + "/keys.txt").c_str(), 0644);
    return dir + "/keys.txt";
}

// mobedit headless on that script, as nobody (uid 65534) or as the test's own user. Nobody runs
// a copy beside the script: the build may lie below a folder that user cannot enter (a clone in
// /root).
ProgramRun RunEditorAs(const std::string& workDir, const std::string& scriptPath, bool nobody) {
    std::vector<std::string> args = {"--headless", "--seed", "1", "--script", scriptPath};
    if (!nobody) return RunProgram(MOBEDIT_PATH, args, workDir);
    std::string copy = scriptPath.substr(0, scriptPath.rfind('/')) + "/mobedit";
    std::filesystem::copy_file(MOBEDIT_PATH, copy,
                               std::filesystem::copy_options::overwrite_existing);
    chmod(copy.c_str(), 0755);
    // The command as the build starts its own programs (behind its emulator in a cross build),
    // with the copy in the program's place.
    std::vector<std::string> command = ProgramCommand(MOBEDIT_PATH, args);
    for (std::string& word : command)
        if (word == MOBEDIT_PATH) word = copy;
    command.insert(command.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups"});
    return RunProgram("/usr/bin/setpriv", command, workDir);
}

// A current folder that takes no file (a read-only file system) does not lose the work: it goes
// to the data folder's faces/rescued (made for it), else into the home folder, else into the
// temporary folder; standard error names the file and the folder, and the program still ends as
// after Ctrl-Break. Where none takes it, standard error says so.
TEST(Rescue, AFolderThatTakesNoFilesSendsTheWorkElsewhere) {
    ReadOnlyFolders readOnly({"work", "data", "home", "tmp"});
    ASSERT_TRUE(readOnly.mounted) << "cannot mount a read-only tmpfs: " << strerror(errno);
    std::string writable = MakeTempDir("rescue-elsewhere");
    const std::string ro = readOnly.root;
    struct Case {
        const char* what;
        std::string data, home, tmp; // $XDG_DATA_HOME, $HOME, $TMPDIR
        std::string written;         // where the face goes, "" for nowhere
    };
    const Case cases[] = {
        {"the data folder", writable + "/data", ro + "/home", ro + "/tmp",
         writable + "/data/faces/rescued/mobedit-slot0.rescued.fac"},
        {"the home folder's data folder, without XDG_DATA_HOME", "", writable + "/home",
         ro + "/tmp", writable + "/home/.local/share/faces/rescued/mobedit-slot0.rescued.fac"},
        {"the home folder", ro + "/data", writable + "/home2", ro + "/tmp",
         writable + "/home2/mobedit-slot0.rescued.fac"},
        {"the temporary folder", ro + "/data", ro + "/home", writable,
         writable + "/mobedit-slot0.rescued.fac"},
        {"nowhere", ro + "/data", ro + "/home", ro + "/tmp", ""},
    };
    mkdir((writable + "/home2").c_str(), 0755);
    std::string script = ReadableScript(std::string(kPaintTwoCells) + "break\n");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        SetEnvironment data("XDG_DATA_HOME", test.data);
        SetEnvironment home("HOME", test.home);
        SetEnvironment tmp("TMPDIR", test.tmp);
        ProgramRun run = RunEditorAs(ro + "/work", script, false);
        // Work that could be written nowhere ends the editor with a code of its own.
        EXPECT_EQ(run.exitCode, test.written.empty() ? 254 : 255) << run.out << run.err;
        if (test.written.empty()) {
            EXPECT_EQ(run.err, "mobedit: unsaved work could not be written to "
                               "mobedit-slot0.rescued.fac (error 005), nor into " +
                                   ro + "/data/faces/rescued (Read-only file system), " + ro +
                                   "/home (Read-only file system) or " + ro +
                                   "/tmp (Read-only file system)\n");
            continue;
        }
        EXPECT_EQ(ReadFileBytes(test.written), Face({{0, 0, 2}, {1, 0, 2}}));
        EXPECT_EQ(run.err, "mobedit: the current folder cannot take mobedit-slot0.rescued.fac "
                           "(error 005); unsaved work written to " +
                               test.written + "\n");
    }
}

// The same for a user who may not write the folder the editor runs in (the installed examples,
// say): run as nobody when the test runs as root, the rescue lands in that user's data folder.
TEST(Rescue, AnUnprivilegedUserInAFolderItCannotWriteGetsTheRescueInItsDataFolder) {
    std::string work = MakeTempDir("rescue-unwritable");
    std::string data = MakeTempDir("rescue-user-data");
    ASSERT_EQ(chmod(work.c_str(), 0555), 0);
    ASSERT_EQ(chmod(data.c_str(), 0777), 0);
    SetEnvironment dataHome("XDG_DATA_HOME", data);
    std::string script = ReadableScript(std::string(kPaintTwoCells) + "break\n");
    ProgramRun run = RunEditorAs(work, script, getuid() == 0);
    EXPECT_EQ(run.exitCode, 255) << run.out << run.err;
    std::string rescued = data + "/faces/rescued/mobedit-slot0.rescued.fac";
    EXPECT_EQ(ReadFileBytes(rescued), Face({{0, 0, 2}, {1, 0, 2}}));
    EXPECT_EQ(run.err, "mobedit: the current folder cannot take mobedit-slot0.rescued.fac (error "
                       "005); unsaved work written to " +
                           rescued + "\n");
    EXPECT_TRUE(Listing(work).empty());
    struct stat info;
    ASSERT_EQ(stat(rescued.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, getuid() == 0 ? 65534u : getuid());
}

} // namespace
