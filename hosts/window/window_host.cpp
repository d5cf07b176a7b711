// The window host: the window's I/O for the shared host policy (hosts/common/): it presents
// the window's picture (window_display.cpp), feeds the keyboard buffer and lock states from the
// window's events (window_keys.cpp) and the mouse from its pointer (window_mouse.cpp), sleeps
// for the PC's pace and passes the user's keys through the help and question policy
// (host_overlay.h).
//
// One thread: everything happens in the model's turns (WindowHostTurn). Frames are presented
// at most about 70 times a second (the VGA's refresh), and only when the picture changed or the
// window needs it redrawn.
#include <SDL2/SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "hosts/common/host_options.h"
#include "hosts/common/host_overlay.h"
#include "hosts/common/host_turn_policy.h"
#include "hosts/pace/host_pace.h"
#include "hosts/png/screenshot_png.h"
#include "hosts/window/window_display.h"
#include "hosts/window/window_host.h"
#include "hosts/window/window_keys.h"
#include "hosts/window/window_mouse.h"
#include "hosts/window/window_record.h"
#include "hosts/window/window_screenshot.h"
#include "platform/keyboard.h"
#include "platform/options.h"
#include "platform/video.h"

namespace {

// Unpaced, the window still looks at its events this often.
constexpr uint64_t kPumpInterval = kPaceSecond / 500;

bool Open;
bool Lost;   // the display's connection is gone: nothing more goes to SDL
bool Closed; // the window was closed: its end waits on nothing of the display's
uint64_t LastPump;

bool SuppressText;    // the key press just handled types no text of its own
uint8_t LastScanCode; // the physical key of the text that follows
char Title[200];

uint64_t Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * kPaceSecond + uint64_t(t.tv_nsec);
}

void SleepUntil(uint64_t when) {
    timespec t;
    t.tv_sec = time_t(when / kPaceSecond);
    t.tv_nsec = long(when % kPaceSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

void Pause(uint64_t time) {
    SleepUntil(Now() + time);
}

void UpdateTitle() {
    char title[sizeof Title];
    PlatformStatusLine(title, sizeof title);
    if (Recording()) std::strncat(title, " - recording", sizeof title - std::strlen(title) - 1);
    if (std::strcmp(title, Title) == 0) return;
    std::memcpy(Title, title, sizeof Title);
    DisplaySetTitle(Title);
}

// The keyboard's own lock states, from the modifier state of an event or of the keyboard.
void FollowKeyboardLocks(uint16_t mod) {
    if (KeyboardFollowHostLocks(mod & KMOD_CAPS, mod & KMOD_SCROLL)) UpdateTitle();
}

void ToggleScrollLock() {
    uint8_t flags = BiosKeyboardFlags();
    KeyboardSetLocks(flags & kFlagCapsLock, !(flags & kFlagScrollLock));
    UpdateTitle();
}

void PutKey(uint8_t character, uint8_t scanCode) {
    KeyboardPut(character, scanCode); // a full buffer drops the key, as the PC's did
}

bool ModifierOrLock(SDL_Scancode scancode) {
    return (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) ||
           scancode == SDL_SCANCODE_CAPSLOCK || scancode == SDL_SCANCODE_SCROLLLOCK ||
           scancode == SDL_SCANCODE_NUMLOCKCLEAR || scancode == SDL_SCANCODE_MODE;
}

// The key press as the help and question policy sees it (host_overlay.h): F1 without Shift,
// Ctrl or Alt is the help key. True when the policy took the key.
bool OverlayTook(const SDL_KeyboardEvent& key) {
    WindowKey pc = TranslateKeyPress(key.keysym.scancode, key.keysym.sym, key.keysym.mod);
    OverlayKey overlay = {};
    overlay.character = pc.action == WindowKeyAction::Put ? pc.character : 0;
    overlay.helpKey = key.keysym.scancode == SDL_SCANCODE_F1 &&
                      !(key.keysym.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT));
    overlay.held = key.repeat || ModifierOrLock(key.keysym.scancode);
    overlay.ctrlBreak = pc.action == WindowKeyAction::Break;
    return OverlayTakesKey(overlay);
}

void HandleKeyPress(const SDL_KeyboardEvent& key) {
    FollowKeyboardLocks(key.keysym.mod);
    if (OverlayTook(key)) {
        SuppressText = true;
        return;
    }
    WindowKey pc = TranslateKeyPress(key.keysym.scancode, key.keysym.sym, key.keysym.mod);
    SuppressText = pc.action != WindowKeyAction::None;
    switch (pc.action) {
    case WindowKeyAction::None:
        LastScanCode = PcScanCode(key.keysym.scancode);
        break;
    case WindowKeyAction::Put:
        PutKey(pc.character, pc.scanCode);
        break;
    case WindowKeyAction::Drop:
        break;
    case WindowKeyAction::Break:
        RaiseCtrlBreak();
        break;
    case WindowKeyAction::FullScreen:
        if (!key.repeat) DisplayToggleFullScreen();
        break;
    case WindowKeyAction::Screenshot:
        if (!key.repeat) SaveWindowScreenshot();
        break;
    case WindowKeyAction::ToggleScrollLock:
        if (!key.repeat) ToggleScrollLock();
        break;
    }
}

void HandleText(const char* text) {
    if (SuppressText) return;
    while (*text) {
        int length = 1;
        uint8_t character;
        if (TextCharacter(text, &length, &character))
            PutKey(character, LastScanCode ? LastScanCode : ScanCodeForCharacter(character));
        text += length;
    }
}

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        // Closing the window is the user's Ctrl-Break.
        WindowHostClosed();
        break;
    case SDL_KEYDOWN:
        HandleKeyPress(event.key);
        break;
    case SDL_KEYUP:
        FollowKeyboardLocks(event.key.keysym.mod);
        break;
    case SDL_TEXTINPUT:
        HandleText(event.text.text);
        break;
    case SDL_KEYMAPCHANGED:
        FollowKeyboardLocks(uint16_t(SDL_GetModState()));
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            FollowKeyboardLocks(uint16_t(SDL_GetModState()));
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            DisplayWindowChanged();
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
        DisplayTargetsReset();
        break;
    case SDL_RENDER_DEVICE_RESET:
        DisplayDeviceReset();
        break;
    default:
        HandleMouseEvent(event);
        break;
    }
}

