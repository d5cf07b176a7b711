// Key script: the headless mode's keyboard, read from a file of one command per line, parsed
// once at load (script_lines.cpp) and then run line by line as the program asks for keys.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/keyboard.h"
#include "platform/model.h"
#include "platform/runtime.h"
#include "platform/script_lines.h"

namespace {

constexpr int kScriptCapacity = 1 << 20;
char Text[kScriptCapacity + 1];
int TextLength;
char Name[256];
bool Loaded;
ScriptLines Script; // the lines as parsed at load

int NextLine; // the next line to run
// A type or key line whose keys did not all fit into the buffer: the rest of its characters
// (type: offsets in Text) or keys (key: indices in Script.keys).
int PendingAt, PendingEnd;
bool PendingIsType;
uint32_t WaitLeft;

// The events of a drag line still to come: the press at its start has been given; the moves
// along the line, one pixel step each, then the release at its end.
bool DragPending;
ScriptLine Drag;
int DragStep, DragSteps; // steps given so far, and in all
// Whether the script stops after a mouse event: only for a program waiting for a key or a mouse
// change (HostTurn::InputWait); elsewhere a mouse line takes effect and the next line follows.
bool MouseEventsStop;

// Puts the pending keys of a type or key line into the buffer while it takes them.
void FeedPending() {
    while (PendingAt < PendingEnd) {
        uint8_t character, scanCode;
        if (PendingIsType) {
            uint8_t typed = uint8_t(Text[PendingAt]);
            character = KeyboardApplyCapsLock(typed);
            scanCode = ScanCodeForCharacter(typed);
        } else {
            character = Script.keys[PendingAt].character;
            scanCode = Script.keys[PendingAt].scanCode;
        }
        if (!KeyboardPut(character, scanCode)) return;
        ++PendingAt;
    }
}

// The first event of a mouse line: all of it, but for a drag only the move to its start and the
// press there.
void StartMouseLine(const ScriptLine& line) {
    switch (line.command) {
    case ScriptCommand::Mouse:
        MouseMoveTo(line.x1, line.y1);
        break;
    case ScriptCommand::Click:
        MouseMoveTo(line.x1, line.y1);
        MouseButtonDown(line.button);
        MouseButtonUp(line.button);
        break;
    case ScriptCommand::Drag: {
        MouseMoveTo(line.x1, line.y1);
        MouseButtonDown(line.button);
        int dx = line.x2 - line.x1, dy = line.y2 - line.y1;
        Drag = line;
        DragStep = 0;
        DragSteps = std::max(std::abs(dx), std::abs(dy));
        DragPending = true;
        break;
    }
    case ScriptCommand::Press:
        MouseButtonDown(line.button);
        break;
    case ScriptCommand::Release:
        MouseButtonUp(line.button);
        break;
    case ScriptCommand::Wheel:
        MouseWheel(line.steps);
        break;
    case ScriptCommand::SidewaysWheel:
        MouseSidewaysWheel(line.steps);
        break;
    default:
        break;
    }
}

// A coordinate step of the way from a to b in steps steps, rounded half away from a.
int Along(int a, int b, int step, int steps) {
    int d = b - a;
    int half = d >= 0 ? steps / 2 : -(steps / 2);
    return a + (d * step + half) / steps;
}

// The next event of a drag: one pixel step along the line, or at its end the release.
void NextDragEvent() {
    if (DragStep < DragSteps) {
        ++DragStep;
        MouseMoveTo(Along(Drag.x1, Drag.x2, DragStep, DragSteps),
                    Along(Drag.y1, Drag.y2, DragStep, DragSteps));
        return;
    }
    MouseButtonUp(Drag.button);
    DragPending = false;
}

// Whether a mouse event just given ends this advance: only when the program waits for a key or
// a mouse change and uses the mouse. Otherwise the rest of a drag follows at once.
bool MouseEventEndsAdvance() {
    if (MouseEventsStop && MouseInUse()) return true;
    while (DragPending) NextDragEvent();
    return false;
}

void WriteScreenFile(const ScriptLine& line) {
    char path[256];
    std::snprintf(path, sizeof path, "%.*s", line.length, Text + line.at);
    bool written =
        line.command == ScriptCommand::Dump ? WriteScreenDump(path) : HostWriteScreenshot(path);
    if (!written) {
        std::fprintf(stderr, "%s:%d: cannot write %s\n", Name, line.number, path);
        // The end is the script's failure, not the user's choice.
        Halt(RescueWriteAll() ? 1 : kExitWorkLost);
    }
}

// The text as lines; a bad line is reported on stderr ("NAME:LINE: problem").
bool Parse() {
    int badLine = 0;
    char problem[160];
    if (ParseScriptLines(Text, TextLength, &Script, &badLine, problem, sizeof problem)) return true;
    std::fprintf(stderr, "%s:%d: %s\n", Name, badLine, problem);
    FreeScriptLines(&Script);
    return false;
}

void Reset() {
    NextLine = 0;
    PendingAt = PendingEnd = 0;
    WaitLeft = 0;
    DragPending = false;
    MouseEventsStop = false;
    FreeScriptLines(&Script);
}

// Runs one line: true when it supplied a key, a break or a wait, or a mouse event that ends
// this advance.
bool RunLine(const ScriptLine& line) {
    switch (line.command) {
    case ScriptCommand::Type:
    case ScriptCommand::Key:
        PendingIsType = line.command == ScriptCommand::Type;
        PendingAt = line.at;
        PendingEnd = line.at + line.length;
        FeedPending();
        return true;
    case ScriptCommand::Caps:
        KeyboardSetLocks(line.value != 0, (BiosKeyboardFlags() & kFlagScrollLock) != 0);
        return false;
    case ScriptCommand::Scroll:
        KeyboardSetLocks((BiosKeyboardFlags() & kFlagCapsLock) != 0, line.value != 0);
        return false;
    case ScriptCommand::Break:
        RaiseCtrlBreak();
        return true;
    case ScriptCommand::Wait:
        if (line.value == 0) return false;
        WaitLeft = line.value;
        return true;
    case ScriptCommand::Dump:
    case ScriptCommand::Screenshot:
        WriteScreenFile(line);
        return false;
    case ScriptCommand::Mouse:
    case ScriptCommand::Click:
    case ScriptCommand::Drag:
    case ScriptCommand::Press:
    case ScriptCommand::Release:
    case ScriptCommand::Wheel:
    case ScriptCommand::SidewaysWheel:
        StartMouseLine(line);
        return MouseEventEndsAdvance();
    }
    return false;
}

} // namespace

