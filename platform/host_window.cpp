// The window host: an SDL2 window that shows the frame buffer in the DAC's colours, feeds the
// keyboard buffer from the window's keys and runs the programs at the PC's pace.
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

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "platform/window_keys.h"
#include "platform/window_record.h"
#include "platform/window_scale.h"

namespace {

constexpr uint64_t kSecond = 1000000000;
constexpr uint64_t kRefresh = kSecond / 70; // the VGA's 70 Hz
// A scatter of 128,001 dots draws 384,003 random numbers and fills the screen in about a
// second; the model gets a turn every 1,024 draws.
constexpr uint64_t kDrawBlock = kSecond * 1024 / 384003;
// How far the pace may fall behind before it stops trying to catch up.
constexpr uint64_t kPaceSlack = kSecond / 10;
// Unpaced, the window still looks at its events this often.
constexpr uint64_t kPumpInterval = kSecond / 500;
// A key wait returns this often even without a key, so the model can look at its signals.
constexpr int kKeyWaitSliceMs = 100;

SDL_Window* Window;
SDL_Renderer* Renderer;
SDL_Texture* ScreenTexture; // 320 x 200, the picture in true colour
SDL_Texture* StepTexture;   // the whole-number enlargement for sharp scaling
int StepW, StepH;
WindowView View;
bool LayoutDirty;
bool RedrawNeeded;

// The picture last presented: colour indexes and 8-bit colours (all 0 in text mode).
uint8_t ShownPixels[kScreenBytes];
uint8_t ShownRgb[768];
bool HaveShown;

uint64_t StartTime;
uint64_t PaceDeadline;
uint64_t LastPresent;
uint64_t LastPump;
uint64_t Frames; // key tests

bool SuppressText;    // the key press just handled types no text of its own
uint8_t LastScanCode; // the physical key of the text that follows
bool LocksKnown;
bool KeyboardCaps, KeyboardScroll; // the keyboard's own lock states as last seen
char Title[96];
int NextScreenshot = 1;

uint64_t Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * kSecond + uint64_t(t.tv_nsec);
}

void SleepUntil(uint64_t when) {
    timespec t;
    t.tv_sec = time_t(when / kSecond);
    t.tv_nsec = long(when % kSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

// The PC's pace: each frame and each block of random draws takes its time on the PC; the
// program waits here until the clock has caught up with that time.
void Pace(uint64_t cost) {
    if (Options.speedMax) return;
    uint64_t now = Now();
    PaceDeadline += cost;
    if (PaceDeadline + kPaceSlack < now) PaceDeadline = now; // fell behind: do not rush after
    if (PaceDeadline > now) SleepUntil(PaceDeadline);
}

void UpdateTitle() {
    uint8_t flags = BiosKeyboardFlags();
    bool caps = flags & kFlagCapsLock;
    bool scroll = flags & kFlagScrollLock;
    const char* name = Options.programName ? Options.programName : "window";
    char title[sizeof Title];
    if (std::strcmp(name, "mobedit") == 0) {
        // The editor's arrows follow the locks: the title says what they do now.
        const char* mode = caps     ? "palette mode (Caps Lock)"
                           : scroll ? "view mode (Scroll Lock)"
                                    : "cursor mode";
        std::snprintf(title, sizeof title, "%s - %s%s", name, mode,
                      Recording() ? " - recording" : "");
    } else {
        std::snprintf(title, sizeof title, "%s%s%s%s", name, caps ? " - Caps Lock" : "",
                      scroll ? " - Scroll Lock" : "", Recording() ? " - recording" : "");
    }
    if (std::strcmp(title, Title) == 0) return;
    std::memcpy(Title, title, sizeof Title);
    SDL_SetWindowTitle(Window, Title);
}

// The keyboard's own lock states, from the modifier state of an event or of the keyboard: a
// lock that changed there sets the model's; one that did not keeps the model's own (toggled
// with Ctrl+F11 or by a key script).
void FollowKeyboardLocks(uint16_t mod) {
    bool caps = mod & KMOD_CAPS;
    bool scroll = mod & KMOD_SCROLL;
    if (LocksKnown && caps == KeyboardCaps && scroll == KeyboardScroll) return;
    uint8_t flags = BiosKeyboardFlags();
    bool modelCaps = flags & kFlagCapsLock;
    bool modelScroll = flags & kFlagScrollLock;
    if (!LocksKnown || caps != KeyboardCaps) modelCaps = caps;
    if (!LocksKnown || scroll != KeyboardScroll) modelScroll = scroll;
    KeyboardCaps = caps;
    KeyboardScroll = scroll;
    LocksKnown = true;
    KeyboardSetLocks(modelCaps, modelScroll);
    UpdateTitle();
}

void ToggleScrollLock() {
    uint8_t flags = BiosKeyboardFlags();
    KeyboardSetLocks(flags & kFlagCapsLock, !(flags & kFlagScrollLock));
    UpdateTitle();
}

void PutKey(uint8_t character, uint8_t scanCode) {
    KeyboardPut(character, scanCode); // a full buffer drops the key, as the PC's did
}

void SaveScreenshot() {
    const char* name = Options.programName ? Options.programName : "screen";
    char path[256];
    for (; NextScreenshot <= 9999; ++NextScreenshot) {
        std::snprintf(path, sizeof path, "%s-%04d.png", name, NextScreenshot);
        if (access(path, F_OK) != 0) break;
    }
    if (NextScreenshot > 9999) {
        std::fprintf(stderr, "screenshot not saved: %s-0001.png to -9999.png all exist\n", name);
        return;
    }
    ++NextScreenshot;
    if (!WriteScreenshotPng(path)) return;
    char folder[4096];
    if (getcwd(folder, sizeof folder))
        std::fprintf(stderr, "screenshot saved: %s/%s\n", folder, path);
    else
        std::fprintf(stderr, "screenshot saved: %s\n", path);
}

void ToggleFullScreen() {
    bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    LayoutDirty = RedrawNeeded = true;
}

void HandleKeyPress(const SDL_KeyboardEvent& key) {
    FollowKeyboardLocks(key.keysym.mod);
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
        if (!key.repeat) ToggleFullScreen();
        break;
    case WindowKeyAction::Screenshot:
        if (!key.repeat) SaveScreenshot();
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
        RaiseCtrlBreak();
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
            LayoutDirty = RedrawNeeded = true;
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
        RedrawNeeded = true;
        break;
    case SDL_RENDER_DEVICE_RESET:
        // The textures are gone with the device: make them again.
        SDL_DestroyTexture(ScreenTexture);
        ScreenTexture = nullptr;
        if (StepTexture) SDL_DestroyTexture(StepTexture);
        StepTexture = nullptr;
        HaveShown = false;
        LayoutDirty = RedrawNeeded = true;
        break;
    default:
        break;
    }
}

void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    LastPump = Now();
}