void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    LastPump = Now();
}

// Presents the picture and notes when, for the refresh.
void Present(bool force) {
    UpdateTitle(); // a key script may have changed the locks
    FollowPointerVisibility();
    NoteHostPresented();
    DisplayPresent(Now() / 1000000, force);
}

// A wait for the window's events of at most time, which handles them; time may be 0.
void WaitForEvents(uint64_t time) {
    int ms = int((time + 999999) / 1000000);
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
    PumpEvents();
}

// Unpaced, the window still looks at its events every kPumpInterval.
void Upkeep(uint64_t now) {
    if (now - LastPump >= kPumpInterval) PumpEvents();
}

} // namespace

// The window's I/O for the host policy (host_turn_policy.h).
uint64_t HostIoNow() {
    return Now();
}
void HostIoPause(uint64_t time) {
    Pause(time);
}
void HostIoWaitForEvents(uint64_t time) {
    WaitForEvents(time);
}
void HostIoTakeEvents() {
    PumpEvents();
}
void HostIoPresent(bool force) {
    Present(force);
}
bool HostIoRedrawNeeded() {
    return DisplayRedrawNeeded();
}
bool HostIoUnpacedLooks() {
    return true;
}
void HostIoUpkeep(uint64_t now) {
    Upkeep(now);
}

bool WindowHostStart() {
    RefuseOptionsNotHonoured(kHostRecords, "a window"); // --headless chooses the headless host
    const char* name = Options.programName ? Options.programName : "window";
    if (!DisplayOpen(name, Options.scale, Options.squarePixels)) return false;
    if (Options.recordPath && !RecordStart(Options.recordPath, !Options.squarePixels)) {
        DisplayClose();
        std::exit(1);
    }
    Open = true;
    SDL_StartTextInput();
    Title[0] = 0;
    KeyboardForgetHostLocks();
    FollowKeyboardLocks(uint16_t(SDL_GetModState()));
    UpdateTitle();
    OverlayHide();
    ShowingHostStart(false); // a new mode shows at the next refresh
    PumpEvents();
    Present(true);
    return true;
}

void WindowHostTurn(HostTurn why) {
    if (Lost || Closed) return; // the rescue's own file calls, on the way out
    ShowingHostTurn(why);
}

void WindowHostStop() {
    if (!Open) return;
    Open = false;
    if (!Lost && !Closed) {
        PumpEvents();
        Present(true);
    }
    if (Recording() && !RecordStop(Now() / 1000000)) HostOutputFailed();
    // A closed window's connection is left to the process's end (WindowHostClosed).
    if (!Lost && !Closed) DisplayClose();
}

void WindowHostClosed() {
    Closed = true;
    RaiseCtrlBreak();
}

void WindowHostLost() {
    Lost = true;
    std::fprintf(stderr, "%s: the connection to the display is gone\n",
                 Options.programName ? Options.programName : "window");
    HostLost();
}

bool WindowHostWriteScreenshot(const char* path) {
    return WriteScreenshotPng(path, SafeWriteHow::Replace) == 0;
}
