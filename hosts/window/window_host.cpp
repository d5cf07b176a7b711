// The window host: runs the programs at the PC's pace, presents the window's picture
// (window_display.cpp) when a refresh is due, feeds the keyboard buffer and lock states from
// the window's events (window_keys.cpp) and the mouse from its pointer (window_mouse.cpp), and
// shows the program's help over the picture on F1 and its question before its quit key.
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

#include "hosts/help/help_overlay.h"
#include "hosts/pace/host_pace.h"
#include "hosts/png/screenshot_png.h"
#include "hosts/window/window_display.h"
#include "hosts/window/window_host.h"
#include "hosts/window/window_keys.h"
#include "hosts/window/window_mouse.h"
#include "hosts/window/window_record.h"
#include "hosts/window/window_screenshot.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace {

// Unpaced, the window still looks at its events this often.
constexpr uint64_t kPumpInterval = kPaceSecond / 500;

bool Open;
bool Lost;       // the display's connection is gone: nothing more goes to SDL
bool Closed;     // the window was closed: its end waits on nothing of the display's
HostPace PcPace; // the PC's pace and the refresh (host_pace.h)
uint64_t LastPump;

bool SuppressText;    // the key press just handled types no text of its own
uint8_t LastScanCode; // the physical key of the text that follows
char Title[200];
char Overlay[2200]; // the program's help and the window's own keys, or its question, when shown
bool QuestionShown; // the text over the picture is the question before QuestionKey
uint8_t QuestionKey;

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

// The PC's pace: each frame and each block of random draws takes its time on the PC; the
// program waits here until the clock has caught up with that time.
void Pace(HostTurn why) {
    uint64_t now = Now();
    uint64_t until = PaceUntil(&PcPace, now, PcTurnCost(why));
    if (until > now) SleepUntil(until);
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

// FIDELITY 42: F1 (without Shift, Ctrl or Alt) shows the program's help over the picture when it
// has one, instead of reaching it as the extended key 59; a key script's "key F1" still types it.
// While the help is shown, the next key (a modifier or lock alone aside) hides it and is not
// passed on; Ctrl+Break hides it and breaks as ever.
// FIDELITY 50: the program's quit key (the editor's Esc while slots are unsaved) shows its
// question instead of reaching it; while the question is shown that key again hides it and
// reaches the program, any other key only hides it. Keys of a key script never come here.
// True when the key was taken here.
bool OverlayKey(const SDL_KeyboardEvent& key) {
    WindowKey pc = TranslateKeyPress(key.keysym.scancode, key.keysym.sym, key.keysym.mod);
    if (DisplayHelpShown()) {
        if (key.repeat || ModifierOrLock(key.keysym.scancode)) return true;
        DisplayShowHelp(nullptr);
        if (pc.action == WindowKeyAction::Break) return false;
        return !(QuestionShown && pc.action == WindowKeyAction::Put && pc.character == QuestionKey);
    }
    const char* question = PlatformQuestionText(&QuestionKey);
    if (question && !key.repeat && pc.action == WindowKeyAction::Put &&
        pc.character == QuestionKey) {
        std::snprintf(Overlay, sizeof Overlay, "%s", question);
        QuestionShown = true;
        DisplayShowHelp(Overlay);
        return true;
    }
    const char* help = PlatformHelpText();
    if (key.keysym.scancode != SDL_SCANCODE_F1 || !help ||
        (key.keysym.mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT)))
        return false;
    HostHelpText(help, Overlay, sizeof Overlay);
    QuestionShown = false;
    DisplayShowHelp(Overlay);
    return true;
}

void HandleKeyPress(const SDL_KeyboardEvent& key) {
    FollowKeyboardLocks(key.keysym.mod);
    if (OverlayKey(key)) {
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
    uint64_t now = Now();
    NotePresented(&PcPace, now);
    DisplayPresent(now / 1000000, force);
}

// A short wait for the window's events, which handles them; ms may be 0.
void WaitForEvents(int ms) {
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
    PumpEvents();
}

// The program waits for a key (or, with mouseToo, a key or a mouse change): the picture is
// presented, then the script (while it lasts) or the window gives it. Returns also after a while
// without one, so the model can look at its signals; the model's wait calls again.
void KeyWait(bool mouseToo) {
    auto given = [mouseToo] { return !KeyboardEmpty() || (mouseToo && MouseChanged()); };
    uint64_t now = Now();
    if (!RefreshDue(PcPace, now))
        WaitForEvents(int((PcPace.lastPresent + kRefreshTime - now) / 1000000) + 1);
    PumpEvents();
    Present(false);
    if (given()) return;
    // A used-up script hands over to the window's keys.
    if (ScriptActive() && (mouseToo ? ScriptServeInputWait() : ScriptServeKeyWait())) return;
    WaitForEvents(int(kKeyWaitSlice / 1000000));
    if (DisplayRedrawNeeded()) Present(false);
}

} // namespace

bool WindowHostStart() {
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
    PaceStart(&PcPace, Now());
    PumpEvents();
    Present(true);
    return true;
}

void WindowHostTurn(HostTurn why) {
    if (Lost || Closed) return; // the rescue's own file calls, on the way out
    switch (why) {
    case HostTurn::KeyTest:
        Pace(why);
        if (!Options.speedMax || Now() - LastPump >= kPumpInterval) PumpEvents();
        if (!Options.speedMax || RefreshDue(PcPace, Now())) Present(false);
        if (KeyboardEmpty() && ScriptActive()) ScriptServeKeyTest();
        break;
    case HostTurn::KeyWait:
        KeyWait(false);
        break;
    case HostTurn::InputWait:
        KeyWait(true);
        break;
    case HostTurn::RandomDraw:
        Pace(why);
        [[fallthrough]];
    default: {
        uint64_t now = Now();
        if (now - LastPump >= kPumpInterval) PumpEvents();
        if (RefreshDue(PcPace, now) || DisplayRedrawNeeded()) Present(false);
        break;
    }
    }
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
