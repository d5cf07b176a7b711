// Error hints: after the run-time error report, one line on standard error that a person can
// act on: the program, the file, the cause in words, the error number and what the program was
// doing, for example "NAME: list.txt: file not found (error 002, reading the list)". The words
// come from the registered code location (code_locations.h). Where a program knows more from
// its own files' names, a hint it registers says that instead.
//
// State: the registered hints.
#pragma once

#include <cstdint>

#include "platform/code_locations.h"

// A program's own hint: writes the line (without the program's name and the line end) into out
// and returns true when it has something better to say about error code at location where.
using ErrorHint = bool (*)(uint16_t code, const CodeLocation& where, char* out, int size);

// Registers a hint; it is asked after those registered before it, and before the usual line.
// Registering the same hint again does nothing.
void RegisterErrorHint(ErrorHint hint);

// The hint for error code at location where (a code location's LocationCode), on stderr: by
// RunError after the report. Nothing for a location that is not registered.
void WriteErrorHint(uint16_t code, uint32_t where);

// The hint's text, without the program's name and the line end; empty when the location is not
// registered.
void ErrorHintText(uint16_t code, uint32_t where, char* out, int size);

// For hints: name with every byte a person could not see written out (<LF>, <CR>, <0x1A>, ...).
void VisibleName(const char* name, char* out, int size);
