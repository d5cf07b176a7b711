// The mouse driver's services, and the key script's mouse lines that feed it.
#include <string>
#include <vector>

#include "platform/mouse.h"
#include "tests/platform/fixture.h"

using Mouse = PlatformTest;

namespace {

// Widened from the int16_t the driver hands back, so that expectations compare with plain int
// numbers.
struct State {
    int x, y;
    uint16_t buttons;
};

// The return value carries the button bits, while x and y start unset and are filled through the
// pointers.
State Now() {
    int16_t x, y;
    uint16_t buttons = MouseGetState(&x, &y);
    return State{x, y, buttons};
}

struct Counted {
    uint16_t count;
    int x, y;
};

// Asking also sets the button's press count back to 0, so each test keeps the result instead of
// asking twice. The position stays that of the last press, even when the count is 0.
Counted Presses(MouseButton button) {
    int16_t x, y;
    uint16_t count = MousePressInfo(button, &x, &y);
    return Counted{count, x, y};
}

// The release side of Presses, with a count and a position of its own for each button.
Counted Releases(MouseButton button) {
    int16_t x, y;
    uint16_t count = MouseReleaseInfo(button, &x, &y);
    return Counted{count, x, y};
}

} // namespace

// One running sequence: each block builds on the buttons and the pointer position left by the one
// before, so a step added in the middle can change later expectations.
TEST_F(Mouse, CountsPressesAndReleasesSinceTheLastQuery) {
    ASSERT_TRUE(MouseReset());
    MouseMoveTo(10, 20);
    MouseButtonDown(MouseLeft);
    MouseButtonDown(MouseLeft); // already down: not a press
    MouseMoveTo(30, 40);
    MouseButtonUp(MouseLeft);
    // The second real press, made at (30, 40) before the pointer moves on. With the pointer at
    // (50, 60) when asked, the test can tell the place of the press from the current position.
    MouseButtonDown(MouseLeft);
    MouseMoveTo(50, 60);
    MouseButtonDown(MouseRight);

    State state = Now();
    EXPECT_EQ(state.x, 50);
    EXPECT_EQ(state.y, 60);
    EXPECT_EQ(state.buttons, kMouseLeftDown | kMouseRightDown);
    Counted left = Presses(MouseLeft);
    EXPECT_EQ(left.count, 2);
    EXPECT_EQ(left.x, 30); // where the last press happened
    EXPECT_EQ(left.y, 40);
    Counted released = Releases(MouseLeft);
    EXPECT_EQ(released.count, 1);
    EXPECT_EQ(released.x, 30);
    Counted right = Presses(MouseRight);
    EXPECT_EQ(right.count, 1);
    EXPECT_EQ(right.x, 50);
    // Each count starts again at 0; the position of the last press stays.
    left = Presses(MouseLeft);
    EXPECT_EQ(left.count, 0);
    EXPECT_EQ(left.x, 30);
    // The right button is still held here, so it has a press but no release.
    EXPECT_EQ(Releases(MouseRight).count, 0);

    // Positions beyond the screen are taken to its edge.
    MouseMoveTo(-5, 400);
    // The screen is 320 x 200, so -5 becomes 0 and 400 becomes 199, each axis being limited on its
    // own.
    state = Now();
    EXPECT_EQ(state.x, 0);
    EXPECT_EQ(state.y, 199);
    MouseMoveTo(1000, -1);
    state = Now();
    EXPECT_EQ(state.x, 319);
    EXPECT_EQ(state.y, 0);

    // The wheel's steps add up until they are taken.
    MouseWheel(3);
    // Opposite steps cancel: 3 - 1 leaves 2. The sideways wheel has a sum of its own, which taking
    // the other one does not touch.
    MouseWheel(-1);
    MouseSidewaysWheel(-2);
    EXPECT_EQ(MouseTakeWheel(), 2);
    EXPECT_EQ(MouseTakeWheel(), 0);
    EXPECT_EQ(MouseTakeSidewaysWheel(), -2);

    // A reset forgets the counts but not where the pointer and buttons are.
    MouseButtonUp(MouseRight);
    // This wheel step and the release before it are left untaken on purpose: without them the two
    // zeros after the reset would hold even if the reset cleared nothing.
    MouseWheel(1);
    ASSERT_TRUE(MouseReset());
    EXPECT_EQ(Releases(MouseRight).count, 0);
    EXPECT_EQ(MouseTakeWheel(), 0);
    EXPECT_EQ(Now().buttons, kMouseLeftDown);
}

