// The exit codes as the user reads of them: each manual page's EXIT STATUS lists exactly the
// codes the README's table gives that program, and the reports they quote as examples are the
// ones the programs write.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

std::set<int> Numbers(const std::string& text) {
    std::set<int> numbers;
    static const std::regex number("\\d+");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
         it != std::sregex_iterator(); ++it)
        numbers.insert(std::stoi(it->str()));
    return numbers;
}

// The codes of a manual page's EXIT STATUS: the bold tag line after each .TP.
std::set<int> ManualCodes(const std::string& page, std::string* section) {
    std::string text = ReadText(std::string(SOURCE_DIR) + "/dist/man/" + page);
    size_t start = text.find(".SH EXIT STATUS\n");
    size_t end = text.find("\n.SH ", start + 1);
    *section = start == std::string::npos ? "" : text.substr(start, end - start);
    std::set<int> codes;
    std::istringstream lines(*section);
    std::string line;
    bool tag = false;
    while (std::getline(lines, line)) {
        if (tag) {
            std::set<int> found = Numbers(line);
            codes.insert(found.begin(), found.end());
        }
        tag = line == ".TP";
    }
    return codes;
}

// The codes of the README's exit code table for the program of that column (1 mobedit,
// 2 tumblemob): every row whose cell for it is not "—".
std::set<int> ReadmeCodes(int column, std::string* table) {
    std::string text = ReadText(std::string(SOURCE_DIR) + "/README.md");
    size_t start = text.find("### Exit codes\n");
    size_t end = text.find("\n#", start + 1);
    *table = start == std::string::npos ? "" : text.substr(start, end - start);
    std::set<int> codes;
    std::istringstream lines(*table);
    std::string line;
    bool header = true;
    while (std::getline(lines, line)) {
        if (line.rfind("| ", 0) != 0 || line.find("|---") != std::string::npos) continue;
        if (header) { // | code | mobedit | tumblemob |
            header = false;
            continue;
        }
        std::vector<std::string> cells;
        std::stringstream row(line.substr(1));
        std::string cell;
        while (std::getline(row, cell, '|')) cells.push_back(cell);
        if (cells.size() < 3 || cells[size_t(column)].find("\u2014") != std::string::npos) continue;
        std::set<int> found = Numbers(cells[0]);
        codes.insert(found.begin(), found.end());
    }
    return codes;
}

// The codes of a --help: the numbers from its "Exit codes:" line to the line after them.
std::set<int> HelpCodes(const std::string& help, std::string* block) {
    size_t start = help.find("Exit codes:\n");
    size_t end = help.find("\nSee ", start);
    *block = start == std::string::npos ? "" : help.substr(start, end - start);
    return Numbers(*block);
}

TEST(ExitStatus, TheManualPagesAndTheHelpListTheReadmesCodes) {
    struct Case {
        const char* program;
        const char* page;
        int column;
        std::set<int> codes; // what the programs can give today
    };
    const Case cases[] = {
        {MOBEDIT_PATH, "mobedit.6", 1, {0, 1, 203, 254, 255}},
        {TUMBLEMOB_PATH, "tumblemob.6", 2, {0, 1, 2, 3, 4, 5, 100, 162, 203, 255}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.page);
        std::string section, table, block;
        EXPECT_EQ(ManualCodes(test.page, &section), test.codes) << section;
        EXPECT_EQ(ReadmeCodes(test.column, &table), test.codes) << table;
        ProgramRun help = RunProgram(test.program, {"--help"}, MakeTempDir("exit-help"));
        EXPECT_EQ(HelpCodes(help.out, &block), test.codes) << block;
    }
}

// --help sends its reader where the rest is written: from a build of the source tree to the
// tree's README, since the manual pages come with the install. A build folder knows its tree
// wherever it lies (source-tree.txt, written at configure time): a copy of the program in a
// folder of that shape finds the README through it, and without it knows of no tree.
TEST(ExitStatus, TheHelpNamesTheReadmeOfTheSourceTree) {
    namespace fs = std::filesystem;
    std::string tree = fs::canonical(SOURCE_DIR).string();
    auto readme = [&](const std::string& name) {
        return "See README.md in " + tree +
               " for the key script and more (the manual page comes\nwith the install: man " +
               name + ").\n";
    };
    auto tail = [](const std::string& text, size_t size) {
        return text.size() < size ? text : text.substr(text.size() - size);
    };
    // A build made elsewhere, as cmake -S TREE -B ELSEWHERE makes it (kept inside this build
    // folder so that a cross build's emulator still runs it).
    std::string elsewhere = PROGRAM_BUILD_DIR "/out-of-tree-XXXXXX";
    ASSERT_NE(mkdtemp(elsewhere.data()), nullptr);
    fs::create_directories(elsewhere + "/editor");
    fs::copy_file(MOBEDIT_PATH, elsewhere + "/editor/mobedit");
    std::string dir = MakeTempDir("help-see");
    for (const char* program : {MOBEDIT_PATH, TUMBLEMOB_PATH}) {
        SCOPED_TRACE(program);
        std::string name = fs::path(program).filename().string();
        ProgramRun help = RunProgram(program, {"--help"}, dir);
        EXPECT_EQ(tail(help.out, readme(name).size()), readme(name));
    }
    std::string copy = elsewhere + "/editor/mobedit";
    std::string man = "See man mobedit for the key script and more.\n";
    EXPECT_EQ(tail(RunProgram(copy, {"--help"}, dir).out, man.size()), man);
    WriteTextFile(elsewhere + "/source-tree.txt", tree + "\n");
    EXPECT_EQ(tail(RunProgram(copy, {"--help"}, dir).out, readme("mobedit").size()),
              readme("mobedit"));
    WriteTextFile(elsewhere + "/source-tree.txt", dir + "\n"); // no README there
    EXPECT_EQ(tail(RunProgram(copy, {"--help"}, dir).out, man.size()), man);
    fs::remove_all(elsewhere);
}

// The reports quoted: mobedit short of heap for its slots, tumblemob in a folder without a face
// list.
TEST(ExitStatus, TheQuotedReportsAreTheProgramsOwn) {
    struct Case {
        const char* program;
        const char* page;
        std::vector<std::string> options;
        int exitCode;
    };
    const Case cases[] = {
        {MOBEDIT_PATH, "mobedit.6", {"--heap-limit", "150000"}, 203},
        {TUMBLEMOB_PATH, "tumblemob.6", {}, 2},
    };
    std::string readme = ReadText(std::string(SOURCE_DIR) + "/README.md");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.page);
        std::string dir = MakeTempDir("exit-status");
        WriteTextFile(dir + "/keys.txt", "key Esc\n");
        std::vector<std::string> args = {"--headless", "--script", "keys.txt"};
        args.insert(args.end(), test.options.begin(), test.options.end());
        ProgramRun run = RunProgram(test.program, args, dir);
        EXPECT_EQ(run.exitCode, test.exitCode) << run.err;
        ASSERT_EQ(run.out.size() >= 2 ? run.out.substr(run.out.size() - 2) : "", "\r\n");
        std::string report = run.out.substr(0, run.out.size() - 2);
        std::string page = ReadText(std::string(SOURCE_DIR) + "/dist/man/" + test.page);
        EXPECT_NE(page.find(".B \"" + report + "\""), std::string::npos) << report;
        EXPECT_NE(readme.find("`" + report + "`"), std::string::npos) << report;
    }
}

} // namespace
