// Rescue: the files a program wants written if it ends abnormally, so that the user's work
// survives. The program hands over each file's bytes whenever they change and takes them back
// once they are safe (say, each image changed since it was last saved or loaded); the
// platform never calls into the program for them.
//
// When the program ends by Ctrl-Break (Ctrl+Pause, Ctrl+C, the window closed or its display
// lost, SIGTERM, SIGHUP), with a run-time error report, with its key script used up or failed,
// or by any other signal that ends a process and can be caught (SIGQUIT, SIGABRT, a fault, SIGUSR1,
// ...: written from the signal's handler, then the signal ends the process as it would have),
// every file held is written into the current folder under its name, or, when that
// exists, under the name with "-2", "-3", ... before its extension: an existing file is never
// replaced. When the current folder takes no file (read-only, deleted, full), the file goes to
// $XDG_DATA_HOME/faces/rescued (made when missing; ~/.local/share without XDG_DATA_HOME), else
// into $HOME, else into $TMPDIR (/tmp), under the same names. Standard error names each file
// written, with its folder when it is not the current one (or, when no folder took it, each
// folder tried and why; the end's exit code is then 254). A normal end (Halt: a program's own
// end, such as a quit key) writes nothing.
//
// State: up to 16 files of up to 8,192 bytes, each with its name, in two copies (the one handed
// over last is whole even while the next is copied in); the fallback folders found before the
// end; the descriptors set aside for the writing; a stack for the signal handlers.
#pragma once

#include <cstdint>

constexpr int kRescueFiles = 16;
constexpr uint32_t kRescueBytes = 8192;

// Holds (a copy of) the bytes to write as file number index under name (up to 63 characters),
// replacing what that number held. False, and nothing held, when index, name or count do not
// fit. A program calls it whenever its work changes, so that an abnormal end writes the work as
// it is.
bool RescueKeep(int index, const char* name, const uint8_t* bytes, uint32_t count);

// Drops file number index, once that work is safe (saved, loaded, or back as it was on disk).
void RescueForget(int index);

// The bytes held as file number index (nullptr when none), for tests.
const uint8_t* RescueHeld(int index, uint32_t* count);

// Whether any file is held: work that an abnormal end would rescue and a normal one would lose
// (the web page asks before it is left while this is true).
bool RescueHoldsAny();

// Whether an abnormal end writes the files: on in the programs; off after the in-process reset
// of tests and fuzz targets (platform/testing.h), whose runs end abnormally all the time.
void RescueWriteOnEnd(bool on);
