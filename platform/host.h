// Host interface: the boundary between the PC model (platform/) and what shows it and feeds it.
// Three hosts implement it, each a library of its own: the SDL2 window (hosts/window/),
// none at all (hosts/headless/) and, where it is built, the web page
// (hosts/web/). A program's executable links one host, or a chooser that picks one at
// start-up (the programs: the window, or headless with --headless). No host knows which program
// it runs.
//
// The model calls the host at the moments a PC program would have let the machine run on: key
// tests and key reads, random draws, console and file calls. The host then presents the frame
// buffer when a refresh is due, takes its events into the keyboard buffer and, at the PC's
// pace, waits so that the program runs about as fast as it did on the PC.
#pragma once

#include <cstdint>

#include "platform/mouse.h"

// The platform's options, read by PlatformStartup (startup.cpp); the hosts read them.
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
    const char* screenshotsPath; // --screenshots DIR: F12's folder, nullptr for the default
    uint32_t heapLimit;          // --heap-limit BYTES, 0 for none
    const char* programName;
    uint32_t given; // bit OptionId of each option on the command line (platform/options.h)
};
extern PlatformOptions Options;

// Why the model gives the host its turn.
enum class HostTurn : uint8_t {
    KeyTest,    // the program looked for a waiting key (a program that runs on its own: a frame)
    KeyWait,    // the program waits for a key and the buffer is empty
    InputWait,  // the program waits for a key or a mouse change, and neither is there
    RandomDraw, // kDrawsPerTurn random draws have been made since the last such turn
    Console,    // console output
    File,       // a file operation
    ModeSet,    // the video mode or the DAC changed
};

// The pace of random draws: the one place where the run time and a host that keeps the PC's
// pace agree on it. The run time gives the host a RandomDraw turn after every kDrawsPerTurn
// draws, and such a host lets each of those turns take kDrawsPerTurn / kPcDrawsPerSecond
// seconds (hosts/pace, shared by the window and the web page). kPcDrawsPerSecond is the
// pace of the PCs the programs were made for, on which a scatter of 128,001 dots (three draws
// each) filled the screen in about a second; a test pins that the scatter draws exactly that
// many, so that a change to its draws fails a test instead of silently changing the pace.
constexpr uint32_t kDrawsPerTurn = 1024;
constexpr uint32_t kPcDrawsPerSecond = 384003;

// ---- What every host provides -------------------------------------------------------------
// HostStart: by PlatformStartup after the options are read; false when the host cannot run
// (no display: the caller reports).
bool HostStart();
// HostTakeTurn: by the model's HostGiveTurn (host_turns.cpp) at the moments above, also before
// HostStart (tests that drive the model directly), where a host behaves as the headless one.
// For KeyWait it returns once a key or a Ctrl-Break is in the buffer, or after a while so the
// model can look at its signals; a host with nothing left to give a key ends the program as a
// used-up script does (ScriptEnded). InputWait is the same, but returns also once the mouse
// changed (MouseChanged).
void HostTakeTurn(HostTurn why);
// HostStop: by HostStopAll (host_turns.cpp) at every program end (Halt, RunError, Ctrl-Break):
// the last frame and the recording are finished here. Calling it when no host runs does
// nothing.
void HostStop();
// HostWriteScreenshot: by the key script's "screenshot" line: the screen as an 8-bit indexed
// PNG with all 256 palette entries; false (with a line on stderr) when it cannot be written.
bool HostWriteScreenshot(const char* path);
// HostKeepFile: by SafeWriteFinish, once a written file's new bytes are flushed and before the
// file takes its name leaf in folder (a descriptor): a host whose files live on in a store of
// their own beyond this process (the web page: the browser's storage) commits the bytes (those
// of the file open for reading as handle) there, and returns only once the store has kept
// them. 0 when they are kept or the host keeps nothing (the disk holds what was flushed); else
// the errno of the failure, and the file does not take its name: EEXIST when createNew and the
// store holds the name already, ENOSPC when the store has no room, ENOMEDIUM when the store is
// gone, EIO for any other failure.
int HostKeepFile(int folder, const char* leaf, int handle, bool createNew);

