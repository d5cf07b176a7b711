// Key script lines: the command table and the parser.
#include "platform/script_lines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/host.h"
#include "platform/scan_codes.h"

namespace {

// What follows a command word.
enum class Arguments : uint8_t {
    Text,           // type: the rest of the line, printable ASCII
    KeyNames,       // key: key names
    OnOff,          // caps, scroll
    Nothing,        // break
    Count,          // wait: a number of key tests
    FileName,       // dump, screenshot: the rest of the line
    Point,          // mouse: X Y
    PointButton,    // click: X Y [left|right]
    TwoPointButton, // drag: X1 Y1 X2 Y2 [left|right]
    Button,         // press, release: [left|right]
    Steps,          // wheel, hwheel: N
};

// One row ties a command word to its command and to the shape of its arguments. ParseArguments
// prints usage for the Point, PointButton, TwoPointButton, Button and Steps shapes, so a row with
// one of these needs a text there; the other shapes word their own problems and leave it null.
struct CommandForm {
    const char* name;
    ScriptCommand command;
    Arguments arguments;
    const char* usage; // the problem of a bad mouse line
};

// The commands of the key script.
const CommandForm kCommands[] = {
    {"type", ScriptCommand::Type, Arguments::Text, nullptr},
    {"key", ScriptCommand::Key, Arguments::KeyNames, nullptr},
    {"caps", ScriptCommand::Caps, Arguments::OnOff, nullptr},
    {"scroll", ScriptCommand::Scroll, Arguments::OnOff, nullptr},
    {"break", ScriptCommand::Break, Arguments::Nothing, nullptr},
    {"wait", ScriptCommand::Wait, Arguments::Count, nullptr},
    {"dump", ScriptCommand::Dump, Arguments::FileName, nullptr},
    {"screenshot", ScriptCommand::Screenshot, Arguments::FileName, nullptr},
    {"mouse", ScriptCommand::Mouse, Arguments::Point, "mouse X Y (X 0..319, Y 0..199)"},
    {"click", ScriptCommand::Click, Arguments::PointButton,
     "click X Y [left|right] (X 0..319, Y 0..199)"},
    {"drag", ScriptCommand::Drag, Arguments::TwoPointButton,
     "drag X1 Y1 X2 Y2 [left|right] (X 0..319, Y 0..199)"},
    {"press", ScriptCommand::Press, Arguments::Button, "press [left|right]"},
    {"release", ScriptCommand::Release, Arguments::Button, "release [left|right]"},
    {"wheel", ScriptCommand::Wheel, Arguments::Steps, "wheel N (steps, negative up)"},
    {"hwheel", ScriptCommand::SidewaysWheel, Arguments::Steps, "hwheel N (steps, negative left)"},
};

// The named keys of key lines; "Ctrl+A" to "Ctrl+Z" and character codes 1 to 255 besides.
struct Named {
    const char* name;
    // 0 for a key without a character, which only its scan code tells apart.
    uint8_t character;
    uint8_t scanCode;
};
// The codes come in two runs that do not touch, so F11 and F12 count from a base of their own: F10
// is 0x3B + 9 = 0x44, F12 is 133 + 1 = 134.
constexpr uint8_t FunctionKey(int n) {
    return uint8_t(n <= 10 ? kScanF1 + n - 1 : kScanF11 + n - 11);
}
const Named kKeyNames[] = {
    {"Esc", 27, kScanEsc},       {"Enter", 13, kScanEnter},   {"Backspace", 8, kScanBackspace},
    {"Tab", 9, kScanTab},        {"Space", 32, kScanSpace},   {"Right", 0, kScanRight},
    {"Left", 0, kScanLeft},      {"Up", 0, kScanUp},          {"Down", 0, kScanDown},
    {"Home", 0, kScanHome},      {"End", 0, kScanEnd},        {"PgUp", 0, kScanPageUp},
    {"PgDn", 0, kScanPageDown},  {"Ins", 0, kScanInsert},     {"Del", 0, kScanDelete},
    {"F1", 0, FunctionKey(1)},   {"F2", 0, FunctionKey(2)},   {"F3", 0, FunctionKey(3)},
    {"F4", 0, FunctionKey(4)},   {"F5", 0, FunctionKey(5)},   {"F6", 0, FunctionKey(6)},
    {"F7", 0, FunctionKey(7)},   {"F8", 0, FunctionKey(8)},   {"F9", 0, FunctionKey(9)},
    {"F10", 0, FunctionKey(10)}, {"F11", 0, FunctionKey(11)}, {"F12", 0, FunctionKey(12)},
};
static_assert(FunctionKey(10) == 0x44 && FunctionKey(12) == 0x86);

// A piece of the script text, which it neither owns nor ends with a zero: compare it through its
// length and print it with %.*s.
struct Span {
    const char* at;
    int length;
};

// Room for one more item in a block of count items of size bytes that holds capacity: the block
// doubles when it is full. False when memory runs out (the block stays as it was).
bool MakeRoom(void** block, int count, int* capacity, size_t size) {
    // The first item gets a block of 64, then 128, 256 and so on, so that adding many items moves
    // the block only a few times.
    if (count < *capacity) return true;
    int grown = *capacity ? *capacity * 2 : 64;
    // Held apart from *block until it is known to be good: realloc leaves the old block alive when
    // it fails, and FreeScriptLines must still find it.
    void* moved = std::realloc(*block, size_t(grown) * size);
    if (!moved) return false;
    *block = moved;
    *capacity = grown;
    return true;
}

bool AddKey(ScriptLines* script, ScriptKey key) {
    // MakeRoom takes a void**, which the typed pointer's address does not convert to, so the
    // pointer goes through a local and is stored back once there is room.
    void* block = script->keys;
    if (!MakeRoom(&block, script->keyCount, &script->keyCapacity, sizeof(ScriptKey))) return false;
    script->keys = static_cast<ScriptKey*>(block);
    script->keys[script->keyCount++] = key;
    return true;
}

bool AddLine(ScriptLines* script, const ScriptLine& line) {
    void* block = script->lines;
    if (!MakeRoom(&block, script->lineCount, &script->lineCapacity, sizeof(ScriptLine)))
        return false;
    script->lines = static_cast<ScriptLine*>(block);
    script->lines[script->lineCount++] = line;
    return true;
}

// Upper and lower case count as the same. The lengths are compared first, so a mere beginning
// ("typ") does not match and no byte past the span is read.
bool SpanIs(Span span, const char* word) {
    return int(std::strlen(word)) == span.length &&
           strncasecmp(span.at, word, size_t(span.length)) == 0;
}

// The next blank-separated word of [*at, end), or an empty span.
Span NextWord(const char** at, const char* end) {
    while (*at < end && (**at == ' ' || **at == '\t')) ++*at;
    // At the end of the range start equals end, and the length 0 tells callers that no word is
    // left. After a word, *at stands on the blank that ended it.
    const char* start = *at;
    while (*at < end && **at != ' ' && **at != '\t') ++*at;
    return Span{start, int(*at - start)};
}

// Tries the named keys, then Ctrl with a letter, then a character code; *key is set only on
// success. A number is always a code: "5" gives character 5, not the digit 5, which a type line
// gives.
bool ParseKeyName(Span word, ScriptKey* key) {
    for (const Named& named : kKeyNames)
        if (SpanIs(word, named.name)) {
            *key = ScriptKey{named.character, named.scanCode};
            return true;
        }
    // Five characters of "Ctrl+" and one letter. Ctrl+C gives character 'C' - 'A' + 1 = 3, with
    // the scan code looked up for the small letter 'c', since character 3 would not name the
    // letter key.
    if (word.length == 6 && strncasecmp(word.at, "Ctrl+", 5) == 0) {
        char letter = word.at[5];
        if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
        if (letter >= 'A' && letter <= 'Z') {
            // The letter key's scan code.
            *key = ScriptKey{uint8_t(letter - 'A' + 1),
                             ScanCodeForCharacter(uint8_t(letter - 'A' + 'a'))};
            return true;
        }
        return false;
    }
    // Three digits at most keep the value under 1000 before the range check; leading zeros are
    // allowed, so "007" is 7.
    if (word.length >= 1 && word.length <= 3) {
        int value = 0;
        for (int i = 0; i < word.length; ++i) {
            if (word.at[i] < '0' || word.at[i] > '9') return false;
            value = value * 10 + (word.at[i] - '0');
        }
        if (value < 1 || value > 255) return false;
        *key = ScriptKey{uint8_t(value), ScanCodeForCharacter(uint8_t(value))};
        return true;
    }
    return false;
}

// A decimal integer word, optionally negative, within [low, high].
bool ParseInteger(Span word, int low, int high, int* value) {
    // Seven characters hold every range asked for here ("-32768" is six) and keep parsed far from
    // overflowing an int. The empty span of a missing word fails here, which is how a line with
    // too few numbers is found.
    if (word.length == 0 || word.length > 7) return false;
    int at = 0;
    bool negative = word.at[0] == '-';
    if (negative) at = 1;
    // A minus sign alone is no number.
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
                         ScriptLine* line) {
    // In the order of the words on the line: one point fills the first two, two points fill all
    // four.
    int* coordinates[4] = {&line->x1, &line->y1, &line->x2, &line->y2};
    for (int i = 0; i < 2 * points; ++i) {
        int limit = i % 2 == 0 ? 319 : 199;
        if (!ParseInteger(NextWord(&at, end), 0, limit, coordinates[i])) return false;
    }
    if (points == 0 && !ParseInteger(NextWord(&at, end), -32768, 32767, &line->steps)) return false;
    // The button when the line names none, or takes none.
    line->button = MouseLeft;
    if (takesButton) {
        Span button = NextWord(&at, end);
        // A missing word keeps the left button; a word that is neither left nor right makes the
        // line bad.
        if (SpanIs(button, "right")) {
            line->button = MouseRight;
        } else if (button.length != 0 && !SpanIs(button, "left")) {
            return false;
        }
    }
    // Words left over make the line bad, as the 3 in "mouse 1 2 3".
    return NextWord(&at, end).length == 0;
}

// The arguments of a line of form form: rest is everything after the command word and the one
// blank after it. On a bad line, its problem in problem.
void ParseArguments(const CommandForm& form, Span word, Span rest, const char* text,
                    ScriptLine* line, ScriptLines* script, char* problem, size_t problemSize) {
    const char* end = rest.at + rest.length;
    const char* scan = rest.at;
    switch (form.arguments) {
    case Arguments::Text:
        // Kept as an offset into the whole text, not copied: script.cpp reads the characters from
        // its own buffer, which must stay unchanged while the script runs.
        line->at = int(rest.at - text);
        line->length = rest.length;
        if (rest.length == 0) std::snprintf(problem, problemSize, "type needs text to type");
        for (int i = 0; i < rest.length; ++i) {
            // Unsigned, so that bytes from 128 up compare as above 126 and are reported by their
            // code. A tab is refused too.
            unsigned char c = static_cast<unsigned char>(rest.at[i]);
            if (c < 32 || c > 126) {
                std::snprintf(problem, problemSize,
                              "type: character %u is not printable ASCII (use key)", c);
                break;
            }
        }
        return;
    case Arguments::KeyNames: {
        // The keys of all key lines share one array, and a line holds the index of its first key,
        // which stays right when the array moves as it grows. With 3 keys stored, "key Esc Enter"
        // gets at 3 and length 2.
        line->at = script->keyCount;
        for (;;) {
            Span name = NextWord(&scan, end);
            if (name.length == 0) break;
            ScriptKey key;
            if (!ParseKeyName(name, &key)) {
                std::snprintf(problem, problemSize, "unknown key '%.*s'", name.length, name.at);
                // Keys added before the bad name stay in the array; this does no harm, as the
                // problem ends the whole parse.
                return;
            }
            if (!AddKey(script, key)) {
                std::snprintf(problem, problemSize, "the key script does not fit in memory");
                return;
            }
        }
        line->length = script->keyCount - line->at;
        if (line->length == 0) std::snprintf(problem, problemSize, "key needs a key name");
        return;
    }
    case Arguments::OnOff: {
        Span state = NextWord(&scan, end);
        // Read only to find out that nothing follows.
        Span extra = NextWord(&scan, end);
        if (state.length == 0 || extra.length != 0 ||
            !(SpanIs(state, "on") || SpanIs(state, "off")))
            std::snprintf(problem, problemSize, "%.*s needs on or off", word.length, word.at);
        else
            line->value = SpanIs(state, "on") ? 1 : 0;
        return;
    }
    case Arguments::Nothing:
        if (NextWord(&scan, end).length != 0)
            std::snprintf(problem, problemSize, "break takes nothing after it");
        return;
    case Arguments::Count: {
        Span count = NextWord(&scan, end);
        Span extra = NextWord(&scan, end);
        char digits[16];
        // 4294967295 has ten digits, so longer words are refused before conversion. Ten digits can
        // still be too many, as 9999999999, hence the check of the value in a 64-bit type.
        bool good = count.length > 0 && count.length < 11 && extra.length == 0;
        for (int i = 0; good && i < count.length; ++i)
            if (count.at[i] < '0' || count.at[i] > '9') good = false;
        unsigned long long value = 0;
        if (good) {
            // strtoull needs a zero after the digits, which the span lacks; ten digits and the
            // zero fit in the 16 bytes.
            std::memcpy(digits, count.at, size_t(count.length));
            digits[count.length] = 0;
            value = std::strtoull(digits, nullptr, 10);
            if (value > 0xFFFFFFFFull) good = false;
        }
        if (!good)
            std::snprintf(problem, problemSize,
                          "wait needs a number of key tests (0 to 4294967295)");
        line->value = uint32_t(value);
        return;
    }
    case Arguments::FileName:
        line->at = int(rest.at - text);
        line->length = rest.length;
        // script.cpp copies the name into 256 bytes with its ending zero, so a longer limit here
        // needs a larger buffer there. Blanks within the name belong to it.
        if (rest.length == 0 || rest.length > 250)
            std::snprintf(problem, problemSize, "%.*s needs a file name", word.length, word.at);
        return;
    case Arguments::Button: {
        Span button = NextWord(&scan, end);
        bool good = NextWord(&scan, end).length == 0 &&
                    (button.length == 0 || SpanIs(button, "left") || SpanIs(button, "right"));
        line->button = SpanIs(button, "right") ? MouseRight : MouseLeft;
        if (!good) std::snprintf(problem, problemSize, "%s", form.usage);
        return;
    }
    case Arguments::Point:
    case Arguments::PointButton:
    case Arguments::TwoPointButton:
    case Arguments::Steps: {
        // Steps has no points, which makes ParseMouseArguments read the one wheel number instead.
        int points = form.arguments == Arguments::Steps            ? 0
                     : form.arguments == Arguments::TwoPointButton ? 2
                                                                   : 1;
        bool takesButton =
            form.arguments == Arguments::PointButton || form.arguments == Arguments::TwoPointButton;
        if (!ParseMouseArguments(rest.at, end, points, takesButton, line))
            std::snprintf(problem, problemSize, "%s", form.usage);
        return;
    }
    }
}

// One line, [at, end) without its line end: false for a blank or comment line, or a bad line
// (with its problem in problem).
bool ParseLine(const char* text, const char* at, const char* end, ScriptLine* line,
               ScriptLines* script, char* problem, size_t problemSize) {
    // An empty problem is how the callers tell a line to skip from a bad one, since both return
    // false.
    problem[0] = 0;
    const char* cursor = at;
    Span word = NextWord(&cursor, end);
    // A # starts a comment only as the first thing on the line after blanks: "type #1" types #1.
    if (word.length == 0 || word.at[0] == '#') return false;
    // Only one blank goes, so that typed text can begin with blanks: "type" with two blanks and x
    // types a blank and x.
    if (cursor < end) ++cursor; // the one blank after the command word
    Span rest{cursor, int(end - cursor)};
    for (const CommandForm& form : kCommands) {
        if (!SpanIs(word, form.name)) continue;
        line->command = form.command;
        ParseArguments(form, word, rest, text, line, script, problem, problemSize);
        return problem[0] == 0;
    }
    std::snprintf(problem, problemSize, "unknown command '%.*s'", word.length, word.at);
    return false;
}

} // namespace

