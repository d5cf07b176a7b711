// Key script lines: the key script's text parsed, once, into the lines the script runs, from one
// table of its commands (type, key, caps, scroll, break, wait, dump, screenshot and the mouse
// lines). Blank lines and lines whose first word starts with "#" are passed over; command
// words are read in any case.
//
// State: none; the caller keeps the lines and the keys (ScriptLines).
#pragma once

#include <cstdint>

#include "platform/mouse.h"

enum class ScriptCommand : uint8_t {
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

// A key of a key line, as the keyboard buffer takes it.
struct ScriptKey {
    uint8_t character;
    uint8_t scanCode;
};

struct ScriptLine {
    ScriptCommand command;
    int number; // the line's number in the text, from 1
    // Type: the text to type; dump and screenshot: the file's name (offset and length in the
    // text). Key: the line's keys (offset and count in the keys).
    int at, length;
    uint32_t value;     // wait: the count; caps and scroll: 1 on, 0 off
    int x1, y1, x2, y2; // mouse, click, drag: the points on the screen
    int steps;          // wheel and hwheel
    MouseButton button; // click, drag, press, release
};

// A parsed script: its lines and the keys of its key lines, in blocks from the C heap that grow
// as the parser needs.
struct ScriptLines {
    ScriptLine* lines;
    int lineCount, lineCapacity;
    ScriptKey* keys;
    int keyCount, keyCapacity;
};

// Parses the text (length bytes, no zero byte) into script, whose earlier lines and keys are
// dropped. False on the first bad line, with its number in *badLine and the problem in problem
// ("unknown command 'x'"), or when memory runs out.
bool ParseScriptLines(const char* text, int length, ScriptLines* script, int* badLine,
                      char* problem, int problemSize);

// Gives back the blocks of script; it holds no line afterwards.
void FreeScriptLines(ScriptLines* script);
