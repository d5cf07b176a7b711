// Host turn policy: the model's turns for a host that shows the screen (host_turn_policy.h).
#include "hosts/common/host_turn_policy.h"

#include "hosts/common/host_overlay.h"
#include "hosts/pace/host_pace.h"

namespace {

HostIo Io;
HostPace PcPace; // the PC's pace and the refresh (host_pace.h)

// The PC's pace: each frame and each block of random draws takes its time on the PC; the
// program waits here until the clock has caught up with that time.
void Pace(HostTurn why) {
    uint64_t now = Io.now();
    uint64_t until = PaceUntil(&PcPace, now, PcTurnCost(why));
    if (until > now) Io.pause(until - now);
}

bool Looks() {
    return !Options.speedMax || !Io.unpacedLooks || Io.unpacedLooks();
}

void Upkeep(uint64_t now) {
    if (Io.upkeep) Io.upkeep(now);
}

// A frame of a program that runs on its own: its events and the screen once a refresh (every
// frame at the PC's pace), and the script's next step when no key is waiting.
void KeyTest() {
    Pace(HostTurn::KeyTest);
    if (Looks()) {
        uint64_t now = Io.now();
        if (!Options.speedMax || RefreshDue(PcPace, now)) {
            Io.takeEvents();
            Io.present(false);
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
    uint64_t now = Io.now();
    if (!RefreshDue(PcPace, now)) Io.waitForEvents(PcPace.lastPresent + kRefreshTime - now);
    Io.takeEvents();
    Io.present(false);
    if (given()) return;
    if (ScriptActive() && (mouseToo ? ScriptServeInputWait() : ScriptServeKeyWait())) return;
    const char* overlay = OverlayText();
    Io.waitForEvents(kKeyWaitSlice);
    Io.takeEvents();
    if (overlay != OverlayText() || (Io.redrawNeeded && Io.redrawNeeded())) Io.present(true);
}

// Console output, file operations, mode changes and random draws: the events and the screen
// when a refresh is due (a new mode at once where the host shows it so).
void OtherTurn(HostTurn why) {
    if (why == HostTurn::RandomDraw) {
        Pace(why);
        if (!Looks()) return;
    }
    if (why == HostTurn::ModeSet && Io.modeAtOnce) {
        Io.present(true);
        Upkeep(Io.now());
        return;
    }
    uint64_t now = Io.now();
    if (RefreshDue(PcPace, now) || (Io.redrawNeeded && Io.redrawNeeded())) {
        Io.takeEvents();
        Io.present(false);
    }
    Upkeep(now);
}

} // namespace

void ShowingHostStart(const HostIo& io) {
    Io = io;
    PaceStart(&PcPace, Io.now());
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
    NotePresented(&PcPace, Io.now());
}

bool HostRefreshDue() {
    return RefreshDue(PcPace, Io.now());
}
