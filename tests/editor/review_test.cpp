// Console writes of the editor seen from a pending Ctrl-Break: each text that the editor writes
// as one statement is written whole before the break is acted on.
#include <gtest/gtest.h>

#include <csignal>

#include "editor/screen.h"
#include "editor/slots.h"
#include "platform/console.h"
#include "platform/testing.h"
#include "platform/video.h"
#include "tests/editor/editor_harness.h"

namespace {

// The slot number and its line end are one write: a Ctrl-Break (here Ctrl+C in the terminal)
// that arrives while it is written puts "^C" at the start of the next row, not after the digit.
TEST(SlotNumber, NumberAndLineEndAreOneWrite) {
    StartEditor();
    CurrentSlot = 7;
    std::raise(SIGINT);
    EXPECT_EQ(ExitCodeOf([] { ShowSlotNumber(); }), 255);
    EXPECT_EQ(TextAt(VideoMemory, 25, 19, 2), "7 ");
    EXPECT_EQ(TextAt(VideoMemory, 1, 20, 2), "^C");
    EXPECT_EQ(WhereX(), 1);
    EXPECT_EQ(WhereY(), 21);
    SetExitTrap(false);
}

} // namespace