// The reset leaves the pointer hidden by one. Each hide adds one and each show takes one away, but
// not below zero, so surplus shows are not saved up against a later hide.
TEST_F(Mouse, ThePointerShowsWhileTheHideCounterIsZero) {
    EXPECT_TRUE(MousePointerShown()); // no program asked: the system's pointer as it is
    MouseReset();
    EXPECT_FALSE(MousePointerShown());
    MouseShowPointer();
    EXPECT_TRUE(MousePointerShown());
    MouseShowPointer(); // the counter stops at 0
    MouseHidePointer();
    EXPECT_FALSE(MousePointerShown());
    MouseHidePointer();
    // Two hides are outstanding, so this show only brings them down to one and the pointer stays
    // hidden.
    MouseShowPointer();
    EXPECT_FALSE(MousePointerShown());
    MouseShowPointer();
    EXPECT_TRUE(MousePointerShown());
}

// The wait gives true for a key and false for a mouse change. With no mouse installed, the click
// and mouse lines must be passed over without ending the wait, so the first answer is already the
// key k.
TEST_F(Mouse, WithoutAMouseTheWaitIsForAKeyAlone) {
    MouseSetInstalled(false);
    EXPECT_FALSE(MouseReset());
    ASSERT_TRUE(UseScriptText("click 5 5\nmouse 9 9\ntype k\n"));
    EXPECT_TRUE(MouseWaitForKeyOrChange());
    EXPECT_EQ(ReadKey(), 'k');
    EXPECT_FALSE(MouseInUse());
}

// The eleven events are one for the first mouse line, one for the click, five for the drag, and
// one each for press, release, wheel and hwheel.
TEST_F(Mouse, EachMouseLineIsOneEventOfTheWait) {
    MouseReset();
    ASSERT_TRUE(UseScriptText("mouse 10 20\n"
                              "mouse 10 20\n" // no change: no event
                              "click 5 6 right\n"
                              "drag 1 1 4 2\n"
                              "press\n"
                              "release left\n"
                              "wheel -3\n"
                              "hwheel 2\n"
                              "type k\n"));
    struct Event {
        int x, y;
        uint16_t buttons;
    };
    std::vector<Event> events;
    while (!MouseWaitForKeyOrChange()) {
        State state = Now();
        events.push_back(Event{state.x, state.y, state.buttons});
        // The click's press and release arrive as a single event with the button already up, so
        // the state alone cannot show it; only the counts and the press position do.
        if (events.size() == 2) {
            Counted right = Presses(MouseRight);
            EXPECT_EQ(right.count, 1);
            EXPECT_EQ(right.x, 5);
            EXPECT_EQ(right.y, 6);
            EXPECT_EQ(Releases(MouseRight).count, 1);
        }
        // The wheel changes neither position nor buttons, so its event looks like the one before
        // and must be told by its number.
        if (events.size() == 10) {
            EXPECT_EQ(MouseTakeWheel(), -3);
        }
        if (events.size() == 11) {
            EXPECT_EQ(MouseTakeSidewaysWheel(), 2);
        }
        // Stops the test if the wait never reports the key, which would otherwise loop for ever.
        ASSERT_LT(events.size(), 20u);
    }
    EXPECT_EQ(ReadKey(), 'k');
    const Event want[] = {
        {10, 20, 0},
        {5, 6, 0},
        // The drag: the press at its start, one move a pixel step along the line, the release.
        {1, 1, kMouseLeftDown},
        {2, 1, kMouseLeftDown},
        {3, 2, kMouseLeftDown},
        {4, 2, kMouseLeftDown},
        {4, 2, 0},
        {4, 2, kMouseLeftDown},
        {4, 2, 0},
        {4, 2, 0}, // the wheel
        {4, 2, 0}, // sideways
    };
    // Must be an ASSERT: the loop below indexes want by the number of events received.
    ASSERT_EQ(events.size(), std::size(want));
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].x, want[i].x) << "event " << i;
        EXPECT_EQ(events[i].y, want[i].y) << "event " << i;
        EXPECT_EQ(events[i].buttons, want[i].buttons) << "event " << i;
    }
}

