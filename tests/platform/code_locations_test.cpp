// Code locations and the hints after a run-time error report: the registry keeps each table
// once and refuses two places of one location; the hint takes its words from the location, or
// from a program's own hint where one has something better to say.
#include <gtest/gtest.h>

#include <string>

#include "platform/code_locations.h"
#include "platform/error_hints.h"
#include "platform/files.h"
#include "tests/platform/fixture.h"

namespace {

// Checks the registry of code locations and the error hints built on it. A location is looked up
// by one 32-bit code, its module number in the high half and its site in the low half, so two
// places with the same pair cannot be told apart and end the program. The registry outlives a
// single test, so the tests count from what is already there and use module numbers of their own.
constexpr uint16_t kModule = 0x7E01;
constexpr CodeLocation kListOpen{kModule, 1, "open the list", "reading the list", true};
constexpr CodeLocation kBlock{kModule, 2, "a block", "taking a block from the heap", false};
constexpr CodeLocation kPalette{kModule, 3, "open the palette", "reading the palette", true};
constexpr CodeLocation kTable[] = {kListOpen, kBlock, kPalette};

// A program's own hint: about access denied at kPalette only.
bool ReadOnlyPaletteHint(uint16_t code, const CodeLocation& where, char* out, int size) {
    // Returning false leaves the error to the general wording: a disk read error at kPalette still
    // gets the text built from the location.
    if (LocationCode(where) != LocationCode(kPalette) || code != DosAccessDenied) return false;
    std::snprintf(out, size_t(size), "%s is read-only: make it writable", FilesLastName());
    return true;
}

std::string Hint(uint16_t code, CodeLocation where) {
    char text[600];
    ErrorHintText(code, LocationCode(where), text, sizeof text);
    return text;
}

TEST(CodeLocations, ATableIsRegisteredOnceAndFoundByItsCodes) {
    static const CodeLocation table[] = {{0x7E04, 1, "one", "one", false},
                                         {0x7E04, 2, "two", "two", false}};
    const CodeLocation* all[64];
    // Tables of other tests may be registered already, so only the growth counts: the second call
    // with the same table adds nothing, giving before + 2 and not before + 4.
    int before = RegisteredCodeLocations(all, 64);
    RegisterCodeLocations(table, 2);
    RegisterCodeLocations(table, 2);
    EXPECT_EQ(RegisteredCodeLocations(all, 64), before + 2);
    ASSERT_NE(FindCodeLocation(0x7E040002), nullptr);
    EXPECT_STREQ(FindCodeLocation(0x7E040002)->what, "two");
    EXPECT_EQ(FindCodeLocation(0x7E040003), nullptr);
}

TEST(CodeLocationsDeathTest, TwoPlacesOfOneLocationAreAFaultOfTheProgram) {
    static const CodeLocation clash[] = {{kModule, 2, "another block", "taking another", false}};
    static const CodeLocation twice[] = {{0x7E02, 1, "one", "one", false},
                                         {0x7E02, 1, "two", "two", false}};
    static const CodeLocation zero[] = {{0x7E03, 0, "nowhere", "nothing", false}};
    // kTable has to be in the registry first, because clash collides with its kBlock at site 2.
    // The death checks run in child processes, so the refused tables never reach this process's
    // registry.
    RegisterCodeLocations(kTable, 3);
    EXPECT_DEATH(RegisterCodeLocations(clash, 1),
                 "7E01:0002 \\(another block\\) is also \"a block\"");
    EXPECT_DEATH(RegisterCodeLocations(twice, 2), "7E02:0001 \\(two\\) is also \"one\"");
    EXPECT_DEATH(RegisterCodeLocations(zero, 1), "has site 0");
}

class ErrorHintTest : public PlatformTest {};

TEST_F(ErrorHintTest, TheLocationGivesTheWordsAndAProgramsHintMaySayMore) {
    RegisterCodeLocations(kTable, 3);
    RegisterErrorHint(ReadOnlyPaletteHint);
    DosFile file;
    // The open fails, yet its name is kept as the last file name, which the hints below begin
    // with.
    EXPECT_EQ(FileOpen(&file, "gone.txt"), DosFileNotFound);
    EXPECT_EQ(Hint(DosFileNotFound, kListOpen),
              "gone.txt: file not found (error 002, reading the list)");
    // kBlock has false as its last field, so gone.txt stays out of this hint although it is still
    // the last name.
    EXPECT_EQ(Hint(DosHeapOverflow, kBlock), "heap overflow: out of memory (error 203, taking a "
                                             "block from the heap)");
    EXPECT_EQ(Hint(DosAccessDenied, kPalette), "gone.txt is read-only: make it writable");
    EXPECT_EQ(Hint(DosDiskReadError, kPalette),
              "gone.txt: disk read error: the file is too short (error 100, reading the palette)");
    EXPECT_EQ(Hint(DosFileNotFound, CodeLocation{0x7E09, 1, "", "", false}), "");
    // Bytes a person cannot see are written out.
    EXPECT_EQ(FileOpen(&file, "a\nb\x1a"), DosFileNotFound);
    EXPECT_EQ(Hint(DosFileNotFound, kListOpen),
              "a<LF>b<0x1A>: file not found (error 002, reading the list)");
}

} // namespace
