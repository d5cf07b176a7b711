// Web page: the host's link to the page's own JavaScript (page/host.js, the object FacesPage),
// through which the web host shows the screen and takes the page's keys, buttons and timers.
//
// State: none here; the page keeps its event queue, its canvas and its file panel.
#pragma once

#include <cstddef>
#include <cstdint>

// What the page can do of what options ask of a host (hostNeeds, platform/options.h): it always
// shows the screen and records nothing. The host refuses the others at its start, and the page
// (options.js, made from this at build time) before the program starts.
constexpr uint8_t kWebPageDoes = 0;

// What the page hands the host, one event at a time, packed in an int: the kind in bits 24 and
// up, its data below.
enum WebEventKind : int {
    WebEventNone = 0,
    WebEventKey = 1,           // character in bits 8..15, scan code in bits 0..7 (FIDELITY 58:
                               // never Tab nor a browser shortcut, which the page leaves to the
                               // browser)
    WebEventLocks = 2,         // the keyboard's own lock states: bit 0 Caps Lock, bit 1 Scroll Lock
    WebEventBreak = 3,         // Ctrl+Pause or the Stop button
    WebEventToggleScroll = 4,  // Ctrl+F11 or the page's Scroll Lock button
    WebEventMouseMove = 5,     // the pointer over the screen: x in bits 12..23, y in bits 0..11
    WebEventMouseDown = 6,     // a button pressed on the screen: 0 left, 1 right
    WebEventMouseUp = 7,       // a button let go
    WebEventWheel = 8,         // wheel steps (positive down) plus 32,768
    WebEventSidewaysWheel = 9, // sideways steps (positive right) plus 32,768
    WebEventToggleCaps = 10,   // the on-screen Caps key
    WebEventCharacter = 11     // a character typed as text (the page's text field and on-screen
                               // keys, a tap): in bits 0..7; its scan code is that of its key
};

// What the page's touch controls follow (page/touch.js, keystrip.js, prompt.js), as bits.
enum WebInputFlag : int {
    WebInputMouseInUse = 1, // the program uses the mouse: a touch paints, else a tap is a key
    WebInputLine = 2,       // the program waits for a typed line: the page offers a text field
    WebInputNumber = 4      // ... and the line is a number
};

// The next event the page has queued, WebEventNone when there is none.
int WebNextEvent();
// Puts an event back at the head of the queue, to be taken again at a later turn (the keyboard
// buffer is full, or a lock change must wait).
void WebPutBackEvent(int event);

// Shows the screen: the 64,000 pixels through the 768 DAC bytes (6-bit levels) when graphics is
// on, or a black canvas in text mode, at the browser's next animation frame. At most once a
// refresh (host_pace.h). FIDELITY 59: in whole device pixels.
void WebPresent(const uint8_t* pixels, const uint8_t* dac, bool graphics);

// Shows the screen with something over it that video memory does not hold (the help): the
// 320 x 200 picture as 0xAARRGGBB pixels; pixels and dac as for WebPresent, for the page's
// screenshots and share link, which show only the screen. Instead of WebPresent while the help
// is shown.
void WebPresentOver(const uint32_t* picture, const uint8_t* pixels, const uint8_t* dac);

// The system's pointer over the canvas shown or hidden, as the program has it.
void WebShowPointer(bool shown);

// Gives the browser its turn: returns after ms milliseconds (0: as soon as the page has run
// what is pending), or as soon as an event is queued when untilEvent is set. The program is
// suspended meanwhile (Asyncify): with WebKeepFile, the only place where the page runs while a
// program does.
void WebWait(double ms, bool untilEvent);

// The status line under the canvas.
void WebSetStatus(const char* text);

// The text over the picture, whenever it comes or goes: the help (F1), or with question set the
// program's question before its quit key; empty when nothing is over the picture.
void WebSetHelp(const char* text, bool question);

// A file may have been written: the page lists the folder again (the browser's storage has
// each file already: WebKeepFile). Called at the turn after every file operation (the turn
// comes before the operation), and at the program's end. FIDELITY 44: the folder lives in the
// browser.
void WebFilesChanged();

// Whether the user may lose work by leaving the page now (the program holds work that only an
// abnormal end would rescue), whenever that changes.
void WebSetUnsavedWork(bool unsaved);

// Tells the page what its touch controls follow: WebInputFlag bits, and while a line is read
// what the program asks for (its label, such as "Save:"; empty when it said nothing), whenever
// any of that changes.
void WebSetInput(int flags, const char* label);

// Hands the page the adapter's 8 x 8 font, so that it can read text back from the screen (the
// share button reads a slot's status lines). Called once, at the host's start. FIDELITY 46: the
// share link reads the slot off the screen.
void WebSetFont(const uint8_t* glyphs);

// What the page's storage made of a file handed to it by WebKeepFile. Outside: the file is not
// in the folder the page keeps, and is refused (FIDELITY 63).
enum class WebKept : int {
    Kept = 0,
    Exists = 1,
    NoRoom = 2,
    StoreGone = 3,
    Failed = 4,
    Outside = 5
};

// Hands the page the new bytes of the file that is about to take the name leaf in the folder
// open as the descriptor folder, and waits (the program suspended, the page running) until the
// browser's storage has committed them, when that folder is the one the page keeps; Outside at
// once for any other folder; Kept at once while the page keeps its folder in memory only.
// createNew: the name must be new to the storage too (Exists when another tab made it); the
// page keeps such a file (a rescued one) apart when the storage refuses it. Every call returns,
// whatever the storage does (the page bounds each change in time). FIDELITY 60: every tab of
// the site shares the folder, file by file.
WebKept WebKeepFile(int folder, const char* leaf, const uint8_t* bytes, size_t count,
                    bool createNew);

// The model's lock states, for the page's Scroll Lock button and its on-screen lock keys, which
// show whether each lock is on. When they change.
void WebSetLocks(bool capsLock, bool scrollLock);
