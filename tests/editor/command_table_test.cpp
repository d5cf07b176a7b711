// The editor's command table (editor/commands.h) against everything that names its keys: the
// key pass, --help, the F1 help (and its box), the manual page and the README. A row added to
// the table fails here until each of them has it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "editor/commands.h"
#include "editor/help.h"
#include "hosts/help/help_overlay.h"
#include "platform/host.h"
#include "platform/platform.h"
#include "tests/support/run_program.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Unescape(std::string text) {
    for (auto [from, to] : {std::pair{"\\(ga", "`"}, {"\\-", "-"}, {"\\e", "\\"}})
        for (size_t at; (at = text.find(from)) != std::string::npos;)
            text.replace(at, std::strlen(from), to);
    return text;
}

// The keys the manual page's KEYS section names in its tags (.B and .BR lines after .TP).
std::set<std::string> ManualPageKeys(const std::string& page) {
    std::set<std::string> keys;
    std::istringstream lines(page);
    std::string line;
    bool inKeys = false, tag = false;
    while (std::getline(lines, line)) {
        if (line.rfind(".SH", 0) == 0) inKeys = line == ".SH KEYS";
        if (!inKeys) continue;
        if (tag && line.rfind(".B", 0) == 0) {
            // .BR alternates bold keys with quoted roman words (" or ", " and "): the words
            // outside the quotes are keys.
            std::string rest = line.substr(line.find(' ') + 1), outside;
            bool quoted = false;
            for (char c : rest) {
                if (c == '"') quoted = !quoted;
                outside += quoted || c == '"' ? ' ' : c;
            }
            std::istringstream words(outside);
            for (std::string word; words >> word;) keys.insert(Unescape(word));
        }
        tag = line == ".TP";
    }
    return keys;
}

// Whether text names key standing alone (not inside a word).
bool NamesAlone(const std::string& text, const std::string& key) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        bool before = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
        size_t end = at + key.size();
        bool after = end >= text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
        if (before && after) return true;
    }
    return false;
}

// The README's paragraph on the editor's keys.
std::string ReadmeEditorKeys() {
    std::string readme = ReadText(std::string(SOURCE_DIR) + "/README.md");
    size_t start = readme.find("- `mobedit` starts");
    size_t end = readme.find("\n\n", start);
    EXPECT_NE(start, std::string::npos);
    return readme.substr(start, end - start);
}

TEST(EditorCommands, EveryRowIsInTheHelpTheF1HelpTheManualPageAndTheReadme) {
    ProgramRun help = RunProgram(MOBEDIT_PATH, {"--help"}, MakeTempDir("command-table"));
    ASSERT_EQ(help.exitCode, 0);
    OfferEditorHelp();
    std::string f1 = PlatformHelpText();
    std::set<std::string> manual =
        ManualPageKeys(ReadText(std::string(SOURCE_DIR) + "/dist/man/mobedit.6"));
    std::string readme = ReadmeEditorKeys();
    std::set<uint8_t> codes;
    for (const EditorCommand& command : kEditorCommands) {
        SCOPED_TRACE(command.key);
        EXPECT_NE(help.out.find("\n  " + std::string(command.key) + " "), std::string::npos)
            << help.out;
        EXPECT_NE(help.out.find(command.help), std::string::npos) << help.out;
        EXPECT_TRUE(NamesAlone(f1, command.key)) << f1;
        EXPECT_TRUE(manual.count(command.key)) << "dist/man/mobedit.6's KEYS";
        std::string inReadme = command.key[0] == '`' ? "\\`" : command.key;
        EXPECT_TRUE(NamesAlone(readme, inReadme)) << "README.md's keys of the editor";
        for (uint8_t code : command.codes) {
            if (code == 0) continue;
            EXPECT_TRUE(codes.insert(code).second) << "character " << int(code) << " runs two rows";
            EXPECT_EQ(FindEditorCommand(code), &command);
        }
    }
    EXPECT_EQ(FindEditorCommand('q'), nullptr);
    EXPECT_EQ(FindEditorCommand(0), nullptr);
}

// Every group has a command, and every command's group a line of the F1 help, once; the F1 help
// with the hosts' own keys fits the box it is drawn in, line by line.
TEST(EditorCommands, TheF1HelpFitsItsBox) {
    for (const EditorCommandGroup& group : kEditorCommandGroups) {
        int members = 0;
        for (const EditorCommand& command : kEditorCommands)
            members += command.group == group.group;
        EXPECT_GT(members, 0) << group.help;
    }
    for (const EditorCommand& command : kEditorCommands) {
        int lines = 0;
        for (const EditorCommandGroup& group : kEditorCommandGroups)
            lines += command.group == group.group;
        EXPECT_EQ(lines, 1) << command.key;
    }
    OfferEditorHelp();
    char shown[4096];
    HostHelpText(PlatformHelpText(), shown, sizeof shown);
    std::istringstream lines(shown);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_LE(int(line.size()), kHelpOverlayColumns) << line;
    }
    EXPECT_LE(count, kHelpOverlayRows) << shown;
}

} // namespace
