// Host turn policy: the model's turns for a host that shows the screen (host_turn_policy.h).
#include "hosts/common/host_turn_policy.h"

#include "hosts/common/host_overlay.h"
#include "hosts/pace/host_pace.h"

namespace {

bool ModeAtOnce;
HostPace PcPace; // the PC's pace and the refresh (host_pace.h)

// The PC's pace: each frame and each block of random draws takes its time on the PC; the
// program waits here until the clock has caught up with that time.
void Pace(HostTurn why) {
    uint64_t now = HostIoNow();
    uint64_t until = PaceUntil(&PcPace, now, PcTurnCost(why));
    if (until > now) HostIoPause(until - now);
}

bool Looks() {
    return !Options.speedMax || HostIoUnpacedLooks();
}

void Upkeep(uint64_t now) {
    HostIoUpkeep(now);
}

// A frame of a program that runs on its own: its events and the screen once a refresh (every
// frame at the PC's pace), and the script's next step when no key is waiting.
void KeyTest() {
    Pace(HostTurn::KeyTest);
    if (Looks()) {
        uint64_t now = HostIoNow();
        if (!Options.speedMax || RefreshDue(PcPace, now)) {
            HostIoTakeEvents();
            HostIoPresent(false);
        }
        Upkeep(now);
    }
    if (KeyboardEmpty() && ScriptActive()) ScriptServeKeyTest();
}

// The program waits for a key (or, with mouseToo, a key or a mouse change): the screen is
// shown, then the script (while it lasts) or the host gives it. Returns also after a slice
// without one, so that the model can look at its signals; the model's wait calls again. A host
// never ends the program here: a used-up script hands over to the host's keys.
void KeyWait(bool mouseToo) {
    auto given = [mouseToo] { return !KeyboardEmpty() || (mouseToo && MouseChanged()); };
    uint64_t now = HostIoNow();
    if (!RefreshDue(PcPace, now)) HostIoWaitForEvents(PcPace.lastPresent + kRefreshTime - now);
    HostIoTakeEvents();
    HostIoPresent(false);
    if (given()) return;
    if (ScriptActive() && (mouseToo ? ScriptServeInputWait() : ScriptServeKeyWait())) return;
    const char* overlay = OverlayText();
    HostIoWaitForEvents(kKeyWaitSlice);
    HostIoTakeEvents();
    if (overlay != OverlayText() || HostIoRedrawNeeded()) HostIoPresent(true);
}

// Console output, file operations, mode changes and random draws: the events and the screen
// when a refresh is due (a new mode at once where the host shows it so).
void OtherTurn(HostTurn why) {
    if (why == HostTurn::RandomDraw) {
        Pace(why);
        if (!Looks()) return;
    }
    if (why == HostTurn::ModeSet && ModeAtOnce) {
        HostIoPresent(true);
        Upkeep(HostIoNow());
        return;
    }
    uint64_t now = HostIoNow();
    if (RefreshDue(PcPace, now) || HostIoRedrawNeeded()) {
        HostIoTakeEvents();
        HostIoPresent(false);
    }
    Upkeep(now);
}

} // namespace

void ShowingHostStart(bool modeAtOnce) {
    ModeAtOnce = modeAtOnce;
    PaceStart(&PcPace, HostIoNow());
}

void ShowingHostTurn(HostTurn why) {
    switch (why) {
    case HostTurn::KeyTest:
        KeyTest();
        break;
    case HostTurn::KeyWait:
        KeyWait(false);
        break;
    case HostTurn::InputWait:
        KeyWait(true);
        break;
    default:
        OtherTurn(why);
        break;
    }
}

void NoteHostPresented() {
    NotePresented(&PcPace, HostIoNow());
}