TEST_F(Mouse, ProgramsThatWaitOnlyForKeysPassMouseLinesAtOnce) {
    // A key test: the mouse lines cost no key test, used mouse or not; a key read the same.
    for (bool reset : {false, true}) {
        // Starts afresh for each pass, since both passes expect the same press count and pointer
        // position.
        PlatformStartHeadlessForTest(1);
        if (reset) MouseReset();
        ASSERT_TRUE(UseScriptText("click 3 3\ndrag 0 0 9 9\nwheel 2\ntype q\nmouse 7 8\ntype r\n"));
        // One key test has to run the click, drag and wheel lines and still find q behind them.
        EXPECT_TRUE(KeyPressed()) << reset;
        EXPECT_EQ(ReadKey(), 'q');
        // The line "mouse 7 8" lies between q and r, so this read is what carries it out and gives
        // the position checked below.
        EXPECT_EQ(ReadKey(), 'r');
        State state = Now();
        EXPECT_EQ(state.x, 7);
        EXPECT_EQ(state.y, 8);
        EXPECT_EQ(state.buttons, 0);            // the drag's release came too
        EXPECT_EQ(Presses(MouseLeft).count, 2); // the click's and the drag's
    }
}

// A wrong number of values, a value off the screen, an unknown button and a step count that is no
// whole number or too large each give the usage of that command, with the script's name and line
// number.
TEST_F(Mouse, BadMouseLinesAreReported) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"mouse 320 0\n", "script:1: mouse X Y (X 0..319, Y 0..199)\n"},
        {"mouse 0 200\n", "script:1: mouse X Y (X 0..319, Y 0..199)\n"},
        {"mouse -1 0\n", "script:1: mouse X Y (X 0..319, Y 0..199)\n"},
        {"mouse 5\n", "script:1: mouse X Y (X 0..319, Y 0..199)\n"},
        {"mouse 5 5 left\n", "script:1: mouse X Y (X 0..319, Y 0..199)\n"},
        {"click 5 5 middle\n", "script:1: click X Y [left|right] (X 0..319, Y 0..199)\n"},
        {"click x 5\n", "script:1: click X Y [left|right] (X 0..319, Y 0..199)\n"},
        {"drag 1 2 3\n", "script:1: drag X1 Y1 X2 Y2 [left|right] (X 0..319, Y 0..199)\n"},
        {"drag 1 2 3 4 right left\n",
         "script:1: drag X1 Y1 X2 Y2 [left|right] (X 0..319, Y 0..199)\n"},
        {"press 1\n", "script:1: press [left|right]\n"},
        {"release left right\n", "script:1: release [left|right]\n"},
        {"wheel\n", "script:1: wheel N (steps, negative up)\n"},
        {"wheel 1.5\n", "script:1: wheel N (steps, negative up)\n"},
        {"wheel -\n", "script:1: wheel N (steps, negative up)\n"},
        {"hwheel 99999\n", "script:1: hwheel N (steps, negative left)\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(UseScriptText(c.text)) << c.text;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error) << c.text;
    }
    // The accepted extremes: both corners of the screen, a button name in capitals, a missing
    // button and the lowest 16-bit step count. Nothing may be reported for them.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(UseScriptText("mouse 319 199\nclick 0 0 RIGHT\ndrag 1 2 3 4 left\npress right\n"
                              "release\nwheel -32768\nhwheel 7\n"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