// ---- What a host may call in the model ----------------------------------------------------
// An output of the host (the recording) could not be written: a program that then ends with
// exit code 0 ends with 1 instead (runtime.cpp).
void HostOutputFailed();
// The host cannot go on (the window's display connection is gone): the program ends at once as
// after a Ctrl-Break, "^C" and the rescue's files written (rescue.h), exit code 255
// (console.cpp). HostStop is still called, and any turn before it must touch nothing of what is
// lost.
[[noreturn]] void HostLost();
// A key typed: false when the 15-key buffer is full and the key is dropped (keyboard.cpp).
bool KeyboardPut(uint8_t character, uint8_t scanCode);
// The lock states, as the keyboard has them now (keyboard.cpp).
void KeyboardSetLocks(bool capsLock, bool scrollLock);
// Whether the keyboard buffer is empty (keyboard.cpp).
bool KeyboardEmpty();
// The character that a letter key types under the current Caps Lock state, and the PC scan
// code of the key that types a character (0 for none) (keyboard.cpp).
uint8_t KeyboardApplyCapsLock(uint8_t character);
uint8_t ScanCodeForCharacter(uint8_t character);
// Ctrl-Break: puts the break's entry (0, 0) in the keyboard buffer and marks the break pending
// (keyboard.cpp).
void RaiseCtrlBreak();
bool CtrlBreakPending();
// A host call that waits (the recording's FIFO open or write) came back with EINTR: a caught
// SIGINT, SIGTERM or SIGHUP is raised as Ctrl-Break now, and the result is whether a Ctrl-Break
// is pending, so that the host stops waiting and the program ends at its next console call
// (keyboard.cpp).
bool HostTakeBreakSignal();
// The mouse (mouse.cpp), in the screen's pixels. Every host feeds it the same way: the window
// (or the web page) from the real pointer through the picture's scaling, the key script from its
// mouse lines. The PC has a mouse unless a host says otherwise (MouseSetInstalled).
void MouseSetInstalled(bool installed);
// The pointer moved to (x, y); values outside 0..319, 0..199 are taken to the screen's edge.
void MouseMoveTo(int x, int y);
// A button pressed or let go where the pointer is: counted, with that position. A press of a
// button already down, or a release of one that is up, is ignored.
void MouseButtonDown(MouseButton button);
void MouseButtonUp(MouseButton button);
// Wheel steps: positive down (towards the user), negative up; sideways: positive right.
void MouseWheel(int steps);
void MouseSidewaysWheel(int steps);
// Whether the program reset the driver (it uses the mouse); whether the mouse changed since the
// program last asked for its state (an InputWait returns then); whether the program has the
// pointer shown: the host shows the system's own pointer over the picture then, and hides it
// otherwise (true also while the program never reset the driver: the pointer stays as it is).
bool MouseInUse();
bool MouseChanged();
bool MousePointerShown();
// The current mode, for the host to know whether the frame buffer or standard output is shown
// (video.cpp).
bool GraphicsModeActive();
// The DAC converted for display: entry k as 8-bit red, green, blue, (v * 255 + 31) / 63
// (video.cpp).
void DacToRgb8(uint8_t rgb[768]);
// The program's status text for the lock states as they are now, or nullptr when the program
// set none (status.cpp); a host shows it where it fits (a window's title).
const char* PlatformStatusText();
// The program's question before the user's quit key (PlatformSetQuestion, platform.h): its text
// (lines separated by '\n', as the help's), or nullptr when none is asked now; *key is the
// character code of the key it stands before (status.cpp). A host that shows text over the
// picture shows it, as the help, in place of the first such key the user types (not a key
// script's); while it is shown, that key again hides it and reaches the program, any other key
// or a click hides it and does not, and Ctrl+Break hides it and breaks as ever.
const char* PlatformQuestionText(uint8_t* key);
// The program's help text (lines separated by '\n'), or nullptr when it set none (status.cpp).
// A host that can show text over the picture shows it when the user asks (F1 in a window), in
// the PC's 8 x 8 font and never in video memory, until the next key or click, which the program
// does not get.
const char* PlatformHelpText();
// Whether the program waits for a typed line now: true while the console's line input runs
// (console.cpp). What it asks for, as the program said with PlatformAskLine: the label, and in
// *number whether a number is wanted; nullptr when it said nothing (status.cpp). A host that
// offers its own text field shows it while a line is read, and its line reaches the program as
// typed keys.
bool ConsoleReadingLine();
const char* PlatformLineAsk(bool* number);
// The keyboard's own lock states as the host sees them (keyboard.cpp): a lock that changed there
// since the host last said sets the model's; one that did not keeps the model's own (toggled
// with Ctrl+F11, a page's button or a key script). True when anything changed. A host calls it
// on its keyboard's events, and KeyboardForgetHostLocks once at its start, so that its first
// report sets both locks.
bool KeyboardFollowHostLocks(bool capsLock, bool scrollLock);
void KeyboardForgetHostLocks();
// The line a host shows beside the picture (status.cpp): the program's name, then its status
// text, or the names of the locks that are on when it set none (a window's title, a page's
// status line).
void PlatformStatusLine(char* line, int size);
// The key script (script.cpp): whether one is loaded and not used up; what a host does with it
// when the program finds the buffer empty: for a key test, one step of a wait or the next lines;
// for a key read, lines until a key is in the buffer (waits are skipped). False when the script
// is used up (or none is loaded); the headless host then calls ScriptEnded: "script ended" on
// stderr, the rescue's files written (rescue.h) and the program ends with exit code 1. The
// window host takes its keys from the window instead.
bool ScriptActive();
bool ScriptServeKeyTest();
bool ScriptServeKeyWait();
// The same for a wait for a key or a mouse change (HostTurn::InputWait): lines until a key is in
// the buffer or the mouse changed. Mouse lines are events only here: elsewhere they take effect
// and the script goes on at once.
bool ScriptServeInputWait();
[[noreturn]] void ScriptEnded();