bool ScriptLoadText(const char* text, const char* nameForErrors) {
    Loaded = false;
    Reset();
    std::snprintf(Name, sizeof Name, "%s", nameForErrors);
    size_t length = std::strlen(text);
    if (length > size_t(kScriptCapacity)) {
        std::fprintf(stderr, "%s:1: the key script is longer than %d bytes\n", Name,
                     kScriptCapacity);
        TextLength = 0;
        return false;
    }
    std::memcpy(Text, text, length);
    TextLength = int(length);
    Text[TextLength] = 0;
    if (std::memchr(Text, 0, length)) {
        std::fprintf(stderr, "%s:1: the key script holds a zero byte\n", Name);
        return false;
    }
    if (!Parse()) {
        TextLength = 0;
        return false;
    }
    Loaded = true;
    return true;
}

bool ScriptLoad(const char* path) {
    Loaded = false;
    Reset();
    std::snprintf(Name, sizeof Name, "%s", path);
    int handle = open(path, O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
        std::fprintf(stderr, "%s: cannot read the key script: %s\n", path, std::strerror(errno));
        return false;
    }
    int length = 0;
    for (;;) {
        ssize_t got = read(handle, Text + length, size_t(kScriptCapacity + 1 - length));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            std::fprintf(stderr, "%s: cannot read the key script: %s\n", path,
                         std::strerror(errno));
            close(handle);
            return false;
        }
        if (got == 0) break;
        length += int(got);
        if (length > kScriptCapacity) {
            std::fprintf(stderr, "%s: the key script is longer than %d bytes\n", path,
                         kScriptCapacity);
            close(handle);
            return false;
        }
    }
    close(handle);
    Text[length] = 0;
    if (std::memchr(Text, 0, size_t(length))) {
        std::fprintf(stderr, "%s: the key script holds a zero byte\n", path);
        return false;
    }
    TextLength = length;
    if (!Parse()) {
        TextLength = 0;
        return false;
    }
    Loaded = true;
    return true;
}

bool ScriptActive() {
    return Loaded;
}

bool ScriptAdvance() {
    if (!Loaded) return false;
    if (PendingAt < PendingEnd) {
        FeedPending();
        return true;
    }
    if (DragPending) {
        NextDragEvent();
        if (MouseEventEndsAdvance()) return true;
    }
    while (NextLine < Script.lineCount)
        if (RunLine(Script.lines[NextLine++])) return true;
    return false;
}

bool ScriptTakeWait() {
    if (WaitLeft == 0) return false;
    --WaitLeft;
    return true;
}

bool ScriptServeKeyTest() {
    if (ScriptTakeWait()) return true;
    if (!ScriptAdvance()) return false;
    if (KeyboardEmpty()) ScriptTakeWait(); // a wait just begun counts this key test
    return true;
}

bool ScriptServeKeyWait() {
    WaitLeft = 0; // a key read waits for a key anyway
    while (KeyboardEmpty()) {
        if (!ScriptAdvance()) return false;
        WaitLeft = 0;
    }
    return true;
}

bool ScriptServeInputWait() {
    WaitLeft = 0;
    MouseEventsStop = true;
    bool served = true;
    while (KeyboardEmpty() && !MouseChanged()) {
        if (!ScriptAdvance()) {
            served = false;
            break;
        }
        WaitLeft = 0;
    }
    MouseEventsStop = false;
    return served;
}

void ScriptEnded() {
    std::fputs("script ended\n", stderr);
    // A script that ran out before its Esc ends the program as no user chose: the work it holds
    // is written as at a Ctrl-Break.
    Halt(RescueWriteAll() ? 1 : kExitWorkLost);
}
