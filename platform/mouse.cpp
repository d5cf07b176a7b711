// Mouse: the DOS mouse driver's services, and the host's feed of the pointer.
#include "platform/mouse.h"

#include "platform/model.h"

namespace {

struct ButtonCounts {
    uint16_t presses, releases;
    int16_t pressX, pressY;
    int16_t releaseX, releaseY;
};

bool Installed = true;
bool InUse; // the program reset the driver
int16_t X, Y;
uint16_t Buttons;
ButtonCounts Counts[2];
int Wheel, SidewaysWheel;
int PointerCounter = -1; // shown while 0
bool Changed;

int16_t Clamp(int value, int low, int high) {
    return int16_t(value < low ? low : value > high ? high : value);
}

uint16_t Mask(MouseButton button) {
    return button == MouseLeft ? kMouseLeftDown : kMouseRightDown;
}

int16_t TakeSteps(int* steps) {
    int taken = Clamp(*steps, -32768, 32767);
    *steps = 0;
    return int16_t(taken);
}

} // namespace

// FIDELITY 40: the driver is an addition to the PC. In mode 13h the DOS drivers reported x in
// 0..639 (every pixel two units wide), and a reset put the pointer in the middle of the screen;
// here x is the pixel column itself, and the pointer, being the system's own, stays where the
// user holds it.
bool MouseReset() {
    InUse = true;
    for (ButtonCounts& counts : Counts) counts = ButtonCounts{};
    Wheel = SidewaysWheel = 0;
    PointerCounter = -1;
    Changed = false;
    return Installed;
}

void MouseShowPointer() {
    if (PointerCounter < 0) ++PointerCounter;
}

void MouseHidePointer() {
    --PointerCounter;
}

uint16_t MouseGetState(int16_t* x, int16_t* y) {
    Changed = false;
    *x = X;
    *y = Y;
    return Buttons;
}

uint16_t MousePressInfo(MouseButton button, int16_t* x, int16_t* y) {
    ButtonCounts& counts = Counts[button];
    uint16_t presses = counts.presses;
    counts.presses = 0;
    *x = counts.pressX;
    *y = counts.pressY;
    return presses;
}

uint16_t MouseReleaseInfo(MouseButton button, int16_t* x, int16_t* y) {
    ButtonCounts& counts = Counts[button];
    uint16_t releases = counts.releases;
    counts.releases = 0;
    *x = counts.releaseX;
    *y = counts.releaseY;
    return releases;
}

int16_t MouseTakeWheel() {
    return TakeSteps(&Wheel);
}

int16_t MouseTakeSidewaysWheel() {
    return TakeSteps(&SidewaysWheel);
}

bool MouseWaitForKeyOrChange() {
    for (;;) {
        if (!KeyboardEmpty()) return true;
        if (MouseChanged()) return false;
        HostGiveTurn(MouseInUse() ? HostTurn::InputWait : HostTurn::KeyWait);
    }
}

void MouseSetInstalled(bool installed) {
    Installed = installed;
}

void MouseMoveTo(int x, int y) {
    int16_t newX = Clamp(x, 0, 319);
    int16_t newY = Clamp(y, 0, 199);
    if (newX == X && newY == Y) return;
    X = newX;
    Y = newY;
    Changed = true;
}

void MouseButtonDown(MouseButton button) {
    if (Buttons & Mask(button)) return;
    Buttons |= Mask(button);
    ButtonCounts& counts = Counts[button];
    if (counts.presses < 0xFFFF) ++counts.presses;
    counts.pressX = X;
    counts.pressY = Y;
    Changed = true;
}

void MouseButtonUp(MouseButton button) {
    if (!(Buttons & Mask(button))) return;
    Buttons &= uint16_t(~Mask(button));
    ButtonCounts& counts = Counts[button];
    if (counts.releases < 0xFFFF) ++counts.releases;
    counts.releaseX = X;
    counts.releaseY = Y;
    Changed = true;
}

void MouseWheel(int steps) {
    if (steps == 0) return;
    Wheel = Clamp(Wheel + Clamp(steps, -32768, 32767), -32768, 32767);
    Changed = true;
}

void MouseSidewaysWheel(int steps) {
    if (steps == 0) return;
    SidewaysWheel = Clamp(SidewaysWheel + Clamp(steps, -32768, 32767), -32768, 32767);
    Changed = true;
}

bool MouseInUse() {
    return InUse && Installed;
}

bool MouseChanged() {
    return MouseInUse() && Changed;
}

bool MousePointerShown() {
    return !MouseInUse() || PointerCounter >= 0;
}

void MouseClear() {
    Installed = true;
    InUse = false;
    X = Y = 0;
    Buttons = 0;
    for (ButtonCounts& counts : Counts) counts = ButtonCounts{};
    Wheel = SidewaysWheel = 0;
    PointerCounter = -1;
    Changed = false;
}
