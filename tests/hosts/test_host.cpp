// Test host: the five operations of platform/host.h and the I/O the shared policy asks for
// (test_host.h). Before it starts and after it stops, its turns are the headless host's.
#include "tests/hosts/test_host.h"

#include <deque>

#include "hosts/common/host_options.h"
#include "hosts/common/host_overlay.h"
#include "hosts/common/host_picture.h"
#include "hosts/common/host_turn_policy.h"
#include "hosts/headless/headless_host.h"
#include "hosts/png/screenshot_png.h"
#include "platform/host.h"
#include "platform/scan_codes.h"
#include "platform/video.h"

namespace {

struct UserEvent {
    bool click;
    uint8_t character, scanCode;
};

bool Open;
// Runs on from one start to the next, since HostStart does not reset it.
uint64_t Clock;
std::deque<UserEvent> Queue;
uint32_t Picture[kScreenBytes];
int Presents;

// Each look moves the time on, so a loop that polls for a deadline reaches it without real
// waiting: from 0, two looks give 1000 and 2000.
uint64_t Now() {
    return Clock += 1000; // a microsecond a look
}

void Pause(uint64_t time) {
    Clock += time;
}

// Empties the queue in order. The overlay is offered each event first, and only what it declines
// reaches the emulated mouse or keyboard.
void TakeEvents() {
    while (!Queue.empty()) {
        UserEvent event = Queue.front();
        Queue.pop_front();
        if (event.click) {
            if (!OverlayTakesClick()) MouseButtonDown(MouseLeft);
            continue;
        }
        OverlayKey key = {};
        key.character = event.character;
        // F1 carries no character, so both values must match: character 0 with kScanF1.
        key.helpKey = event.character == 0 && event.scanCode == kScanF1;
        if (!OverlayTakesKey(key)) KeyboardPut(event.character, event.scanCode);
    }
}

void WaitForEvents(uint64_t time) {
    // Events are queued by the test itself, which cannot run while the program waits, so an empty
    // queue throws back to the test instead of blocking.
    if (Queue.empty()) throw HostIdle{};
    Clock += time;
    TakeEvents();
}

void Present(bool) {
    NoteHostPresented();
    const uint8_t* pixels;
    uint8_t rgb[768];
    CurrentScreen(&pixels, rgb);
    ComposePicture(pixels, rgb, Picture);
    ++Presents;
}

} // namespace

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
    TakeEvents();
}
void HostIoPresent(bool force) {
    Present(force);
}
bool HostIoRedrawNeeded() {
    return false;
}
bool HostIoUnpacedLooks() {
    return true;
}
void HostIoUpkeep(uint64_t) {}

void UserTypes(uint8_t character, uint8_t scanCode) {
    Queue.push_back({false, character, scanCode});
}

void UserClicks() {
    // TakeEvents handles a click before it looks at the key fields, so the zeros are never read.
    Queue.push_back({true, 0, 0});
}

const uint32_t* PresentedPicture() {
    return Picture;
}

int PresentCount() {
    return Presents;
}

bool HostStart() {
    RefuseOptionsNotHonoured(kTestHostDoes, "the test host");
    // Drops events left by an earlier run, so a test must queue its input after the start.
    Queue.clear();
    Presents = 0;
    OverlayHide();
    ShowingHostStart(false);
    Open = true;
    return true;
}

void HostTakeTurn(HostTurn why) {
    if (Open)
        ShowingHostTurn(why);
    else
        HeadlessHostTurn(why);
}

// The queue, the picture and the count stay as they were and can still be read.
void HostStop() {
    Open = false;
}

bool HostWriteScreenshot(const char* path) {
    return WriteScreenshotPng(path, SafeWriteHow::Replace) == 0;
}

int HostKeepFile(int, const char*, int, bool) {
    return 0; // the disk keeps what the safe write flushed
}
