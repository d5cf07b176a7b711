// Host: the seam inside the platform between the PC model (video, keyboard, console, files,
// run time, key script) and what shows it and feeds it: a real SDL2 window, or nothing at all
// (headless). Nothing outside platform/ includes this header.
//
// The model calls the host at the moments a PC program would have let the machine run on: key
// tests and key reads, random draws, console and file calls. The host then presents the frame
// buffer when a refresh is due, takes window events into the keyboard buffer and, in a window at
// the PC's pace, waits so that the program runs about as fast as it did on the PC.
#pragma once

#include <cstdint>

// The platform's options, read by PlatformStartup.
struct PlatformOptions {
    bool headless;
    const char* scriptPath; // nullptr: no script
    bool haveSeed;
    uint32_t seed;
    bool speedMax;          // --speed max: no pacing
    int scale;              // --scale N: window size factor, 0 for the default
    bool squarePixels;      // --aspect square
    bool stats;             // --stats: frames, seconds and frames per second on exit, to stderr
    const char* recordPath; // --record FILE.gif
    uint32_t heapLimit;     // --heap-limit BYTES, 0 for none
    const char* programName;
};
extern PlatformOptions Options;

// Why the model gives the host its turn.
enum class HostTurn : uint8_t {
    KeyTest,    // the program looked for a waiting key (the show: once a frame)
    KeyWait,    // the program waits for a key and the buffer is empty
    RandomDraw, // 1,024 random draws have been made since the last turn
    Console,    // console output
    File,       // a file operation
    ModeSet,    // the video mode or the DAC changed
};

// The host as the model sees it (host.cpp): Options.headless chooses whether these go to the
// window host (host_window.cpp) or the headless host (host_headless.cpp).
// HostStart: after the options are read; false when there is no display (the caller reports).
bool HostStart();
// HostGiveTurn: the model's call at the moments above. For KeyWait it returns once a key or a
// Ctrl-Break is in the buffer, or when neither the window nor the script can give one.
void HostGiveTurn(HostTurn why);
// HostStop: on every program end (Halt, RunError, Ctrl-Break): the last frame, the recording
// and the --stats figures are finished here.
void HostStop();

bool WindowHostStart();
void WindowHostTurn(HostTurn why);
void WindowHostStop();
bool HeadlessHostStart();
void HeadlessHostTurn(HostTurn why);
void HeadlessHostStop();

// What the host calls in the model.
// A key typed: false when the 15-key buffer is full and the key is dropped.
bool KeyboardPut(uint8_t character, uint8_t scanCode);
// The lock states, as the keyboard has them now.
void KeyboardSetLocks(bool capsLock, bool scrollLock);
// Ctrl-Break: puts the break's entry (0, 0) in the keyboard buffer and marks the break pending.
void RaiseCtrlBreak();
bool CtrlBreakPending();
// The current mode, for the host to know whether the frame buffer or standard output is shown.
bool GraphicsModeActive();
// The DAC converted for display: entry k as 8-bit red, green, blue, (v * 255 + 31) / 63.
void DacToRgb8(uint8_t rgb[768]);
// A counter that grows whenever the program draws through the console or the mode or DAC
// changes, so the host can tell when a present is worth its cost.
uint32_t VideoChangeCount();

// Within the model: the seams between the platform's own modules.
// The console after it draws on the graphics screen (video.cpp).
void VideoNoteChange();
// The keyboard buffer (keyboard.cpp): emptied by the console's Ctrl-Break; whether it is empty,
// for the hosts and the script; the break acted on. KeyboardApplyCapsLock gives the character
// that a letter key types under the current Caps Lock state (the script's "type", the window);
// ScanCodeForCharacter the PC scan code of the key that types a character (0 for none).
void KeyboardClear();
bool KeyboardEmpty();
void ClearCtrlBreak();
uint8_t KeyboardApplyCapsLock(uint8_t character);
uint8_t ScanCodeForCharacter(uint8_t character);
// SIGINT, SIGTERM and SIGHUP as Ctrl-Break: the handler only sets a flag (installed by
// PlatformStartup); TakeInterruptSignal, at every host turn, raises the break.
void CatchInterruptSignal();
void TakeInterruptSignal();
// The console (console.cpp): the run-time error report drawn at the text cursor on the graphics
// screen (by RunError); ConsoleFinish resets the terminal's colours and flushes (by Halt).
void ConsoleDrawReport(const char* text);
// The one end of a Ctrl-Break: when one is pending, the keyboard buffer is emptied, "^C" and a
// line end are written and the program ends with exit code 255. Called by the console's key reads
// and writes, and by the file calls that a wait on a FIFO broke.
void ConsoleCheckBreak();
void ConsoleFinish();
// Files (files.cpp): FilesStartup by PlatformStartup (ignores SIGXFSZ, so that a file-size limit
// gives error 101); FilesAbandonCreated by Halt: removes the temporary files of creates never
// closed.
void FilesStartup();
void FilesAbandonCreated();

// The key script (script.cpp). ScriptLoad parses the whole file before the program starts and
// reports a bad line on stderr ("FILE:LINE: problem"); false then. ScriptAdvance runs lines in
// order until one supplies a key or a wait; false when the script is used up.
bool ScriptLoad(const char* path);
bool ScriptLoadText(const char* text, const char* nameForErrors);
bool ScriptActive();
bool ScriptAdvance();
// A pending "wait N": consumes one key test that finds no key; false when no wait is pending.
bool ScriptTakeWait();
// What a host does with the script when the program finds the buffer empty: for a key test
// (HostTurn::KeyTest), one step of a wait or the next lines; for a key read (HostTurn::KeyWait),
// lines until a key is in the buffer (waits are skipped). False when the script is used up
// (or none is loaded); the headless host then calls ScriptEnded: "script ended" on stderr and
// the program ends with exit code 1. The window host takes its keys from the window instead.
bool ScriptServeKeyTest();
bool ScriptServeKeyWait();
[[noreturn]] void ScriptEnded();

// Screen files (screenfile.cpp): the 64,000 frame-buffer bytes followed by the 768 DAC bytes;
// and an 8-bit indexed PNG with all 256 palette entries in index order and a pHYs chunk for the
// 4:3 aspect. Both return false (with a line on stderr) when the file cannot be written.
bool WriteScreenDump(const char* path);
bool WriteScreenshotPng(const char* path);