bool MakeScreenTexture() {
    ScreenTexture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
    if (!ScreenTexture) return false;
    SDL_SetTextureScaleMode(ScreenTexture, SDL_ScaleModeNearest);
    return true;
}

void Layout() {
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(Renderer, &outW, &outH) != 0)
        SDL_GetWindowSize(Window, &outW, &outH);
    View = FitScreen(outW, outH, Options.squarePixels);
    if (View.stepW && !SDL_RenderTargetSupported(Renderer)) View.stepW = View.stepH = 0;
    if (View.stepW && (!StepTexture || StepW != View.stepW || StepH != View.stepH)) {
        if (StepTexture) SDL_DestroyTexture(StepTexture);
        StepTexture = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_TARGET, View.stepW, View.stepH);
        StepW = View.stepW;
        StepH = View.stepH;
        if (StepTexture) SDL_SetTextureScaleMode(StepTexture, SDL_ScaleModeLinear);
    }
    if (View.stepW && !StepTexture) View.stepW = View.stepH = 0;
    LayoutDirty = false;
}

// Shows the picture: the frame buffer in the DAC's colours in the graphics mode, black in a
// text mode (whose text goes to standard output). force: present even if nothing changed.
void Present(bool force) {
    static const uint8_t kBlack[kScreenBytes] = {};
    uint8_t rgb[768] = {};
    const uint8_t* pixels = kBlack;
    if (GraphicsModeActive()) {
        DacToRgb8(rgb);
        pixels = VideoMemory;
    }
    LastPresent = Now();
    bool changed = !HaveShown || std::memcmp(pixels, ShownPixels, kScreenBytes) != 0 ||
                   std::memcmp(rgb, ShownRgb, 768) != 0;
    if (!changed && !RedrawNeeded && !force) return;
    if (!ScreenTexture && !MakeScreenTexture()) return;
    if (changed || !HaveShown) {
        std::memcpy(ShownPixels, pixels, kScreenBytes);
        std::memcpy(ShownRgb, rgb, 768);
        HaveShown = true;
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = 0xFF000000u | uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 |
                         rgb[i * 3 + 2];
        void* texels;
        int pitch;
        if (SDL_LockTexture(ScreenTexture, nullptr, &texels, &pitch) == 0) {
            for (int y = 0; y < kScreenHeight; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + y * pitch);
                const uint8_t* source = ShownPixels + y * kScreenWidth;
                for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[source[x]];
            }
            SDL_UnlockTexture(ScreenTexture);
        }
        if (Recording()) RecordFrame(LastPresent / 1000000, ShownPixels, ShownRgb);
    }
    if (LayoutDirty) Layout();
    SDL_SetRenderTarget(Renderer, nullptr);
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    SDL_RenderClear(Renderer);
    SDL_Rect target = {View.x, View.y, View.w, View.h};
    if (View.stepW) {
        SDL_SetRenderTarget(Renderer, StepTexture);
        SDL_RenderCopy(Renderer, ScreenTexture, nullptr, nullptr);
        SDL_SetRenderTarget(Renderer, nullptr);
        SDL_RenderCopy(Renderer, StepTexture, nullptr, &target);
    } else {
        SDL_RenderCopy(Renderer, ScreenTexture, nullptr, &target);
    }
    SDL_RenderPresent(Renderer);
    RedrawNeeded = false;
}

