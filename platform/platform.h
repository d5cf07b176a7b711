// Platform start-up: reads the platform's own options and starts the host (a window, or
// headless). The programs ignore their command line; every argument that is not a platform
// option is ignored here too.
//
// Options: --headless, --script FILE, --seed N, --speed pc|max, --scale N, --aspect 4:3|square,
// --stats, --record FILE.gif, --screenshots DIR, --heap-limit BYTES, --help, --version.
#pragma once

// Called first thing by each program's main, with the program's name for --version, messages
// and the window title, and the program's own --help text (its keys, files and the options that
// mean something to it), which --help writes as it is. Ends the process with exit code 1 on a
// bad option, --headless without --script, an unreadable or bad key script, or no display
// without --headless; with 0 after --help or --version. An argument written like an option
// ("--name") that is none gets a warning on stderr and is ignored.
void PlatformStartup(int argc, char** argv, const char* programName, const char* helpText);

// The program's status text, which the host shows where it fits (a window's title after the
// program's name, a page's status line). PlatformSetLockStatus gives one text for each state of
// the lock flags (Caps Lock and Scroll Lock both off, Scroll Lock alone, Caps Lock alone, both),
// so that the status follows a lock toggled while the program waits for a key. A program that
// sets none gets the host's own (the window's title names the locks that are on).
// Called by the editor at its start-up, for its navigation modes.
void PlatformSetStatus(const char* text);
void PlatformSetLockStatus(const char* plain, const char* scrollLock, const char* capsLock,
                           const char* bothLocks);

// The program's help: lines of text (separated by '\n', at most 40 characters and 23 lines used,
// to fit the 320 x 200 screen in the 8 x 8 font) that a host with room for it shows over the
// picture when the user asks (F1 in a window), never in video memory. nullptr: no help, and F1
// reaches the program as a key. Called by the editor at its start-up.
void PlatformSetHelp(const char* text);

// What the program asks for with the typed line it reads next: a short label (the prompt, such as
// "Save:") and whether the line is a number, for a host that offers a text field of its own while
// a line is read (the page on a phone, whose keyboard then fits the question). It holds until the
// program has taken that line (ConsoleReadLine, or ConsoleSkipLine after a number read); while
// none is set a host asks for plain text. Called by the editor's prompts, before each read.
void PlatformAskLine(const char* label, bool number);
