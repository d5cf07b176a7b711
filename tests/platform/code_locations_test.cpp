// The table of code locations: no two places of a run-time error report share a location, and
// the README's table lists each of them with its name, and nothing else.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/code_locations.h"

namespace {

std::string HexLocation(CodeLocation location) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", unsigned(location.module),
                  unsigned(location.site));
    return text;
}

TEST(CodeLocations, NoTwoPlacesShareALocation) {
    std::map<uint32_t, const char*> seen;
    for (const CodeLocation& location : AllCodeLocations) {
        auto [at, added] = seen.emplace(LocationCode(location), location.what);
        EXPECT_TRUE(added) << HexLocation(location) << " is both \"" << at->second << "\" and \""
                           << location.what << "\"";
        EXPECT_NE(location.site, 0) << location.what;
    }
}

TEST(CodeLocations, TheReadmesTableListsEveryLocation) {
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
    for (const CodeLocation& location : AllCodeLocations) {
        std::string code = HexLocation(location);
        known.insert(code);
        auto at = listed.find(code);
        if (at == listed.end()) {
            ADD_FAILURE() << code << " (" << location.what << ") is missing from README.md";
            continue;
        }
        EXPECT_EQ(at->second, location.what) << code;
    }
    for (const auto& [code, what] : listed)
        EXPECT_TRUE(known.count(code)) << code << " (" << what << ") is in README.md only";
}

} // namespace
