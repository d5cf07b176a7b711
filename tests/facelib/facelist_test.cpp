// The face list reader: one table of list files and the names read from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facelib/facelist.h"
#include "platform/testing.h"
#include "tests/support/run_program.h"

namespace {

// One list file as raw bytes, with the names it must give in order. The whole vector from
// ReadAllNames is compared, so a missing or extra name fails just as a wrong one does.
struct ListCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> names;
};

std::vector<std::string> ReadAllNames(const std::string& path) {
    TextFile list;
    EXPECT_EQ(TextOpen(&list, path.c_str()), 0);
    std::vector<std::string> names;
    // A list whose end is never reported would loop forever; the guard stops it after 100 names,
    // and the comparison then fails, since no case expects more than four.
    for (int guard = 0; guard < 100; ++guard) {
        bool atEnd = false;
        EXPECT_EQ(FaceListAtEnd(&list, &atEnd), 0);
        if (atEnd) break;
        FaceListName name;
        EXPECT_EQ(ReadFaceListName(&list, &name), 0);
        // A length that differs from the text up to its zero byte fails here, before the name is
        // built from that length.
        EXPECT_EQ(std::string(name.text).size(), name.length);
        names.emplace_back(name.text, name.length);
    }
    EXPECT_EQ(TextClose(&list), 0);
    return names;
}

TEST(FaceList, ReadsNamesByTheListRules) {
    // A literal is split after \x1a where the next letter is a hex digit, which the escape would
    // otherwise take in. In CR CR LF the first CR ends "a", the second ends an empty line and
    // takes the LF with it, so "b" comes third.
    const std::vector<ListCase> cases = {
        {"CR LF lines", "a.fac\r\nb.fac\r\n", {"a.fac", "b.fac"}},
        {"last line without a line end", "a.fac\r\nb.fac", {"a.fac", "b.fac"}},
        {"lone CR ends a line", "a\rb\rc", {"a", "b", "c"}},
        {"lone LF belongs to the name", "a\nb\r\nc", {"a\nb", "c"}},
        {"LF LF after CR: only one is skipped", "a\r\n\nb\r\n", {"a", "\nb"}},
        {"cut to 12 characters, rest skipped", "abcdefghijklmnop\r\nq\r\n", {"abcdefghijkl", "q"}},
        {"exactly 12 characters", "abcdefghijkl\r\nq", {"abcdefghijkl", "q"}},
        {"Ctrl-Z after a name ends the list",
         "a.fac\x1a"
         "b.fac\r\n",
         {"a.fac"}},
        {"Ctrl-Z on its own line", "a\r\n\x1a\r\nb\r\n", {"a"}},
        {"Ctrl-Z in the skipped rest of a long line", "abcdefghijklmn\x1az\r\n", {"abcdefghijkl"}},
        {"list starting with Ctrl-Z",
         "\x1a"
         "a.fac\r\n",
         {}},
        {"empty file", "", {}},
        {"blanks kept as they are", " a b \r\n\tC.FAC \r\n", {" a b ", "\tC.FAC "}},
        {"empty lines give empty names", "a\r\n\r\nb\r\n\r\n", {"a", "", "b", ""}},
        {"CR CR LF", "a\r\r\nb", {"a", "", "b"}},
    };
    PlatformStartHeadlessForTest(1);
    std::string dir = MakeTempDir("facelist");
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir + "/faces.dat";
        WriteTextFile(path, c.bytes);
        EXPECT_EQ(ReadAllNames(path), c.names);
    }
}

TEST(FaceList, MarksCutNames) {
    PlatformStartHeadlessForTest(1);
    std::string path = MakeTempDir("facelist-cut") + "/faces.dat";
    // Thirteen characters make the shortest line that is cut, twelve the longest that is not.
    WriteTextFile(path, "abcdefghijklm\r\nabcdefghijkl\r\n");
    TextFile list;
    ASSERT_EQ(TextOpen(&list, path.c_str()), 0);
    FaceListName name;
    ASSERT_EQ(ReadFaceListName(&list, &name), 0);
    EXPECT_TRUE(name.cut);
    // The same name object is read into again, so this read must clear the mark left by the first.
    ASSERT_EQ(ReadFaceListName(&list, &name), 0);
    EXPECT_FALSE(name.cut);
    EXPECT_EQ(TextClose(&list), 0);
}

} // namespace
