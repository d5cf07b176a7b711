// Platform start-up: reads the platform's own options (the table of platform/options.h) and
// starts the host (a window, or headless). The programs ignore their command line; every
// argument that is not a platform option is ignored here too.
#pragma once

#include <cstdint>

#include "platform/options.h"

// What a program tells the platform about itself at start-up.
struct PlatformProgram {
    const char* name;      // for --version, messages and the window title
    const char* about;     // its --help before the options: what it is, its keys and its files
    const char* normalEnd; // what ends it with exit code 0, for --help ("Esc")
    const char* errorEnds; // its --help's lines for the run-time errors that can end it, each
                           // "  N    what", or "" for none
    uint8_t does;          // kDrawsRandomNumbers, kRunsOnItsOwn (options.h): the options its
                           // --help shows besides those that concern every program
};

// Called first thing, before any other call into the platform. Ends the process with exit code 1 on
// a bad option,
// --headless without --script, an unreadable or bad key script, or no display without
// --headless; with 0 after --help (the usage line, the program's about text, the options that
// mean something to it and the exit codes) or --version. An argument written like an option
// ("--name") that is none gets a warning on stderr and is ignored.
void PlatformStartup(int argc, char** argv, const PlatformProgram& program);

// The program's status text, which the host shows where it fits (a window's title after the
// program's name, a page's status line). PlatformSetLockStatus gives one text for each state of
// the lock flags (Caps Lock and Scroll Lock both off, Scroll Lock alone, Caps Lock alone, both),
// so that the status follows a lock toggled while the program waits for a key. A program that
// sets none gets the host's own (the window's title names the locks that are on).
// Texts of up to 159 bytes (UTF-8).
void PlatformSetStatus(const char* text);
void PlatformSetLockStatus(const char* plain, const char* scrollLock, const char* capsLock,
                           const char* bothLocks);

// The program's help: lines of text (separated by '\n', at most 40 characters and 23 lines used,
// to fit the 320 x 200 screen in the 8 x 8 font) that a host with room for it shows over the
// picture when the user asks (F1 in a window), never in video memory. nullptr: no help, and F1
// reaches the program as a key.
void PlatformSetHelp(const char* text);

// What the program asks for with the typed line it reads next: a short label (the prompt, such as
// "Save:") and whether the line is a number, for a host that offers a text field of its own while
// a line is read (the page on a phone, whose keyboard then fits the question). It holds until the
// program has taken that line (ConsoleReadLine, or ConsoleSkipLine after a number read), so it
// is said before each read it is for; while none is set a host asks for plain text.
void PlatformAskLine(const char* label, bool number);

// The question the program asks before its quit key reaches it from the user (the editor's Esc
// while slots are unsaved): text as the help's (lines separated by '\n', the first a heading,
// at most 40 characters and 23 lines), or nullptr for none, and the character code of that key.
// A host with room for text over the picture (a window, the page) shows it in place of the
// user's first such key, drawn as the help is and never in video memory; the key typed again
// then reaches the program, any other key or a click only hides the question. Keys of a key
// script always reach the program. A program sets it before it waits where the key would end it,
// and sets none while it has nothing to lose or waits for anything else (a typed line).
void PlatformSetQuestion(uint8_t key, const char* text);
