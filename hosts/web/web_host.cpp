// The web host: runs the programs in a browser page at the PC's pace. The programs keep their
// blocking loops; at the model's turns the shared host policy (hosts/common/) runs with the
// page's I/O: the browser's turn (WebWait, which suspends the program under emscripten's
// Asyncify) for the pace and the waits, the page's events (web_events.cpp) and its canvas
// (web_present.cpp).
//
// One thread: everything happens in the model's turns (HostTakeTurn). The screen is shown at
// most once a refresh (host_pace.h), and the page never goes more than about 16 ms without a
// turn. Before the start and after the end the turns are the headless host's.
#include <emscripten.h>
#include <sys/stat.h>

#include "hosts/common/host_options.h"
#include "hosts/common/host_overlay.h"
#include "hosts/common/host_turn_policy.h"
#include "hosts/headless/headless_host.h"
#include "hosts/pace/host_pace.h"
#include "hosts/png/screenshot_png.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_page.h"
#include "platform/font.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace {

// The longest the page may go without a turn of its own, so that it stays responsive.
constexpr uint64_t kBreath = kPaceSecond / 1000 * 16;

bool Open;
uint64_t LastYield;
bool FilesTouched; // a file operation was asked for at an earlier turn
// Unpaced, the clock is read only every ClockStride key tests and random-draw turns (a read
// costs as much as a small frame); the stride follows their rate so that a read comes about
// every millisecond.
int ClockStride = 1;
int ClockCountdown = 1;
uint64_t LastClockRead;

// The page's clock, in the pace's nanoseconds.
uint64_t Now() {
    return uint64_t(emscripten_get_now() * 1e6);
}

// Gives the browser its turn for time nanoseconds (0: as soon as it has run what is pending).
void Yield(uint64_t time, bool untilEvent) {
    WebWait(double(time) / 1e6, untilEvent);
    LastYield = Now();
}

// The page's breath: a turn for the browser when the program has run for a while.
void Breathe(uint64_t now) {
    if (now - LastYield >= kBreath) Yield(0, false);
}

// Unpaced, whether this turn reads the clock.
bool UnpacedClockDue() {
    if (--ClockCountdown > 0) return false;
    uint64_t now = Now();
    uint64_t since = now - LastClockRead;
    if (since < kPaceSecond / 2000 && ClockStride < 4096) ClockStride *= 2;
    if (since > kPaceSecond / 500 && ClockStride > 1) ClockStride /= 2;
    ClockCountdown = ClockStride;
    LastClockRead = now;
    return true;
}

// Emscripten starts with a umask of 0777, which would leave every saved face unreadable: files
// are made as on Linux. Set before main, since the model reads the mask before the host starts.
[[gnu::constructor]] void UseLinuxUmask() {
    umask(022);
}

} // namespace

// The page's I/O for the host policy (host_turn_policy.h).
uint64_t HostIoNow() {
    return Now();
}
void HostIoPause(uint64_t time) {
    Yield(time, false);
}
void HostIoWaitForEvents(uint64_t time) {
    Yield(time, true);
}
void HostIoTakeEvents() {
    TakeEvents();
}
void HostIoPresent(bool force) {
    Present(force);
}
bool HostIoRedrawNeeded() {
    return false; // the browser keeps the canvas drawn
}
bool HostIoUnpacedLooks() {
    return UnpacedClockDue();
}
void HostIoUpkeep(uint64_t now) {
    Breathe(now);
}

bool WebHostOpen() {
    return Open;
}

bool HostStart() {
    // The page refuses these before the program starts; a program started otherwise says so.
    RefuseOptionsNotHonoured(kWebPageDoes, "the web page");
    WebSetFont(Font8x8);
    Open = true;
    ForgetShown();
    KeyboardForgetHostLocks();
    FilesTouched = false;
    OverlayHide();
    ShowingHostStart(true); // a new mode or new colours show at once
    LastYield = Now();
    TakeEvents();
    Present(true);
    return true;
}

void HostTakeTurn(HostTurn why) {
    if (!Open) {
        // Before the start and after the end the model runs as headless: keys come from the
        // script alone.
        HeadlessHostTurn(why);
        return;
    }
    // A file operation's turn comes before the operation itself: the page learns of it at the
    // turn after, when the file is written, closed and in place.
    if (FilesTouched) {
        FilesTouched = false;
        WebFilesChanged();
    }
    if (why == HostTurn::File) FilesTouched = true;
    ShowingHostTurn(why);
}

void HostStop() {
    if (!Open) return;
    Open = false;
    Present(true);
    FollowUnsavedWork();
    FilesTouched = false;
    WebFilesChanged();
}

// The key script's "screenshot": the same indexed PNG as the other hosts write.
bool HostWriteScreenshot(const char* path) {
    return WriteScreenshotPng(path, SafeWriteHow::Replace) == 0;
}
