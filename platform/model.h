// The PC model's own seams: what its modules (video, keyboard, console, files, run time, key
// script, screen dump, host turns) call in one another. Only the model (platform/, not its host
// folders) and the model's own tests include this header.
#pragma once

#include <cstdint>

#include "platform/host.h"

// Host turns (host_turns.cpp). HostGiveTurn: by every model operation at which the PC would
// have let the machine run on; it counts the program's key tests as frames for --stats, acts on
// a caught SIGINT, then gives the host its turn. HostStartAll and HostStopAll: by
// PlatformStartup, and by Halt and RunError at every program end; the stop also writes the
// --stats line.
void HostGiveTurn(HostTurn why);
bool HostStartAll();
void HostStopAll();

// The keyboard buffer (keyboard.cpp): emptied by the console's Ctrl-Break and by the tests'
// reset; the break acted on.
void KeyboardClear();
void ClearCtrlBreak();
// The mouse as at power-on: installed, not in use, at (0, 0), nothing counted (the tests'
// reset, mouse.cpp).
void MouseClear();
// SIGINT, SIGTERM and SIGHUP as Ctrl-Break: the handler only sets a flag (installed by
// PlatformStartup); TakeInterruptSignal, at every host turn, raises the break.
void CatchInterruptSignal();
void TakeInterruptSignal();

// The console (console.cpp): the run-time error report drawn at the text cursor on the graphics
// screen (by RunError); ConsoleFinish resets the terminal's colours and flushes (by Halt).
void ConsoleDrawReport(const char* text);
void ConsoleFinish();
// The one end of a Ctrl-Break: when one is pending, the keyboard buffer is emptied, "^C" and a
// line end are written and the program ends with exit code 255. Only the console's key reads and
// writes call it, and a file call that waits on a FIFO once it was broken (Interrupted), so that
// a break acts at those moments alone.
void ConsoleCheckBreak();
// The program's question for the typed line (status.cpp) is forgotten: by the console once the
// program has taken that line (ConsoleReadLine, ConsoleSkipLine), and at its start-up.
void PlatformForgetLineAsk();

// The rescue (rescue.cpp). RescueWriteAll writes every file the program handed over (once; a
// second call does nothing): by the console's Ctrl-Break end, by RunError and by the key
// script's failed or used-up end, before the program ends. False when a file could be written
// nowhere: that end's exit code is then kExitWorkLost instead. RescueCatchDeadlySignals: by
// PlatformStartup, before the host starts: every other signal that ends a process and can be
// caught (SIGQUIT, SIGABRT, the faults, SIGUSR1, ...) writes the files from its handler, on a
// stack of its own, then ends the process as the signal does. RescueReserve: by PlatformStartup
// once the host has started, for a program that hands work to the rescue (kHandsWorkToRescue):
// the descriptors the rescue will need are set aside, and a limit that leaves it no room is
// reported now rather than at the end.
bool RescueWriteAll();
void RescueCatchDeadlySignals();
void RescueReserve();
// FIDELITY 71: the end's code when work could be written nowhere.
constexpr uint8_t kExitWorkLost = 254;

// Files (files.cpp): FilesStartup by PlatformStartup (ignores SIGXFSZ, so that a file-size limit
// gives error 101, and SIGPIPE; sets up the wake-ups of file calls that wait);
// FilesAbandonCreated by Halt: removes the temporary files of creates never closed.
void FilesStartup();
void FilesAbandonCreated();

// The key script (script.cpp). ScriptLoad parses the whole file before the program starts and
// reports a bad line on stderr ("FILE:LINE: problem"); false then. ScriptAdvance runs lines in
// order until one supplies a key or a wait; false when the script is used up.
bool ScriptLoad(const char* path);
bool ScriptLoadText(const char* text, const char* nameForErrors);
bool ScriptAdvance();
// A pending "wait N": consumes one key test that finds no key; false when no wait is pending.
bool ScriptTakeWait();

// Screen dumps (screen_dump.cpp): the 64,000 frame-buffer bytes followed by the 768 DAC bytes;
// false (with a line on stderr) when the file cannot be written. By the key script's "dump".
bool WriteScreenDump(const char* path);
