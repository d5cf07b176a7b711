// Error hints: after the run-time error report, one line on standard error that a person can
// act on: the program, the file, the cause in words, the error number and what the program was
// doing, for example "tumblemob: faces.dat: file not found (error 002, reading the face list)".
// Where the file's name tells more, the line says that instead: a face list with Unix line ends
// ("faces.dat names "smiley.fac" but the list has Unix line ends; ..."), or a show started in a
// folder with neither of its files (suggesting "cd examples").
//
// State: none; the file comes from the files module (its last operation), the operation from
// the code location. Operations: WriteErrorHint, called by RunError after the report.
#pragma once

#include <cstdint>

// The hint for error code at location where (a code location's LocationCode), on stderr.
void WriteErrorHint(uint16_t code, uint32_t where);

// The hint's text, without the program's name and the line end; empty when the location is not
// known. Called by WriteErrorHint.
void ErrorHintText(uint16_t code, uint32_t where, char* out, int size);
