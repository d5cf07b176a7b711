// Web host's screen: the canvas, the status line, the lock keys, the unsaved-work warning and
// the touch controls' state (web_host.h).
#include <cstdio>
#include <cstring>

#include "hosts/common/host_overlay.h"
#include "hosts/common/host_picture.h"
#include "hosts/common/host_turn_policy.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_page.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/rescue.h"
#include "platform/video.h"

namespace {

bool PresentedGraphics;
bool Unsaved;
char Status[200];
int LocksShown = -1;   // the lock states the page last showed: bit 0 Caps Lock, bit 1 Scroll Lock
int PointerShown = -1; // as last set: 1 shown, 0 hidden, -1 not yet set
int InputShown = -1;   // the WebInputFlag bits as the page last heard them, -1 before any
char InputLabel[64];   // and the line's label
int HelpTold;          // what the page was last told: 0 nothing shown, 1 the help, 2 the question
uint32_t Picture[kScreenBytes]; // the screen with the overlay over it

} // namespace

void ForgetShown() {
    Status[0] = 0;
    LocksShown = -1;
    Unsaved = false;
    PointerShown = -1;
    InputShown = -1;
    HelpTold = 0;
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

// FIDELITY 45: while the program holds work that only an abnormal end would rescue (the
// editor's changed slots), leaving the page asks first.
void FollowUnsavedWork() {
    bool unsaved = WebHostOpen() && RescueHoldsAny();
    if (unsaved == Unsaved) return;
    Unsaved = unsaved;
    WebSetUnsavedWork(unsaved);
}

// The page's touch controls follow whether the program uses the mouse (otherwise a tap is a
// key), and whether the program waits for a typed line and for what.
void FollowInput() {
    bool reading = WebHostOpen() && ConsoleReadingLine();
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

// The page says in words what the help or the question over the picture says, and when it goes
// (its live region; a phone shows the help as page text).
void FollowHelp() {
    const char* text = OverlayText();
    int shown = text ? (OverlayIsQuestion() ? 2 : 1) : 0;
    if (shown == HelpTold) return;
    HelpTold = shown;
    WebSetHelp(text ? text : "", shown == 2);
}

void Present(bool force) {
    UpdateStatus(); // a key script may have changed the locks
    FollowHelp();
    FollowUnsavedWork();
    FollowInput();
    NoteHostPresented();
    bool graphics = GraphicsModeActive();
    if (!force && !graphics && !PresentedGraphics) return; // text mode: the canvas stays black
    PresentedGraphics = graphics;
    int shown = MousePointerShown() ? 1 : 0;
    if (shown != PointerShown) WebShowPointer(shown);
    PointerShown = shown;
    uint8_t dac[768];
    BiosReadDac(dac);
    if (!OverlayText()) {
        WebPresent(VideoMemory, dac, graphics);
        return;
    }
    const uint8_t* pixels;
    uint8_t rgb[768];
    CurrentScreen(&pixels, rgb);
    ComposePicture(pixels, rgb, Picture);
    WebPresentOver(Picture, VideoMemory, dac);
}
