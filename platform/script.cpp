// Key script: the headless mode's keyboard, read from a file of one command per line.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/keyboard.h"
#include "platform/model.h"
#include "platform/runtime.h"

namespace {

constexpr int kScriptCapacity = 1 << 20;
char Text[kScriptCapacity + 1];
int TextLength;
char Name[256];
bool Loaded;

int NextLine;   // offset of the next line to run
int LineNumber; // number of the line that ran last
// A type or key line whose keys did not all fit into the buffer: the rest of its argument.
int PendingAt, PendingEnd;
bool PendingIsType;
uint32_t WaitLeft;

enum class Command : uint8_t {
    None,
    Type,
    Key,
    Caps,
    Scroll,
    Break,
    Wait,
    Dump,
    Screenshot,
    Mouse,
    Click,
    Drag,
    Press,
    Release,
    Wheel,
    SidewaysWheel,
};

// A mouse line's numbers and button, as parsed.
struct MouseLine {
    int x1, y1, x2, y2;
    int steps; // wheel lines
    MouseButton button;
};

// The events of a drag line still to come: the press at its start has been given; the moves
// along the line, one pixel step each, then the release at its end.
bool DragPending;
MouseLine Drag;
int DragStep, DragSteps; // steps given so far, and in all
// Whether the script stops after a mouse event: only for a program waiting for a key or a mouse
// change (HostTurn::InputWait); elsewhere a mouse line takes effect and the next line follows.
bool MouseEventsStop;

struct Named {
    const char* name;
    uint8_t character;
    uint8_t scanCode;
};
const Named kKeyNames[] = {
    {"Esc", 27, 0x01},   {"Enter", 13, 0x1C}, {"Backspace", 8, 0x0E}, {"Tab", 9, 0x0F},
    {"Space", 32, 0x39}, {"Right", 0, 0x4D},  {"Left", 0, 0x4B},      {"Up", 0, 0x48},
    {"Down", 0, 0x50},   {"Home", 0, 0x47},   {"End", 0, 0x4F},       {"PgUp", 0, 0x49},
    {"PgDn", 0, 0x51},   {"Ins", 0, 0x52},    {"Del", 0, 0x53},       {"F1", 0, 0x3B},
    {"F2", 0, 0x3C},     {"F3", 0, 0x3D},     {"F4", 0, 0x3E},        {"F5", 0, 0x3F},
    {"F6", 0, 0x40},     {"F7", 0, 0x41},     {"F8", 0, 0x42},        {"F9", 0, 0x43},
    {"F10", 0, 0x44},    {"F11", 0, 0x85},    {"F12", 0, 0x86},
};

struct Span {
    const char* at;
    int length;
};

bool SpanIs(Span span, const char* word) {
    return int(std::strlen(word)) == span.length &&
           strncasecmp(span.at, word, size_t(span.length)) == 0;
}

// The next blank-separated word of [*at, end), or an empty span.
Span NextWord(const char** at, const char* end) {
    while (*at < end && (**at == ' ' || **at == '\t')) ++*at;
    const char* start = *at;
    while (*at < end && **at != ' ' && **at != '\t') ++*at;
    return Span{start, int(*at - start)};
}

bool ParseKeyName(Span word, uint8_t* character, uint8_t* scanCode) {
    for (const Named& key : kKeyNames)
        if (SpanIs(word, key.name)) {
            *character = key.character;
            *scanCode = key.scanCode;
            return true;
        }
    if (word.length == 6 && strncasecmp(word.at, "Ctrl+", 5) == 0) {
        char letter = word.at[5];
        if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
        if (letter >= 'A' && letter <= 'Z') {
            *character = uint8_t(letter - 'A' + 1);
            *scanCode = ScanCodeForCharacter(uint8_t(letter - 'A' + 'a')); // the letter key
            return true;
        }
        return false;
    }
    if (word.length >= 1 && word.length <= 3) {
        int value = 0;
        for (int i = 0; i < word.length; ++i) {
            if (word.at[i] < '0' || word.at[i] > '9') return false;
            value = value * 10 + (word.at[i] - '0');
        }
        if (value < 1 || value > 255) return false;
        *character = uint8_t(value);
        *scanCode = ScanCodeForCharacter(*character);
        return true;
    }
    return false;
}

// A decimal integer word, optionally negative, within [low, high].
bool ParseInteger(Span word, int low, int high, int* value) {
    if (word.length == 0 || word.length > 7) return false;
    int at = 0;
    bool negative = word.at[0] == '-';
    if (negative) at = 1;
    if (at == word.length) return false;
    int parsed = 0;
    for (; at < word.length; ++at) {
        if (word.at[at] < '0' || word.at[at] > '9') return false;
        parsed = parsed * 10 + (word.at[at] - '0');
    }
    if (negative) parsed = -parsed;
    if (parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
}

// The words of a mouse line after its command: points points (X Y each, on the screen), then
// an optional button word when takesButton, or one wheel number when points is 0.
bool ParseMouseArguments(const char* at, const char* end, int points, bool takesButton,
                         MouseLine* line) {
    int* coordinates[4] = {&line->x1, &line->y1, &line->x2, &line->y2};
    for (int i = 0; i < 2 * points; ++i) {
        int limit = i % 2 == 0 ? 319 : 199;
        if (!ParseInteger(NextWord(&at, end), 0, limit, coordinates[i])) return false;
    }
    if (points == 0 && !ParseInteger(NextWord(&at, end), -32768, 32767, &line->steps)) return false;
    line->button = MouseLeft;
    if (takesButton) {
        Span button = NextWord(&at, end);
        if (SpanIs(button, "right")) {
            line->button = MouseRight;
        } else if (button.length != 0 && !SpanIs(button, "left")) {
            return false;
        }
    }
    return NextWord(&at, end).length == 0;
}

// One line, [at, end) without its line end. Returns the command, with its argument in *argument,
// or Command::None for a blank or comment line; on a bad line, a problem in problem.
Command ParseLine(const char* at, const char* end, Span* argument, uint32_t* number,
                  MouseLine* mouse, char* problem, size_t problemSize) {
    problem[0] = 0;
    const char* cursor = at;
    Span word = NextWord(&cursor, end);
    if (word.length == 0 || word.at[0] == '#') return Command::None;
    if (cursor < end) ++cursor; // the one blank after the command word
    Span rest{cursor, int(end - cursor)};
    *argument = rest;

    if (SpanIs(word, "type")) {
        if (rest.length == 0) std::snprintf(problem, problemSize, "type needs text to type");
        for (int i = 0; i < rest.length; ++i) {
            unsigned char c = static_cast<unsigned char>(rest.at[i]);
            if (c < 32 || c > 126) {
                std::snprintf(problem, problemSize,
                              "type: character %u is not printable ASCII (use key)", c);
                break;
            }
        }
        return Command::Type;
    }
    if (SpanIs(word, "key")) {
        const char* scan = rest.at;
        int count = 0;
        for (;;) {
            Span name = NextWord(&scan, end);
            if (name.length == 0) break;
            uint8_t character, scanCode;
            if (!ParseKeyName(name, &character, &scanCode)) {
                std::snprintf(problem, problemSize, "unknown key '%.*s'", name.length, name.at);
                break;
            }
            ++count;
        }
        if (count == 0 && problem[0] == 0)
            std::snprintf(problem, problemSize, "key needs a key name");
        return Command::Key;
    }
    if (SpanIs(word, "caps") || SpanIs(word, "scroll")) {
        const char* scan = rest.at;
        Span state = NextWord(&scan, end);
        Span extra = NextWord(&scan, end);
        if (state.length == 0 || extra.length != 0 ||
            !(SpanIs(state, "on") || SpanIs(state, "off")))
            std::snprintf(problem, problemSize, "%.*s needs on or off", word.length, word.at);
        else
            *number = SpanIs(state, "on") ? 1 : 0;
        return SpanIs(word, "caps") ? Command::Caps : Command::Scroll;
    }
    if (SpanIs(word, "break")) {
        const char* scan = rest.at;
        if (NextWord(&scan, end).length != 0)
            std::snprintf(problem, problemSize, "break takes nothing after it");
        return Command::Break;
    }
    if (SpanIs(word, "wait")) {
        const char* scan = rest.at;
        Span count = NextWord(&scan, end);
        Span extra = NextWord(&scan, end);
        char digits[16];
        bool good = count.length > 0 && count.length < 11 && extra.length == 0;
        for (int i = 0; good && i < count.length; ++i)
            if (count.at[i] < '0' || count.at[i] > '9') good = false;
        unsigned long long value = 0;
        if (good) {
            std::memcpy(digits, count.at, size_t(count.length));
            digits[count.length] = 0;
            value = std::strtoull(digits, nullptr, 10);
            if (value > 0xFFFFFFFFull) good = false;
        }
        if (!good)
            std::snprintf(problem, problemSize,
                          "wait needs a number of key tests (0 to 4294967295)");
        *number = uint32_t(value);
        return Command::Wait;
    }
    if (SpanIs(word, "dump") || SpanIs(word, "screenshot")) {
        if (rest.length == 0 || rest.length > 250)
            std::snprintf(problem, problemSize, "%.*s needs a file name", word.length, word.at);
        return SpanIs(word, "dump") ? Command::Dump : Command::Screenshot;
    }
    struct MouseForm {
        const char* name;
        Command command;
        int points;
        bool takesButton;
        const char* usage;
    };
    static const MouseForm kMouseForms[] = {
        {"mouse", Command::Mouse, 1, false, "mouse X Y (X 0..319, Y 0..199)"},
        {"click", Command::Click, 1, true, "click X Y [left|right] (X 0..319, Y 0..199)"},
        {"drag", Command::Drag, 2, true, "drag X1 Y1 X2 Y2 [left|right] (X 0..319, Y 0..199)"},
        {"press", Command::Press, 0, true, "press [left|right]"},
        {"release", Command::Release, 0, true, "release [left|right]"},
        {"wheel", Command::Wheel, 0, false, "wheel N (steps, negative up)"},
        {"hwheel", Command::SidewaysWheel, 0, false, "hwheel N (steps, negative left)"},
    };
    for (const MouseForm& form : kMouseForms) {
        if (!SpanIs(word, form.name)) continue;
        bool wheel = form.command == Command::Wheel || form.command == Command::SidewaysWheel;
        bool good;
        if (form.points == 0 && !wheel) {
            // press and release: only the button word.
            const char* scan = rest.at;
            Span button = NextWord(&scan, end);
            good = NextWord(&scan, end).length == 0 &&
                   (button.length == 0 || SpanIs(button, "left") || SpanIs(button, "right"));
            mouse->button = SpanIs(button, "right") ? MouseRight : MouseLeft;
        } else {
            good = ParseMouseArguments(rest.at, end, form.points, form.takesButton, mouse);
        }
        if (!good) std::snprintf(problem, problemSize, "%s", form.usage);
        return form.command;
    }
    std::snprintf(problem, problemSize, "unknown command '%.*s'", word.length, word.at);
    return Command::None;
}

// The line starting at offset at: its end without CR LF, and the offset of the next line.
const char* LineEnd(int at, int* next) {
    int end = at;
    while (end < TextLength && Text[end] != '\n') ++end;
    *next = end < TextLength ? end + 1 : end;
    if (end > at && Text[end - 1] == '\r') --end;
    return Text + end;
}

// Puts the pending keys of a type or key line into the buffer while it takes them.
void FeedPending() {
    while (PendingAt < PendingEnd) {
        uint8_t character, scanCode;
        int used;
        if (PendingIsType) {
            uint8_t typed = uint8_t(Text[PendingAt]);
            character = KeyboardApplyCapsLock(typed);
            scanCode = ScanCodeForCharacter(typed);
            used = 1;
        } else {
            const char* at = Text + PendingAt;
            Span name = NextWord(&at, Text + PendingEnd);
            if (name.length == 0) {
                PendingAt = PendingEnd;
                break;
            }
            ParseKeyName(name, &character, &scanCode);
            used = int(at - (Text + PendingAt));
        }
        if (!KeyboardPut(character, scanCode)) return;
        PendingAt += used;
        if (!PendingIsType) {
            // Skip the blanks after a key name, so that a used-up line is seen as used up.
            while (PendingAt < PendingEnd && (Text[PendingAt] == ' ' || Text[PendingAt] == '\t'))
                ++PendingAt;
        }
    }
}

// The first event of a mouse line: all of it, but for a drag only the move to its start and the
// press there.
void StartMouseLine(Command command, const MouseLine& line) {
    switch (command) {
    case Command::Mouse:
        MouseMoveTo(line.x1, line.y1);
        break;
    case Command::Click:
        MouseMoveTo(line.x1, line.y1);
        MouseButtonDown(line.button);
        MouseButtonUp(line.button);
        break;
    case Command::Drag: {
        MouseMoveTo(line.x1, line.y1);
        MouseButtonDown(line.button);
        int dx = line.x2 - line.x1, dy = line.y2 - line.y1;
        Drag = line;
        DragStep = 0;
        DragSteps = std::max(std::abs(dx), std::abs(dy));
        DragPending = true;
        break;
    }
    case Command::Press:
        MouseButtonDown(line.button);
        break;
    case Command::Release:
        MouseButtonUp(line.button);
        break;
    case Command::Wheel:
        MouseWheel(line.steps);
        break;
    case Command::SidewaysWheel:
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

void WriteScreenFile(Command command, Span argument) {
    char path[256];
    std::snprintf(path, sizeof path, "%.*s", argument.length, argument.at);
    bool written = command == Command::Dump ? WriteScreenDump(path) : HostWriteScreenshot(path);
    if (!written) {
        std::fprintf(stderr, "%s:%d: cannot write %s\n", Name, LineNumber, path);
        RescueWriteAll(); // the end is the script's failure, not the user's choice
        Halt(1);
    }
}

bool Validate() {
    int at = 0, number = 0;
    while (at < TextLength) {
        int next;
        const char* end = LineEnd(at, &next);
        ++number;
        Span argument;
        uint32_t value = 0;
        MouseLine mouse{};
        char problem[160];
        ParseLine(Text + at, end, &argument, &value, &mouse, problem, sizeof problem);
        if (problem[0]) {
            std::fprintf(stderr, "%s:%d: %s\n", Name, number, problem);
            return false;
        }
        at = next;
    }
    return true;
}

void Reset() {
    NextLine = 0;
    LineNumber = 0;
    PendingAt = PendingEnd = 0;
    WaitLeft = 0;
    DragPending = false;
    MouseEventsStop = false;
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
    if (!Validate()) {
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
    if (!Validate()) {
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
    while (NextLine < TextLength) {
        int next;
        const char* end = LineEnd(NextLine, &next);
        const char* start = Text + NextLine;
        NextLine = next;
        ++LineNumber;
        Span argument{start, 0};
        uint32_t value = 0;
        MouseLine mouse{};
        char problem[160];
        Command command = ParseLine(start, end, &argument, &value, &mouse, problem, sizeof problem);
        switch (command) {
        case Command::None:
            break;
        case Command::Type:
        case Command::Key:
            PendingIsType = command == Command::Type;
            PendingAt = int(argument.at - Text);
            PendingEnd = PendingAt + argument.length;
            FeedPending();
            return true;
        case Command::Caps:
            KeyboardSetLocks(value != 0, (BiosKeyboardFlags() & kFlagScrollLock) != 0);
            break;
        case Command::Scroll:
            KeyboardSetLocks((BiosKeyboardFlags() & kFlagCapsLock) != 0, value != 0);
            break;
        case Command::Break:
            RaiseCtrlBreak();
            return true;
        case Command::Wait:
            if (value == 0) break;
            WaitLeft = value;
            return true;
        case Command::Dump:
        case Command::Screenshot:
            WriteScreenFile(command, argument);
            break;
        case Command::Mouse:
        case Command::Click:
        case Command::Drag:
        case Command::Press:
        case Command::Release:
        case Command::Wheel:
        case Command::SidewaysWheel:
            StartMouseLine(command, mouse);
            if (MouseEventEndsAdvance()) return true;
            break;
        }
    }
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
    RescueWriteAll();
    Halt(1);
}
