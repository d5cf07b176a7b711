// Failure paths of tumblemob and mobedit, run as a user would: each row spoils a working folder
// (or limits the heap or the open files), runs the real program headless, and checks the report
// bytes on standard output, the exit code, and that nothing in the folder changed. The rows that
// the show's and the editor's own tests already drive this way are not repeated here.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Everything under a folder: each path with its kind, permission bits and bytes.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir)) {
        struct stat info;
        lstat(entry.path().c_str(), &info);
        std::string what = std::to_string(info.st_mode) + ":";
        if (entry.is_symlink()) {
            what += fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            std::vector<uint8_t> bytes = ReadFileBytes(entry.path().string());
            what.append(bytes.begin(), bytes.end());
        }
        entries[fs::relative(entry.path(), dir).string()] = what;
    }
    return entries;
}

std::string ShowFolder(const std::string& tag) {
    std::string dir = MakeTempDir(tag);
    for (const char* name :
         {"x.col", "faces.dat", "smiley.fac", "beard.fac", "alien.fac", "robot.fac", "grumpy.fac"})
        fs::copy(fs::path(EXAMPLES_DIR) / name, fs::path(dir) / name);
    return dir;
}

// The pixel bytes of the first face that the examples' list names.
uint32_t FirstFacePixels() {
    std::vector<uint8_t> list = ReadFileBytes(std::string(EXAMPLES_DIR) + "/faces.dat");
    std::string first;
    for (uint8_t c : list) {
        if (c == 13 || c == 10 || c == 26) break;
        first += char(c);
    }
    std::vector<uint8_t> face = ReadFileBytes(std::string(EXAMPLES_DIR) + "/" + first);
    return uint32_t(face[0]) * face[1];
}

constexpr uint32_t kBuffers = 2 * 64000;
constexpr uint32_t kFaceRecord = 16; // a FaceImage: two size bytes and the pixel pointer
constexpr uint32_t kPlane = 8645;

struct Row {
    const char* what;    // the place and cause, as a user would meet it
    const char* program; // TUMBLEMOB_PATH or MOBEDIT_PATH
    void (*spoil)(const std::string& dir);
    std::string keys;                 // the key script
    std::vector<std::string> options; // platform options after the script
    int openFiles;                    // a descriptor limit for the run, 0 for none
    int error;
    const char* module; // the high word of the code location
};

void Nothing(const std::string&) {}

// Puts a symbolic link to target in place of the file name in dir.
void Replace(const std::string& dir, const char* name, const char* target) {
    fs::remove(fs::path(dir) / name);
    fs::create_symlink(target, fs::path(dir) / name);
}

ProgramRun RunRow(const Row& row, const std::string& dir) {
    WriteTextFile(dir + "/../" + fs::path(dir).filename().string() + ".keys", row.keys);
    std::string script = dir + "/../" + fs::path(dir).filename().string() + ".keys";
    std::vector<std::string> args = {"--headless", "--seed", "1", "--script", script};
    args.insert(args.end(), row.options.begin(), row.options.end());
    if (row.openFiles == 0) return RunProgram(row.program, args, dir);
    // Descriptors inherited from the test runner would count against the limit: close them.
    std::string limited =
        "for fd in /proc/self/fd/*; do n=${fd##*/}; [ \"$n\" -gt 2 ] && eval \"exec $n>&-\"; "
        "done 2>/dev/null; ulimit -n " +
        std::to_string(row.openFiles) + " && exec \"$0\" \"$@\"";
    std::vector<std::string> shell = {"-c", limited};
    std::vector<std::string> command = ProgramCommand(row.program, args);
    shell.insert(shell.end(), command.begin(), command.end());
    return RunProgram("/bin/bash", shell, dir);
}

// Checks one row; returns the code location of its report.
std::string CheckRow(const Row& row, const std::string& dir) {
    SCOPED_TRACE(row.what);
    std::map<std::string, std::string> before = Snapshot(dir);
    ProgramRun run = RunRow(row, dir);
    char number[4];
    snprintf(number, sizeof number, "%03d", row.error);
    std::regex report(std::string("Runtime error ") + number + " at " + row.module +
                      ":[0-9A-F]{4}\\.\r\n");
    EXPECT_TRUE(std::regex_match(run.out, report)) << "standard output: " << run.out;
    EXPECT_EQ(run.exitCode, row.error) << run.err;
    EXPECT_EQ(Snapshot(dir), before) << "the folder changed";
    return run.out.size() > 24 ? run.out.substr(run.out.size() - 12, 9) : run.out;
}

