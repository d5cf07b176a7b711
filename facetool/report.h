// Report: facetool's messages on standard error. Every message names the tool and the file it
// is about, so a user running facetool from a script sees which file went wrong.
//
// A failure is printed at once; warnings and notes are held until the command ends and printed
// after it (ReportFlush), so that when a command refuses, its refusal is the first line the user
// reads, whatever it read before.
//
// State: the warnings and notes not yet printed. Operations: called by every command whenever it
// meets a problem; ReportFlush by facetool's main once the command has ended.
#pragma once

// Exit codes of facetool (check exits with the show's error number instead of kExitFailed).
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1; // an input could not be used or an output could not be written
constexpr int kExitUsage = 64; // the command line is wrong

// "facetool: FILE: message" (FILE left out when null; a control character or backslash in it
// written as a C escape, so that a name with a line feed stays on its line). Called on a failure
// that ends a command.
void ReportError(const char* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// "facetool: warning: FILE: message". Called when a command goes on but the user should know.
void ReportWarning(const char* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// "facetool: note: FILE: message": what a command did that is normal but not plain to see (the
// black colours after a short palette, the format a palette was recognised as).
void ReportNote(const char* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Prints the warnings and notes held so far, in the order they came.
void ReportFlush();

// "" for one, "s" for any other count: "1 colour", "2 colours".
const char* Plural(long count);

// The DOS error number's meaning ("file not found", ...).
const char* DosErrorText(unsigned code);

// The text with every byte a user could not see made visible: a blank as "·", a control
// character as <LF>, <TAB>, <NUL>, <CR> or <0x01>, a byte above 126 as <0xE9>. Called by check
// and sheet for the names they show.
void VisibleText(const char* text, int length, char* out, int size);
