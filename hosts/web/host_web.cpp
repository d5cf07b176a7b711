// The web host: runs the programs in a browser page at the PC's pace. The programs keep their
// blocking loops; at the model's turns the host hands the browser its turn (WebWait, which
// suspends the program under emscripten's Asyncify), shows the screen on the page's canvas and
// takes the page's keys and buttons into the keyboard buffer and the lock states.
//
// One thread: everything happens in the model's turns (HostTakeTurn). The screen is shown at
// most once a refresh (host_pace.h), and the page never goes more than about 16 ms without a
// turn. Before the start and after the end the turns are the headless host's.
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hosts/headless/headless_host.h"
#include "hosts/help/help_overlay.h"
#include "hosts/pace/host_pace.h"
#include "hosts/png/screenshot_png.h"
#include "hosts/web/web_page.h"
#include "platform/font.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/rescue.h"
#include "platform/scan_codes.h"
#include "platform/video.h"

namespace {

// The longest the page may go without a turn of its own, so that it stays responsive.
constexpr uint64_t kBreath = kPaceSecond / 1000 * 16;

bool Open;
HostPace PcPace; // the PC's pace and the refresh (host_pace.h)
uint64_t LastYield;
bool PresentedGraphics;
bool Unsaved;
bool FilesTouched; // a file operation was asked for at an earlier turn
// Unpaced, the clock is read only every ClockStride key tests and random-draw turns (a read
// costs as much as a small frame); the stride follows their rate so that a read comes about
// every millisecond.
int ClockStride = 1;
int ClockCountdown = 1;
uint64_t LastClockRead;
char Status[200];
int LocksShown = -1;   // the lock states the page last showed: bit 0 Caps Lock, bit 1 Scroll Lock
int PointerShown = -1; // as last set: 1 shown, 0 hidden, -1 not yet set
int InputShown = -1;   // the WebInputFlag bits as the page last heard them, -1 before any
char InputLabel[64];   // and the line's label
bool HelpShown;        // text is over the picture: the help, or the question
bool QuestionShown;    // that text is the program's question before QuestionKey
uint8_t QuestionKey;
char Help[2200];         // the program's help and the page's own keys, or its question
int HelpTold = 0;        // what the page was last told: 0 nothing shown, 1 the help, 2 the question
uint32_t Picture[64000]; // the screen with the help over it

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
void Breathe() {
    Breathe(Now());
}

// Unpaced, whether this turn reads the clock (paced, every turn does).
bool UnpacedClockDue() {
    if (!Options.speedMax) return true;
    if (--ClockCountdown > 0) return false;
    uint64_t now = Now();
    uint64_t since = now - LastClockRead;
    if (since < kPaceSecond / 2000 && ClockStride < 4096) ClockStride *= 2;
    if (since > kPaceSecond / 500 && ClockStride > 1) ClockStride /= 2;
    ClockCountdown = ClockStride;
    LastClockRead = now;
    return true;
}

// The PC's pace: each frame and each block of random draws takes its time on the PC; the
// program waits here until the clock has caught up with that time.
void Pace(HostTurn why) {
    uint64_t now = Now();
    uint64_t until = PaceUntil(&PcPace, now, PcTurnCost(why));
    if (until > now) Yield(until - now, false);
}

// The status line shows what the window's title shows; the page's Scroll Lock button and its
// on-screen lock keys show whether the locks are on.
void UpdateStatus() {
    uint8_t flags = BiosKeyboardFlags();
    int locks = (flags & kFlagCapsLock ? 1 : 0) | (flags & kFlagScrollLock ? 2 : 0);
    if (locks != LocksShown) {
        LocksShown = locks;
        WebSetLocks(locks & 1, locks & 2);
    }
    char status[sizeof Status];
    PlatformStatusLine(status, sizeof status);
    if (std::strcmp(status, Status) == 0) return;
    std::memcpy(Status, status, sizeof Status);
    WebSetStatus(Status);
}

// The keyboard's own lock states, as the page last saw them.
void FollowKeyboardLocks(bool caps, bool scroll) {
    KeyboardFollowHostLocks(caps, scroll);
}

// FIDELITY 45: while the program holds work that only an abnormal end would rescue (the
// editor's changed slots), leaving the page asks first.
void FollowUnsavedWork() {
    bool unsaved = Open && RescueHoldsAny();
    if (unsaved == Unsaved) return;
    Unsaved = unsaved;
    WebSetUnsavedWork(unsaved);
}

// The page's touch controls follow whether the program uses the mouse (otherwise a tap is a
// key), and whether the program waits for a typed line and for what.
void FollowInput() {
    bool reading = Open && ConsoleReadingLine();
    bool number = false;
    const char* ask = reading ? PlatformLineAsk(&number) : nullptr;
    int flags = (MouseInUse() ? WebInputMouseInUse : 0) | (reading ? WebInputLine : 0) |
                (number ? WebInputNumber : 0);
    if (!ask) ask = "";
    if (flags == InputShown && std::strcmp(ask, InputLabel) == 0) return;
    InputShown = flags;
    std::snprintf(InputLabel, sizeof InputLabel, "%s", ask);
    WebSetInput(flags, InputLabel);
}

// A character typed as text, as the key event of the key that types it. FIDELITY 62: the page's
// on-screen keys, its line field and a tap in the show type characters as they stand.
int CharacterKey(int event) {
    uint8_t character = uint8_t(event);
    return WebEventKey << 24 | character << 8 | ScanCodeForCharacter(character);
}

// FIDELITY 42: F1 shows the program's help over the picture when it has one, as in the window;
// while it is shown the next key or click hides it and is not passed on.
// FIDELITY 50: the program's quit key (the editor's Esc while slots are unsaved) shows its
// question instead of reaching it, as in the window; while it is shown that key again hides it
// and reaches the program, any other key only hides it. True when the key was taken here.
bool HelpKey(int event) {
    uint8_t character = uint8_t(event >> 8);
    if (HelpShown) {
        HelpShown = false;
        return !(QuestionShown && character != 0 && character == QuestionKey);
    }
    const char* question = PlatformQuestionText(&QuestionKey);
    if (question && character != 0 && character == QuestionKey) {
        std::snprintf(Help, sizeof Help, "%s", question);
        HelpShown = QuestionShown = true;
        return true;
    }
    const char* help = PlatformHelpText();
    if ((event & 0xFFFF) != kScanF1 || !help) return false; // F1: character 0, scan code F1
    HostHelpText(help, Help, sizeof Help);
    HelpShown = true;
    QuestionShown = false;
    return true;
}

void TakeMouseEvent(int event) {
    switch (event >> 24) {
    case WebEventMouseMove:
        MouseMoveTo((event >> 12) & 0xFFF, event & 0xFFF);
        break;
    case WebEventMouseDown:
        if (HelpShown)
            HelpShown = false; // a click hides the help and is not passed on
        else
            MouseButtonDown(event & 1 ? MouseRight : MouseLeft);
        break;
    case WebEventMouseUp:
        MouseButtonUp(event & 1 ? MouseRight : MouseLeft);
        break;
    case WebEventWheel:
        if (!HelpShown) MouseWheel((event & 0xFFFF) - 32768);
        break;
    case WebEventSidewaysWheel:
        if (!HelpShown) MouseSidewaysWheel((event & 0xFFFF) - 32768);
        break;
    default:
        break;
    }
}

void TakeEvents() {
    for (int event = WebNextEvent(); event != WebEventNone; event = WebNextEvent()) {
        switch (event >> 24) {
        case WebEventCharacter:
            event = CharacterKey(event);
            [[fallthrough]];
        case WebEventKey:
            if (HelpKey(event)) break;
            // FIDELITY 43: a key the full BIOS buffer has no room for waits in the page's queue
            // (the PC dropped it): a page that was busy for a moment loses no typed key.
            if (!KeyboardPut(uint8_t(event >> 8), uint8_t(event))) {
                WebPutBackEvent(event);
                UpdateStatus();
                return;
            }
            break;
        case WebEventLocks:
        case WebEventToggleScroll:
        case WebEventToggleCaps:
            // The lock states in force when a key is handled are those of the moment it was
            // typed: a change waits until the keys typed before it have been read.
            if (!KeyboardEmpty()) {
                WebPutBackEvent(event);
                UpdateStatus();
                return;
            }
            // FIDELITY 61: the page counts the keyboard's locks as off until a key shows them,
            // so a lock set by its button before any key stays set.
            if (event >> 24 == WebEventLocks) {
                FollowKeyboardLocks(event & 1, event & 2);
            } else {
                uint8_t flags = BiosKeyboardFlags();
                bool caps = flags & kFlagCapsLock, scroll = flags & kFlagScrollLock;
                if (event >> 24 == WebEventToggleCaps)
                    caps = !caps;
                else
                    scroll = !scroll;
                KeyboardSetLocks(caps, scroll);
            }
            break;
        case WebEventBreak:
            HelpShown = false; // Ctrl-Break hides the help and breaks as ever
            RaiseCtrlBreak();
            break;
        default:
            TakeMouseEvent(event);
            break;
        }
    }
    UpdateStatus();
    FollowInput();
}

// The page says in words what the help or the question over the picture says, and when it goes
// (its live region; a phone shows the help as page text).
void FollowHelp() {
    int shown = HelpShown ? (QuestionShown ? 2 : 1) : 0;
    if (shown == HelpTold) return;
    HelpTold = shown;
    WebSetHelp(shown ? Help : "", shown == 2);
}

void Present(bool force) {
    UpdateStatus(); // a key script may have changed the locks
    FollowHelp();
    FollowUnsavedWork();
    FollowInput();
    NotePresented(&PcPace, Now());
    bool graphics = GraphicsModeActive();
    if (!force && !graphics && !PresentedGraphics) return; // text mode: the canvas stays black
    PresentedGraphics = graphics;
    int shown = MousePointerShown() ? 1 : 0;
    if (shown != PointerShown) WebShowPointer(shown);
    PointerShown = shown;
    uint8_t dac[768];
    BiosReadDac(dac);
    if (!HelpShown) {
        WebPresent(VideoMemory, dac, graphics);
        return;
    }
    uint8_t rgb[768];
    DacToRgb8(rgb);
    for (int i = 0; i < kScreenBytes; ++i) {
        const uint8_t* c = graphics ? rgb + 3 * VideoMemory[i] : rgb; // text mode: black
        Picture[i] = graphics ? 0xFF000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2]
                              : 0xFF000000u;
    }
    DrawHelpOverlay(Picture, kScreenWidth, Help);
    WebPresentOver(Picture, VideoMemory, dac);
}

