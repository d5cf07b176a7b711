// Undo and redo: a ring of whole-slot states per slot. A step is the slot before and after one
// key pass that changed its sizes or its plane, or the passes of one mouse stroke; view moves
// and cursor moves are no steps.
#include "editor/undo.h"

#include <cstring>

#include "editor/screen.h"
#include "editor/slots.h"
#include "editor/unsaved.h"

namespace {

constexpr int kHistoryStates = 257; // the present state and 256 steps back

struct SlotState {
    uint8_t sx, sy, viewX, viewY;
    bool viewMoved; // the step that led to this state moved the view (Load does)
    uint8_t plane[kPlaneBytes];
};

// states[(first + i) % kHistoryStates] for i in 0..count - 1, oldest first; the slot's present
// state is the one at position (its copy there is refreshed whenever the pass begins).
struct History {
    SlotState states[kHistoryStates];
    int first;
    int count;
    int position;
};

// Module storage for the whole run (22 MB at most, taken by the system page by page as the
// histories fill).
History Histories[kSlotCount];

int PassSlot = -1; // the slot noted by HistoryBeginPass
bool PassMoved;    // this pass was an undo or a redo: it is no step of its own
// A mouse stroke under way: its step stays open over the passes from the press to the release,
// with the slot as it was before the press kept as the present state.
bool StrokeOpen;
int StrokeSlot;

SlotState& At(History& history, int index) {
    return history.states[(history.first + index) % kHistoryStates];
}

void Capture(SlotState& state, const EditSlot& slot) {
    state.sx = slot.sx;
    state.sy = slot.sy;
    state.viewX = slot.viewX;
    state.viewY = slot.viewY;
    std::memcpy(state.plane, slot.plane, kPlaneBytes);
}

bool SameImage(const SlotState& state, const EditSlot& slot) {
    return state.sx == slot.sx && state.sy == slot.sy &&
           std::memcmp(state.plane, slot.plane, kPlaneBytes) == 0;
}

// Puts a state back into the current slot and shows it as the command that made the step did.
void Restore(const SlotState& state, bool moveView) {
    EditSlot& slot = Slots[CurrentSlot];
    bool samePlane = std::memcmp(state.plane, slot.plane, kPlaneBytes) == 0;
    slot.sx = state.sx;
    slot.sy = state.sy;
    if (moveView) {
        slot.viewX = state.viewX;
        slot.viewY = state.viewY;
    }
    std::memcpy(slot.plane, state.plane, kPlaneBytes);
    if (samePlane && !moveView) {
        ShowStatus(); // a width or height step: nothing else was drawn for it either
        return;
    }
    // FIDELITY 30: the redraw takes the pen colour from the cell under the cursor, as after
    // every command; undo keeps the user's pen instead.
    int16_t pen = PenColour;
    RedrawSlot();
    PenColour = pen;
    DrawSwatchMarker();
}

} // namespace

void UndoStartup() {
    for (History& history : Histories) {
        history.first = 0;
        history.count = 0;
        history.position = 0;
    }
    PassSlot = -1;
    PassMoved = false;
    StrokeOpen = false;
}

void HistoryBeginPass() {
    PassMoved = false;
    if (StrokeOpen) { // the state before the stroke stays the present one
        PassSlot = StrokeSlot;
        return;
    }
    PassSlot = CurrentSlot;
    History& history = Histories[PassSlot];
    if (history.count == 0) history.count = 1;
    Capture(At(history, history.position), Slots[PassSlot]);
}

void HistoryEndStroke() {
    if (!StrokeOpen) return;
    HistoryEndPass(false);
    HistoryBeginPass();
}

void HistoryEndPass(bool strokeGoesOn) {
    if (PassSlot < 0) return;
    int slotIndex = PassSlot;
    PassSlot = -1;
    // FIDELITY 30: a stroke of the mouse, from the press to the release, is one step, however
    // many cells it paints.
    StrokeOpen = strokeGoesOn && !PassMoved && slotIndex == CurrentSlot;
    StrokeSlot = slotIndex;
    if (StrokeOpen) {
        KeepUnsavedSlot(slotIndex);
        return;
    }
    History& history = Histories[slotIndex];
    const EditSlot& slot = Slots[slotIndex];
    SlotState& before = At(history, history.position);
    if (!PassMoved && !SameImage(before, slot)) {
        bool viewMoved = before.viewX != slot.viewX || before.viewY != slot.viewY;
        history.count = history.position + 1;  // the redo steps are gone
        if (history.count == kHistoryStates) { // full: the oldest step goes
            history.first = (history.first + 1) % kHistoryStates;
            history.count--;
            history.position--;
        }
        history.position++;
        history.count++;
        SlotState& after = At(history, history.position);
        Capture(after, slot);
        after.viewMoved = viewMoved;
    }
    KeepUnsavedSlot(slotIndex);
}

void UndoChange() {
    History& history = Histories[CurrentSlot];
    PassMoved = true;
    if (history.count == 0 || history.position == 0) return;
    SlotState& present = At(history, history.position);
    Capture(present, Slots[CurrentSlot]);
    bool moveView = present.viewMoved;
    history.position--;
    Restore(At(history, history.position), moveView);
}

void RedoChange() {
    History& history = Histories[CurrentSlot];
    PassMoved = true;
    if (history.position + 1 >= history.count) return;
    Capture(At(history, history.position), Slots[CurrentSlot]);
    history.position++;
    const SlotState& next = At(history, history.position);
    Restore(next, next.viewMoved);
}