bool ParseScriptLines(const char* text, int length, ScriptLines* script, int* badLine,
                      char* problem, int problemSize) {
    // Only the counts start again; blocks from an earlier parse are used again with their
    // capacity.
    script->lineCount = 0;
    script->keyCount = 0;
    int at = 0, number = 0;
    while (at < length) {
        int end = at;
        while (end < length && text[end] != '\n') ++end;
        // The last line may lack its line end; next is then length, which ends the loop.
        int next = end < length ? end + 1 : end;
        // Drops the carriage return of a CR LF line end, which would otherwise join the last word
        // or the file name. The test of end > at keeps an empty line from looking at the byte
        // before it.
        if (end > at && text[end - 1] == '\r') --end;
        // Blank and comment lines count as well, so the number in a message is the line's place in
        // the file.
        ++number;
        ScriptLine line{};
        line.number = number;
        bool good =
            ParseLine(text, text + at, text + end, &line, script, problem, size_t(problemSize));
        if (good && !AddLine(script, line)) {
            std::snprintf(problem, size_t(problemSize), "the key script does not fit in memory");
            good = false;
        }
        // Not good but without a problem is a blank or comment line, which is passed over. At a
        // real problem parsing stops, and what was stored so far stays in script for the caller to
        // free.
        if (!good && problem[0]) {
            *badLine = number;
            return false;
        }
        at = next;
    }
    return true;
}

// Leaves script empty, so it can be called again or before a script was parsed, as script.cpp does
// ahead of each load.
void FreeScriptLines(ScriptLines* script) {
    std::free(script->lines);
    std::free(script->keys);
    *script = ScriptLines{};
}
