// The code locations of facelib, the show and the editor, registered together as no program
// does (so that no two of them share a location), against the README's table: it lists each of
// them with its name, and nothing else.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "editor/error_sites.h"
#include "facelib/error_sites.h"
#include "show/error_sites.h"

namespace {

std::string HexLocation(const CodeLocation& location) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", unsigned(location.module),
                  unsigned(location.site));
    return text;
}

TEST(CodeLocations, TheReadmesTableListsEveryLocation) {
    RegisterFacelibErrors();
    RegisterShowErrors();
    RegisterEditorErrors();
    const CodeLocation* all[64];
    int count = RegisteredCodeLocations(all, 64);
    ASSERT_LE(count, 64);
    ASSERT_GT(count, 0);

    std::ifstream file(std::string(SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(file) << "no README.md";
    std::stringstream text;
    text << file.rdbuf();
    // "| `0011:0001` | face loader | open a face file |"; backquotes in the name are markup.
    const std::regex row(R"(\| `([0-9A-F]{4}:[0-9A-F]{4})` \| [^|]+ \| ([^|]+) \|)");
    std::map<std::string, std::string> listed;
    std::string line;
    while (std::getline(text, line)) {
        std::smatch match;
        if (!std::regex_match(line, match, row)) continue;
        std::string what = std::regex_replace(match[2].str(), std::regex("`"), "");
        EXPECT_TRUE(listed.emplace(match[1].str(), what).second)
            << match[1] << " is listed twice in README.md";
    }
    std::set<std::string> known;
    for (int i = 0; i < count; ++i) {
        std::string code = HexLocation(*all[i]);
        known.insert(code);
        auto at = listed.find(code);
        if (at == listed.end()) {
            ADD_FAILURE() << code << " (" << all[i]->what << ") is missing from README.md";
            continue;
        }
        EXPECT_EQ(at->second, all[i]->what) << code;
    }
    for (const auto& [code, what] : listed)
        EXPECT_TRUE(known.count(code)) << code << " (" << what << ") is in README.md only";
}

} // namespace