// The show: its palette, its face list and the faces it names, and every place that takes
// heap before the faces are compiled.
TEST(FailureTable, Tumblemob) {
    const uint32_t pixels = FirstFacePixels();
    const std::string quit = "type q\n";
    const Row rows[] = {
        {"first start-up buffer: no heap (text mode still)",
         TUMBLEMOB_PATH,
         Nothing,
         quit,
         {"--heap-limit", "63999"},
         0,
         203,
         "0010"},
        {"a FaceImage: no heap",
         TUMBLEMOB_PATH,
         Nothing,
         quit,
         {"--heap-limit", std::to_string(kBuffers + kFaceRecord - 1)},
         0,
         203,
         "0011"},
        {"a pixel block: no heap",
         TUMBLEMOB_PATH,
         Nothing,
         quit,
         {"--heap-limit", std::to_string(kBuffers + kFaceRecord + pixels - 1)},
         0,
         203,
         "0011"},
        {"x.col cannot be opened: a folder of that name",
         TUMBLEMOB_PATH,
         [](const std::string& d) {
             fs::remove(d + "/x.col");
             fs::create_directory(d + "/x.col");
         },
         quit,
         {},
         0,
         5,
         "0020"},
        {"faces.dat cannot be opened: a folder of that name",
         TUMBLEMOB_PATH,
         [](const std::string& d) {
             fs::remove(d + "/faces.dat");
             fs::create_directory(d + "/faces.dat");
         },
         quit,
         {},
         0,
         5,
         "0011"},
        {"a face file in a folder that does not exist",
         TUMBLEMOB_PATH,
         [](const std::string& d) { WriteTextFile(d + "/faces.dat", "nowhere/smiley.fac\r\n"); },
         quit,
         {},
         0,
         3,
         "0011"},
        {"a face file marked read-only (write bits clear)",
         TUMBLEMOB_PATH,
         [](const std::string& d) { chmod((d + "/beard.fac").c_str(), 0444); },
         quit,
         {},
         0,
         5,
         "0011"},
        {"a face file that is a folder",
         TUMBLEMOB_PATH,
         [](const std::string& d) {
             fs::create_directory(d + "/folder.fac");
             WriteTextFile(d + "/faces.dat", "smiley.fac\r\nfolder.fac\r\n");
         },
         quit,
         {},
         0,
         5,
         "0011"},
        {"a face file while the list is open and no descriptor is left",
         TUMBLEMOB_PATH,
         Nothing,
         quit,
         {},
         4,
         4,
         "0011"},
        {"a face file that ends before its width",
         TUMBLEMOB_PATH,
         [](const std::string& d) { WriteFileBytes(d + "/alien.fac", {}); },
         quit,
         {},
         0,
         100,
         "0011"},
        {"a face file that ends after its sizes",
         TUMBLEMOB_PATH,
         [](const std::string& d) {
             WriteFileBytes(d + "/alien.fac", {4, 4});
         },
         quit,
         {},
         0,
         100,
         "0011"},
        // Reading this process's memory from address 0 fails with an I/O error, which the file
        // layer reports as the critical error 162 (general failure).
        {"x.col: reading fails",
         TUMBLEMOB_PATH,
         [](const std::string& d) { Replace(d, "x.col", "/proc/self/mem"); },
         quit,
         {},
         0,
         162,
         "0020"},
        {"faces.dat: reading fails",
         TUMBLEMOB_PATH,
         [](const std::string& d) { Replace(d, "faces.dat", "/proc/self/mem"); },
         quit,
         {},
         0,
         162,
         "0011"},
        {"a face file: reading fails",
         TUMBLEMOB_PATH,
         [](const std::string& d) { Replace(d, "beard.fac", "/proc/self/mem"); },
         quit,
         {},
         0,
         162,
         "0011"},
    };
    std::map<std::string, std::string> where;
    for (const Row& row : rows) {
        std::string dir = ShowFolder("fail-show");
        row.spoil(dir);
        where[row.what] = CheckRow(row, dir);
    }
    // Each place that takes heap names its own call site.
    EXPECT_NE(where["a FaceImage: no heap"], where["a pixel block: no heap"]);
}

// The editor: the heap at start-up, the only failures that still end it (its file and size
// commands carry on after theirs, as the editor's own tests show).
TEST(FailureTable, Mobedit) {
    const std::string esc = "key Esc\n";
    const Row rows[] = {
        {"first start-up buffer: no heap (text mode still)",
         MOBEDIT_PATH,
         Nothing,
         esc,
         {"--heap-limit", "63999"},
         0,
         203,
         "0010"},
        {"second start-up buffer: no heap (text mode still)",
         MOBEDIT_PATH,
         Nothing,
         esc,
         {"--heap-limit", std::to_string(kBuffers - 1)},
         0,
         203,
         "0010"},
        {"the first slot plane: no heap",
         MOBEDIT_PATH,
         Nothing,
         esc,
         {"--heap-limit", std::to_string(kBuffers + kPlane - 1)},
         0,
         203,
         "[0-9A-F]{4}"},
        {"the last slot plane: no heap",
         MOBEDIT_PATH,
         Nothing,
         esc,
         {"--heap-limit", std::to_string(kBuffers + 10 * kPlane - 1)},
         0,
         203,
         "[0-9A-F]{4}"},
    };
    std::map<std::string, std::string> where;
    for (const Row& row : rows) {
        std::string dir = MakeTempDir("fail-editor");
        row.spoil(dir);
        where[row.what] = CheckRow(row, dir);
    }
    // Each place that takes heap names its own call site.
    const std::string first = where["first start-up buffer: no heap (text mode still)"];
    EXPECT_NE(first, where["second start-up buffer: no heap (text mode still)"]);
    EXPECT_NE(first, where["the first slot plane: no heap"]);
    EXPECT_EQ(where["the first slot plane: no heap"], where["the last slot plane: no heap"]);
}

} // namespace