bool RefreshDue(uint64_t now) {
    return now - LastPresent >= kRefresh;
}

// A short wait for the window's events, which handles them; ms may be 0.
void WaitForEvents(int ms) {
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
    PumpEvents();
}

// The program waits for a key: the picture is presented, then the script (while it lasts) or
// the window gives the key. Returns also after a while without one, so the model can look at
// its signals; the model's key read calls again.
void KeyWait() {
    uint64_t now = Now();
    if (!RefreshDue(now)) WaitForEvents(int((LastPresent + kRefresh - now) / 1000000) + 1);
    PumpEvents();
    Present(false);
    if (!KeyboardEmpty()) return;
    // A used-up script hands over to the window's keys.
    if (ScriptActive() && ScriptServeKeyWait()) return;
    WaitForEvents(kKeyWaitSliceMs);
    if (RedrawNeeded) Present(false);
}

bool RefusedDriver(const char* driver) {
    // These drivers draw into memory nobody sees: a window there is no window.
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

} // namespace

bool WindowHostStart() {
    // The platform catches SIGINT itself (Ctrl-Break); SDL must not turn it into a quit event.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    if (RefusedDriver(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        return false;
    }
    int scale = Options.scale;
    if (scale <= 0) {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 1024, 768};
        scale = DefaultWindowScale(usable.w, usable.h, Options.squarePixels);
    }
    int shownH = Options.squarePixels ? kScreenHeight : 240;
    const char* name = Options.programName ? Options.programName : "window";
    Window =
        SDL_CreateWindow(name, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                         shownH * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!Window) {
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(Window, kScreenWidth / 2, shownH / 2);
    Renderer =
        SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!Renderer) Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_SOFTWARE);
    if (!Renderer || !MakeScreenTexture()) {
        if (Renderer) SDL_DestroyRenderer(Renderer);
        SDL_DestroyWindow(Window);
        SDL_Quit();
        return false;
    }
    if (Options.recordPath && !RecordStart(Options.recordPath, !Options.squarePixels)) {
        SDL_DestroyRenderer(Renderer);
        SDL_DestroyWindow(Window);
        SDL_Quit();
        std::exit(1);
    }
    SDL_StartTextInput();
    LayoutDirty = RedrawNeeded = true;
    Title[0] = 0;
    LocksKnown = false;
    FollowKeyboardLocks(uint16_t(SDL_GetModState()));
    UpdateTitle();
    StartTime = PaceDeadline = Now();
    PumpEvents();
    Present(true);
    return true;
}

void WindowHostTurn(HostTurn why) {
    switch (why) {
    case HostTurn::KeyTest:
        ++Frames;
        Pace(kRefresh);
        if (!Options.speedMax || Now() - LastPump >= kPumpInterval) PumpEvents();
        if (!Options.speedMax || RefreshDue(Now())) Present(false);
        if (KeyboardEmpty() && ScriptActive()) ScriptServeKeyTest();
        break;
    case HostTurn::KeyWait:
        KeyWait();
        break;
    case HostTurn::RandomDraw:
        Pace(kDrawBlock);
        [[fallthrough]];
    default: {
        uint64_t now = Now();
        if (now - LastPump >= kPumpInterval) PumpEvents();
        if (RefreshDue(now) || RedrawNeeded) Present(false);
        break;
    }
    }
}

void WindowHostStop() {
    if (!Window) return;
    PumpEvents();
    Present(true);
    uint64_t end = Now();
    if (Recording()) RecordStop(end / 1000000);
    if (Options.stats) {
        double seconds = double(end - StartTime) / double(kSecond);
        std::fprintf(stderr, "%s: %llu frames, %.2f seconds, %.1f frames per second\n",
                     Options.programName ? Options.programName : "window",
                     static_cast<unsigned long long>(Frames), seconds,
                     seconds > 0 ? double(Frames) / seconds : 0.0);
    }
    if (StepTexture) SDL_DestroyTexture(StepTexture);
    if (ScreenTexture) SDL_DestroyTexture(ScreenTexture);
    SDL_DestroyRenderer(Renderer);
    SDL_DestroyWindow(Window);
    StepTexture = ScreenTexture = nullptr;
    Renderer = nullptr;
    Window = nullptr;
    SDL_Quit();
}