// The program waits for a key (or, with mouseToo, a key or a mouse change): the screen is
// shown, then the script (while it lasts) or the page gives it. Returns also after a while
// without one, so the model can look at its signals; the model's wait calls again.
void KeyWait(bool mouseToo) {
    TakeEvents();
    Present(false);
    if (!KeyboardEmpty() || (mouseToo && MouseChanged())) return;
    // A used-up script hands over to the page's keys.
    if (ScriptActive() && (mouseToo ? ScriptServeInputWait() : ScriptServeKeyWait())) return;
    bool help = HelpShown;
    Yield(kKeyWaitSlice, true);
    TakeEvents();
    if (help != HelpShown) Present(true); // the help came or went
}

// Emscripten starts with a umask of 0777, which would leave every saved face unreadable: files
// are made as on Linux. Set before main, since the model reads the mask before the host starts.
[[gnu::constructor]] void UseLinuxUmask() {
    umask(022);
}

} // namespace

bool HostStart() {
    if (Options.headless || Options.recordPath) {
        // The page refuses these before the program starts; a program started otherwise says so.
        std::fprintf(stderr, "%s: %s is not available in the web page\n",
                     Options.programName ? Options.programName : "program",
                     Options.headless ? "--headless" : "--record");
        std::exit(1);
    }
    WebSetFont(Font8x8);
    Open = true;
    Status[0] = 0;
    LocksShown = -1;
    KeyboardForgetHostLocks();
    Unsaved = false;
    FilesTouched = false;
    HelpShown = QuestionShown = false;
    PointerShown = -1;
    InputShown = -1;
    PaceStart(&PcPace, Now());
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
    switch (why) {
    case HostTurn::KeyTest: {
        Pace(why);
        // Unpaced, the page's events and the screen are looked at once a refresh, not once a
        // frame.
        if (!UnpacedClockDue()) {
            if (KeyboardEmpty() && ScriptActive()) ScriptServeKeyTest();
            break;
        }
        uint64_t now = Now();
        if (!Options.speedMax || RefreshDue(PcPace, now)) {
            TakeEvents();
            Present(false);
        }
        if (KeyboardEmpty() && ScriptActive()) ScriptServeKeyTest();
        Breathe(now);
        break;
    }
    case HostTurn::KeyWait:
        KeyWait(false);
        break;
    case HostTurn::InputWait:
        KeyWait(true);
        break;
    case HostTurn::ModeSet:
        Present(true); // a new mode or new colours show at once
        Breathe();
        break;
    case HostTurn::RandomDraw:
        Pace(why);
        if (!UnpacedClockDue()) break;
        [[fallthrough]];
    default:
        if (RefreshDue(PcPace, Now())) {
            TakeEvents();
            Present(false);
        }
        Breathe();
        break;
    }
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

// FIDELITY 57: a file in the page's folder counts as saved only once the browser's storage has
// committed it; until then the program waits here (the page's other work goes on), and a
// failure comes back as the write's failure.
int HostKeepFile(int folder, const char* leaf, int handle, bool createNew) {
    struct stat info;
    if (fstat(handle, &info) != 0) return errno;
    size_t count = size_t(info.st_size);
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(count ? count : 1));
    if (!bytes) return ENOMEM;
    size_t done = 0;
    while (done < count) {
        ssize_t got = pread(handle, bytes + done, count - done, off_t(done));
        if (got <= 0) {
            std::free(bytes);
            return got < 0 ? errno : EIO;
        }
        done += size_t(got);
    }
    WebKept kept = WebKeepFile(folder, leaf, bytes, count, createNew);
    std::free(bytes);
    switch (kept) {
    case WebKept::Kept:
        return 0;
    case WebKept::Exists:
        return EEXIST;
    case WebKept::NoRoom:
        return ENOSPC;
    case WebKept::StoreGone:
        return ENOMEDIUM;
    default:
        return EIO;
    }
}
